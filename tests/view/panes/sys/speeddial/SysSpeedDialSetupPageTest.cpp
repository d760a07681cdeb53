// The system speed-dial page on the page test bench: the 999-row list loaded from a fixture,
// edited through its cells and saved as 50 entries of records, the type rules of a row,
// "ClearBtn" and the workbook import.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include "support/PageTestBench.h"
#include "support/StillWatch.h"
#include "support/TempDir.h"
#include "view/panes/sys/speeddial/SpeedDialTestSupport.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"
#include "view/panes/sys/speeddial/SysSpeedDialSetupPage.h"
#include "view/panes/sys/speeddial/SysSpeedDialTabbedPane.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {
namespace {

using test::PageTestBench;
using R = SpeedDialRecord;

const QString kGroup = QStringLiteral("System Speed Dial");

QString fixture(const char* name) {
  return QStringLiteral(ZVK_TEST_DATA_DIR "/../fixtures/speeddial/") + QLatin1String(name);
}

// The fragment a save writes: format index, then every speed dial (the listed ones as given,
// the others empty "None" records).
QByteArray expectedFragment(int format, const QMap<int, QByteArray>& records) {
  QByteArray out = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Speed Dial" length="2">)"
                   R"(<Prog-item name="1701" length="1"><Prog-entry name="0000" length="1"><Prog-data name="01" length="1">)" +
                   QByteArray::number(format).rightJustified(2, '0') +
                   R"(</Prog-data></Prog-entry></Prog-item><Prog-item name="1702" length="32">)";
  for (int e = 0; e < 50; ++e) {
    const int count = e == 49 ? 19 : 20;
    out += R"(<Prog-entry name=")" + QByteArray::number(e, 16).rightJustified(4, '0') + R"(" length=")" +
           QByteArray::number(count, 16).rightJustified(2, '0') + R"(">)";
    for (int k = 0; k < count; ++k) {
      const QByteArray hex = records.value(e * 20 + k + 1, "00000000");
      out += R"(<Prog-data name=")" + QByteArray::number(k + 1, 16).rightJustified(2, '0') + R"(" length=")" +
             QByteArray::number(hex.size() / 2, 16).rightJustified(2, '0') + R"(">)" + hex + "</Prog-data>";
    }
    out += "</Prog-entry>";
  }
  return out + "</Prog-item></Prog-group></Data-file>";
}

class SysSpeedDialSetupPageTest : public ::testing::Test {
 protected:
  explicit SysSpeedDialSetupPageTest(const QString& type = QStringLiteral("ZVK-80/160")) : bench(type) {}
  void TearDown() override { SysSpeedDialTabbedPane::setFileChooser({}); }
  SysSpeedDialSetupPage* show() {
    auto* page = bench.showPage<SysSpeedDialSetupPage>(kGroup, "Setup");
    EXPECT_NE(page, nullptr);
    return page;
  }
  // Leaving the group saves the page.
  void leave() {
    bench.navigate(QStringLiteral("System Config"));
    bench.settle();
  }
  QString cell(SysSpeedDialSetupPage* page, int row, int column) {
    return page->tableModel()->getValueAt(row, column).toString();
  }
  bool editable(SysSpeedDialSetupPage* page, int row, int column) {
    return page->tableModel()->isCellEditable(row, column);
  }
  // Chooses a type in the row's combo box as the user does.
  void chooseType(SysSpeedDialSetupPage* page, int row, const QString& type) {
    test::speeddial::chooseType(page->table(), row, type);
  }
  void typeInCell(SysSpeedDialSetupPage* page, int row, int column, const QString& text) {
    test::speeddial::typeInCell(page->table(), row, column, text);
  }
  void putList(const QByteArray& entries) {
    const QByteArray xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Speed Dial" length="2">)"
        R"(<Prog-item name="1701" length="1"><Prog-entry name="0000" length="1"><Prog-data name="01" length="1">02</Prog-data></Prog-entry></Prog-item>)"
        R"(<Prog-item name="1702" length="3">)" +
        entries + "</Prog-item></Prog-group></Data-file>";
    ASSERT_TRUE(bench.app().updateProgItem({"1701", "1702"}, xml));
    bench.settle();
  }

  PageTestBench bench;
};

