// The copy and swap dialogs over a real application object: their checks in order, the
// controller's answers turned into their exact messages, and what a good request does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../ViewTestSupport.h"
#include "support/Screenshot.h"
#include "controller/ControllerFixture.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "view/dialogs/CopyDlg.h"
#include "view/dialogs/ImportPane.h"
#include "view/dialogs/SwapDlg.h"
#include "view/mapping/WindowStationMapping.h"
#include "view/FakePortOwner.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {
namespace {

// The recording view with the slots tab set's swap answered as told.
class SwapView : public test::RecordingView {
 public:
  int swapPorts(int mode, int sourcePort, int destinationPort) override {
    swaps << QStringLiteral("%1:%2:%3").arg(mode).arg(sourcePort).arg(destinationPort);
    return swapResult;
  }
  QStringList swaps;
  int swapResult = 0;
};

class CopySwapDlgTest : public test::ControllerFixture {
 protected:
  // A configuration of the type; stations 1-16 have extensions 100-115 in the window's
  // table, as in the view the controller asks. The programming of the first `stationsRead`
  // stations is there (the others' not yet read, as on line).
  void open(const QString& type, int stationsRead = 16) {
    app = std::make_unique<ZVKAdminApp>(QString(), &swapView);
    ASSERT_TRUE(app->setTemplateFileNameType(type));
    app->setSystemType(type);
    ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));
    if (type != QLatin1String("ZVK-40")) test::holdEntries(*app, "2101", stationsRead);
    for (int n = 1; n <= 16; ++n) table.addStationMapping(n, 99 + n, QString(), QStringLiteral("1311"), false);
  }
  static void tick(ImportPane* pane, const QString& program) {
    for (QCheckBox* box : pane->programBoxes())
      if (box->objectName() == program) box->click();
  }
  static void fill(QLineEdit* field, const QString& text) { field->setText(text); }
  QByteArray stationField(const QString& entry) const {
    return app->getProgItem(QStringLiteral("2101"))->getProgEntry(entry)->getDataField(QStringLiteral("01"))->getData();
  }

  SwapView swapView;
  StationMappingTable table;
  WindowStationMapping mapping{table, nullptr};
  QWidget owner;
  test::BoxRecorder boxes;
};

TEST_F(CopySwapDlgTest, CopyChecksProgramsSourceAndDestinationBeforeAskingTheController) {
  open(QStringLiteral("ZVK-80/160"));
  CopyDlg dialog(CopyDlg::DLG_STATIONS, &owner, QStringLiteral("Copy Station Data"), app.get(), -1, &mapping);
  dialog.show();
  struct Case {
    bool tick;
    const char* source;
    const char* destination;
    const char* through;
    const char* box;
  };
  const Case cases[] = {
      {false, "100", "101", "", "Error|Please select at least one program to copy."},
      {true, "", "101", "", "Error|Source Extension value required."},
      {false, "700", "101", "", "Error|Source Extension is not valid"},
      {false, "100", "", "", "Error|Destination Extension value required."},
      {false, "100", "100", "", "Error|Destination and Source must be different"},
      {false, "100", "103", "101", "Error|Destination range must be specified in ascending order."},
  };
  for (const Case& c : cases) {
    if (c.tick) tick(dialog.programPane(), QStringLiteral("2101"));
    fill(dialog.sourceField(), QString::fromLatin1(c.source));
    fill(dialog.destinationField(), QString::fromLatin1(c.destination));
    fill(dialog.throughField(), QString::fromLatin1(c.through));
    boxes.boxes.clear();
    dialog.okButton()->click();
    EXPECT_EQ(boxes.settle(), QStringList{QString::fromLatin1(c.box)}) << c.source << " " << c.destination;
    EXPECT_TRUE(dialog.isVisible()) << c.box;
  }
  EXPECT_EQ(stationField(QStringLiteral("0001")), QByteArray::fromHex("06"));
}

