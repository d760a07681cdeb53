// The schedule mailbox override (4211) as the voice-mail tab set hosts it: the override flag
// and the mailbox of each schedule, the mailbox cell that only an override opens, Tab over
// the cells that can be edited, and the fragment saved under "Schedules".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "view/panes/lines/LinesScheduleTestSupport.h"
#include "view/panes/lines/schedules/LinesSchedulesOverridePage.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {
namespace {

using test::PageTestBench;

// The fragment of the eight overrides, each (flag, port).
QByteArray overrideFragment(const QList<std::pair<const char*, const char*>>& rows) {
  QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Schedules" length="1">)"
                                R"(<Prog-item name="4211" length="8">)");
  for (int r = 0; r < 8; ++r) {
    text += QStringLiteral(R"(<Prog-entry name="%1" length="2">)").arg(ZVKMsg::int2hex4(r));
    // Rows the caller leaves out count as no override and no mailbox, 00 and FFFF. A list of three
    // rows therefore still describes all eight entries.
    text += test::dataElement("02", "1", rows.value(r, {"00", "FFFF"}).first);
    text += test::dataElement("03", "2", rows.value(r, {"00", "FFFF"}).second);
    text += QStringLiteral("</Prog-entry>");
  }
  return (text + QStringLiteral("</Prog-item></Prog-group></Data-file>")).toUtf8();
}

