// The system status screen: filled from programs 1011, 1200, 4200 and 1800 as the system
// answers them (also with values out of range), its retrieval and sending progress, its
// reaction to the application's states and the modem warning.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "view/MainWindowFixture.h"
#include "controller/ControllerFixture.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"
#include "support/Screenshot.h"
#include "view/ZVKSplashArea.h"
#include "view/canvas/sys/ZVKSystemStatusCanvas.h"

namespace zvk {
namespace {

using Fields = std::vector<const char*>;  // hexadecimal bytes of fields "01", "02", ...; nullptr: left out

// Field numbers and lengths are two hexadecimal digits: the tenth field is "0a", and "03051409"
// has eight digits, so its length is "04". Digits must come in pairs, since the length is half
// their number.
ZVKProgEntryPtr makeEntry(const QString& number, const Fields& fields) {
  auto entry = ZVKProgEntry::create(number);
  for (size_t i = 0; i < fields.size(); ++i) {
    // A left-out field keeps its number, so the later ones do not move up: {"01", nullptr, "03"}
    // gives fields 01 and 03.
    if (!fields[i]) continue;
    const QString hex = QString::fromLatin1(fields[i]);
    auto field = ZVKDataField::create(QString::asprintf("%02x", static_cast<int>(i + 1)),
                                      QString::asprintf("%02x", static_cast<int>(hex.size() / 2)));
    field->addData(hex);
    entry->addDataField(field);
  }
  return entry;
}

// Entries are numbered from "0000" in the order given. The slot tests rely on this: the third row
// is entry 0002, shown by the slot labels at index 2 and named so in the log.
ZVKProgItemPtr makeItem(const QString& number, const std::vector<Fields>& entries) {
  auto item = ZVKProgItem::create(number);
  for (size_t i = 0; i < entries.size(); ++i)
    item->addProgEntry(makeEntry(QString::asprintf("%04x", static_cast<int>(i)), entries[i]));
  return item;
}

// Fields keeps bare pointers, so the returned array must outlive the makeItem() call that reads
// them: hold it in a variable or build everything in one expression.
QByteArray hexOf(const char* text) { return QByteArray(text).toHex(); }

// Replaces the question to the user and the end of the session by counters, so tests can follow
// both decisions without a dialog or a connection.
class TestStatusScreen : public ZVKSystemStatusCanvas {
 public:
  using ZVKSystemStatusCanvas::ZVKSystemStatusCanvas;
  // The reply to the modem warning. Set it before the state change that raises the warning; true
  // leads to the timed disconnect.
  bool answerDisconnect = false;
  int warnings = 0;
  int disconnects = 0;