TEST_F(CopySwapDlgTest, AGoodCopyCopiesTheTickedProgramsAndCloses) {
  open(QStringLiteral("ZVK-80/160"));
  CopyDlg dialog(CopyDlg::DLG_STATIONS, &owner, QStringLiteral("Copy Station Data"), app.get(), 100, &mapping);
  dialog.show();
  EXPECT_EQ(dialog.sourceField()->text(), QStringLiteral("100"));
  test::saveScreenshot(&dialog, QStringLiteral("copy-station-dialog"));
  tick(dialog.programPane(), QStringLiteral("2101"));
  EXPECT_EQ(dialog.programPane()->checkedPrograms(), QStringList{QStringLiteral("2101")});
  fill(dialog.destinationField(), QStringLiteral("101"));
  dialog.okButton()->click();
  EXPECT_TRUE(boxes.settle().isEmpty());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.getChosenPrograms(), QStringList{QStringLiteral("2101")});
  EXPECT_EQ(stationField(QStringLiteral("0001")), QByteArray::fromHex("05"));
}

TEST_F(CopySwapDlgTest, ACopyToAPortNotYetRetrievedSaysSoAndCloses) {
  open(QStringLiteral("ZVK-80/160"));
  // Extension 300 is in the window's table but the controller knows no port for it.
  table.addStationMapping(40, 300, QString(), QStringLiteral("1311"), false);
  CopyDlg dialog(CopyDlg::DLG_STATIONS, &owner, QStringLiteral("Copy Station Data"), app.get(), 100, &mapping);
  dialog.show();
  tick(dialog.programPane(), QStringLiteral("2101"));
  fill(dialog.destinationField(), QStringLiteral("300"));
  dialog.okButton()->click();
  EXPECT_EQ(boxes.settle(),
            QStringList{QStringLiteral("Error|This Copy operation cannot be completed until the data for all ports "
                                       "involved has been retrieved.  \nPlease retrieve remaining data and try again.")});
  EXPECT_FALSE(dialog.isVisible());
}

// On line a station's programming is read when its page is first shown: the configuration
// then holds stations 100 and 101 (entries 0000 and 0001) and no other. A copy that reaches a
// station not read yet is refused whole with the reason, as the user types and clicks it; no
// station of the range is changed, not even those that were read.
TEST_F(CopySwapDlgTest, ACopyOntoStationsNotYetReadChangesNoneOfThem) {
  open(QStringLiteral("ZVK-80/160"), 2);
  struct Case {
    const char* source;
    const char* destination;
    const char* through;
  };
  for (const Case& c : {Case{"100", "101", "103"}, Case{"100", "102", ""}, Case{"102", "101", ""}}) {
    SCOPED_TRACE(std::string(c.source) + " to " + c.destination + "-" + c.through);
    CopyDlg dialog(CopyDlg::DLG_STATIONS, &owner, QStringLiteral("Copy Station Data"), app.get(), -1, &mapping);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    for (QCheckBox* box : dialog.programPane()->programBoxes())
      if (box->objectName() == QLatin1String("2101")) QTest::mouseClick(box, Qt::LeftButton);
    for (auto [field, text] : {std::pair{dialog.sourceField(), c.source},
                               std::pair{dialog.destinationField(), c.destination},
                               std::pair{dialog.throughField(), c.through}}) {
      field->setFocus();
      QTest::keyClicks(field, QString::fromLatin1(text));
    }
    boxes.boxes.clear();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.settle(),
              QStringList{QStringLiteral("Error|This Copy operation cannot be completed until the data for all ports "
                                         "involved has been retrieved.  \nPlease retrieve remaining data and try again.")});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stationField(QStringLiteral("0000")), QByteArray::fromHex("05"));
    EXPECT_EQ(stationField(QStringLiteral("0001")), QByteArray::fromHex("06"));
    EXPECT_EQ(app->getProgItem(QStringLiteral("2101"))->getProgEntry(QStringLiteral("0002")), nullptr);
  }
}

TEST_F(CopySwapDlgTest, LineNumbersRunToSixteenOnAZvk40AndSixtyFourElsewhere) {
  for (const auto& [type, largest] : {std::pair{"ZVK-40", 16}, std::pair{"ZVK-80/160", 64}}) {
    open(QString::fromLatin1(type));
    CopyDlg dialog(CopyDlg::DLG_LINES, &owner, QStringLiteral("Copy Line Data"), app.get(), 1, &mapping);
    dialog.show();
    EXPECT_EQ(dialog.largestLineNumber(), largest);
    dialog.programPane()->checkAllBtn(true);
    fill(dialog.destinationField(), QString::number(largest + 1));
    boxes.boxes.clear();
    dialog.okButton()->click();
    EXPECT_EQ(boxes.settle(), QStringList{QStringLiteral("Error|Destination Line Number Invalid value: %1.  Range is "
                                                         "1 - %2")
                                              .arg(largest + 1)
                                              .arg(largest)});
    EXPECT_TRUE(dialog.isVisible());
    app.reset();
  }
}