// The page as the voice-mail tab set makes it: constructed, built at once, shown.
struct OverrideHost {
  explicit OverrideHost(PageTestBench& bench) : bench(bench) {
    // The numbers come before the page is built, so ports 0168 and 0169 can already be shown as
    // 801 and 802.
    test::setNumber(bench, "1317", 0, 801);  // port 0168
    test::setNumber(bench, "1317", 1, 802);  // port 0169
    page = new LinesSchedulesOverridePage(&bench.area(), nullptr);
    page->buildPage();
    page->registerProgListeners();
    window.setLayout(new QVBoxLayout);
    // The layout makes the page a child of window, which then owns and deletes it; the raw pointer
    // here must not be deleted.
    window.layout()->addWidget(page);
    window.resize(400, 320);
    window.show();
  }
  void load(const QList<std::array<const char*, 3>>& fields) {
    // All fields are stored first and the page is told once afterwards, so it never reads a
    // half-written row.
    for (const auto& f : fields) test::setField(bench, "4211", f[0], f[1], f[2]);
    page->invokeLoadValues(bench.app().getProgItem("4211"));
  }
  QString cell(int row, int column) const { return page->tableModel()->getValueAt(row, column).toString(); }
  void tick(int row) {
    LinesTable* t = page->table();
    const QRect r = t->visualRect(t->model()->index(row, 1));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // table. It toggles the flag in column 1 as a user would.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  // Kept as a reference, so each test declares its bench before the host and the host is destroyed
  // first.
  PageTestBench& bench;
  QWidget window;
  LinesSchedulesOverridePage* page = nullptr;
};

// Each case stores fields, makes one edit and compares the saved fragment. The stored value is the
// port, not the mailbox number: typing 802 saves 0169, and an emptied cell saves FFFF.
TEST(LinesSchedulesOverridePageTest, GoldenFragments) {
  struct Case {
    const char* name;
    QList<std::array<const char*, 3>> stored;
    std::function<void(OverrideHost&)> act;
    QList<std::pair<const char*, const char*>> saved;
  };
  const Case cases[] = {
      {"TickFillsTheFirstRoutingMailbox", {}, [](OverrideHost& h) { h.tick(2); },
       {{"00", "FFFF"}, {"00", "FFFF"}, {"01", "0168"}}},
      {"AnOverrideTurnedOffKeepsItsMailbox", {{"0000", "02", "01"}, {"0000", "03", "0169"}},
       [](OverrideHost& h) { h.tick(0); }, {{"00", "0169"}}},
      {"TypedMailbox", {{"0004", "02", "01"}, {"0004", "03", "0168"}},
       [](OverrideHost& h) { test::editCell(h.page->table(), 4, 2, "802"); },
       {{"00", "FFFF"}, {"00", "FFFF"}, {"00", "FFFF"}, {"00", "FFFF"}, {"01", "0169"}}},
      {"EmptiedMailboxIsNone", {{"0007", "02", "01"}, {"0007", "03", "0168"}},
       [](OverrideHost& h) { test::editCell(h.page->table(), 7, 2, ""); },
       {{"00", "FFFF"}, {"00", "FFFF"}, {"00", "FFFF"}, {"00", "FFFF"}, {"00", "FFFF"}, {"00", "FFFF"}, {"00", "FFFF"},
        {"01", "FFFF"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bench for each case keeps stored fields and recorded fragments from reaching the next
    // one.
    PageTestBench bench;
    OverrideHost host(bench);
    host.load(c.stored);
    // Loading must not count as an edit; otherwise the check after the action would prove nothing.
    ASSERT_FALSE(host.page->isModified());
    c.act(host);
    bench.settle();  // the cell editor hands its text over after the key
    ASSERT_TRUE(host.page->isModified());
    ASSERT_TRUE(host.page->saveValues());
    EXPECT_EQ(bench.fragments().last().programs, QStringList{"4211"});
    // Both sides are lowered because hex digits may differ in case without differing in value.
    EXPECT_TRUE(PageTestBench::sameFragment(overrideFragment(c.saved).toLower(), bench.lastFragment().toLower()));
    EXPECT_FALSE(host.page->isModified());
  }
}

TEST(LinesSchedulesOverridePageTest, OverrideOpensTheMailboxCell) {
  PageTestBench bench;
  OverrideHost host(bench);
  // An override that is on but has no mailbox is kept as stored: the cell stays empty and open.
  // Only ticking the box fills in a mailbox, as row 3 shows next.
  host.load({{"0002", "02", "01"}, {"0002", "03", "FFFF"}});
  test::shoot(host.page, "LinesSchedulesOverridePage");
  EXPECT_EQ(host.cell(2, 1), "true");
  EXPECT_EQ(host.cell(2, 2), "");
  EXPECT_TRUE(host.page->tableModel()->isCellEditable(2, 2));
  EXPECT_FALSE(host.page->isModified());
  host.tick(3);
  EXPECT_EQ(host.cell(3, 1), "true");
  EXPECT_EQ(host.cell(3, 2), "801");
  EXPECT_TRUE(host.page->tableModel()->isCellEditable(3, 2));
  // The second click turns the override off. The cell keeps showing 801 but can no longer be
  // edited.
  host.tick(3);
  EXPECT_EQ(host.cell(3, 1), "false");
  EXPECT_EQ(host.cell(3, 2), "801");
  EXPECT_FALSE(host.page->tableModel()->isCellEditable(3, 2));
  // One Undo puts the tick back, and the cell opens again.
  host.page->undoManager()->undo();
  EXPECT_EQ(host.cell(3, 1), "true");
  EXPECT_TRUE(host.page->tableModel()->isCellEditable(3, 2));
}

TEST(LinesSchedulesOverridePageTest, TabWalksTheCellsThatCanBeEdited) {
  PageTestBench bench;
  OverrideHost host(bench);
  // Opens the mailbox cells at indexes 1 and 7 and leaves the others closed, so the walk meets
  // both kinds.
  host.load({{"0001", "02", "01"}, {"0001", "03", "0168"}, {"0007", "02", "01"}, {"0007", "03", "0168"}});
  LinesTable* t = host.page->table();
  auto at = [t] { return std::make_pair(t->currentIndex().row(), t->currentIndex().column()); };
  t->setFocus();
  t->setCurrentIndex(t->model()->index(1, 1));
  QTest::keyClick(t, Qt::Key_Tab);
  EXPECT_EQ(at(), std::make_pair(1, 2));  // the open mailbox of row 2
  // Ends any edit begun by arriving at the cell, so that the next key acts on the table's position
  // and not on an open editor.
  t->stopEditing();
  QTest::keyClick(t, Qt::Key_Tab);
  EXPECT_EQ(at(), std::make_pair(2, 1));
  t->stopEditing();
  QTest::keyClick(t, Qt::Key_Tab);
  EXPECT_EQ(at(), std::make_pair(3, 1));  // row 3's mailbox is closed
  t->stopEditing();
  // Jumps to the last cell of the table to try the wrap without walking over the rows between.
  t->setCurrentIndex(t->model()->index(7, 2));
  t->stopEditing();
  QTest::keyClick(t, Qt::Key_Tab);
  EXPECT_EQ(at(), std::make_pair(0, 1));  // row 8 wraps to row 1
  t->stopEditing();
  QTest::keyClick(t, Qt::Key_Backtab);
  EXPECT_EQ(at(), std::make_pair(7, 2));  // back to the last open cell of row 8
}

TEST(LinesSchedulesOverridePageTest, RenumberedMailboxesAndRefusedCells) {
  PageTestBench bench;
  OverrideHost host(bench);
  host.load({{"0005", "02", "01"}, {"0005", "03", "0169"}});
  EXPECT_EQ(host.cell(5, 2), "802");
  // Entry 1 keeps its port 0169 and changes its number from 802 to 812. The page stores ports, so
  // its cell must follow the new number.
  test::setNumber(bench, "1317", 1, 812);
  // The page also listens to the numbering program, not just to its own 4211; this call delivers
  // that change.
  host.page->invokeLoadValues(bench.app().getProgItem("1317"));
  EXPECT_EQ(host.cell(5, 2), "812");
  // The stored port is the same as before, so a new number in the display is no edit.
  EXPECT_FALSE(host.page->isModified());
  // A mailbox the numbering does not hold keeps its editor open and the save refused.
  host.tick(0);
  LinesTable* t = host.page->table();
  const QModelIndex cell = t->model()->index(5, 2);
  t->setCurrentIndex(cell);
  // The editor is opened directly and found through its index; no Enter follows the typing, so 555
  // is still in the editor when the save starts.
  t->edit(cell);
  auto* field = qobject_cast<QLineEdit*>(t->indexWidget(cell));
  ASSERT_NE(field, nullptr);
  PageTestBench::typeInto(field, "555");
  // The mapping holds 801 and 812 here, so 555 has no port. The refusal covers the whole page: the
  // valid tick in row 0 is not written either and stays pending.
  EXPECT_FALSE(host.page->saveValues());
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_TRUE(host.page->isModified());
}

TEST(LinesSchedulesOverridePageTest, DefaultRestoresTheTemplate) {
  PageTestBench bench;
  OverrideHost host(bench);
  host.load({{"0003", "02", "01"}, {"0003", "03", "0168"}});
  EXPECT_EQ(host.cell(3, 2), "801");
  host.page->loadDefaults();
  // Lets pending events run before the cells are read.
  bench.settle();
  EXPECT_EQ(host.cell(3, 1), "false");
  EXPECT_EQ(host.cell(3, 2), "");
  // The program's own field is reset along with the table, which is why the page ends up
  // unmodified.
  EXPECT_EQ(bench.fieldHex("4211", "0003", "02"), "00");
  EXPECT_FALSE(host.page->isModified());
}

}  // namespace
}  // namespace zvk
