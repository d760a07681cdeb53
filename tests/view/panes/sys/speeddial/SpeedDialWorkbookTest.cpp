// The speed-dial workbook reader on workbooks written by another tool (xlwt, see
// tests/fixtures/speeddial/make_workbooks.py): what each row becomes, what is skipped or cut,
// empty formatted cells, and files that are no workbook; damaged workbooks that bring the reader process down,
// a reader killed, stopped or talking nonsense; and the reader's output read on its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <cerrno>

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
  // Row 11's empty number is an empty cell the row holds (the writer writes it blank): no
  // number to dial.
  EXPECT_EQ(book.skippedRows, (QList<int>{5, 6, 11})) << "speed dials 0 and 1000, and no number";
  EXPECT_EQ(book.summary(), "Imported 10 speed dials.\n"
                            "Rows skipped (speed dial not 1 to 999, or no number to dial): 5, 6, 11\n"
                            "Rows shortened to 16-digit numbers and 18-character ASCII names: 9, 10, 14");
}

// An empty cell that has a format is held by its row (freexl alone shows it as no cell):
// it takes its place among the row's first three cells and gives no speed dial, no name or
// no number there, whether the workbook's stream is in regular sectors or, as in a small
// file, in the mini stream.
TEST(SpeedDialWorkbookTest, EmptyFormattedCellsCountAmongTheRowsCells) {
  for (const char* name : {"speeddials-blanks.xls", "speeddials-blanks-small.xls"}) {
    SCOPED_TRACE(name);
    const SpeedDialWorkbook book = SpeedDialWorkbook::read(fixture(name));
    ASSERT_EQ(book.error, QString());
    struct Expected {
      int sheetRow, speedDial;
      const char *number, *name;
    };
    const Expected expected[] = {
        {1, 5, "5551234", ""},         // a blank name: no name, the number in its place
        {5, 9, "5559090", "Gap"},      // never-written cells between the three: skipped over
        {8, 13, "5551313", "Last"},
    };
    ASSERT_EQ(book.entries.size(), static_cast<qsizetype>(std::size(expected)));
    for (qsizetype i = 0; i < book.entries.size(); ++i) {
      const SpeedDialWorkbook::Entry& e = book.entries[i];
      SCOPED_TRACE(e.sheetRow);
      EXPECT_EQ(e.sheetRow, expected[i].sheetRow);
      EXPECT_EQ(e.speedDial, expected[i].speedDial);
      EXPECT_EQ(e.number, QLatin1String(expected[i].number));
      EXPECT_EQ(e.name, QLatin1String(expected[i].name));
      EXPECT_FALSE(e.shortened);
    }
    // Rows 3 and 4 have a blank where the speed dial stands (row 4 a run of three blanks):
    // no speed-dial number, as a header row. Row 2's number is blank, row 6's is the blank
    // third of its three cells, row 7's is the second of a run of blanks: no number to dial,
    // never the fax number or a name further along the row.
    EXPECT_EQ(book.skippedRows, (QList<int>{2, 6, 7}));
    EXPECT_EQ(book.summary(), "Imported 3 speed dials.\n"
                              "Rows skipped (speed dial not 1 to 999, or no number to dial): 2, 6, 7");
  }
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

// Damaged workbooks found by fuzzing: freexl reads past its buffers and frees a pointer
// taken from the file's bytes while opening them. The reader process dies (or, under the
// sanitizer, reports and stops); the import refuses the file and this process goes on.
TEST(SpeedDialWorkbookTest, AWorkbookThatBringsTheReaderDownIsRefused) {
  for (const char* name : {"freexl-crash-1.xls", "freexl-crash-2.xls"}) {
    SCOPED_TRACE(name);
    const SpeedDialWorkbook book = SpeedDialWorkbook::read(QStringLiteral(ZVK_TEST_DATA_DIR "/speeddial/") + name);
    EXPECT_EQ(book.error, "The file is a damaged workbook and could not be read.");
    EXPECT_TRUE(book.entries.isEmpty());
    EXPECT_TRUE(book.skippedRows.isEmpty());
  }
  // The same reader then reads a sound workbook whole.
  EXPECT_EQ(SpeedDialWorkbook::read(fixture("speeddials-full.xls")).entries.size(), 999);
}

bool processGone(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// The reader killed by someone else refuses the file; one that stops answering is killed
// at the bound and leaves no process behind.
TEST(SpeedDialWorkbookTest, AReaderKilledOrStoppedRefusesTheFile) {
  qint64 reader = 0;
  SpeedDialReadOptions kill;
  kill.started = [&](qint64 pid) {
    reader = pid;
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  };
  SpeedDialWorkbook book = SpeedDialWorkbook::read(fixture("speeddials-full.xls"), kill);
  EXPECT_EQ(book.error, "The file is a damaged workbook and could not be read.");
  EXPECT_TRUE(book.entries.isEmpty());
  EXPECT_TRUE(processGone(reader));

  SpeedDialReadOptions stop;
  stop.timeoutMs = 300;
  stop.started = [&](qint64 pid) {
    reader = pid;
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
  };
  book = SpeedDialWorkbook::read(fixture("speeddials-full.xls"), stop);
  EXPECT_EQ(book.error, "The file could not be read in time: it is a damaged workbook.");
  EXPECT_TRUE(book.entries.isEmpty());
  EXPECT_TRUE(processGone(reader));
}

// Whatever stands in the reader's place, its failure is a refused file with a plain
// message: no program there, one that writes without end, or one whose output is no list.
TEST(SpeedDialWorkbookTest, AReaderThatFailsOrTalksNonsenseRefusesTheFile) {
  struct Case {
    const char* program;
    const char* error;
  };
  const Case cases[] = {
      {"/nonexistent/zvk-xls-cells", "The workbook reader could not be started."},
      {"/usr/bin/yes", "The workbook holds more than a speed-dial list."},
      {"/bin/echo", "The file is a damaged workbook and could not be read."},
      {"/bin/true", "The file is a damaged workbook and could not be read."},
      {"/bin/false", "The file is a damaged workbook and could not be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    SpeedDialWorkbook::setReaderProgram(QLatin1String(c.program));
    const SpeedDialWorkbook book = SpeedDialWorkbook::read(fixture("speeddials.xls"));
    EXPECT_EQ(book.error, QLatin1String(c.error));
    EXPECT_TRUE(book.entries.isEmpty());
  }
  SpeedDialWorkbook::setReaderProgram(QStringLiteral(ZVK_TEST_XLS_READER));
}

// The reader's output is outside input too: escapes, numbers as %.17g writes them, and
// every malformed line refusing the whole list.
TEST(SpeedDialWorkbookTest, TheReadersOutputIsReadStrictly) {
  const SpeedDialWorkbook book = SpeedDialWorkbook::fromCells(
      "1\tTNo.\tTName\tTNumber\n"
      "2\tN1\tTTab\\there\tT555\\\\1\n"
      "4\tN2.75\tN1234.5\tN5551234\n"
      "5\tNinf\tTx\tT1\n"
      "6\tN3\tO\tN-nan\n"
      "7\tN4\tTLine\\nbreak\tT#1\n"
      "end\n");
  ASSERT_EQ(book.error, QString());
  ASSERT_EQ(book.entries.size(), 3);
  EXPECT_EQ(book.entries[0].speedDial, 1);
  EXPECT_EQ(book.entries[0].number, "5551") << "a backslash is no digit";
  EXPECT_EQ(book.entries[1].speedDial, 2);
  EXPECT_EQ(book.entries[1].name, "1234");
  EXPECT_EQ(book.entries[1].number, "5551234");
  EXPECT_EQ(book.entries[2].sheetRow, 7);
  EXPECT_EQ(book.entries[2].number, "#1");
  EXPECT_EQ(book.skippedRows, (QList<int>{5, 6}));

  const char* const damaged[] = {
      "",
      "1\tN1\tTa\tT1\n",                   // no end line
      "end",                                   // no line feed
      "1\tN1\tTa\n"
      "end\n",                                // two cells
      "1\tN1\tTa\tT1\tT2\n"
      "end\n",                                // four cells
      "2\tN1\tTa\tT1\n1\tN2\tTb\tT2\n"
      "end\n",                                // rows out of order
      "0\tN1\tTa\tT1\n"
      "end\n",                                // row 0
      "65537\tN1\tTa\tT1\n"
      "end\n",                                // past the last row read
      "1\tNone\tTa\tT1\n"
      "end\n",                                // no number
      "1\tN1\tTa\\q\tT1\n"
      "end\n",                                // an unknown escape
      "1\tN1\tTa\\\tT1\n"
      "end\n",                                // an escape cut off
      "1\tN1\tX\tT1\n"
      "end\n",                                // an unknown kind
      "1\tN1\tOx\tT1\n"
      "end\n",                                // another kind with a value
      "end\nend\n",                          // a line after the end
  };
  for (const char* output : damaged) {
    SCOPED_TRACE(output);
    const SpeedDialWorkbook bad = SpeedDialWorkbook::fromCells(output);
    EXPECT_EQ(bad.error, "The file is a damaged workbook and could not be read.");
    EXPECT_TRUE(bad.entries.isEmpty());
    EXPECT_TRUE(bad.skippedRows.isEmpty());
  }
  const QByteArray longCell = "1\tN1\tT" + QByteArray(4 * 255 + 1, 'a') + "\tT1\nend\n";
  EXPECT_EQ(SpeedDialWorkbook::fromCells(longCell).error, "The file is a damaged workbook and could not be read.");
  EXPECT_EQ(SpeedDialWorkbook::fromCells("refused\n").error, "The file is not an Excel workbook (.xls).");
}

}  // namespace
}  // namespace zvk
