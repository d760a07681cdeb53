// The VoIP codec profile page on the page test bench: loading a profile's own entry (codec
// rows, invalid stored values), the fragment after edits through the widgets, row locking by
// codec, Tab order over the editable cells, a refused focused field answering false, and
// Default.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/sys/slots/SysSlotsPick.h"
#include "view/panes/sys/voip/SysTabWalkTable.h"
#include "view/panes/sys/voip/SysVoIPProfilePage.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::pick;

QByteArray padded(const QByteArray& text, int width) {
  return (text + QByteArray(width - text.size(), '\0')).toHex();
}

QByteArray fields(const QList<QByteArray>& values) {
  QByteArray out;
  for (int i = 0; i < values.size(); ++i)
    out += "<Prog-data name=\"0" + QByteArray::number(i + 1) + "\">" + values[i] + "</Prog-data>";
  return out;
}

// Profile 3 ("0002") of a system; the other profiles keep the template's values.
QByteArray profileThree() {
  auto item = [](const char* prog, const QByteArray& data) {
    return QByteArray("<Prog-item name=\"") + prog + "\"><Prog-entry name=\"0002\">" + data +
           "</Prog-entry></Prog-item>";
  };
  return R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System VoIP">)" +
         item("1811", fields({padded("Office", 20)})) +
         item("1812", fields({"0202002800" "3c005001", "07010000000000000000", "000000000000000000", "03",
                              "0406001e0032004600", "010200280050007801"})) +
         item("1813", fields({"02", "00", "31", "14", "28"})) + item("1814", fields({"01", "03", "00", "02", "05"})) +
         item("1815", fields({"02", "65", "66", "67"})) + "</Prog-group></Data-file>";
}

QByteArray fragment(const QByteArray& name, const QList<QByteArray>& rows, const QByteArray& settings,
                    const QByteArray& echo, const QByteArray& payload) {
  auto ones = [](const QByteArray& hex) {
    QByteArray out;
    for (int i = 0; i < hex.size() / 2; ++i)
      out += "<Prog-data name=\"0" + QByteArray::number(i + 1) + "\" length=\"1\">" + hex.mid(i * 2, 2) + "</Prog-data>";
    return out;
  };
  auto item = [](const char* prog, const char* count, const QByteArray& data) {
    return QByteArray("<Prog-item name=\"") + prog + "\" length=\"1\"><Prog-entry name=\"0002\" length=\"" + count +
           "\">" + data + "</Prog-entry></Prog-item>";
  };
  QByteArray codecs;
  for (int i = 0; i < rows.size(); ++i)
    codecs += "<Prog-data name=\"0" + QByteArray::number(i + 1) + "\" length=\"9\">" + rows[i] + "</Prog-data>";
  return R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System VoIP" length="5">)" +
         item("1811", "1", R"(<Prog-data name="01" length="14">)" + padded(name, 20) + "</Prog-data>") +
         item("1812", "6", codecs) + item("1813", "5", ones(settings)) + item("1814", "5", ones(echo)) +
         item("1815", "4", ones(payload)) + "</Prog-group></Data-file>";
}

class SysVoIPProfilePageTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(bench.app().updateProgItem({"1811", "1812", "1813", "1814", "1815"}, profileThree()));
    bench.settle();
    page = bench.showPage<SysVoIPProfilePage>("System VoIP", "Profile 3");
    ASSERT_NE(page, nullptr);
    bench.settle();
    model = page->codecModel();
  }
  template <class W>
  W* child(const char* name) {
    auto* w = page->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QStringList row(int r) const {
    QStringList cells;
    for (int c = 0; c < 7; ++c) cells << model->getValueAt(r, c).toString();
    return cells;
  }
  bool editable(int r, int c) const { return model->isCellEditable(r, c); }

  test::LogCapture log;
  PageTestBench bench;
  SysVoIPProfilePage* page = nullptr;
  UndoableTableModel* model = nullptr;
};