TEST_F(SysSpeedDialSetupPageTest, LoadsRecordsIntoTheirRowsAndSavesEveryRecord) {
  const QByteArray line5 = "0205" + QByteArray("5551234").toHex() + "00" + QByteArray("Shop").toHex() + "00";
  const QByteArray full16 = "0100" + QByteArray("1234567890123456").toHex() + QByteArray("Long").toHex() + "00";
  const QByteArray extend = "0400" + QByteArray("7").toHex() + "00" + QByteArray("dropped").toHex() + "00";
  ASSERT_NO_FATAL_FAILURE(putList(
      R"(<Prog-entry name="0000" length="1"><Prog-data name="14" length="0f">)" + line5 + "</Prog-data></Prog-entry>"
      R"(<Prog-entry name="0001" length="2"><Prog-data name="01" length="17">)" + full16 + "</Prog-data>"
      R"(<Prog-data name="02" length="0c">)" + extend + "</Prog-data></Prog-entry>"
      R"(<Prog-entry name="0031" length="1"><Prog-data name="13" length="04">03000000</Prog-data></Prog-entry>)"));
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  // With ZVK_PAGE_SHOTS set to a folder, the page is saved there as a picture for a look.
  if (const QByteArray dir = qgetenv("ZVK_PAGE_SHOTS"); !dir.isEmpty())
    page->window()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/sys-speeddial.png"));
  EXPECT_EQ(page->formatBox()->currentText(), "99");
  struct Shown {
    int row;
    const char *type, *lineGroup, *number, *name;
  };
  // The template holds every record, so each fixture record lands on its own speed dial; a
  // line-group row without a group gets group 90 when the page enables its cells.
  for (const Shown& s : {Shown{19, "Line", "5", "5551234", "Shop"}, Shown{20, "Intercom", "", "1234567890123456", "Long"},
                         Shown{21, "Extend", "", "7", ""}, Shown{998, "Line Group", "90", "", ""}, Shown{0, "None", "", "", ""}}) {
    EXPECT_EQ(cell(page, s.row, R::ColType), QLatin1String(s.type)) << s.row;
    EXPECT_EQ(cell(page, s.row, R::ColLineGroup), QLatin1String(s.lineGroup)) << s.row;
    EXPECT_EQ(cell(page, s.row, R::ColNumber), QLatin1String(s.number)) << s.row;
    EXPECT_EQ(cell(page, s.row, R::ColName), QLatin1String(s.name)) << s.row;
  }
  EXPECT_FALSE(page->isModified());

  ASSERT_TRUE(PageTestBench::choose(page->formatBox(), "999"));
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 5, "Line"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 5, R::ColLineGroup, "12"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 5, R::ColNumber, "*72#"));
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 997, "Prime Line"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 997, R::ColName, "Last One"));
  EXPECT_EQ(bench.errorBoxes(), QStringList());
  leave();
  EXPECT_TRUE(bench.lastFragmentIs(expectedFragment(
      3, {{20, line5},
          {21, full16},
          {22, "0400" + QByteArray("7").toHex() + "0000"},
          {999, "035a0000"},
          {6, "020c" + QByteArray("*72#").toHex() + "0000"},
          {998, "050000" + QByteArray("Last One").toHex() + "00"}})));
}

// A count of dialable speed dials the list does not offer (0, or past "999") leaves the box as
// it was and goes back as it was held when a speed dial is edited; a count the user chooses
// is written as chosen.
TEST_F(SysSpeedDialSetupPageTest, AnEditOfASpeedDialSavesADialableCountTheListCannotShowAsItWasHeld) {
  for (const char* held : {"00", "04", "ff"}) {
    SCOPED_TRACE(held);
    const QByteArray xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Speed Dial" length="1">)"
        R"(<Prog-item name="1701" length="1"><Prog-entry name="0000" length="1"><Prog-data name="01" length="1">)" +
        QByteArray(held) + "</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>";
    ASSERT_TRUE(bench.app().updateProgItem(QStringList{"1701"}, xml));
    bench.settle();
    SysSpeedDialSetupPage* page = show();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->isModified());
    ASSERT_NO_FATAL_FAILURE(chooseType(page, 3, cell(page, 3, R::ColType) == "Intercom" ? "Extend" : "Intercom"));
    leave();
    EXPECT_EQ(bench.fieldHex("1701", "0000", "01").toStdString(), held);
    EXPECT_NE(bench.fieldHex("1702", "0000", "04").left(2), "00") << "the edit is saved";
  }
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  const QString other = page->formatBox()->currentText() == "9" ? "99" : "9";
  ASSERT_TRUE(PageTestBench::choose(page->formatBox(), other));
  leave();
  EXPECT_EQ(bench.fieldHex("1701", "0000", "01"), other == "9" ? "01" : "02");
}

