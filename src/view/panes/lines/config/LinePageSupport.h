#pragma once
// Small pieces the line pages share: reading a flag or the tail of a field into a control,
// choosing list entries by code without falling off the list, and the titled blocks and
// labelled rows the pages are laid out with.
#include "view/panes/fields/TextFieldInputVerifier.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <log4cxx/logger.h>
#include <optional>

#include "model/tree/FieldCount.h"
#include "model/tree/ZVKFwd.h"
#include "view/panes/fields/PageFields.h"

class QAbstractButton;
class QCheckBox;
class QBoxLayout;
class QLineEdit;

namespace zvk {

class UnshownValues;
class StationMappingTable;
class TextFieldDocument;
}

namespace zvk::lines {

// The field's bytes after the first, read as one number; nothing when there are none.
std::optional<long long> fieldTailNumber(const FieldReader& in, const QString& field);
// True when the entry holds exactly its one field; any other count is logged with the common
// field-count text, as the system's pages of one-field entries do.
bool expectOneField(const FieldReader& in, const log4cxx::LoggerPtr& log);
// Sets the check box from a flag field ("01" checks it); an absent field leaves it.
void loadFlag(const FieldReader& in, const QString& field, QAbstractButton* box);
// The same for a stored flag: a byte other than 00 and 01 shows unticked and is kept for the
// save, which writes it back while the box stays as loaded.
void loadFlag(const FieldReader& in, const QString& field, QAbstractButton* box, UnshownValues& unshown);
// Selects the list entry at the index when the list has one; otherwise keeps the selection
// and answers false so the caller can log the code.
bool selectIndex(QComboBox* box, long long index);
// The same for a stored field: a position the list lacks keeps the stored bytes for the save.
bool selectIndex(QComboBox* box, long long index, UnshownValues& unshown, const QString& storedHex);

// A check box named `name` (its text when empty) that keeps the width of its text, as a
// check box in a row of the line pages does: a click on its free width would do nothing.
QCheckBox* makeCheck(QWidget* parent, const QString& text, const QString& name = QString());
QComboBox* makeCombo(QWidget* parent, const QStringList& items, const QString& name, int width, int rows = 0);
// A titled block named after its program, with a box layout of the given direction.
QGroupBox* makeBlock(QWidget* parent, const QString& title, QBoxLayout::Direction direction);
using zvk::replaceFieldRule;
// Adds a label and the control beside it to a row.
void addLabelled(QBoxLayout* row, const QString& label, QWidget* control, int gapAfter = 0);

// A field that shows a station port as the extension the numbering programs give it. The port
// is remembered, so a change of the numbering shows the new extension of the same port.
struct PortField {
  QLineEdit* field = nullptr;
  QStringList progs;  // the numbering programs the extension is looked up in
  QString port;       // four lower-case hex digits; "" for none
  bool shown = true;  // false while the field is blank for a port the numbering cannot name

  // Shows a stored port ("FFFF": none). A port no station has empties the field and is
  // logged ("port not found"); it is kept, and a save of the still blank field writes it back.
  void load(StationMappingTable* table, const QString& hex, const log4cxx::LoggerPtr& log);
  // Shows the remembered port's extension again; an unknown one empties the field (logged).
  void refresh(StationMappingTable* table, const log4cxx::LoggerPtr& log);
  // The port of the extension typed, remembered: "FFFF" for an empty field, and for an
  // extension no station has ("port not found" logged).
  QString portHex(StationMappingTable* table, const log4cxx::LoggerPtr& log);
  // load() from a port field of an entry; an absent field leaves the field as it is.
  void load(StationMappingTable* table, const FieldReader& in, const QString& field, const log4cxx::LoggerPtr& log);
  // Writes portHex() into the field.
  void write(FieldWriter& out, const QString& field, StationMappingTable* table, const log4cxx::LoggerPtr& log);
};

}  // namespace zvk::lines