TEST_F(SysVoIPProfilePageTest, LoadsItsOwnEntryAndLocksRowsWithoutCodec) {
  test::saveScreenshot(page, "SysVoIPProfilePage");
  EXPECT_EQ(page->profileEntry(), "0002");
  EXPECT_EQ(child<QLineEdit>("Name ")->text(), "Office");
  EXPECT_EQ(row(0), QStringList({"1", "G.726*", "20ms", "40", "60", "80", "true"}));
  // Code 0x07 names no codec: the cell is empty and the row stays open.
  EXPECT_EQ(row(1).mid(1, 2), QStringList({"", "10ms"}));
  EXPECT_TRUE(editable(1, 2));
  EXPECT_EQ(row(2).mid(1), QStringList({"None", "", "0", "0", "0", "false"}));
  EXPECT_FALSE(editable(2, 2));
  EXPECT_FALSE(editable(2, 6));
  // A field holding only the codec byte leaves the row as it was.
  EXPECT_EQ(row(3)[1], "None");
  EXPECT_EQ(row(4).mid(1), QStringList({"G.723*", "60ms", "30", "50", "70", "false"}));

  EXPECT_EQ(child<QComboBox>("Jitter Mode ")->currentText(), "Adaptive Silence Only");
  EXPECT_EQ(child<QComboBox>("Silence Threshold ")->currentText(), "Auto");
  EXPECT_TRUE(log.contains("Idle Noise from ZVK is invalid =  49"));
  EXPECT_EQ(child<QComboBox>("Tx Gain ")->currentText(), "0db");
  EXPECT_EQ(child<QComboBox>("Rx Gain ")->currentText(), "+20db");
  EXPECT_TRUE(child<QCheckBox>("Echo Cancel Enable")->isChecked());
  EXPECT_FALSE(child<QCheckBox>("NLP Enable")->isChecked());
  EXPECT_EQ(child<QComboBox>("Echo Tail ")->currentText(), "16ms");
  EXPECT_EQ(child<QComboBox>("NLP Noise Mode ")->currentText(), "Fixed");
  EXPECT_EQ(child<QComboBox>("DTMF Type ")->currentText(), "SIP INFO");
  EXPECT_EQ(child<QLineEdit>("DTMF Payload ")->text(), "101");

  // Choosing "None" locks the row; a codec again opens it.
  model->setData(model->index(0, 1), "None");
  EXPECT_FALSE(editable(0, 3));
  model->setData(model->index(0, 1), "G.711");
  EXPECT_TRUE(editable(0, 3));
}