 protected:
  bool askModemWarning() override {
    ++warnings;
    return answerDisconnect;
  }
  void disconnectSession() override { ++disconnects; }
};

class ZVKSystemStatusCanvasTest : public test::ControllerFixture {
 protected:
  // Builds only the foreground box, not the whole screen as create() does. setBuilt(true) is
  // needed because loadValues() ignores its data on a screen that is not built. The fixture owns
  // the screen, and a second call would leave the earlier reference dangling.
  TestStatusScreen& screenFor(const QString& type) {
    makeApp();
    app->setSystemType(type);
    screen = std::make_unique<TestStatusScreen>(app.get());
    screen->createForegroundBox(type);
    screen->setBuilt(true);
    return *screen;
  }
  // Needs screenFor() first, as screen is null until then.
  QString value(const char* caption) const { return screen->valueText(QString::fromLatin1(caption)); }
  std::unique_ptr<TestStatusScreen> screen;
};

TEST_F(ZVKSystemStatusCanvasTest, IdentificationFrom1011) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  const QByteArray name = hexOf("Main <b>Office</b>");
  const QByteArray phone = hexOf("5551234");
  // The date is one byte each for month, day, century and year: 03, 05, 14 (20) and 09 give March
  // 5, 2009.
  s.loadValues(makeItem(QStringLiteral("1011"), {{name.constData(), phone.constData(), "03051409"}}));
  EXPECT_EQ(value("Name: "), QStringLiteral("Main <b>Office</b>"));
  EXPECT_EQ(value("Phone Number: "), QStringLiteral("5551234"));
  EXPECT_EQ(value("Installation Date: "), QStringLiteral("March 5, 2009"));
  // Texts from the system are never markup.
  const auto labels = s.findChildren<QLabel*>();
  // A QLabel left at its default text format would take <b> for markup and drop the tags from the
  // name shown.
  for (QLabel* label : labels) EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

// Month 00 shows as January and day 00 as 1. Month 0d (13) passes with an empty name, hence " 5,
// 2009", while 0e and above give " -- ", as does any length other than four bytes. In 0a0a0a0a the
// last two bytes are 10 and 10, so the year is 1010.
TEST_F(ZVKSystemStatusCanvasTest, InstallationDatesIncludingOutOfRange) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  const std::vector<std::pair<const char*, QString>> cases{
      {"03051409", QStringLiteral("March 5, 2009")},   {"0c1f1505", QStringLiteral("December 31, 2105")},
      {"03001409", QStringLiteral("March 1, 2009")},   {"00051409", QStringLiteral("January 5, 2009")},
      {"0d051409", QStringLiteral(" 5, 2009")},        {"0e051409", QStringLiteral(" -- ")},
      {"ff051409", QStringLiteral(" -- ")},            {"030514", QStringLiteral(" -- ")},
      {"0305140900", QStringLiteral(" -- ")},          {"0a0a0a0a", QStringLiteral("October 10, 1010")},
  };
  for (const auto& [bytes, shown] : cases) {
    // A new capture for each case, so a message logged for an earlier bad date cannot satisfy a
    // later one. The screen is shared on purpose: a bad date must replace the date shown before
    // it.
    test::LogCapture log;
    s.loadValues(makeItem(QStringLiteral("1011"), {{"41", "42", bytes}}));
    EXPECT_EQ(value("Installation Date: "), shown) << bytes;
    if (shown == QStringLiteral(" -- ")) {
      EXPECT_TRUE(log.contains(QStringLiteral("ProgItem 1011:  installation"))) << bytes;
    }
  }
  // Without the date field the shortage is logged and the name stays "A", which is byte 41.
  test::LogCapture log;
  s.loadValues(makeItem(QStringLiteral("1011"), {{"41", "42"}}));
  EXPECT_TRUE(log.contains(QStringLiteral("ProgItem 1011:  not enough data fields")));
  EXPECT_EQ(value("Name: "), QStringLiteral("A"));
}

// The first byte of the edition decides the name: 01 gives "Vellora", 02 and 03 give "Vellora
// Pro". A port count of 0 drops the port part, and "0010" is read as one number, 16. The prompt
// bytes are printed in decimal, so 0a0b is 10.11. When the first field is 00 the other fields are
// disregarded and the prompt version is empty.
TEST_F(ZVKSystemStatusCanvasTest, VoiceMailFrom4200) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  struct Case {
    const char* installed;
    const char* edition;
    const char* ports;
    const char* prompt;
    QString vm;
    QString promptShown;
  };
  const Case cases[] = {
      {"01", "0200", "08", "0105", QStringLiteral("Vellora Pro, 8-Port"), QStringLiteral("1.5")},
      {"01", "0105", "00", "0200", QStringLiteral("Vellora"), QStringLiteral("2.0")},
      {"01", "0300", "0010", "0a0b", QStringLiteral("Vellora Pro, 16-Port"), QStringLiteral("10.11")},
      {"00", "0200", "08", "0105", QStringLiteral("Not Installed"), QString()},
      // Too short to be a version: unknown, and no crash.
      {"01", "02", "04", "01", QStringLiteral("Vellora, 4-Port"), QStringLiteral(" -- ")},
  };
  for (const Case& c : cases) {
    // Starts again from thirteen zero fields for each case, so nothing carries over and the count
    // is high enough not to be logged as too few.
    Fields fields(13, "00");
    fields[0] = c.installed;
    fields[3] = c.edition;
    fields[4] = c.ports;
    fields[8] = c.prompt;
    s.loadValues(makeItem(QStringLiteral("4200"), {fields}));
    EXPECT_EQ(value("Voice Mail: "), c.vm) << c.edition;
    EXPECT_EQ(value("Prompt Version: "), c.promptShown) << c.prompt;
  }
  test::LogCapture log;
  // One field is too few even though it says that voice mail is installed.
  s.loadValues(makeItem(QStringLiteral("4200"), {{"01"}}));
  EXPECT_TRUE(log.contains(QStringLiteral("ProgItem 4200:  not enough data fields")));
}

