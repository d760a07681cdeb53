// The updater's texts: which messages a parse run reports, its result, and where it stops.
#include <gtest/gtest.h>

#include <QStringList>

#include "model/maintenance/ZVKUpdateMsgParser.h"
#include "support/ScriptedLink.h"

using zvk::IUpdateMsgClient;
using zvk::ZVKUpdateMsgLexer;
using zvk::ZVKUpdateMsgParser;
using zvk::test::ScriptedLink;

namespace {

// Keeps one short text per callback, in call order, so a test compares a whole run with a single
// list. The bool arguments are dropped, so the tests show that a message was reported but not with
// which value.
class RecordingClient : public IUpdateMsgClient {
 public:
  void setCheckCount(int count) override { reports << QStringLiteral("check %1").arg(count); }
  void setUpdateComplete(bool) override { reports << QStringLiteral("complete"); }
  void setUpdateFail(bool) override { reports << QStringLiteral("fail"); }
  void setZVKUpdateMode(bool) override { reports << QStringLiteral("updater"); }
  void setZVKUpdate2Mode(bool) override { reports << QStringLiteral("update2"); }
  QStringList reports;
};

struct ParseCase {
  const char* name;
  QByteArray input;
  QStringList reports;
  int result;
  qsizetype leftUnread;  // characters the run must not have scanned
};

class ZVKUpdateMsgParserTest : public testing::TestWithParam<ParseCase> {};

// Feeds the whole input before the run starts, then checks result, reports and leftover together.
// The leftover shows where scanning stopped: "ZVK Updater Ready\r\n" leaves 2 characters because
// the run ends with the prompt.
TEST_P(ZVKUpdateMsgParserTest, OneRunReportsTheRecognisedMessages) {
  const ParseCase& c = GetParam();
  ScriptedLink link;
  link.feed(c.input);
  RecordingClient client;
  ZVKUpdateMsgParser parser;
  ASSERT_TRUE(parser.create(&client));
  parser.setLexerInStream(&link);
  // With no silence allowed, a run ends as soon as the fed characters are used up instead of
  // waiting for more.
  parser.getLexer()->setSilenceMs(0);
  EXPECT_EQ(parser.yyparse(), c.result);
  EXPECT_EQ(client.reports, c.reports);
  EXPECT_EQ(link.available(), c.leftUnread);
}

// A complete prompt ends the run with 0, while check and fail messages let it go on to the end of
// input. A prompt broken by another message gives 1: "ZVK Ready Check42 " stops behind Ready with
// 9 characters left, and "ZVK Check05 Updater" leaves 7, since the blank belongs to the check
// message.
INSTANTIATE_TEST_SUITE_P(
    Texts, ZVKUpdateMsgParserTest,
    testing::Values(
        ParseCase{"first_prompt_stops_before_crlf", "ZVK Updater Ready\r\n", {"updater"}, 0, 2},
        ParseCase{"second_prompt_without_blanks", "ZVKUpdate2Ready", {"update2"}, 0, 0},
        ParseCase{"prompt_after_noise", "boot 1.2\r\nZVK  Updater\nReady tail", {"updater"}, 0, 5},
        ParseCase{"check_point", "Check42 ", {"check 42"}, 0, 0},
        ParseCase{"check_needs_a_blank", "Check42\n", {}, 0, 0},
        ParseCase{"completion", "Check99 ", {"complete"}, 0, 0},
        ParseCase{"leading_zero_is_a_check", "Check099 ", {"check 99"}, 0, 0},
        ParseCase{"longer_digits_are_a_check", "Check990 ", {"check 990"}, 0, 0},
        ParseCase{"too_high_still_reported", "Check100 ", {"check 100"}, 0, 0},
        ParseCase{"too_long_gives_zero", "Check99999999999 ", {"check 0"}, 0, 0},
        ParseCase{"several_in_one_run", "Check01 Check50 Failed", {"check 1", "check 50", "fail"}, 0, 0},
        ParseCase{"fail_needs_the_whole_word", "Fail ", {}, 0, 0},
        ParseCase{"lower_case_is_noise", "zvk updater ready check42 ", {}, 0, 0},
        ParseCase{"zvk_then_ready_is_an_error", "ZVK Ready Check42 ", {}, 1, 9},
        ParseCase{"check_inside_a_prompt_is_an_error", "ZVK Check05 Updater", {}, 1, 7},
        ParseCase{"prompt_cut_short", "ZVK Upd", {}, 1, 0}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Parser, link and client are shared by both runs. The first run uses up "Chec" without a report,
// so the second sees "k13 " as noise and reports Check14 alone.
TEST(ZVKUpdateMsgParserRunsTest, ATextCutBySilenceIsSkippedByTheNextRun) {
  ScriptedLink link;
  RecordingClient client;
  ZVKUpdateMsgParser parser;
  ASSERT_TRUE(parser.create(&client));
  parser.setLexerInStream(&link);
  parser.getLexer()->setSilenceMs(0);
  link.feed("Check12 Chec");
  EXPECT_EQ(parser.yyparse(), 0);
  link.feed("k13 Check14 ");
  EXPECT_EQ(parser.yyparse(), 0);
  EXPECT_EQ(client.reports, (QStringList{"check 12", "check 14"}));
}

// The parser is created but never given a stream; that counts as a normal end, result 0, not as an
// error.
TEST(ZVKUpdateMsgParserRunsTest, NoInputStreamEndsTheRunAtOnce) {
  RecordingClient client;
  ZVKUpdateMsgParser parser;
  ASSERT_TRUE(parser.create(&client));
  EXPECT_EQ(parser.yyparse(), 0);
  EXPECT_TRUE(client.reports.isEmpty());
}

}  // namespace