TEST_F(SysVoIPProfilePageTest, SavesTheEditedProfileIntoItsEntry) {
  const QByteArray row0 = "020200280" "03c005001", row1 = "000000000000000000", none = "000000000000000000",
                   row4 = "0406001e0032004600", row5 = "010200280050007801";
  struct Case {
    const char* what;
    std::function<void(SysVoIPProfilePageTest&)> edit;
    QByteArray expected;
  };
  // Each case saves on top of the one before.
  const Case cases[] = {
      // The stored idle noise 31 is none of the list's codes (32 and up): it goes back as it is.
      {"name only",
       [](SysVoIPProfilePageTest& t) { PageTestBench::typeInto(t.child<QLineEdit>("Name "), "Lab"); },
       fragment("Lab", {row0, row1, none, none, row4, row5}, "0200311428", "0103000205", "02656667")},
      {"codec rows: a size the codec lacks takes its own",
       [](SysVoIPProfilePageTest& t) {
         t.model->setData(t.model->index(0, 1), "G.723*");  // 20ms stays, saved as 60ms
         t.model->setData(t.model->index(4, 2), "30ms");
         t.model->setData(t.model->index(5, 6), "false");
         t.model->setData(t.model->index(5, 3), "");
       },
       fragment("Lab", {"040600280" "03c005001", row1, none, none, "0403001e0032004600", "010200000050007800"},
                "0200311428", "0103000205", "02656667")},
      {"settings, echo and empty payloads",
       [](SysVoIPProfilePageTest& t) {
         pick(t.child<QComboBox>("Silence Threshold "), "-20dbm");
         pick(t.child<QComboBox>("Idle Noise "), "-70dbm");
         pick(t.child<QComboBox>("Tx Gain "), "-20db");
         pick(t.child<QComboBox>("Echo Tail "), "128ms");
         pick(t.child<QComboBox>("Auto Gain Control "), "0");
         t.child<QCheckBox>("NLP Enable")->click();
         pick(t.child<QComboBox>("DTMF Type "), "Relay (RFC 2833)");
         // Empty payloads (a user cannot leave one empty: the fields are required).
         for (const char* f : {"DTMF Payload ", "ILBC Payload ", "G.726 Payload "}) t.child<QLineEdit>(f)->clear();
       },
       // The rows as the case before left them.
       fragment("Lab", {"040600280" "03c005001", row1, none, none, "0403001e0032004600", "010200000050007800"},
                "021e460028", "0106010200", "00606262")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bench.clearFragments();
    c.edit(*this);
    ASSERT_TRUE(page->isModified());
    ASSERT_TRUE(page->saveValues());
    EXPECT_TRUE(bench.lastFragmentIs(c.expected));
    EXPECT_FALSE(page->isModified());
  }
  EXPECT_TRUE(log.contains("FrameSize invalid for this codec"));
}

// An echo canceller or NLP flag other than on and off shows unticked and goes back as it was
// held when the profile's name is edited; a box the user clicks writes its tick.
TEST_F(SysVoIPProfilePageTest, AnEditOfTheNameSavesAnEchoFlagTheBoxCannotShowAsItWasHeld) {
  struct Case {
    const char* echo;
    const char* nlp;
    const char* name;
  };
  const Case cases[] = {{"02", "ff", "Lab"}, {"ff", "03", "Desk"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(bench.app().updateProgItem(
        QStringList{"1814"}, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System VoIP">)"
                  R"(<Prog-item name="1814"><Prog-entry name="0002">)") +
                      fields({c.echo, "03", c.nlp, "02", "05"}) + "</Prog-entry></Prog-item></Prog-group></Data-file>"));
    bench.settle();
    ASSERT_FALSE(page->isModified());
    EXPECT_FALSE(child<QCheckBox>("Echo Cancel Enable")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("NLP Enable")->isChecked());
    PageTestBench::typeInto(child<QLineEdit>("Name "), QLatin1String(c.name));
    ASSERT_TRUE(page->saveValues());
    EXPECT_EQ(bench.fieldHex("1814", "0002", "01").toStdString(), c.echo);
    EXPECT_EQ(bench.fieldHex("1814", "0002", "03").toStdString(), c.nlp);
    EXPECT_EQ(bench.fieldHex("1811", "0002", "01").left(6), QString::fromLatin1(QByteArray(c.name).left(3).toHex())) << "the edit is saved";
  }
  // Ticked from the keyboard, Space as a user presses it.
  auto* echo = child<QCheckBox>("Echo Cancel Enable");
  echo->setFocus();
  QTest::keyClick(echo, Qt::Key_Space);
  ASSERT_TRUE(echo->isChecked());
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("1814", "0002", "01"), "01");
  EXPECT_EQ(bench.fieldHex("1814", "0002", "03"), "03") << "the box left alone keeps its byte";
}