// Field 1 tells whether the gateway is there, field 2 its ports, field 4 the registered phones and
// field 5 the lines. Field 6 is left out here, so its value shows " -- ".
TEST_F(ZVKSystemStatusCanvasTest, VoipGatewayFrom1800) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  s.loadValues(makeItem(QStringLiteral("1800"), {{"01", "08", "00", "03", "02"}}));
  EXPECT_EQ(value("VoIP Gateway: "), QStringLiteral("8-Port"));
  EXPECT_EQ(value("Registered IP Phones: "), QStringLiteral("3"));
  EXPECT_EQ(value("IP Lines: "), QStringLiteral("2"));
  EXPECT_EQ(value("Registered IP Lines: "), QStringLiteral(" -- "));
  // Any ports reported beside a first field of 02 are not shown: the text is "Not Installed"
  // despite the 08.
  s.loadValues(makeItem(QStringLiteral("1800"), {{"02", "08", "00", "03"}}));
  EXPECT_EQ(value("VoIP Gateway: "), QStringLiteral("Not Installed"));
}

// Fields 1 and 2 are category and card code, then come identifier, version, status and port count.
// A bad row must cost only its own slot: rows 2 and 3 are refused, yet rows 4 and 5 are still
// filled in.
TEST_F(ZVKSystemStatusCanvasTest, SlotsOfAZVK80FromThe1200Answer) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  // One capture serves the whole answer, so the messages are told apart by the entry number they
  // end with.
  test::LogCapture log;
  s.loadValues(makeItem(QStringLiteral("1200"),
                        {
                            {"01", "01", "1a", "12", "01", "08"},    // 8 KSPB, busy
                            {"02", "06", "05", "21", "ff", "18"},    // line code 6 shows as 5
                            {"01", "0c", "07", "10", "00", "02"},    // station code 12: out of bounds
                            {"05", "01", "07", "10", "00", "02"},    // unknown category
                            {"00", "00", "00", "00", "ff", "00"},    // empty slot
                            {"01", "02", "03", "30", "00", "01ff"},  // a port count it cannot have
                            {"02", "09", "03", "30", "00", "04"},    // line code out of bounds
                            {"01", "01"},                            // too few fields
                        }));
  EXPECT_EQ(s.slotCardTypeLabel(0)->text(), QStringLiteral("8 KSPB"));
  // The identifier is shown in capitals and without a leading zero (1a as "1A", 05 as "5"), and
  // the version byte 12 is split into its two digits, "v1.2".
  EXPECT_EQ(s.slotIdLabel(0)->text(), QStringLiteral("1A"));
  EXPECT_EQ(s.slotVersionLabel(0)->text(), QStringLiteral("v1.2"));
  EXPECT_EQ(s.slotStatusLabel(0)->text(), QStringLiteral("Busy"));
  EXPECT_EQ(s.slotStatusLabel(0)->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(s.slotCardTypeLabel(1)->text(), QStringLiteral("T1/PRI"));
  EXPECT_EQ(s.slotIdLabel(1)->text(), QStringLiteral("5"));
  // Status ff is neither busy nor idle: it shows " -- " in black, where busy is red.
  EXPECT_EQ(s.slotStatusLabel(1)->text(), QStringLiteral(" -- "));
  EXPECT_EQ(s.slotStatusLabel(1)->palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_EQ(s.slotCardTypeLabel(2)->text(), QStringLiteral(" -- "));
  EXPECT_TRUE(log.contains(QStringLiteral("Station Card index out of bounds entry: 0002")));
  EXPECT_EQ(s.slotCardTypeLabel(3)->text(), QStringLiteral(" -- "));
  EXPECT_TRUE(log.contains(QStringLiteral("Card category out of bounds entry: 0003")));
  EXPECT_EQ(s.slotCardTypeLabel(4)->text(), QStringLiteral("Unused"));
  EXPECT_EQ(s.slotCardTypeLabel(5)->text(), QStringLiteral("16 KSPB"));
  EXPECT_TRUE(log.contains(QStringLiteral("Installed Port Count out of bounds for entry: 0005")));
  EXPECT_EQ(s.slotCardTypeLabel(6)->text(), QStringLiteral(" -- "));
  EXPECT_TRUE(log.contains(QStringLiteral("Line Card index out of bounds entry: 0006")));
  EXPECT_TRUE(log.contains(QStringLiteral("ProgItem 1200:  not enough data fields entry: 0007")));
  // Only accepted port counts enter the totals. The 16 KSPB's 01ff adds nothing to the 8 phones,
  // and the refused line card's 4 ports are not added to the 24 lines (hexadecimal 18).
  EXPECT_EQ(value("Digital Phones: "), QStringLiteral("8"));
  EXPECT_EQ(value("Lines: "), QStringLiteral("24"));
}

// On this model the slot's position also decides which cards are accepted: the same line card row
// is refused at entry 3 and shown as "CO Lines" at entry 5.
TEST_F(ZVKSystemStatusCanvasTest, SlotsOfAZVK40FromThe1200Answer) {
  auto& s = screenFor(QStringLiteral("ZVK-40"));
  test::LogCapture log;
  s.loadValues(makeItem(QStringLiteral("1200"),
                        {
                            {"01", "01", "01", "10", "00", "08"},  // digital stations
                            {"01", "06", "01", "10", "00", "02"},  // expansion: analog group
                            {"00", "00", "00", "00", "ff", "00"},
                            {"02", "01", "01", "10", "00", "04"},  // a line card where none can be
                            {"01", "0d", "01", "10", "01", "02"},  // door boxes, busy
                            {"02", "01", "01", "10", "00", "04"},  // CO lines
                            {"02", "02", "01", "10", "00", "04"},  // line code out of bounds
                        }));
  EXPECT_EQ(s.slotCardTypeLabel(0)->text(), QStringLiteral("Digital Stations"));
  EXPECT_EQ(s.slotPortsLabel(0)->text(), QStringLiteral("8"));
  EXPECT_EQ(s.slotCardTypeLabel(1)->text(), QStringLiteral("Analog Stations"));
  // The count byte here is 02 but 8 ports are shown, so the figure is not always the raw byte; the
  // door boxes in slot 4 do show their 2.
  EXPECT_EQ(s.slotPortsLabel(1)->text(), QStringLiteral("8"));
  EXPECT_EQ(s.slotCardTypeLabel(2)->text(), QStringLiteral("Unused"));
  EXPECT_EQ(s.slotPortsLabel(2)->text(), QStringLiteral(" -- "));
  EXPECT_TRUE(log.contains(QStringLiteral("This slot should not have a Line card. entry: 0003")));
  EXPECT_EQ(s.slotCardTypeLabel(3)->text(), QStringLiteral("Unassigned"));
  EXPECT_EQ(s.slotCardTypeLabel(4)->text(), QStringLiteral("Door Boxes"));
  EXPECT_EQ(s.slotPortsLabel(4)->text(), QStringLiteral("2"));
  EXPECT_EQ(s.slotStatusLabel(4)->text(), QStringLiteral("Busy"));
  EXPECT_EQ(s.slotCardTypeLabel(5)->text(), QStringLiteral("CO Lines"));
  EXPECT_EQ(s.slotPortsLabel(5)->text(), QStringLiteral("4"));
  EXPECT_EQ(s.slotCardTypeLabel(6)->text(), QStringLiteral(" -- "));
  EXPECT_TRUE(log.contains(QStringLiteral("Line Card index out of bounds entry: 0006")));
  EXPECT_EQ(s.slotCardTypeLabel(7), nullptr);  // the ZVK-40 has no eighth slot on screen
  // The analog ports of slot 1 are not counted as digital phones, and the line cards refused in
  // slots 3 and 6 add nothing to the 4 lines.
  EXPECT_EQ(value("Digital Phones: "), QStringLiteral("8"));
  EXPECT_EQ(value("Lines: "), QStringLiteral("4"));
}

// 66.7 rounds up to 67 and 99.5 to 100, but 99.75 is cut to 99 and 112.5 to 112. Exactly 100 is
// not over, and a total of 0 gives 0.
TEST_F(ZVKSystemStatusCanvasTest, PercentIsTruncatedJustBelowAndAboveAHundred) {
  const struct {
    double received, total;
    int percent;
    bool over;
  } cases[] = {{399, 400, 99, false}, {199, 200, 100, false}, {200, 200, 100, false}, {1, 3, 33, false},
               {2, 3, 67, false},     {450, 400, 112, true},  {5, 0, 0, false}};
  for (const auto& c : cases) {
    // Reset for each case, so a flag set by an earlier one cannot show through.
    bool over = false;
    EXPECT_EQ(ZVKSystemStatusCanvas::percentOf(c.received, c.total, &over), c.percent) << c.received << "/" << c.total;
    EXPECT_EQ(over, c.over);
  }
}

// dataProgress() adds the growth of the group's loaded count since its last call, while
// lexerProgress() adds to the received total on each call, whatever that count is.
TEST_F(ZVKSystemStatusCanvasTest, RetrievalProgressFromDataAndLinkEvents) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  auto group = ZVKProgGroup::create(QStringLiteral("System Slots"));
  s.setTotalProgressBarMax(4);
  using Snap = ZVKSystemStatusCanvas::DataSnapshot;
  // A snapshot holds the application state, whether editing is on line, the group, and the total
  // and count of items sent. The first one for a group only records its loaded count, so nothing
  // is received yet.
  s.dataProgress(Snap{9, false, group, 0, -1});
  EXPECT_EQ(s.statusLabel()->text(), QStringLiteral("System Status: Retrieving System Ports"));
  EXPECT_EQ(s.progressBar()->maximum(), 4);
  EXPECT_EQ(s.received(), 0);

  // Raises the loaded count by one, which the next dataProgress() finds as 1 of 4, or 25%.
  group->updateProgLoadedCnt();
  s.dataProgress(Snap{9, false, group, 0, -1});
  EXPECT_EQ(s.received(), 1);
  EXPECT_EQ(s.progressBar()->format(), QStringLiteral("25%"));
  s.dataProgress(Snap{9, false, group, 0, -1});  // nothing new arrived
  EXPECT_EQ(s.received(), 1);
  s.dataProgress(Snap{9, true, group, 0, -1});   // editing on line
  s.dataProgress(Snap{11, false, group, 0, -1});  // not retrieving
  EXPECT_EQ(s.received(), 1);

  // One item received on the link counts its group's item weight.
  s.lexerProgress(Snap{10, false, group, 0, -1});
  EXPECT_EQ(s.received(), 2);
  EXPECT_EQ(s.progressBar()->format(), QStringLiteral("50%"));
  // Two more make 4 of 4. Unlike dataProgress(), this path does not start again at the full total,
  // so the next item counts as 5 of 4, or 125%.
  s.lexerProgress(Snap{10, false, group, 0, -1});
  s.lexerProgress(Snap{10, false, group, 0, -1});
  EXPECT_EQ(s.progressBar()->format(), QStringLiteral("100%"));

  test::LogCapture log;
  s.lexerProgress(Snap{10, false, group, 0, -1});
  EXPECT_TRUE(log.contains(QStringLiteral("Percent received over 100!")));
  EXPECT_EQ(s.progressBar()->format(), QStringLiteral("125%"));
}

