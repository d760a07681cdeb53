/*
 * Drives the undo history with real Qt widgets. Text fields, combo boxes and check boxes are
 * registered with a mediator, and a table model gets it as a listener. Key presses and mouse
 * clicks then become edits in its undo manager, while values the program sets on fields and boxes
 * do not. Undo and redo come from Ctrl+Z and Ctrl+Y in a field or from the window's two commands,
 * both working on that manager. A fake page receives the modified marks and a recorder collects
 * the message boxes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>

#include "view/ViewTestSupport.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoEdits.h"
#include "view/undo/UndoManagerHelper.h"
#include "view/undo/UndoMediator.h"

using namespace zvk;
using zvk::test::BoxRecorder;
using zvk::test::FakePage;

namespace {

// The members are destroyed in reverse order, so the mediator goes before the page and the window
// it was used with. The order of the declarations should be kept.
class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    undo = UndoManagerHelper::getUndoAction(mediator.getUndoManager(), &win.window);
    redo = UndoManagerHelper::getRedoAction(mediator.getUndoManager(), &win.window);
  }
  // The modifier state belongs to the whole application, so a Ctrl key left down by one test would
  // change what typed keys mean in the next.
  void TearDown() override {
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier) << "a key is left held for the tests after this one";
  }
  void ctrl(QWidget* w, Qt::Key key) { zvk::test::keyClickWithControl(w, key); }

  BoxRecorder rec;
  zvk::test::TestWindow win;
  FakePage page;
  UndoMediator mediator;
  UndoAction* undo = nullptr;
  RedoAction* redo = nullptr;
};

TEST_F(UndoTest, TypedTextIsUndoneOneInsertionAtATimeByTheKeys) {
  auto* field = win.add(new QLineEdit);
  field->setText("loaded");  // the program's text records nothing
  mediator.registerDocument(field, &page);
  ASSERT_TRUE(win.show());
  field->setFocus();
  // With all the text selected, the first key replaces "loaded". That replacement is a single
  // edit, which is why three keys make three edits and the third undo brings back the whole word.
  field->selectAll();
  QTest::keyClicks(field, "abc");
  EXPECT_EQ(mediator.getUndoManager()->count(), 3) << "one edit per insertion (the first replaced the selection)";
  EXPECT_TRUE(page.modified);
  // Typing has set the flag, so it is cleared to let the check at the end see only what undo and
  // redo do.
  page.modified = false;

  ctrl(field, Qt::Key_Z);
  EXPECT_EQ(field->text(), "ab");
  ctrl(field, Qt::Key_Z);
  EXPECT_EQ(field->text(), "a");
  ctrl(field, Qt::Key_Z);
  EXPECT_EQ(field->text(), "loaded");
  ctrl(field, Qt::Key_Z);  // nothing left: a beep, no box
  EXPECT_EQ(field->text(), "loaded");
  ctrl(field, Qt::Key_Y);
  EXPECT_EQ(field->text(), "a");
  ctrl(field, Qt::Key_Y);
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(mediator.getUndoManager()->count(), 3) << "undo and redo record nothing";
  EXPECT_FALSE(page.modified) << "undoing a text change does not mark the page";
  // The fourth Ctrl+Z found nothing to undo, and still no box may have opened; the menu commands
  // behave differently.
  EXPECT_TRUE(rec.settle().isEmpty());
}

// Both commands stay enabled with an empty history and report the problem when used. The recorder
// lists a box as its title and text joined by a bar.
TEST_F(UndoTest, TheMenuCommandsShowTheirProblemWhenThereIsNothingToDo) {
  ASSERT_TRUE(win.show());
  undo->trigger();
  redo->trigger();
  EXPECT_EQ(rec.settle(), (QStringList{"Undo Problem|Cannot undo", "Redo Problem|Cannot redo"}));
  EXPECT_EQ(undo->text(), "Undo");
  EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(redo->shortcut(), QKeySequence("Ctrl+Y"));
  EXPECT_TRUE(undo->isEnabled());
}

TEST_F(UndoTest, AComboChoiceIsUndoneAndRedoneWithoutRecordingAgain) {
  auto* box = win.add(new QComboBox);
  box->addItems({"None", "Day", "Night"});
  mediator.registerComboBoxForUndoableSelects(box, &page);
  ASSERT_TRUE(win.show());
  // Called after registering, to show that a choice made by the program is not recorded, only one
  // made by the user.
  box->setCurrentIndex(1);  // loaded: not recorded
  EXPECT_EQ(mediator.getUndoManager()->count(), 0);
  box->setFocus();
  // Moves the choice from Day (1) to Night (2) as a user would. The edit has to remember Day,
  // which the program had set, for the undo to return to it.
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(box->currentText(), "Night");
  EXPECT_EQ(mediator.getUndoManager()->count(), 1);
  EXPECT_TRUE(page.modified);
  page.modified = false;
  undo->trigger();
  EXPECT_EQ(box->currentText(), "Day");
  redo->trigger();
  EXPECT_EQ(box->currentText(), "Night");
  undo->trigger();
  // The count includes edits that have been undone, so 1 after undo, redo and undo means that none
  // of them recorded a second edit.
  EXPECT_EQ(mediator.getUndoManager()->count(), 1);
  EXPECT_FALSE(page.modified);
}

TEST_F(UndoTest, AComboWithoutAnEarlierChoiceUndoesToNoChoice) {
  auto* box = win.add(new QComboBox);
  box->addItems({"A", "B"});
  // A combo box picks its first item when items are added, so the empty choice has to be set
  // explicitly. It must be a state that undo can return to.
  box->setCurrentIndex(-1);
  mediator.registerComboBoxForUndoableSelects(box, nullptr);
  ASSERT_TRUE(win.show());
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down);
  ASSERT_EQ(box->currentIndex(), 0);
  undo->trigger();
  EXPECT_EQ(box->currentIndex(), -1);
}

TEST_F(UndoTest, ACheckBoxClickIsToggledBackAndForth) {
  auto* box = win.add(new QCheckBox("Enabled"));
  mediator.registerCheckBoxForUndoableSelects(box, &page);
  ASSERT_TRUE(win.show());
  // Ticked by the program after registering, so the single edit counted below is the one from the
  // space key.
  box->setChecked(true);  // loaded
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(mediator.getUndoManager()->count(), 1);
  undo->trigger();
  EXPECT_TRUE(box->isChecked());
  redo->trigger();
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(mediator.getUndoManager()->count(), 1);
}

// A page's rule may set the box after the click (a function chosen unticks it): the undo
// puts back the state before the click and the redo the state after it, whatever the box
// shows meanwhile, and each tells the page's rules as a click does.
TEST_F(UndoTest, ACheckBoxUndoPutsBackTheStateBeforeTheClickWhateverARuleDidSince) {
  auto* box = win.add(new QCheckBox("Enabled"));
  mediator.registerCheckBoxForUndoableSelects(box, &page);
  QList<bool> told;
  // Qt sends clicked for a user's click but not for setChecked, so this list shows whether undo
  // and redo tell the page's rules by themselves.
  QObject::connect(box, &QCheckBox::clicked, box, [&told](bool on) { told << on; });
  ASSERT_TRUE(win.show());
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Space);
  ASSERT_TRUE(box->isChecked());
  box->setChecked(false);  // a rule's doing, recorded as no edit
  // Forgets the click that started the test, leaving only what the undo and redo below send.
  told.clear();
  undo->trigger();
  EXPECT_FALSE(box->isChecked());
  redo->trigger();
  EXPECT_TRUE(box->isChecked());
  // The undo found the box already unticked and had nothing to change, so it sent nothing; the
  // redo ticked it and sent true.
  EXPECT_EQ(told, QList<bool>{true}) << "only the redo changed the box";
  undo->trigger();
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(mediator.getUndoManager()->count(), 1);
}

TEST_F(UndoTest, ATableCellEditIsUndoneAndMarksThePage) {
  UndoableTableModel model({{"1", "Lobby"}, {"2", "Sales"}}, {"Station", "Name"}, &page);
  model.enableCellEditing(-1, 1, true);
  // The model reports its edits to the mediator as a listener; the view itself is not registered.
  model.addUndoableEditListener(&mediator);
  auto* view = win.add(new QTableView);
  view->setModel(&model);
  ASSERT_TRUE(win.show());
  const QRect cell = view->visualRect(model.index(1, 1));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  // The view creates the cell editor and gives it the focus, so it is found that way. The cast
  // confirms that an editor opened before any text is sent to it.
  QWidget* editor = QApplication::focusWidget();
  ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
  static_cast<QLineEdit*>(editor)->selectAll();
  QTest::keyClicks(editor, "Front");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the view commits the edit as a posted call
  EXPECT_EQ(model.getValueAt(1, 1), "Front");
  EXPECT_EQ(mediator.getUndoManager()->count(), 1);
  EXPECT_EQ(mediator.getUndoManager()->undoText(), "Cell Edit");
  page.modified = false;
  undo->trigger();
  EXPECT_EQ(model.getValueAt(1, 1), "Sales");
  // Unlike the undo of text, which leaves the page unmarked, this one goes through the model, and
  // the model marks the page whenever it writes.
  EXPECT_TRUE(page.modified) << "the model's write marks the page";
  redo->trigger();
  EXPECT_EQ(model.getValueAt(1, 1), "Front");
  EXPECT_EQ(mediator.getUndoManager()->count(), 1);
}

// A number typed into a field whose range it leaves on the way back (700 is below 1000): each
// undo and redo puts back exactly a text the field held, by the keys and by the Edit menu's
// commands, and no box opens, whichever of the field's rule and the history was set up first.
TEST_F(UndoTest, UndoingAndRedoingANumberStepsThroughItsTextsWithoutABox) {
  // The index into this list is the number of edits in effect. 7, 70 and 700 lie below the allowed
  // 1000 and 70000 above 65535, so most steps pass through texts the rule would refuse as a final
  // value.
  const QStringList steps{"", "7", "70", "700", "7000", "70000"};
  for (const bool ruleFirst : {true, false}) {
    SCOPED_TRACE(ruleFirst ? "the rule set before the history" : "the history set before the rule");
    // Each round has its own mediator, so its count starts at 0 and the fixture's history stays
    // out of it.
    UndoMediator history;
    auto* field = win.add(new QLineEdit);
    auto install = [&] {
      installFieldRule(field, new NumericFieldDocument(FieldRule(0, 5, QStringLiteral("[0-9]*"), QString(),
                                                                 QStringLiteral("Port ")),
                                                       &win.window, 1000, 65535, -1, &page));
    };
    if (ruleFirst) install();
    history.registerDocument(field, &page);
    if (!ruleFirst) install();
    ASSERT_TRUE(win.show());
    field->setFocus();
    QTest::keyClicks(field, "70000");
    ASSERT_EQ(field->text(), "70000");
    ASSERT_EQ(history.getUndoManager()->count(), 5);
    auto* menuUndo = UndoManagerHelper::getUndoAction(history.getUndoManager(), &win.window);
    auto* menuRedo = UndoManagerHelper::getRedoAction(history.getUndoManager(), &win.window);
    // i is the number of edits left after the undo. Odd steps use the keys and even ones the menu
    // command, so the two take turns on the same history; the redo loop does likewise.
    for (int i = 4; i >= 0; --i) {
      if (i % 2) ctrl(field, Qt::Key_Z); else menuUndo->trigger();
      EXPECT_EQ(field->text(), steps[i]);
      EXPECT_TRUE(rec.settle().isEmpty()) << "after the undo back to \"" << steps[i].toStdString() << '"';
    }
    for (int i = 1; i <= 5; ++i) {
      if (i % 2) ctrl(field, Qt::Key_Y); else menuRedo->trigger();
      EXPECT_EQ(field->text(), steps[i]);
      EXPECT_TRUE(rec.settle().isEmpty()) << "after the redo to \"" << steps[i].toStdString() << '"';
    }
    EXPECT_EQ(history.getUndoManager()->count(), 5) << "undo and redo record nothing";
    // Removes this round's field from the window before the next round adds its own.
    delete field;
  }
}

TEST_F(UndoTest, KeepsTheLast1000Edits) {
  auto* field = win.add(new QLineEdit);
  // Leaves room for all 1001 characters, so that the limit met here is the one on the history.
  field->setMaxLength(5000);
  mediator.registerDocument(field, nullptr);
  ASSERT_TRUE(win.show());
  QTest::keyClicks(field, QString(1001, u'x'));
  EXPECT_EQ(mediator.getUndoManager()->count(), 1000);
  int undone = 0;
  // Each undo takes away one x. After 1000 of them the one typed first is still there, since its
  // edit was pushed out when the last was added.
  while (mediator.getUndoManager()->canUndo()) {
    undo->trigger();
    ++undone;
  }
  EXPECT_EQ(undone, 1000);
  EXPECT_EQ(field->text(), "x") << "the first insertion was dropped";
}

TEST_F(UndoTest, DiscardingAfterALoadLeavesNothingToUndo) {
  auto* field = win.add(new QLineEdit);
  mediator.registerDocument(field, &page);
  ASSERT_TRUE(win.show());
  QTest::keyClicks(field, "12");
  // Discarding drops the edits but not their effect: the typed 12 stays in the field, and the undo
  // finds an empty history.
  mediator.discardAllEdits();
  undo->trigger();
  EXPECT_EQ(field->text(), "12");
  EXPECT_EQ(rec.settle(), QStringList{"Undo Problem|Cannot undo"});
}

// Edits hold guarded pointers: a page cleared (its controls destroyed) leaves edits that do
// nothing, never a crash.
TEST_F(UndoTest, EditsOfDestroyedControlsDoNothing) {
  // The controls are held by the test instead of being added to the window, so that they can be
  // destroyed while their edits are still in the history.
  auto field = std::make_unique<QLineEdit>();
  auto box = std::make_unique<QCheckBox>();
  auto combo = std::make_unique<QComboBox>();
  combo->addItems({"A", "B"});
  mediator.registerDocument(field.get(), nullptr);
  mediator.registerCheckBoxForUndoableSelects(box.get(), nullptr);
  mediator.registerComboBoxForUndoableSelects(combo.get(), nullptr);
  auto model = std::make_unique<UndoableTableModel>(QVector<UndoableTableModel::Row>{{"1"}}, QStringList{"A"},
                                                    static_cast<IModifiablePage*>(nullptr));
  model->addUndoableEditListener(&mediator);
  QTest::keyClicks(field.get(), "a");
  QTest::keyClick(box.get(), Qt::Key_Space);
  QTest::keyClick(combo.get(), Qt::Key_Down);
  // Writing a value through the model records an edit even though no user did it, unlike the
  // setters of the boxes and fields, so it supplies the fourth one.
  model->setValueAt("2", 0, 0);
  // Without four edits in the history, the loops below would have too little to run and would
  // prove nothing.
  ASSERT_EQ(mediator.getUndoManager()->count(), 4);
  field.reset();
  box.reset();
  combo.reset();
  model.reset();
  while (mediator.getUndoManager()->canUndo()) mediator.getUndoManager()->undo();
  while (mediator.getUndoManager()->canRedo()) mediator.getUndoManager()->redo();
  // There is no value left to check: reaching this point means that every edit was undone and
  // redone without its control.
  SUCCEED();
}

// A dialog with its own mediator keeps its own history.
TEST_F(UndoTest, ADialogsMediatorKeepsItsOwnHistory) {
  // A second mediator beside the fixture's, with one field registered to each, both in the same
  // window.
  UndoMediator dialogs;
  auto* pageField = win.add(new QLineEdit);
  auto* dialogField = win.add(new QLineEdit);
  mediator.registerDocument(pageField, &page);
  dialogs.registerDocument(dialogField, nullptr);
  ASSERT_TRUE(win.show());
  QTest::keyClicks(pageField, "p");
  QTest::keyClicks(dialogField, "d");
  // The key acts on the history its field is registered with, so only the d is taken back, and the
  // p typed into the other field stays.
  ctrl(dialogField, Qt::Key_Z);
  EXPECT_EQ(dialogField->text(), "");
  EXPECT_EQ(pageField->text(), "p");
}

}  // namespace
