// The text messages page on the page test bench: the sixteen messages loaded, typed and
// written as one fragment, short or odd entries, Default and disabling.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>

#include "support/LogCapture.h"
#include "view/panes/stn/StnPageTestSupport.h"
#include "view/panes/stn/textmessages/StnTextMessagesSetupPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// The whole fragment: message i (0-15) holds texts[i] ("" when not given).
QByteArray messagesFragment(const QMap<int, QByteArray>& texts) {
  // The lengths are in hex: 10 is sixteen entries, and 12 is the 18 bytes of a message.
  QByteArray body = R"(<Prog-item name="2501" length="10">)";
  // Entry names are four hex digits counted from 0, so message 16 is entry 000f. A message not in
  // the map becomes 18 bytes of padding, which makes a stray write to it show up in the
  // comparison.
  for (int i = 0; i < 16; ++i)
    body += QStringLiteral(R"(<Prog-entry name="%1" length="1"><Prog-data name="01" length="12">%2</Prog-data></Prog-entry>)")
                .arg(i, 4, 16, QLatin1Char('0'))
                .arg(padded(texts.value(i), 18))
                .toUtf8();
  return groupFragment("Text Messages", 1, body + "</Prog-item>");
}

// Builds entries just for the given texts, unlike messagesFragment(), so a test can store a few
// messages and leave the others as the template has them.
QByteArray messageItem(const QMap<int, QByteArray>& texts) {
  QByteArray items;
  for (auto it = texts.begin(); it != texts.end(); ++it)
    items += stationItem("2501", QStringLiteral("%1").arg(it.key(), 4, 16, QLatin1Char('0')).toLatin1().constData(),
                         {{"01", padded(it.value(), 18)}});
  return items;
}

// Takes the bench as an argument because these tests have no fixture; the bench must outlive the
// page pointer returned here.
StnTextMessagesSetupPage* show(PageTestBench& bench) {
  return bench.showPage<StnTextMessagesSetupPage>("Text Messages", "Setup");
}

TEST(StnTextMessagesSetupPageTest, LoadsTypesAndSavesAllSixteen) {
  // The stored and written maps use entry numbers from 0, the shown map message numbers from 1:
  // stored entry 9 is "Lunch" in message 10.
  struct Case {
    const char* what;
    QMap<int, QByteArray> stored;
    QMap<int, QString> shown;  // message number (1-16) → text shown
    std::function<void(StnTextMessagesSetupPage*)> edit;
    QMap<int, QByteArray> written;
  };
  const QList<Case> cases{
      {"template: nine characters in message 1", {}, {{1, ""}, {16, ""}},
       [](auto* p) { PageTestBench::typeInto(p->messageField(1), "Front Dsk"); }, {{0, "Front Dsk"}}},
      {"stored texts, message 10 retyped, message 16 emptied",
       {{9, "Lunch"}, {15, "Back at 2 o'clock!"}, {0, "In"}},
       {{1, "In"}, {10, "Lunch"}, {16, "Back at 2 o'clock!"}},
       [](auto* p) {
         // Message 1 is loaded but not edited, so "In" must be written back beside the two
         // changes; the emptied message 16 goes out as padding.
         PageTestBench::typeInto(p->messageField(10), "On holiday");
         PageTestBench::typeInto(p->messageField(16), "");
       },
       {{0, "In"}, {9, "On holiday"}}},
      {"eighteen characters fill the field without zeros", {},
       {},
       [](auto* p) { PageTestBench::typeInto(p->messageField(9), "123456789012345678"); },
       {{8, "123456789012345678"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new bench for each case, so no text saved by an earlier one is loaded here.
    PageTestBench bench;
    // Stored before the page is shown, so the texts are there to load; without any, the page shows
    // the template.
    if (!c.stored.isEmpty()) putConfig(bench, "Text Messages", {"2501"}, messageItem(c.stored));
    StnTextMessagesSetupPage* page = show(bench);
    ASSERT_NE(page, nullptr);
    for (auto it = c.shown.begin(); it != c.shown.end(); ++it) EXPECT_EQ(page->messageField(it.key())->text(), it.value());
    c.edit(page);
    // Checked before leaving, because the save clears the flag again.
    EXPECT_TRUE(page->isModified());
    // Leaving the group saves the page.
    bench.navigate("DSS Consoles");
    EXPECT_TRUE(bench.lastFragmentIs(messagesFragment(c.written)));
    EXPECT_FALSE(page->isModified());
  }
}

TEST(StnTextMessagesSetupPageTest, UnmodifiedSaveWritesNothing) {
  PageTestBench bench;
  StnTextMessagesSetupPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  // Saving without an edit counts as success, so a caller may go on, but it must not produce a
  // fragment.
  EXPECT_TRUE(page->saveValues());
  EXPECT_TRUE(bench.fragments().isEmpty());
  shoot(page, "StnTextMessagesSetupPage");
}

TEST(StnTextMessagesSetupPageTest, AnEntryWithOtherThanOneFieldKeepsTheText) {
  PageTestBench bench;
  putConfig(bench, "Text Messages", {"2501"}, messageItem({{2, "Kept"}}));
  StnTextMessagesSetupPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  test::LogCapture log;
  // Entry 0002 is message 3. The second field makes the count wrong, and then even the well-formed
  // "New" in field 01 is not taken over.
  page->invokeLoadValues(looseItem("2501", "0002", {{"01", padded("New", 18)}, {"02", "00"}}));
  bench.settle();
  EXPECT_TRUE(log.contains("ProgItem 2501:  not enough data fields"));
  EXPECT_EQ(page->messageField(3)->text(), "Kept");
}

TEST(StnTextMessagesSetupPageTest, DefaultRestoresTheTemplateAndDisablingGreysAll) {
  PageTestBench bench;
  putConfig(bench, "Text Messages", {"2501"}, messageItem({{0, "Gone"}, {15, "Also gone"}}));
  StnTextMessagesSetupPage* page = show(bench);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->messageField(16)->text(), "Also gone");
  // The answer has to be set before Default is pressed, since the button asks for confirmation.
  bench.answerQuestions(true);
  pressCommand(bench, "DefaultBtn");
  EXPECT_TRUE(bench.questions().join(u'\n').contains("Default"));
  EXPECT_EQ(page->messageField(1)->text(), "");
  EXPECT_EQ(page->messageField(16)->text(), "");
  // The stored entry is compared as well as the widget, so clearing the fields on screen alone
  // would not pass.
  EXPECT_EQ(bench.fieldHex("2501", "000f", "01"), padded("", 18));

  page->tabSet()->enablePages(false);
  for (int m = 1; m <= 16; ++m) EXPECT_FALSE(page->messageField(m)->isEnabled()) << m;
  // Enabling again shows that the greying can be undone and leaves no message field closed.
  page->tabSet()->enablePages(true);
  for (int m = 1; m <= 16; ++m) EXPECT_TRUE(page->messageField(m)->isEnabled()) << m;
}

}  // namespace
}  // namespace zvk
