/*
 * Turns stored hex text into table cells, check boxes and list positions, and cell texts back into
 * hex, for pages that edit mailbox settings. A page gets its table from makeScheduleTable and
 * fills it through readRows, which hands a stored row to a callback as a HexCursor; the callback's
 * digit pairs then suit setFlagCell and setHourCell. RoutingMailboxField keeps the stored number
 * apart from the text on show, so refresh can work the text out again once program 1317 has
 * arrived. It needs attach before it can show or read a field.
 */
#include "view/panes/voicemail/mailbox/VoiceMailMailboxSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollArea>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk::mailbox {

namespace {
// The test for loaded numbering and all look-ups below use this one program, so they must change
// together.
const QString kRoutingNumbering = QStringLiteral("1317");
}

const QStringList& hourLabels() {
  // Built on the first call and kept for the life of the program, so callers may hold the
  // reference.
  static const QStringList labels = [] {
    QStringList list;
    // h runs from 0 to 11 in each half and 0 is written as 12: position 0 is "12 AM", 12 is "12
    // PM" and 13 is "1 PM".
    for (const char* half : {"AM", "PM"})
      for (int h = 0; h < 12; ++h)
        list << QStringLiteral("%1 %2").arg(h == 0 ? 12 : h).arg(QLatin1String(half));
    return list;
  }();
  return labels;
}

int hourIndex(const QString& label) { return static_cast<int>(hourLabels().indexOf(label)); }

// "11 PM" is position 23 and comes out as 17 hex. The -1 of an unknown text is raised to 0.
QString hourHex(const QString& label) { return ZVKMsg::int2hex2(qMax(0, hourIndex(label))); }

QString flagHex(bool on) { return on ? QStringLiteral("01") : QStringLiteral("00"); }

// The match is exact, so a cell must hold the lower-case text "true" to count as ticked.
QString flagHex(const QString& cell) { return flagHex(cell == QLatin1String("true")); }

QString HexCursor::take(int digits) {
  const QString part = m_hex.mid(m_pos, digits);
  // Moves by what was really taken, so the position stops at the end of the text and remaining()
  // does not go below 0. From "01A", two calls for 2 digits give "01" and "A", and later ones an
  // empty text.
  m_pos += static_cast<int>(part.size());
  return part;
}

void fitCheckBoxes(QWidget* page) {
  // findChildren also searches nested widgets, so call this after the boxes of the page have been
  // built.
  for (QCheckBox* box : page->findChildren<QCheckBox*>())
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void loadChecks(UnshownValues& unshown, const FieldReader& in,
                const QList<QPair<QCheckBox*, const char*>>& boxes) {
  for (const auto& [box, field] : boxes) vmpage::showFlag(unshown, box, in, QLatin1String(field));
}

void selectFromOne(UnshownValues& unshown, QComboBox* box, const FieldReader& in, const char* field,
                   const char* what, const QString& loggerName) {
  const auto code = in.number(QLatin1String(field));
  if (code && *code < 1)
    LOG4CXX_ERROR(log::get(loggerName.toLatin1().constData()), "Invalid " << what << " choice: " << *code);
  // Runs for an invalid code as well, because this call is what records the value in unshown for
  // the save.
  vmpage::showPosition(unshown, box, in, QLatin1String(field), 1);
}

void readRows(const FieldReader& in, int rows, const QString& loggerName,
              const std::function<void(int row, HexCursor& in)>& read) {
  for (int row = 0; row < rows; ++row) {
    // Field names are hex and start at 01: row 0 reads field 01 and row 15 reads field 10.
    const QString field = ZVKMsg::int2hex2(row + 1);
    const auto hex = in.hex(field);
    // A row without a field is skipped, not cleared: its cells keep what they held.
    if (!hex) continue;
    LOG4CXX_DEBUG(log::get(loggerName.toLatin1().constData()), "Field: " << field << " data: " << *hex);
    // A new cursor for each row, so a callback that takes too few digits does not shift the next
    // row.
    HexCursor cursor(*hex);
    read(row, cursor);
  }
}

void setFlagCell(UndoableTableModel* model, int row, int column, const QString& pair) {
  // The empty pair of a cursor that ran out matches neither value, so a short row leaves its last
  // cells alone.
  if (pair == QLatin1String("00"))
    model->setValueAt(QStringLiteral("false"), row, column, false);
  else if (pair == QLatin1String("01"))
    model->setValueAt(QStringLiteral("true"), row, column, false);
}

void setHourCell(UndoableTableModel* model, int row, int column, const QString& pair) {
  bool ok = false;
  // An empty or non-hex pair fails the conversion. "17" gives 23 and sets "11 PM", while "18"
  // gives 24 and is refused.
  const int hour = pair.toInt(&ok, 16);
  if (ok && hour >= 0 && hour < hourLabels().size())
    model->setValueAt(hourLabels().at(hour), row, column, false);
}

// ---------------------------------------------------------------- MailboxTable

MailboxTable::MailboxTable(UndoableTableModel* model, int lastColumn, QWidget* parent)
    : LinesTable(model, 1, lastColumn, parent), m_model(model), m_lastColumn(lastColumn) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // These triggers include a change of the current cell, so a cell reached through moveCursor
  // opens for typing without a click.
  setEditTriggers(QAbstractItemView::AllEditTriggers);
  setShowGrid(false);
}