TEST_F(SysSpeedDialSetupPageTest, ATypeChoiceSetsTheRowsCellsAndWhatMayBeEdited) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 0, "Intercom"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 0, R::ColNumber, "101"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 0, R::ColName, "Desk"));
  struct Case {
    const char* type;
    const char* lineGroup;
    const char* name;
    bool lineGroupEditable, nameEditable;
  };
  for (const Case& c : {Case{"Line Group", "90", "Desk", true, true}, Case{"Line", "1", "Desk", true, true},
                        Case{"Extend", "", "", false, false}, Case{"Prime Line", "", "", false, true},
                        Case{"None", "", "", false, false}}) {
    ASSERT_NO_FATAL_FAILURE(chooseType(page, 0, c.type));
    EXPECT_EQ(cell(page, 0, R::ColLineGroup), QLatin1String(c.lineGroup)) << c.type;
    EXPECT_EQ(cell(page, 0, R::ColName), QLatin1String(c.name)) << c.type;
    EXPECT_EQ(editable(page, 0, R::ColLineGroup), c.lineGroupEditable) << c.type;
    EXPECT_EQ(editable(page, 0, R::ColName), c.nameEditable) << c.type;
  }
  EXPECT_EQ(cell(page, 0, R::ColNumber), "") << "None empties the number too";
  EXPECT_TRUE(page->isModified());
}

TEST_F(SysSpeedDialSetupPageTest, LineNumbersFollowTheSystemsLines) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 4, "Line"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 4, R::ColLineGroup, "65"));
  ASSERT_EQ(bench.errorBoxes().size(), 1);
  EXPECT_EQ(bench.errorBoxes()[0], "Error|Invalid input:  Invalid value: 65.  Range is 1 - 64");
}

TEST_F(SysSpeedDialSetupPageTest, ClearAsksFirstAndLeavesNothingToUndo) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 7, "Intercom"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 7, R::ColNumber, "555"));
  bench.answerQuestions(false);
  PageTestBench::click(bench.area().getActionArea()->button("ClearBtn"));
  bench.settle();
  EXPECT_EQ(cell(page, 7, R::ColNumber), "555");
  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button("ClearBtn"));
  bench.settle();
  ASSERT_EQ(bench.questions().size(), 2);
  EXPECT_TRUE(bench.questions()[1].startsWith("Action Not Undoable|"));
  EXPECT_EQ(cell(page, 7, R::ColType), "None");
  EXPECT_EQ(cell(page, 7, R::ColNumber), "");
  EXPECT_EQ(page->undoManager()->count(), 0);
  EXPECT_TRUE(page->isModified());
}

TEST_F(SysSpeedDialSetupPageTest, ImportFillsRowsAsLineGroupEntriesThatUndoTakesBack) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  QString folderAsked;
  SysSpeedDialTabbedPane::setFileChooser([&](QWidget*, const QString& folder) {
    folderAsked = folder;
    return fixture("speeddials.xls");
  });
  PageTestBench::click(bench.area().getActionArea()->button("FileImportBtn"));
  bench.settle();
  EXPECT_EQ(folderAsked, bench.app().getAppDataDir());
  struct Row {
    int speedDial;
    const char *number, *name;
  };
  for (const Row& r : {Row{1, "5551234567", "Front Desk"}, Row{2, "*72#5551212", "Star Hash"},
                       Row{3, "8005550199", "Numeric again"}, Row{5, "1234567890123456", "A name far longer"},
                       Row{6, "555", "Caf Mller"}, Row{8, "5550808", "Gap"}, Row{999, "999", "Last"}}) {
    EXPECT_EQ(cell(page, r.speedDial - 1, R::ColType), "Line Group") << r.speedDial;
    EXPECT_EQ(cell(page, r.speedDial - 1, R::ColLineGroup), "90") << r.speedDial;
    EXPECT_EQ(cell(page, r.speedDial - 1, R::ColNumber), QLatin1String(r.number)) << r.speedDial;
    EXPECT_EQ(cell(page, r.speedDial - 1, R::ColName).trimmed(), QLatin1String(r.name)) << r.speedDial;
  }
  EXPECT_EQ(cell(page, 3, R::ColType), "None") << "a row of two cells is ignored";
  ASSERT_EQ(bench.errorBoxes().size(), 1) << "one message for what was left out or cut";
  EXPECT_TRUE(bench.errorBoxes()[0].startsWith("Speed Dial Import|Imported 10 speed dials.\nRows skipped"));
  EXPECT_TRUE(page->isModified());

  while (page->undoManager()->canUndo()) page->undoManager()->undo();
  EXPECT_EQ(cell(page, 0, R::ColType), "None");
  EXPECT_EQ(cell(page, 0, R::ColNumber), "");
  EXPECT_EQ(cell(page, 998, R::ColName), "");
}