// A through number its field refuses keeps the dialog open with the field's reason, as the
// source and the destination do: it is no port whose data is still to be retrieved, and a
// station range ending at an unknown extension copies nothing either way.
TEST_F(CopySwapDlgTest, CopyOkRefusesAThroughNumberItsFieldRefuses) {
  struct Case {
    const char* type;
    int mode;
    const char* through;
    const char* reason;  // the field's, shown as it is left and at OK
  };
  const Case cases[] = {
      {"ZVK-40", CopyDlg::DLG_LINES, "20", "Invalid value: 20.  Range is 1 - 16"},
      {"ZVK-80/160", CopyDlg::DLG_LINES, "70", "Invalid value: 70.  Range is 1 - 64"},
      {"ZVK-80/160", CopyDlg::DLG_STATIONS, "700", "is not valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.through);
    open(QString::fromLatin1(c.type));
    const bool lines = c.mode == CopyDlg::DLG_LINES;
    CopyDlg dialog(c.mode, &owner, QStringLiteral("Copy"), app.get(), -1, &mapping);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    dialog.programPane()->checkAllBtn(true);
    for (auto [field, text] : {std::pair{dialog.sourceField(), lines ? "1" : "100"},
                               std::pair{dialog.destinationField(), lines ? "2" : "101"},
                               std::pair{dialog.throughField(), c.through}}) {
      QTest::mouseClick(field, Qt::LeftButton);
      QTest::keyClicks(field, QString::fromLatin1(text));
    }
    boxes.boxes.clear();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    const QStringList shown = boxes.settle();
    EXPECT_FALSE(shown.isEmpty());
    const QString field = lines ? QStringLiteral("Error|Through Line Number ") : QStringLiteral("Error|Through Extension ");
    for (const QString& box : shown)
      EXPECT_TRUE(box.startsWith(field) && box.endsWith(QString::fromLatin1(c.reason))) << box.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    app.reset();
  }
}

TEST_F(CopySwapDlgTest, SwapHandsPortsPlusOneToTheSlotsAndReportsItsRefusals) {
  open(QStringLiteral("ZVK-80/160"));
  {
    SwapDlg lines(SwapDlg::DLG_LINES, &owner, QStringLiteral("Swap Line Ports"), app.get(), 3, &mapping);
    lines.show();
    test::saveScreenshot(&lines, QStringLiteral("swap-line-dialog"));
    fill(lines.destinationField(), QStringLiteral("7"));
    lines.okButton()->click();
    EXPECT_TRUE(lines.isSwapDone());
    EXPECT_FALSE(lines.isVisible());
  }
  {
    SwapDlg stations(SwapDlg::DLG_STATIONS, &owner, QStringLiteral("Swap Station Ports"), app.get(), 100, &mapping);
    stations.show();
    fill(stations.destinationField(), QStringLiteral("300"));  // no such extension: nothing happens
    stations.okButton()->click();
    EXPECT_TRUE(stations.isVisible());
    fill(stations.destinationField(), QStringLiteral("105"));
    struct Case {
      int result;
      const char* box;
    };
    for (const Case& c : {Case{-1, "Error|The selected stations are not mapped to any port."},
                          Case{-2, "Error|The source station is a secondary port and cannot be swapped."},
                          Case{-3, "Error|The destination station is a secondary port and cannot be swapped."},
                          Case{-5, "Error|The selected lines are not mapped to any port."}}) {
      swapView.swapResult = c.result;
      boxes.boxes.clear();
      stations.okButton()->click();
      EXPECT_EQ(boxes.settle(), QStringList{QString::fromLatin1(c.box)});
      EXPECT_TRUE(stations.isVisible());
      EXPECT_FALSE(stations.isSwapDone());
    }
    stations.cancelButton()->click();
    EXPECT_FALSE(stations.isSwapDone());
  }
  EXPECT_EQ(swapView.swaps.first(), QStringLiteral("2:3:7"));
  EXPECT_EQ(swapView.swaps.mid(1), QStringList(4, QStringLiteral("1:1:6")));
}

TEST_F(CopySwapDlgTest, SwapFieldsRefuseASecondaryPortAsItIsLeft) {
  open(QStringLiteral("ZVK-80/160"));
  // Station port 6 (extension 105) and line port 9 are secondary ports.
  test::FakePortOwner ports;
  ports.stationTypes["6"] = QStringLiteral("Secondary Port of 5");
  ports.lineTypes["9"] = QStringLiteral("Secondary Port of 8");
  struct Case {
    int mode;
    bool source;
    const char* text;
    const char* error;  // "" accepted
  };
  const Case cases[] = {
      {SwapDlg::DLG_STATIONS, true, "105", "Secondary port cannot be swapped"},
      {SwapDlg::DLG_STATIONS, false, "105", "Secondary port cannot be swapped"},
      {SwapDlg::DLG_STATIONS, false, "104", ""},
      {SwapDlg::DLG_STATIONS, false, "300", "is not valid"},
      {SwapDlg::DLG_LINES, true, "9", "Secondary port cannot be swapped"},
      {SwapDlg::DLG_LINES, false, "9", "Secondary port cannot be swapped"},
      {SwapDlg::DLG_LINES, false, "8", ""},
  };
  for (const Case& c : cases) {
    SwapDlg dialog(c.mode, &owner, QStringLiteral("Swap"), app.get(), -1, &mapping, &ports);
    QLineEdit* field = c.source ? dialog.sourceField() : dialog.destinationField();
    auto* verifier = field->findChild<TextFieldInputVerifier*>();
    ASSERT_NE(verifier, nullptr);
    field->setText(QString::fromLatin1(c.text));
    EXPECT_EQ(verifier->verify(field), !*c.error) << c.text;
    EXPECT_TRUE(verifier->lastError().contains(QString::fromLatin1(c.error))) << verifier->lastError().toStdString();
  }
  // Leaving the field shows the refusal in the "Error" box.
  SwapDlg dialog(SwapDlg::DLG_STATIONS, &owner, QStringLiteral("Swap"), app.get(), -1, &mapping, &ports);
  dialog.destinationField()->setText(QStringLiteral("105"));
  boxes.boxes.clear();
  EXPECT_FALSE(dialog.destinationField()->findChild<TextFieldInputVerifier*>()->shouldYieldFocus(dialog.destinationField()));
  EXPECT_EQ(boxes.settle(), QStringList{QStringLiteral("Error|Destination Extension  Secondary port cannot be swapped")});
}

// The fields' rules hold at "OK" too: a line beyond the system's largest, or a secondary
// port, typed and then OK clicked, is refused with the field's own message and nothing is
// swapped. The slots' swap of lines would otherwise move a line onto a port the system does
// not have, or swap a secondary port.
TEST_F(CopySwapDlgTest, SwapOkRefusesAFieldItsRuleRefuses) {
  open(QStringLiteral("ZVK-40"));
  test::FakePortOwner ports;
  ports.lineTypes["9"] = QStringLiteral("Secondary Port of 8");
  ports.stationTypes["6"] = QStringLiteral("Secondary Port of 5");
  struct Case {
    int mode;
    const char* good;  // typed first into the other field
    const char* bad;   // typed last: the press on OK leaves its field
    bool badIsSource;
    const char* box;
  };
  const Case cases[] = {
      {SwapDlg::DLG_LINES, "3", "20", false, "Error|Destination Line Invalid value: 20.  Range is 1 - 16"},
      {SwapDlg::DLG_LINES, "3", "9", false, "Error|Destination Line Secondary port cannot be swapped"},
      {SwapDlg::DLG_LINES, "3", "9", true, "Error|Src Line Secondary port cannot be swapped"},
      {SwapDlg::DLG_STATIONS, "100", "105", false, "Error|Destination Extension  Secondary port cannot be swapped"},
      {SwapDlg::DLG_STATIONS, "100", "105", true, "Error|Source Extension  Secondary port cannot be swapped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    SwapDlg dialog(c.mode, &owner, QStringLiteral("Swap"), app.get(), -1, &mapping, &ports);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    QLineEdit* badField = c.badIsSource ? dialog.sourceField() : dialog.destinationField();
    QLineEdit* goodField = c.badIsSource ? dialog.destinationField() : dialog.sourceField();
    for (auto [field, text] : {std::pair{goodField, c.good}, std::pair{badField, c.bad}}) {
      QTest::mouseClick(field, Qt::LeftButton);
      QTest::keyClicks(field, QString::fromLatin1(text));
    }
    boxes.boxes.clear();
    swapView.swaps.clear();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    const QStringList shown = boxes.settle();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.filter(QString::fromLatin1(c.box)).size(), shown.size()) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(swapView.swaps.isEmpty()) << swapView.swaps.join(u' ').toStdString();
    EXPECT_FALSE(dialog.isSwapDone());
    EXPECT_TRUE(dialog.isVisible());
  }
}

// Enter anywhere in the dialog presses OK, as in every other dialog of the desktop, and
// Escape leaves it as Cancel does: a user who types the destination and presses Enter gets
// the copy or the swap, not a dialog that stays open with nothing done.
TEST_F(CopySwapDlgTest, EnterPressesOkAndEscapeCancels) {
  open(QStringLiteral("ZVK-80/160"));
  struct Case {
    bool copy;
    Qt::Key key;
    bool onCancel;  // the key pressed with the focus moved on to Cancel
    bool done;
  };
  const Case cases[] = {
      {true, Qt::Key_Return, false, true},   {true, Qt::Key_Enter, false, true},
      {true, Qt::Key_Escape, false, false},  {true, Qt::Key_Return, true, false},
      {false, Qt::Key_Return, false, true},  {false, Qt::Key_Escape, false, false},
      {false, Qt::Key_Return, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.copy ? "copy " : "swap ") + std::to_string(c.key));
    swapView.swaps.clear();
    std::unique_ptr<QDialog> dialog;
    QLineEdit* destination = nullptr;
    QPushButton* cancel = nullptr;
    if (c.copy) {
      auto copy = std::make_unique<CopyDlg>(CopyDlg::DLG_STATIONS, &owner, QStringLiteral("Copy Station Data"),
                                            app.get(), 100, &mapping);
      for (QCheckBox* box : copy->programPane()->programBoxes())
        if (box->objectName() == QLatin1String("2101")) QTest::mouseClick(box, Qt::LeftButton);
      destination = copy->destinationField();
      cancel = copy->cancelButton();
      dialog = std::move(copy);
    } else {
      auto swap = std::make_unique<SwapDlg>(SwapDlg::DLG_STATIONS, &owner, QStringLiteral("Swap Station Ports"),
                                            app.get(), 100, &mapping);
      destination = swap->destinationField();
      cancel = swap->cancelButton();
      dialog = std::move(swap);
    }
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->activateWindow();
    QTest::mouseClick(destination, Qt::LeftButton);
    QTest::keyClicks(destination, QStringLiteral("101"));
    boxes.boxes.clear();
    QWidget* focused = destination;
    if (c.onCancel) {
      // Tab on from the field until Cancel has the focus.
      for (int i = 0; i < 10 && QApplication::focusWidget() != cancel; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), cancel);
      focused = cancel;
    }
    QTest::keyClick(focused, c.key);
    EXPECT_TRUE(boxes.settle().isEmpty()) << boxes.boxes.join(u'\n').toStdString();
    EXPECT_FALSE(dialog->isVisible());
    if (c.copy) {
      EXPECT_EQ(stationField(QStringLiteral("0001")), QByteArray::fromHex(c.done ? "05" : "06"));
      // The next case starts from the template's station again.
      ZVKDataFieldPtr field =
          app->getProgItem(QStringLiteral("2101"))->getProgEntry(QStringLiteral("0001"))->getDataField(QStringLiteral("01"));
      field->clearData();
      field->addData(QStringLiteral("06"));
    } else {
      EXPECT_EQ(swapView.swaps, c.done ? QStringList{QStringLiteral("1:1:2")} : QStringList());
    }
  }
}

}  // namespace
}  // namespace zvk