void MailboxTable::setCellsEditable(bool editable, const QList<int>& readOnlyColumns) {
  // Order matters: -1 addresses all rows or columns, so the general setting comes first and the
  // locks on column 0 and the read-only columns then narrow it.
  m_model->enableCellEditing(-1, -1, editable);
  m_model->enableCellEditing(-1, 0, false);
  if (editable)
    for (int column : readOnlyColumns) m_model->enableCellEditing(-1, column, false);
  // An item view draws its cells on the viewport, so the repaint is asked of that widget.
  viewport()->update();
}

bool MailboxTable::isAnyCellEditable() const {
  for (int r = 0; r < m_model->rowCount(); ++r)
    for (int c = 1; c <= m_lastColumn; ++c)
      if (m_model->isCellEditable(r, c)) return true;
  return false;
}

QModelIndex MailboxTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const int rows = m_model->rowCount();
  // Arrow keys and other movements keep the base behaviour, as does a table without rows.
  if (rows == 0 || (action != MoveNext && action != MovePrevious))
    return LinesTable::moveCursor(action, modifiers);
  const QModelIndex current = currentIndex();
  int row = current.isValid() ? current.row() : 0;
  // With no current cell, the first step of MoveNext lands on row 0, column 1, and that of
  // MovePrevious on the last column of the last row.
  int column = current.isValid() ? current.column() : (action == MoveNext ? 0 : 1);
  // One full pass over the cells at most: with nothing editable the selection stays.
  for (int steps = rows * m_lastColumn; steps > 0; --steps) {
    if (action == MoveNext) {
      // With 3 rows and last column 4, MoveNext goes from row 2, column 4 to row 0, column 1.
      if (column >= m_lastColumn) {
        column = 1;
        row = row + 1 >= rows ? 0 : row + 1;
      } else {
        column = qMax(column + 1, 1);
      }
    } else if (column <= 1) {
      // Columns 0 and 1 both step back to the end of the row above, so the row-number column is
      // not landed on.
      column = m_lastColumn;
      row = row - 1 < 0 ? rows - 1 : row - 1;
    } else {
      column -= 1;
    }
    // The last step of the pass is back on a start cell in columns 1 to last, so a lone editable
    // cell finds itself again.
    if (m_model->isCellEditable(row, column)) return m_model->index(row, column);
  }
  return current;
}

const QStringList& dayHeaders() {
  // "S" and "T" occur twice, so a day can be told by its column but not by its header text.
  static const QStringList days{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"),
                                QStringLiteral("W"), QStringLiteral("T"), QStringLiteral("F"),
                                QStringLiteral("S")};
  return days;
}

// The cells hold text, not a bool, because flagHex compares them with "true".
QVector<QVariant> noDays() { return QVector<QVariant>(7, QStringLiteral("false")); }

ScheduleTable makeScheduleTable(ZVKPage* page, const QString& name, const QStringList& headers,
                                const QVector<QVector<QVariant>>& rows, const QList<int>& widths,
                                int tableIndex, QSize areaSize) {
  ScheduleTable parts;
  parts.model = new UndoableTableModel(rows, headers, page, tableIndex, page);
  if (page->undoMediator()) parts.model->addUndoableEditListener(page->undoMediator());
  // The headers include column 0, so 9 headers make 8 the last column.
  parts.table = new MailboxTable(parts.model, static_cast<int>(headers.size()) - 1, page);
  parts.table->setObjectName(name);
  parts.table->setColumnEditor(0, new TextFieldRenderer(parts.table));
  parts.table->fixColumns(widths);
  parts.table->horizontalHeader()->setFont(parts.table->font());
  auto* scroll = new QScrollArea(page);
  // The scroll area takes ownership of the table here, so the caller places `area` in its layout,
  // not `table`.
  scroll->setWidget(parts.table);
  scroll->setWidgetResizable(true);
  scroll->setFixedSize(areaSize);
  parts.area = scroll;
  return parts;
}

