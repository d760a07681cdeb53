#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"

#include <freexl.h>

#include <QFileInfo>
#include <cmath>
#include <cstring>

#include "utils/Log.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(logger, "SysSpeedDialSetupPage")

constexpr int kMaxSpeedDial = 999;
// A cell's UTF-8 text is read up to this many bytes (four per character at most).
constexpr size_t kMaxCellBytes = 4 * SpeedDialWorkbook::kMaxCellChars;

struct Cell {
  enum Kind { Number, Text, Other } kind = Other;
  double number = 0;
  QString text;
};

// Closes the workbook however the read ends (freexl wants a close even after a failed open).
struct Handle {
  const void* h = nullptr;
  ~Handle() {
    if (h) freexl_close(h);
  }
};

// False for a cell the row does not hold.
bool readCell(const void* handle, unsigned row, unsigned short column, Cell& cell) {
  FreeXL_CellValue value;
  if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK) return false;
  cell = Cell();
  switch (value.type) {
    case FREEXL_CELL_NULL:
      return false;
    case FREEXL_CELL_INT:
      cell.kind = Cell::Number;
      cell.number = value.value.int_value;
      return true;
    case FREEXL_CELL_DOUBLE:
      cell.kind = Cell::Number;
      cell.number = value.value.double_value;
      return true;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
      cell.kind = Cell::Text;
      const char* text = value.value.text_value;
      const size_t length = text ? strnlen(text, kMaxCellBytes) : 0;
      cell.text = QString::fromUtf8(text, static_cast<qsizetype>(length)).left(SpeedDialWorkbook::kMaxCellChars);
      return true;
    }
    default:
      return true;
  }
}

// The digits of a numeric cell's whole value.
QString wholeDigits(double value) {
  if (!std::isfinite(value)) return {};
  return QString::number(std::fabs(std::trunc(value)), 'f', 0);
}

QString dialable(const QString& text) {
  QString out;
  for (QChar c : text)
    if ((c >= u'0' && c <= u'9') || c == u'*' || c == u'#') out.append(c);
  return out;
}

QString rowList(const QList<int>& rows) {
  QStringList parts;
  for (int row : rows) parts << QString::number(row);
  return parts.join(QStringLiteral(", "));
}

}  // namespace

SpeedDialWorkbook SpeedDialWorkbook::read(const QString& path) {
  SpeedDialWorkbook result;
  const QFileInfo info(path);
  if (!info.isFile() || !info.isReadable()) {
    result.error = QStringLiteral("The file could not be opened.");
    return result;
  }
  if (info.size() > kMaxFileBytes) {
    result.error = QStringLiteral("The file is too large to be a speed-dial list.");
    return result;
  }
  Handle handle;
  const QByteArray name = QFile::encodeName(path);
  const int opened = freexl_open(name.constData(), &handle.h);
  unsigned rows = 0;
  unsigned short columns = 0;
  if (opened != FREEXL_OK || freexl_select_active_worksheet(handle.h, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle.h, &rows, &columns) != FREEXL_OK) {
    LOG4CXX_ERROR(logger(), "Workbook not read: " << path << " (" << opened << ")");
    result.error = QStringLiteral("The file is not an Excel workbook (.xls).");
    return result;
  }
  rows = std::min(rows, kMaxRows);
  const unsigned short lastColumn = static_cast<unsigned short>(std::min<unsigned>(columns, kMaxColumns));
  for (unsigned row = 0; row < rows; ++row) {
    QList<Cell> cells;
    for (unsigned short column = 0; column < lastColumn && cells.size() < 3; ++column) {
      Cell cell;
      if (readCell(handle.h, row, column, cell)) cells << cell;
    }
    if (cells.size() < 3) continue;
    // A header or note row: its first cell is no number.
    if (cells[0].kind != Cell::Number) continue;
    const double whole = std::trunc(cells[0].number);
    const int speedDial = whole >= 1 && whole <= kMaxSpeedDial ? static_cast<int>(whole) : 0;
    QString number;
    if (cells[2].kind == Cell::Text) {
      number = dialable(cells[2].text);
    } else if (cells[2].kind == Cell::Number) {
      LOG4CXX_DEBUG(logger(), "Phone number is a numeric field");
      number = wholeDigits(cells[2].number);
    }
    if (speedDial == 0 || number.isEmpty()) {
      result.skippedRows << static_cast<int>(row + 1);
      continue;
    }
    Entry entry;
    entry.sheetRow = static_cast<int>(row + 1);
    entry.speedDial = speedDial;
    bool cutNumber = false, cutName = false;
    entry.number = SpeedDialRecord::fitted(number, SpeedDialRecord::kMaxNumber, &cutNumber);
    const QString nameText = cells[1].kind == Cell::Text     ? cells[1].text
                             : cells[1].kind == Cell::Number ? wholeDigits(cells[1].number)
                                                             : QString();
    entry.name = SpeedDialRecord::fitted(nameText, SpeedDialRecord::kMaxName, &cutName);
    entry.shortened = cutNumber || cutName;
    result.entries << entry;
  }
  return result;
}

QString SpeedDialWorkbook::summary() const {
  if (!error.isEmpty()) return error;
  QList<int> shortened;
  for (const Entry& e : entries)
    if (e.shortened) shortened << e.sheetRow;
  if (skippedRows.isEmpty() && shortened.isEmpty()) return {};
  QString text = QStringLiteral("Imported %1 speed dials.").arg(entries.size());
  if (!skippedRows.isEmpty())
    text += QStringLiteral("\nRows skipped (speed dial not 1 to 999, or no number to dial): ") + rowList(skippedRows);
  if (!shortened.isEmpty())
    text += QStringLiteral("\nRows shortened to 16-digit numbers and 18-character ASCII names: ") + rowList(shortened);
  return text;
}

}  // namespace zvk