// On reaching the total through dataProgress() both counters return to 0, so the next retrieval
// does not add to this one, but the bar keeps its "100%".
TEST_F(ZVKSystemStatusCanvasTest, ReceivingTheWholeTotalStartsAgainFromZero) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  auto group = ZVKProgGroup::create(QStringLiteral("VM4200only"));
  s.setTotalProgressBarMax(1);
  using Snap = ZVKSystemStatusCanvas::DataSnapshot;
  s.dataProgress(Snap{9, false, group, 0, -1});  // the group starts: its count from 0
  group->updateProgLoadedCnt();
  s.dataProgress(Snap{9, false, group, 0, -1});
  EXPECT_EQ(s.progressBar()->format(), QStringLiteral("100%"));
  EXPECT_EQ(s.received(), 0);
  EXPECT_EQ(s.toRetrieve(), 0);
}

// The percentage is the count sent over the total, 3 of 10, and the bar's value is the count
// itself.
TEST_F(ZVKSystemStatusCanvasTest, SendingProgress) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  using Snap = ZVKSystemStatusCanvas::DataSnapshot;
  s.dataProgress(Snap{12, false, nullptr, 10, 3});
  EXPECT_EQ(s.progressBar()->format(), QStringLiteral("30%"));
  EXPECT_EQ(s.progressBar()->value(), 3);
  // A marker text: if any of the next three calls wrote to the bar, it would be gone.
  s.progressBar()->setFormat(QStringLiteral("x"));
  s.dataProgress(Snap{12, false, nullptr, 10, 3});  // the same count again
  s.dataProgress(Snap{12, false, nullptr, 0, 4});   // no total
  s.dataProgress(Snap{11, false, nullptr, 10, 5});  // not sending
  EXPECT_EQ(s.progressBar()->format(), QStringLiteral("x"));
  // A lower count than the 3 before is accepted, as only a repeated one is skipped. Here 66.7 is
  // cut to 66, whereas percentOf() makes 67 of the same numbers.
  s.dataProgress(Snap{12, false, nullptr, 3, 2});
  EXPECT_EQ(s.progressBar()->format(), QStringLiteral("66%"));
}