// ---------------------------------------------------------------- voice-mail type

std::optional<int> voiceMailType(ZVKAdminApp* app, const QString& loggerName) {
  ZVKProgItemPtr item = app ? app->getProgItem(QStringLiteral("4101")) : nullptr;
  if (!item) return std::nullopt;
  const FieldReader in(item, QStringLiteral("0000"));
  if (!in.hasEntry()) return std::nullopt;
  in.expect(log::get(loggerName.toLatin1().constData()), 2);
  const auto type = in.number(QStringLiteral("01"));
  // The stored number can be wider than an int, so a value the cast could not hold counts as no
  // type.
  if (!type || *type > 0x7fffffff) return std::nullopt;
  return static_cast<int>(*type);
}

void applyVoiceMailTab(ZVKPage* page, int type, bool anyMailboxTab) {
  ZVKTabbedPane* tabs = page ? page->tabSet() : nullptr;
  // A missing page, a page without a tab set and a page that is not in its set all end as -1 and
  // change nothing.
  const int own = tabs ? tabs->indexOf(page) : -1;
  if (own < 0) return;
  const bool usable = type == kVelloraType;
  tabs->setTabEnabled(own, usable);
  if (usable) return;
  const int shown = tabs->currentIndex();
  const QString title = tabs->tabText(shown);
  // The mailbox tabs are recognised by title, so these texts must follow any change of the tab
  // titles.
  const bool mailboxShown =
      anyMailboxTab && (title == QLatin1String("Vellora") || title == QLatin1String("Vellora Pro"));
  if (shown == own || mailboxShown) tabs->setCurrentIndex(0);
}

void applyVoiceMailTypeOf(ZVKPage* page, const QString& loggerName, bool anyMailboxTab) {
  if (const auto type = voiceMailType(page ? page->app() : nullptr, loggerName))
    applyVoiceMailTab(page, *type, anyMailboxTab);
}

// ---------------------------------------------------------------- routing mailboxes

void RoutingMailboxField::attach(QLineEdit* field, ZVKPage* page) {
  m_field = field;
  m_page = page;
}

bool RoutingMailboxField::numberingLoaded() const {
  return m_page && m_page->app() && m_page->app()->getProgItem(kRoutingNumbering) != nullptr;
}

StationMappingTable* RoutingMailboxField::mapping() const {
  return m_page && m_page->configArea() ? m_page->configArea()->getStationMappingTable() : nullptr;
}

void RoutingMailboxField::show(int number) {
  // Remembered before the field is checked, so a number shown without a field can still be shown
  // by a later refresh.
  m_remembered = QString::number(number);
  if (!m_field) return;
  if (!numberingLoaded()) {
    m_field->setText(QString::number(number));
    return;
  }
  // While 1317 is loaded, number 0, a number without a record and a negative extension all show as
  // blank.
  const auto record = number > 0 && mapping()
                          ? mapping()->getStationMappingByNumber(number, kRoutingNumbering)
                          : std::nullopt;
  m_field->setText(record && record->getStationExt() >= 0 ? QString::number(record->getStationExt())
                                                          : QString());
}

void RoutingMailboxField::refresh(const QString& loggerName) {
  if (!m_remembered || !m_field) return;
  bool ok = false;
  const int number = m_remembered->toInt(&ok);
  // A remembered 0 or a text that is no number is put back as it stands, without a look-up.
  if (!ok || number <= 0) {
    m_field->setText(*m_remembered);
    return;
  }
  const auto record =
      mapping() ? mapping()->getStationMappingByNumber(number, kRoutingNumbering) : std::nullopt;
  if (record && record->getStationExt() >= 0) {
    m_field->setText(QString::number(record->getStationExt()));
  } else {
    // The remembered number survives a failed look-up, so a later refresh can try again.
    LOG4CXX_ERROR(log::get(loggerName.toLatin1().constData()), "No mapping for Routing MBox: " << number);
    m_field->clear();
  }
}

int RoutingMailboxField::store() {
  const QString text = m_field ? m_field->text() : QString();
  const int typed = text.isEmpty() ? 0 : text.toInt();
  // Without 1317 the typed text is the mailbox number itself and needs no look-up.
  if (!numberingLoaded()) {
    m_remembered = text.isEmpty() ? QStringLiteral("0") : text;
    return typed;
  }
  const auto record =
      mapping() ? mapping()->getStationMappingByExtProgItem(typed, kRoutingNumbering) : std::nullopt;
  // An extension that 1317 does not know is stored as 0, and that 0 is also what gets remembered.
  const int number = record ? record->getNumber() : 0;
  m_remembered = QString::number(number);
  return number;
}

}  // namespace zvk::mailbox
