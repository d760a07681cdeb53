/*
 * Imports speed dials from an .xls workbook, leaving the parsing of the workbook to a separate
 * reader process. read checks the file, passes its bytes to the reader and collects the output
 * within a time limit and a size limit. fromCells then checks that output line by line and sorts
 * the rows into entries and skipped rows. A failure ends up as a message in error with no entries
 * beside it, and summary turns the result into text for the user.
 */
#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cmath>
#include <mutex>

#include "utils/Log.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(logger, "SysSpeedDialSetupPage")

namespace cells = speeddialcells;

constexpr int kMaxSpeedDial = 999;

const char* const kNotWorkbook = "The file is not an Excel workbook (.xls).";
const char* const kDamaged = "The file is a damaged workbook and could not be read.";
const char* const kTooSlow = "The file could not be read in time: it is a damaged workbook.";
const char* const kTooMuch = "The workbook holds more than a speed-dial list.";
const char* const kNoReader = "The workbook reader could not be started.";

// kind tells which of the other two members counts; a cell of kind Other uses neither.
struct Cell {
  enum Kind { Number, Text, Other } kind = Other;
  double number = 0;
  QString text;
};

// The digits of a numeric cell's whole value.
QString wholeDigits(double value) {
  // An infinite or NaN value gives an empty text, which makes fromCells skip the row when it
  // stands in the number column.
  if (!std::isfinite(value)) return {};
  // Sign and fraction are dropped, so -555.9 gives "555". The 'f' format writes every digit of
  // 5551234567, where the default format would switch to an exponent.
  return QString::number(std::fabs(std::trunc(value)), 'f', 0);
}

// Keeps only digits, * and #: "(555) 123-4567" becomes "5551234567".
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

// A number as the reader prints it (%.17g, which writes infinities and NaN as words).
bool parseNumber(const QByteArray& text, double& value) {
  // The sign is taken off only to compare the words; the conversion at the end gets the whole text
  // and doesn't depend on the user's locale.
  const QByteArray lower = text.toLower();
  const bool negative = lower.startsWith('-');
  const QByteArray bare = negative || lower.startsWith('+') ? lower.mid(1) : lower;
  if (bare == "inf" || bare == "infinity") {
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  if (bare == "nan") {
    value = std::nan("");
    return true;
  }
  bool ok = false;
  value = lower.toDouble(&ok);
  return ok;
}

// One cell of a row line; false for a malformed one.
bool parseCell(const QByteArray& field, Cell& cell) {
  // Even an empty text has its kind letter, so a field without any is malformed.
  if (field.isEmpty()) return false;
  const QByteArray rest = field.mid(1);
  switch (field.front()) {
    case 'N': cell.kind = Cell::Number; return parseNumber(rest, cell.number);
    case 'O': cell.kind = Cell::Other; return rest.isEmpty();
    case 'T': {
      // Escaping at most doubles a text, so anything over 2 * 1020 = 2040 bytes is rejected before
      // it is unpacked; the real limit is checked on the unpacked bytes below.
      if (rest.size() > 2 * static_cast<qsizetype>(cells::kMaxCellBytes)) return false;
      QByteArray bytes;
      bytes.reserve(rest.size());
      for (qsizetype i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '\\') {
          // A backslash as the last byte has nothing to escape and makes the cell malformed.
          if (++i == rest.size()) return false;
          switch (rest[i]) {
            case '\\': c = '\\'; break;
            case 't': c = '\t'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            default: return false;
          }
        }
        bytes.append(c);
      }
      if (bytes.size() > static_cast<qsizetype>(cells::kMaxCellBytes)) return false;
      cell.kind = Cell::Text;
      cell.text = QString::fromUtf8(bytes).left(SpeedDialWorkbook::kMaxCellChars);
      return true;
    }
    default: return false;
  }
}

// Guards readerOverride; both getter and setter take it before touching the text.
std::mutex& readerMutex() {
  static std::mutex m;
  return m;
}
QString& readerOverride() {
  static QString program;
  return program;
}

}  // namespace

