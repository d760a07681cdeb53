// libFuzzer harness for the speed-dial import from an Excel workbook (.xls): the input is the
// workbook file the user picked, read as the program reads it, through the workbook reader
// process (freexl runs there: its faults end that process, never this one), and the same
// bytes are also taken as the reader's output, which this process parses. Checked:
//   - nothing crashes, leaks or trips a sanitizer in this process on any input;
//   - a refused file gives a reason and no rows; a read one gives speed dials 1 to 999,
//     numbers to dial of 1 to 16 characters of digits, '*' and '#', names within 18
//     characters, and rows in sheet order, each row imported or skipped at most once;
//   - the summary for the user is made without fault, and is the reason when refused.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <set>

#include "fuzz/FuzzSupport.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"

namespace {
void check(const zvk::SpeedDialWorkbook& book);
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  zvk::fuzz::quietLogging();
  static QCoreApplication app(*argc, *argv);
  zvk::SpeedDialWorkbook::setReaderProgram(QStringLiteral(ZVK_FUZZ_XLS_READER));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = zvk::fuzz::inputFile("speeddials.xls", data, size);
  check(zvk::SpeedDialWorkbook::read(path));
  check(zvk::SpeedDialWorkbook::fromCells(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
  return 0;
}

namespace {
void check(const zvk::SpeedDialWorkbook& book) {
  const QString summary = book.summary();
  if (!book.error.isEmpty()) {
    if (!book.entries.isEmpty() || !book.skippedRows.isEmpty()) zvk::fuzz::fail("a refused workbook gave rows");
    if (summary != book.error) zvk::fuzz::fail("a refused workbook's summary is not its reason");
    return;
  }
  std::set<int> rows;
  int lastRow = 0;
  for (const auto& e : book.entries) {
    if (e.speedDial < 1 || e.speedDial > 999) zvk::fuzz::fail("a speed dial out of range");
    if (e.sheetRow <= lastRow) zvk::fuzz::fail("rows out of sheet order");
    lastRow = e.sheetRow;
    if (!rows.insert(e.sheetRow).second) zvk::fuzz::fail("a row imported twice");
    if (e.number.isEmpty() || e.number.size() > zvk::SpeedDialRecord::kMaxNumber)
      zvk::fuzz::fail("a number to dial of a bad length", e.number.toUtf8());
    for (QChar c : e.number)
      if (!((c >= u'0' && c <= u'9') || c == u'*' || c == u'#')) zvk::fuzz::fail("a number to dial with other characters", e.number.toUtf8());
    if (e.name.size() > zvk::SpeedDialRecord::kMaxName) zvk::fuzz::fail("a name too long", e.name.toUtf8());
  }
  lastRow = 0;
  for (int row : book.skippedRows) {
    if (row <= lastRow) zvk::fuzz::fail("skipped rows out of sheet order");
    lastRow = row;
    if (!rows.insert(row).second) zvk::fuzz::fail("a row both imported and skipped");
  }
}
}  // namespace