// A codec row held with a code its cells cannot show (a codec or a frame size past the lists,
// a silence flag other than on and off) goes back as it was held when the profile's name is
// edited; a row whose cell the user edits is written from its cells.
TEST_F(SysVoIPProfilePageTest, AnEditOfTheNameSavesACodecRowItsCellsCannotShowAsItWasHeld) {
  const QList<QByteArray> held{"070200280050007801", "020700280050007801", "02020028005000780f",
                               "070200280050007801", "0406001e0032004600", "010200280050007801"};
  ASSERT_TRUE(bench.app().updateProgItem(
      QStringList{"1812"}, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System VoIP">)"
                                      R"(<Prog-item name="1812"><Prog-entry name="0002">)") +
                               fields(held) + "</Prog-entry></Prog-item></Prog-group></Data-file>"));
  bench.settle();
  ASSERT_FALSE(page->isModified());
  EXPECT_EQ(row(0)[1], "") << "codec 07 names no codec";
  EXPECT_EQ(row(2)[6], "false");
  model->setData(model->index(3, 3), "45");
  PageTestBench::typeInto(child<QLineEdit>("Name "), "Lab");
  ASSERT_TRUE(page->saveValues());
  for (int r : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(bench.fieldHex("1812", "0002", ZVKMsg::int2hex2(r + 1)).toLatin1(), held[r]);
  }
  EXPECT_EQ(bench.fieldHex("1812", "0002", "04"), "0000002d0050007801") << "the edited row is written from its cells";
  EXPECT_EQ(bench.fieldHex("1811", "0002", "01").left(6), QString::fromLatin1(QByteArray("Lab").toHex()));
}

TEST_F(SysVoIPProfilePageTest, ARefusedFocusedFieldIsNoSuccess) {
  for (const char* name : {"DTMF Payload ", "G.726 Payload "}) {
    bench.clearFragments();
    QLineEdit* payload = child<QLineEdit>(name);
    PageTestBench::typeInto(payload, "200");
    ASSERT_EQ(page->focusWidget(), payload);
    EXPECT_FALSE(page->saveValues()) << name;
    EXPECT_TRUE(bench.fragments().isEmpty()) << name;
    EXPECT_TRUE(page->isModified()) << name;
    ASSERT_FALSE(bench.errorBoxes().isEmpty());
    EXPECT_TRUE(bench.errorBoxes().last().contains(QLatin1String(name))) << bench.errorBoxes().last().toStdString();
    PageTestBench::typeInto(payload, "101");
  }
  EXPECT_TRUE(page->saveValues());
  EXPECT_FALSE(bench.fragments().isEmpty());
}

TEST_F(SysVoIPProfilePageTest, TabWalksTheEditableCellsRoundTheTable) {
  model->setData(model->index(5, 1), "None");
  struct Case {
    int row, column;
    bool forward;
    int toRow, toColumn;
  };
  const Case cases[] = {
      {0, 1, false, 5, 1},  // Shift+Tab on the first cell wraps to the last editable one
      {0, 6, true, 1, 1},   {1, 1, true, 1, 2},   {2, 1, true, 3, 1},   // a locked row offers its codec only
      {4, 1, false, 3, 1},  {5, 1, true, 0, 1},  {1, 1, false, 0, 6},
  };
  for (const Case& c : cases) {
    const QModelIndex to = page->codecTable()->nextEditable(c.row, c.column, c.forward);
    EXPECT_EQ(std::make_pair(to.row(), to.column()), std::make_pair(c.toRow, c.toColumn))
        << c.row << "," << c.column << (c.forward ? " Tab" : " Shift+Tab");
  }
}

TEST_F(SysVoIPProfilePageTest, DefaultRestoresTheTemplateOfEveryProfile) {
  const QString templateName = bench.fieldHex("1811", "0000", "01");
  PageTestBench::typeInto(child<QLineEdit>("Name "), "Lab");
  page->loadDefaults();
  bench.settle();
  EXPECT_FALSE(page->isModified());
  EXPECT_NE(child<QLineEdit>("Name ")->text(), "Lab");
  EXPECT_NE(bench.fieldHex("1812", "0002", "01"), "020200280" "03c005001");
  EXPECT_EQ(bench.fieldHex("1811", "0000", "01"), templateName);
  EXPECT_TRUE(log.contains("Default values loaded on SysVoIPProfilePage"));
}

}  // namespace
}  // namespace zvk