// Tries the override, then a program beside the application, then the libexec directory. The last
// path is returned without a check, so a missing reader shows up only when read tries to start it.
QString SpeedDialWorkbook::readerProgram() {
  {
    std::lock_guard lock(readerMutex());
    if (!readerOverride().isEmpty()) return readerOverride();
  }
  const QString name = QStringLiteral("zvk-xls-cells");
  const QDir dir(QCoreApplication::applicationDirPath());
  const QString beside = dir.filePath(name);
  if (QFileInfo(beside).isExecutable()) return beside;
  return QDir::cleanPath(dir.filePath(QStringLiteral("../libexec/zvk-sysadmin/") + name));
}

// An empty program removes the override and brings back the normal search.
void SpeedDialWorkbook::setReaderProgram(const QString& program) {
  std::lock_guard lock(readerMutex());
  readerOverride() = program;
}

SpeedDialWorkbook SpeedDialWorkbook::read(const QString& path, const SpeedDialReadOptions& options) {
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
  QFile file(path);
  QByteArray bytes;
  // Asks for one byte more than allowed, so a file that grew after the size check above is still
  // noticed.
  if (!file.open(QIODevice::ReadOnly) || (bytes = file.read(kMaxFileBytes + 1)).size() > kMaxFileBytes ||
      file.error() != QFileDevice::NoError) {
    result.error = bytes.size() > kMaxFileBytes ? QStringLiteral("The file is too large to be a speed-dial list.")
                                                : QStringLiteral("The file could not be opened.");
    return result;
  }
  // The reader gets the bytes, not the name: it opens nothing of its own.
  const QString program = readerProgram();
  QProcess reader;
  reader.setProgram(program);
  // The reader's error output is discarded and can't mix with the cell lines.
  reader.setStandardErrorFile(QProcess::nullDevice());
  // One deadline covers both starting the reader and reading from it, so the two waits together
  // share timeoutMs.
  const QDeadlineTimer deadline(options.timeoutMs);
  reader.start(QIODevice::ReadWrite);
  // The wait is kept to at least 1 ms because QProcess takes -1 as no limit.
  if (!reader.waitForStarted(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
    LOG4CXX_ERROR(logger(), "Workbook reader not started: " << program << " (" << reader.errorString() << ")");
    result.error = QString::fromLatin1(kNoReader);
    return result;
  }
  if (options.started) options.started(reader.processId());
  reader.write(bytes);
  // Closes the input once the buffered bytes are written, which is how the reader learns that the
  // workbook is complete.
  reader.closeWriteChannel();
  QByteArray output;
  const char* refused = nullptr;
  while (reader.state() != QProcess::NotRunning) {
    if (deadline.hasExpired()) {
      refused = kTooSlow;
      break;
    }
    // Waiting also sends the input still in the buffer. It returns early on new output or when the
    // process ends, and the loop then checks the state, the deadline and the size again.
    reader.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    output += reader.readAllStandardOutput();
    if (output.size() > kMaxOutputBytes) {
      refused = kTooMuch;
      break;
    }
  }
  if (refused) {
    // The reader is stopped and given up to a second to finish before its QProcess object is
    // destroyed.
    reader.kill();
    reader.waitForFinished(1000);
    LOG4CXX_ERROR(logger(), "Workbook not read: " << path << " (" << refused << ")");
    result.error = QString::fromLatin1(refused);
    return result;
  }
  // Picks up what arrived between the last read and the end of the process, which is why the size
  // is checked once more.
  output += reader.readAllStandardOutput();
  if (output.size() > kMaxOutputBytes) {
    result.error = QString::fromLatin1(kTooMuch);
    return result;
  }
  // The refused status is let through because it is a regular answer, which fromCells turns into
  // its own message. A crash or any other nonzero status counts as a damaged workbook.
  if (reader.exitStatus() != QProcess::NormalExit ||
      (reader.exitCode() != 0 && reader.exitCode() != cells::kRefusedStatus)) {
    LOG4CXX_ERROR(logger(), "Workbook reader ended abnormally on " << path << " (status " << reader.exitCode()
                                                                    << ", " << reader.errorString() << ")");
    result.error = QString::fromLatin1(kDamaged);
    return result;
  }
  result = fromCells(output);
  // A refused status together with output that reads as a valid list is a contradiction, so the
  // result is rejected.
  if (reader.exitCode() == cells::kRefusedStatus && result.error.isEmpty()) result.error = QString::fromLatin1(kDamaged);
  if (!result.error.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Workbook not read: " << path << " (" << result.error << ")");
    result.entries.clear();
    result.skippedRows.clear();
  }
  return result;
}

// Strict about the line format: one malformed line rejects the whole output, while a well-formed
// row that is no speed dial is merely passed over or listed as skipped.
SpeedDialWorkbook SpeedDialWorkbook::fromCells(const QByteArray& output) {
  SpeedDialWorkbook result;
  // Starts over with an empty result, so rows already collected are not returned with the error.
  const auto damaged = [&result] {
    result = SpeedDialWorkbook();
    result.error = QString::fromLatin1(kDamaged);
    return result;
  };
  if (output == QByteArray(cells::kRefusedLine) + '\n') {
    result.error = QString::fromLatin1(kNotWorkbook);
    return result;
  }
  if (!output.endsWith('\n')) return damaged();
  // The final line feed is removed first, as split would otherwise add an empty last line.
  const QList<QByteArray> lines = output.chopped(1).split('\n');
  // The end line proves that the output is complete; without it, a list cut off between two rows
  // would look whole.
  if (lines.isEmpty() || lines.last() != cells::kEndLine) return damaged();
  unsigned lastRow = 0;
  for (qsizetype l = 0; l + 1 < lines.size(); ++l) {
    const QList<QByteArray> fields = lines[l].split('\t');
    if (fields.size() != 4) return damaged();
    bool ok = false;
    const unsigned sheetRow = fields[0].toUInt(&ok);
    // Row numbers must rise but may have gaps, and starting from 0 rules out row 0. The plus sign
    // is tested because toUInt accepts it.
    if (!ok || sheetRow <= lastRow || sheetRow > kMaxRows || fields[0].startsWith('+')) return damaged();
    lastRow = sheetRow;
    Cell row[3];
    for (int c = 0; c < 3; ++c)
      if (!parseCell(fields[c + 1], row[c])) return damaged();
    // A header or note row: its first cell is no number.
    if (row[0].kind != Cell::Number) continue;
    // The fraction is cut, so 12.7 means speed dial 12 and 0.5 becomes 0, which is skipped. The
    // range is tested before the cast because converting an out-of-range double to int is
    // undefined; NaN fails the test and gives 0.
    const double whole = std::trunc(row[0].number);
    const int speedDial = whole >= 1 && whole <= kMaxSpeedDial ? static_cast<int>(whole) : 0;
    QString number;
    // The columns are speed dial, name and number. A number stored as text keeps its leading
    // zeros, which a numeric cell can't hold.
    if (row[2].kind == Cell::Text) {
      number = dialable(row[2].text);
    } else if (row[2].kind == Cell::Number) {
      LOG4CXX_DEBUG(logger(), "Phone number is a numeric field");
      number = wholeDigits(row[2].number);
    }
    if (speedDial == 0 || number.isEmpty()) {
      // Keeps the row number of the sheet, not a position in the list, so the user can find the
      // row in the workbook.
      result.skippedRows << static_cast<int>(sheetRow);
      continue;
    }
    Entry entry;
    entry.sheetRow = static_cast<int>(sheetRow);
    entry.speedDial = speedDial;
    bool cutNumber = false, cutName = false;
    // Only digits, * and # are left by now, so cutNumber means the number was too long: of 18
    // digits the first 16 remain.
    entry.number = SpeedDialRecord::fitted(number, SpeedDialRecord::kMaxNumber, &cutNumber);
    // A numeric name cell is written as whole digits; a cell of any other kind gives an empty name
    // and the entry is still imported.
    const QString nameText = row[1].kind == Cell::Text     ? row[1].text
                             : row[1].kind == Cell::Number ? wholeDigits(row[1].number)
                                                           : QString();
    entry.name = SpeedDialRecord::fitted(nameText, SpeedDialRecord::kMaxName, &cutName);
    entry.shortened = cutNumber || cutName;
    result.entries << entry;
  }
  return result;
}

// An error takes the place of everything else. When nothing was skipped or shortened the text is
// empty, so a plain import gives no message; otherwise the count comes first, then the affected
// sheet rows.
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