// Empty formatted cells in a workbook, picked through the tab's import button: a blank name
// imports the row with no name (never the number as the name and the fax number as the
// number); a blank number leaves the row as it was; a blank speed dial or a run of blanks
// in the first three cells imports nothing; a row of three cells, one blank, is reported.
TEST_F(SysSpeedDialSetupPageTest, ImportTakesEmptyFormattedCellsAsCellsWithNoValue) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 4, "Intercom"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 4, R::ColName, "Old name"));
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 5, "Intercom"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 5, R::ColNumber, "200"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 5, R::ColName, "Reception"));
  SysSpeedDialTabbedPane::setFileChooser([&](QWidget*, const QString&) { return fixture("speeddials-blanks.xls"); });
  PageTestBench::click(bench.area().getActionArea()->button("FileImportBtn"));
  bench.settle();
  struct Row {
    int speedDial;
    const char *type, *group, *number, *name;
  };
  const Row rows[] = {
      {5, "Line Group", "90", "5551234", ""},      // the blank name empties the old one
      {6, "Intercom", "", "200", "Reception"},     // the blank number: untouched
      {7, "None", "", "", ""},
      {8, "None", "", "", ""},
      {9, "Line Group", "90", "5559090", "Gap"},
      {10, "None", "", "", ""},
      {12, "None", "", "", ""},
      {13, "Line Group", "90", "5551313", "Last"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.speedDial);
    EXPECT_EQ(cell(page, r.speedDial - 1, R::ColType), QLatin1String(r.type));
    EXPECT_EQ(cell(page, r.speedDial - 1, R::ColLineGroup), QLatin1String(r.group));
    EXPECT_EQ(cell(page, r.speedDial - 1, R::ColNumber), QLatin1String(r.number));
    EXPECT_EQ(cell(page, r.speedDial - 1, R::ColName).trimmed(), QLatin1String(r.name));
  }
  ASSERT_EQ(bench.errorBoxes().size(), 1);
  EXPECT_EQ(bench.errorBoxes()[0], "Speed Dial Import|Imported 3 speed dials.\n"
                                   "Rows skipped (speed dial not 1 to 999, or no number to dial): 2, 6, 7");
}

// A workbook the reader takes its time over (up to its limit of seconds): the window keeps
// painting while it reads, where it stood still for the whole read, and the rows fill as ever.
TEST_F(SysSpeedDialSetupPageTest, ASlowWorkbookReadKeepsTheWindowPainting) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  test::TempDir dir;
  const QString slow = dir.file(QStringLiteral("slow-reader"));
  dir.write(QStringLiteral("slow-reader"), "#!/bin/sh\nsleep 1\nexec '" ZVK_TEST_XLS_READER "'\n");
  ASSERT_TRUE(QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  SpeedDialWorkbook::setReaderProgram(slow);
  struct Restore {
    ~Restore() { SpeedDialWorkbook::setReaderProgram(QStringLiteral(ZVK_TEST_XLS_READER)); }
  } restore;
  SysSpeedDialTabbedPane::setFileChooser([](QWidget*, const QString&) { return fixture("speeddials.xls"); });
  test::StillWatch watch;
  PageTestBench::click(bench.area().getActionArea()->button("FileImportBtn"));
  watch.stop();
  bench.settle();
  EXPECT_GE(watch.total(), 1000);
  EXPECT_LT(watch.stillest(), 300) << "the window stood still for " << watch.stillest() << " ms of " << watch.total();
  EXPECT_EQ(cell(page, 0, R::ColNumber), "5551234567");
  EXPECT_EQ(cell(page, 998, R::ColName).trimmed(), "Last");
  ASSERT_EQ(bench.errorBoxes().size(), 1);
  EXPECT_TRUE(bench.errorBoxes()[0].startsWith("Speed Dial Import|Imported 10 speed dials."));
}