// The warning takes three things together: connection type 3, a gateway field of "01" and a
// settled state such as 8 or 11. They are added one by one, so each earlier step must leave the
// count at 0.
TEST_F(ZVKSystemStatusCanvasTest, SettledStatesResetTheBarAndWarnOnceAboutTheModem) {
  makeApp();
  app->setSystemType(QStringLiteral("ZVK-80/160"));
  TestStatusScreen s(app.get());
  s.create();
  s.applyState(10);
  EXPECT_TRUE(s.progressBar()->isEnabled());
  s.applyState(8);
  EXPECT_FALSE(s.progressBar()->isEnabled());
  EXPECT_TRUE(s.cancelButton()->isEnabled());
  EXPECT_EQ(s.statusLabel()->text(), QStringLiteral("System Status: Ready"));
  EXPECT_EQ(s.warnings, 0);  // no gateway

  app->setConnectionType(3);
  s.loadValues(makeItem(QStringLiteral("1800"), {{"02", "08", "00", "03"}}));
  s.applyState(8);
  EXPECT_EQ(s.warnings, 0);  // a gateway field other than "01"
  EXPECT_EQ(s.valueText(QStringLiteral("VoIP Gateway: ")), QStringLiteral("Not Installed"));

  s.loadValues(makeItem(QStringLiteral("1800"), {{"01", "08", "00", "03"}}));
  // Set before applyState(), which asks the question during the call.
  s.answerDisconnect = true;
  s.applyState(8);
  // A second settled state with the same conditions must not ask again.
  s.applyState(11);
  EXPECT_EQ(s.warnings, 1);
  // applyState() only starts the timer; the disconnect follows when it fires, and it does so once.
  ASSERT_TRUE(s.disconnectTimer()->isActive());
  ASSERT_TRUE(waitFor([&]() { return s.disconnects == 1; }, 5000));
  EXPECT_FALSE(s.disconnectTimer()->isActive());
}

