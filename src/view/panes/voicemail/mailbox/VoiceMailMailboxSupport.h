#pragma once
// What the mailbox pages of stations and department groups share: the 24 hour texts of the
// schedules, a reader that takes a stored row apart two digits at a time without reading past
// its end, the schedule tables (Tab walks the editable cells only), the voice-mail type of
// program 4101 and the routing-mailbox numbers shown as the extensions of program 1317.
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "model/tree/ZVKFwd.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/lines/LinesTablePage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class UnshownValues;

class StationMappingTable;
class UndoableTableModel;
class ZVKAdminApp;
class ZVKPage;

namespace mailbox {

// "12 AM", "1 AM" ... "11 PM": position n is the stored hour byte n.
const QStringList& hourLabels();
// The position of the hour text, -1 when it is none of them.
int hourIndex(const QString& label);
// The stored byte of an hour cell as two hex digits; a cell that holds no hour yet (the "0"
// of a row never loaded) is written as hour 0, so the row keeps its width.
QString hourHex(const QString& label);
// "01" for a ticked cell ("true"), "00" otherwise.
QString flagHex(const QString& cell);
QString flagHex(bool on);

// Takes a row's hex text apart from the front; a short row simply runs out.
class HexCursor {
 public:
  explicit HexCursor(QString hex) : m_hex(std::move(hex)) {}
  int remaining() const { return static_cast<int>(m_hex.size()) - m_pos; }
  // The next digits (fewer when the text ends first).
  QString take(int digits);

 private:
  QString m_hex;
  int m_pos = 0;
};

// Check boxes as wide as their text, so a click beside the text does not tick them.
void fitCheckBoxes(QWidget* page);
// Each check box whose field the entry holds is ticked exactly for "01"; a byte other than
// 00 and 01 is kept for the save (UnshownValues).
void loadChecks(UnshownValues& unshown, const FieldReader& in,
                const QList<QPair<QCheckBox*, const char*>>& boxes);
// A list stored as its position + 1: a code below 1 logs "Invalid <what> choice: <code>"
// and leaves the list; a code beyond it leaves it too; either is kept for the save.
void selectFromOne(UnshownValues& unshown, QComboBox* box, const FieldReader& in, const char* field,
                   const char* what, const QString& loggerName);
// For rows 0..rows-1 whose field (row + 1) the entry holds: logs "Field: nn data: <hex>" at
// debug level and hands the row's digits to `read`.
void readRows(const FieldReader& in, int rows, const QString& loggerName,
              const std::function<void(int row, HexCursor& in)>& read);

// Sets a "true"/"false" cell from a stored flag pair; any other pair leaves the cell.
void setFlagCell(UndoableTableModel* model, int row, int column, const QString& pair);
// Sets an hour cell from a stored pair; a byte beyond 23 leaves the cell.
void setHourCell(UndoableTableModel* model, int row, int column, const QString& pair);

// A schedule table: fixed columns, rows 23 high, cells edited on one click, and Tab /
// Shift+Tab stepping row by row to the next editable cell of columns 1..last (column 0, the
// row number, never). With no editable cell the selection stays where it is.
class MailboxTable : public LinesTable {
  Q_OBJECT
 public:
  MailboxTable(UndoableTableModel* model, int lastColumn, QWidget* parent);
  // Every cell editable or none, column 0 never; `readOnlyColumns` stay read-only.
  void setCellsEditable(bool editable, const QList<int>& readOnlyColumns = {});
  bool isAnyCellEditable() const;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  UndoableTableModel* m_model;
  int m_lastColumn;
};

// The table of a page, its model (text cells, undoable edits reported to the page's undo
// mediator, nothing editable yet) and the fixed-size scroll area that shows it.
struct ScheduleTable {
  UndoableTableModel* model = nullptr;
  MailboxTable* table = nullptr;
  QWidget* area = nullptr;
};
ScheduleTable makeScheduleTable(ZVKPage* page, const QString& name, const QStringList& headers,
                                const QVector<QVector<QVariant>>& rows, const QList<int>& widths,
                                int tableIndex, QSize areaSize);
// "S", "M", "T", "W", "T", "F", "S": the day columns, Sunday first.
const QStringList& dayHeaders();
// Seven "false" cells.
QVector<QVariant> noDays();

// The voice-mail type (4101 entry "0000" field 01); none without the item, entry or field.
// Fewer than 2 fields are logged by the field-count check under the page's logger.
std::optional<int> voiceMailType(ZVKAdminApp* app, const QString& loggerName);
constexpr int kVelloraType = 2;
// The page's tab is usable only with the built-in voice mail. Otherwise it is disabled and,
// when it is on show (or, with `anyMailboxTab`, either mailbox tab: "Vellora" or "Vellora
// Pro"), the tab set's first tab comes forward.
void applyVoiceMailTab(ZVKPage* page, int type, bool anyMailboxTab);
// applyVoiceMailTab with the type the data holds; nothing without one.
void applyVoiceMailTypeOf(ZVKPage* page, const QString& loggerName, bool anyMailboxTab);

// Routing mailboxes are stored by number; while program 1317 is present the user sees and
// types the extension that 1317 gives that number.
class RoutingMailboxField {
 public:
  RoutingMailboxField() = default;
  void attach(QLineEdit* field, ZVKPage* page);
  QLineEdit* field() const { return m_field; }
  // Shows a stored number (2311/2314/2144 load) and remembers it.
  void show(int number);
  // Program 1317 was loaded: shows the remembered number again.
  void refresh(const QString& loggerName);
  // The number to store for the field's text; remembers it.
  int store();
  void forget() { m_remembered.reset(); }

 private:
  bool numberingLoaded() const;
  StationMappingTable* mapping() const;

  QLineEdit* m_field = nullptr;
  ZVKPage* m_page = nullptr;
  std::optional<QString> m_remembered;  // decimal text of the stored number
};

}  // namespace mailbox
}  // namespace zvk