// A type chosen empties the cells the type has no use for; undoing it all puts the row back
// and redoing it all empties them again. The line group the type's rule presets while the
// type is put back is that undo's doing: it is no edit of its own, which would land among
// the edits to redo and put a line group on a "None" row at the last Redo.
TEST_F(SysSpeedDialSetupPageTest, UndoAndRedoOfATypeChoiceStepThroughTheRowAndBack) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 4, "Line Group"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 4, R::ColLineGroup, "91"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 4, R::ColNumber, "5551234"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 4, R::ColName, "Bob"));
  QUndoStack* history = page->undoManager();
  const int before = history->count();
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 4, "None"));
  const int edits = history->count() - before;
  ASSERT_GT(edits, 1) << "the type and the cells it empties";
  auto row = [&] {
    return QStringList{cell(page, 4, R::ColType), cell(page, 4, R::ColLineGroup), cell(page, 4, R::ColNumber),
                       cell(page, 4, R::ColName)};
  };
  const QStringList chosen = row();
  ASSERT_EQ(chosen, (QStringList{"None", "", "", ""}));
  for (int i = 0; i < edits; ++i) history->undo();
  EXPECT_EQ(row(), (QStringList{"Line Group", "91", "5551234", "Bob"}));
  while (history->canRedo()) history->redo();
  EXPECT_EQ(row(), chosen);
  EXPECT_EQ(history->count(), before + edits) << "undo and redo record nothing";
  leave();
  EXPECT_EQ(bench.fieldHex("1702", "0000", "05"), "00000000");
}

TEST_F(SysSpeedDialSetupPageTest, AFileThatIsNoWorkbookChangesNothingAndSaysSo) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->importWorkbook(fixture("notaworkbook.xls")));
  ASSERT_EQ(bench.errorBoxes().size(), 1);
  EXPECT_TRUE(bench.errorBoxes()[0].startsWith(
      "Speed Dial Import|The file is not an Excel workbook (.xls).\n"));
  EXPECT_FALSE(page->isModified());
  EXPECT_EQ(cell(page, 0, R::ColType), "None");
}

// A damaged workbook that brings the reader process down, picked through the tab's import
// button: the page says so, nothing is imported, and the program goes on.
TEST_F(SysSpeedDialSetupPageTest, AWorkbookThatBringsTheReaderDownChangesNothingAndSaysSo) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  const QString damaged = QStringLiteral(ZVK_TEST_DATA_DIR "/speeddial/freexl-crash-1.xls");
  SysSpeedDialTabbedPane::setFileChooser([&](QWidget*, const QString&) { return damaged; });
  PageTestBench::click(bench.area().getActionArea()->button("FileImportBtn"));
  bench.settle();
  ASSERT_EQ(bench.errorBoxes().size(), 1);
  EXPECT_EQ(bench.errorBoxes()[0],
            "Speed Dial Import|The file is a damaged workbook and could not be read.\n" + damaged);
  EXPECT_FALSE(page->isModified());
  EXPECT_EQ(cell(page, 0, R::ColType), "None");
}

TEST_F(SysSpeedDialSetupPageTest, ImportedOverlongTextsSaveAsSoundRecords) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->importWorkbook(fixture("speeddials.xls")));
  leave();
  const QByteArray record5 = "035a" + QByteArray("1234567890123456").toHex() + QByteArray("A name far longer ").toHex();
  EXPECT_EQ(bench.fieldHex("1702", "0000", "05").toLatin1(), record5);
  const R back = R::decode(QByteArray::fromHex(record5));
  EXPECT_EQ(back.number, "1234567890123456");
  EXPECT_EQ(back.name, "A name far longer");
}

class SysSpeedDialForty : public SysSpeedDialSetupPageTest {
 protected:
  SysSpeedDialForty() : SysSpeedDialSetupPageTest(QStringLiteral("ZVK-40")) {}
};

TEST_F(SysSpeedDialForty, LinesStopAtSixteen) {
  SysSpeedDialSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lineCount(), 16);
  ASSERT_NO_FATAL_FAILURE(chooseType(page, 0, "Line"));
  ASSERT_NO_FATAL_FAILURE(typeInCell(page, 0, R::ColLineGroup, "17"));
  ASSERT_EQ(bench.errorBoxes().size(), 1);
  EXPECT_EQ(bench.errorBoxes()[0], "Error|Invalid input:  Invalid value: 17.  Range is 1 - 16");
}

}  // namespace
}  // namespace zvk