// click() does nothing on a disabled button, so the count also proves that the button can be used
// at this point.
TEST_F(ZVKSystemStatusCanvasTest, CancelDisconnects) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  s.setCancelBtnVisibility(true);
  s.cancelButton()->click();
  EXPECT_EQ(s.disconnects, 1);
}

// There is no connection here, so any request would fail and be logged. With all five groups
// present and marked, none is made and the total stays 0.
TEST_F(ZVKSystemStatusCanvasTest, RetrievingWhatIsAlreadyThereQueuesNothing) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  for (const char* name : {"System Config", "Slots1200only", "VM4200only", "VOIP1800only", "System Numbering"}) {
    auto group = ZVKProgGroup::create(QString::fromLatin1(name));
    group->setEntryMark(-1, true);
    app->getZVKData()->addProgGroup(group);
  }
  test::LogCapture log;
  s.retrieveData();
  EXPECT_EQ(s.toRetrieve(), 0);
  EXPECT_TRUE(s.cancelButton()->isEnabled());
  EXPECT_FALSE(log.contains(QStringLiteral("data failed.")));
}

// After clearCanvas() the bar pointer is null and the labels are gone, so pointers taken earlier
// must not be used again. Loading values then must not create any label.
TEST_F(ZVKSystemStatusCanvasTest, ClearCanvasForgetsEverything) {
  auto& s = screenFor(QStringLiteral("ZVK-80/160"));
  s.loadValues(makeItem(QStringLiteral("1011"), {{"41", "42", "03051409"}}));
  s.clearCanvas();
  EXPECT_FALSE(s.isBuilt());
  EXPECT_EQ(s.progressBar(), nullptr);
  EXPECT_TRUE(s.builtForType().isEmpty());
  s.loadValues(makeItem(QStringLiteral("1011"), {{"41", "42", "03051409"}}));  // not built: ignored
  EXPECT_TRUE(s.findChildren<QLabel*>().isEmpty());
}

