// The speed-dial workbook reader on workbooks written by another tool (xlwt, see
// tests/fixtures/speeddial/make_workbooks.py): what each row becomes, what is skipped or cut,
// and files that are no workbook.
#include <gtest/gtest.h>

#include <QFile>

#include "support/TempDir.h"
#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"

namespace zvk {
namespace {

QString fixture(const char* name) {
  return QStringLiteral(ZVK_TEST_DATA_DIR "/../fixtures/speeddial/") + QLatin1String(name);
}

TEST(SpeedDialWorkbookTest, RowsOfTheFirstSheetBecomeSpeedDials) {
  const SpeedDialWorkbook book = SpeedDialWorkbook::read(fixture("speeddials.xls"));
  ASSERT_EQ(book.error, QString());
  struct Expected {
    int sheetRow, speedDial;
    const char *number, *name;
    bool shortened;
  };
  const Expected expected[] = {
      {2, 1, "5551234567", "Front Desk", false},
      {3, 2, "*72#5551212", "Star Hash", false},
      {4, 3, "8005550100", "Numeric", false},
      {7, 999, "999", "Last", false},
      {9, 5, "1234567890123456", "A name far longer ", true},
      {10, 6, "555", "Caf Mller", true},
      {12, 3, "8005550199", "Numeric again", false},
      {13, 10, "4321", "12345", false},
      {14, 11, "777", "", true},
      {15, 8, "5550808", "Gap", false},
  };
  ASSERT_EQ(book.entries.size(), static_cast<qsizetype>(std::size(expected)));
  for (qsizetype i = 0; i < book.entries.size(); ++i) {
    const SpeedDialWorkbook::Entry& e = book.entries[i];
    SCOPED_TRACE(e.sheetRow);
    EXPECT_EQ(e.sheetRow, expected[i].sheetRow);
    EXPECT_EQ(e.speedDial, expected[i].speedDial);
    EXPECT_EQ(e.number, QLatin1String(expected[i].number));
    EXPECT_EQ(e.name, QLatin1String(expected[i].name));
    EXPECT_EQ(e.shortened, expected[i].shortened);
  }
  // Row 11's empty number is no cell at all (the writer leaves it blank): two cells, ignored.
  EXPECT_EQ(book.skippedRows, (QList<int>{5, 6})) << "speed dials 0 and 1000";
  EXPECT_EQ(book.summary(), "Imported 10 speed dials.\n"
                            "Rows skipped (speed dial not 1 to 999, or no number to dial): 5, 6\n"
                            "Rows shortened to 16-digit numbers and 18-character ASCII names: 9, 10, 14");
}

TEST(SpeedDialWorkbookTest, FilesThatAreNoWorkbookAreReportedNotRead) {
  test::TempDir dir;
  dir.write(QStringLiteral("empty.xls"), QByteArray());
  QByteArray header = QByteArray::fromHex("d0cf11e0a1b11ae1");  // a compound-file signature, then nothing
  header.append(QByteArray(600, '\xff'));
  dir.write(QStringLiteral("broken.xls"), header);
  struct Case {
    QString path;
    const char* error;
  };
  const Case cases[] = {
      {fixture("notaworkbook.xls"), "The file is not an Excel workbook (.xls)."},
      {dir.file(QStringLiteral("empty.xls")), "The file is not an Excel workbook (.xls)."},
      {dir.file(QStringLiteral("broken.xls")), "The file is not an Excel workbook (.xls)."},
      {dir.file(QStringLiteral("missing.xls")), "The file could not be opened."},
      {dir.path(), "The file could not be opened."},
  };
  for (const Case& c : cases) {
    const SpeedDialWorkbook book = SpeedDialWorkbook::read(c.path);
    EXPECT_EQ(book.error, QLatin1String(c.error)) << c.path.toStdString();
    EXPECT_TRUE(book.entries.isEmpty());
    EXPECT_EQ(book.summary(), QLatin1String(c.error));
  }
}

TEST(SpeedDialWorkbookTest, AFullListReadsEveryRowAndNeedsNoMessage) {
  const SpeedDialWorkbook book = SpeedDialWorkbook::read(fixture("speeddials-full.xls"));
  ASSERT_EQ(book.entries.size(), 999);
  EXPECT_EQ(book.entries.last().speedDial, 999);
  EXPECT_EQ(book.entries.last().number, "5550000999");
  EXPECT_EQ(book.entries.last().name, "Name 999");
  EXPECT_EQ(book.summary(), QString());
}

}  // namespace
}  // namespace zvk