// A suite of its own, since this test needs the real main window and its dialog area instead of a
// screen standing alone.
class ZVKSystemStatusCanvasWindowTest : public test::MainWindowFixture {};

TEST_F(ZVKSystemStatusCanvasWindowTest, ShownInTheMainWindowAsksForItsGroups) {
  ZVK_GUI& gui = makeWindow();
  ZVKDialogArea* area = gui.getSplashArea()->getDialogArea();
  auto* status = qobject_cast<ZVKSystemStatusCanvas*>(area->getDlg(QStringLiteral("SystemStatus")));
  ASSERT_NE(status, nullptr);
  // Must exist before the navigation, which triggers the requests whose failures are checked.
  test::LogCapture log;
  area->navigate2Dlg(QStringLiteral("SystemStatus"));
  EXPECT_TRUE(status->isBuilt());
  EXPECT_EQ(status->connectionLabel()->text(), QStringLiteral("Connected over Unknown"));
  EXPECT_EQ(status->statusLabel()->text(), QStringLiteral("System Status: Ready"));
  // Off line nothing can be queued: each failure is logged and the others still asked.
  for (const char* line : {"Retrieve of 1011 data failed.", "Retrieve of 1200 data failed.",
                           "Retrieve of 4200 data failed.", "Retrieve of 1800 data failed.",
                           "Retrieve of 1300 data failed."})
    EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
  // The total is not taken back when requests fail: it stays above 0 although none of the five was
  // queued.
  EXPECT_GT(status->toRetrieve(), 0);
  EXPECT_EQ(status->getMainFrame(), &gui);
  status->resize(760, 600);
  // The temporary arrays from hexOf() live until the end of this statement, by which time
  // makeItem() has copied their digits.
  status->loadValues(makeItem(QStringLiteral("1011"), {{hexOf("Head Office").constData(), hexOf("555-0100").constData(),
                                                        "03051409"}}));
  EXPECT_FALSE(test::saveScreenshot(status, QStringLiteral("SystemStatusScreen")).isEmpty());
}

}  // namespace
}  // namespace zvk
