#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "fixtures/L3AnswerBuilder.h"
#include "model/messages/IL3ParserClient.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/messages/ZVKL3Parser.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

using fixtures::L3Entry;
using fixtures::l3AnswerPayload;
using fixtures::l3AnswerText;
using fixtures::l3Payload;
using fixtures::l3WritePayload;

// Records what the parser reports to the session owner, in order.
struct RecordingOwner : IL3ParserClient {
  void setConnectResultCode(const QString& code) override { calls << "connectResultCode " + code; }
  void setConnectData(const QString& code, const QString& data) override {
    calls << "connectData " + code + " " + data;
  }
  void setReceivedFailRsp(bool received) override { calls << QStringLiteral("failRsp %1").arg(received); }
  void setInitTollRestResultCode(const std::optional<QString>& code) override {
    calls << "operationResultCode " + code.value_or("none");
  }
  QStringList calls;
};

// Calls a function whenever the node it listens to changes.
struct CallbackListener : ChangeListener {
  std::function<void()> fn;
  void stateChanged(const ChangeEvent&) override { fn(); }
};

QByteArray bytes(const char* hex) { return QByteArray::fromHex(hex); }

L3Entry entry(const char* number, std::vector<fixtures::L3Field> fields = {}) {
  return {QString::fromLatin1(number), std::move(fields)};
}

class ZVKL3ParserTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Every rule that sets the lexer state ran before the next token was read.
    EXPECT_EQ(cap.count("set after the next token was read"), 0);
  }

  bool parse(const QString& text, const ZVKProgGroupPtr& group = nullptr) {
    return ZVKL3Parser::parseAnswer(text, &data, group, &owner);
  }

  ZVKProgGroupPtr addGroup(const QString& name) {
    ZVKProgGroupPtr g = ZVKProgGroup::create(name);
    data.addProgGroup(g);
    return g;
  }

  int errorLines() const { return static_cast<int>(cap.lines().filter(QRegularExpression("^ERROR")).size()); }

  QStringList fieldData(const ZVKProgEntryPtr& e) const {
    QStringList out;
    for (const ZVKDataFieldPtr& f : e->getDataFields()) {
      out << f->getDataFieldNumber() + ":" + f->getFieldLength() + ":" + QString::fromLatin1(f->getData().toHex());
    }
    return out;
  }

  test::LogCapture cap;
  ZVKData data{nullptr};
  RecordingOwner owner;
};

TEST_F(ZVKL3ParserTest, ThreePacketGroupAnswerBuildsThreeItemsEachCompletedOnce) {
  ZVKProgGroupPtr group = addGroup("System Config");
  // 1012 exists already (with a page listening); 1011 and 1013 are created by the parse.
  ZVKProgItemPtr existing = ZVKProgItem::create("1012");
  group->addProgItem(existing);

  // Whenever item 1012 is told it is loaded, note how far the answer has been parsed: the
  // next packet's item must not exist yet.
  QStringList journal;
  CallbackListener page;
  page.fn = [&] { journal << QStringLiteral("1012 loaded, 1013 %1").arg(group->getProgItem("1013") ? "exists" : "absent"); };
  existing->addChangeListener(&page);
  CallbackListener groupWatch;
  groupWatch.fn = [&] { journal << "group " + QString::number(group->getProgLoadedCnt()); };
  group->addChangeListener(&groupWatch);

  const QString text = l3AnswerText({
      l3WritePayload("1011", {entry("0000", {{"01", bytes("0a")}, {"02", bytes("414243")}}),
                              entry("0001", {{"01", bytes("0b")}})}),
      l3WritePayload("1012", {entry("0000", {{"03", bytes("ff00")}})}),
      l3WritePayload("1013", {entry("0000"), entry("0005", {{"8102", bytes("11")}})}),
  });
  ASSERT_TRUE(parse(text, group));

  ZVKProgItemPtr i1011 = group->getProgItem("1011");
  ZVKProgItemPtr i1013 = group->getProgItem("1013");
  ASSERT_TRUE(i1011 && i1013);
  EXPECT_EQ(group->getProgItem("1012"), existing);
  EXPECT_EQ(data.getProgItem("1013"), i1013);  // in the database's item map too

  ASSERT_EQ(i1011->getNumProgEntries(), 2);
  EXPECT_EQ(fieldData(i1011->getProgEntry("0000")), QStringList({"01:01:0a", "02:03:414243"}));
  EXPECT_EQ(fieldData(i1011->getProgEntry("0001")), QStringList({"01:01:0b"}));
  EXPECT_EQ(fieldData(existing->getProgEntry("0000")), QStringList({"03:02:ff00"}));
  ASSERT_EQ(i1013->getNumProgEntries(), 2);
  EXPECT_EQ(i1013->getProgEntry("0000")->getNumDataFields(), 0);  // an empty entry
  EXPECT_EQ(fieldData(i1013->getProgEntry("0005")), QStringList({"8102:01:11"}));

  for (const auto& item : {i1011, existing, i1013}) {
    EXPECT_EQ(item->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED) << item->getProgItemNumber().toStdString();
  }
  // One completion per item, each right after its own packet.
  EXPECT_EQ(group->getProgLoadedCnt(), 3);
  EXPECT_EQ(group->getNewestItem(), i1013);
  EXPECT_GE(journal.count("1012 loaded, 1013 absent"), 1) << journal.join(" | ").toStdString();
  EXPECT_FALSE(journal.join("|").contains("1013 exists")) << journal.join(" | ").toStdString();
  EXPECT_EQ(cap.count("write cmd complete"), 3);
  EXPECT_EQ(cap.count("Pkt complete"), 3);  // the last one "w/end"
  EXPECT_EQ(cap.count("Pkt complete w/end"), 1);
  EXPECT_EQ(errorLines(), 0) << cap.all().toStdString();
  existing->removeChangeListener(&page);
  group->removeChangeListener(&groupWatch);
}

TEST_F(ZVKL3ParserTest, EntryAlreadyHeldKeepsItsData) {
  ZVKProgGroupPtr group = addGroup("System Config");
  ZVKProgItemPtr item = ZVKProgItem::create("1011");
  group->addProgItem(item);
  ZVKProgEntryPtr old = ZVKProgEntry::create("0000");
  ZVKDataFieldPtr f = ZVKDataField::create("01", "01");
  f->addData("77");
  old->addDataField(f);
  item->addProgEntry(old);

  ASSERT_TRUE(parse(l3AnswerText({l3WritePayload("1011", {entry("0000", {{"01", bytes("0a")}}),
                                                          entry("0001", {{"01", bytes("0b")}})})}),
                    group));
  EXPECT_EQ(item->getProgEntry("0000"), old);
  EXPECT_EQ(fieldData(old), QStringList({"01:01:77"}));
  EXPECT_EQ(fieldData(item->getProgEntry("0001")), QStringList({"01:01:0b"}));
}

// An answer that names a program of another group fills that program's one object: no
// second copy appears in the answering group or in the database's map.
TEST_F(ZVKL3ParserTest, AProgramOfAnotherGroupIsFilledInPlace) {
  ZVKProgGroupPtr config = addGroup("System Config");
  ZVKProgGroupPtr timers = addGroup("System Timers");
  ZVKProgItemPtr item = ZVKProgItem::create("1011");
  config->addProgItem(item);
  ASSERT_TRUE(parse(l3AnswerText({l3WritePayload("1011", {entry("0001", {{"01", bytes("0b")}})})}), timers));
  EXPECT_EQ(data.getProgItem("1011"), item);
  EXPECT_EQ(config->getProgItem("1011"), item);
  EXPECT_FALSE(timers->getProgItem("1011"));
  EXPECT_EQ(fieldData(item->getProgEntry("0001")), QStringList({"01:01:0b"}));
}

TEST_F(ZVKL3ParserTest, Zvk40LoadsOnlyTheFirstSixteenEntriesOfProgram1313) {
  const QString text = l3AnswerText({l3WritePayload(
      "1313", {entry("000f", {{"01", bytes("01")}}), entry("0010", {{"01", bytes("02")}}),
               entry("001A", {{"01", bytes("03")}})})});
  struct Case {
    const char* typeCode;
    int entries;
  };
  for (const Case c : {Case{"00", 1}, Case{"10", 3}}) {
    SCOPED_TRACE(c.typeCode);
    ZVKData db(nullptr);
    db.setSystemType(c.typeCode);
    ZVKProgGroupPtr group = ZVKProgGroup::create("Station Config");
    db.addProgGroup(group);
    cap.clear();
    ASSERT_TRUE(ZVKL3Parser::parseAnswer(text, &db, group, &owner));
    EXPECT_EQ(group->getProgItem("1313")->getNumProgEntries(), c.entries);
    EXPECT_EQ(cap.contains("Data from ZVK40 file: entry 0010 not loaded."), c.entries == 1);
  }
  // Other programs of a ZVK-40 keep every entry.
  ZVKData db(nullptr);
  db.setSystemType("00");
  ZVKProgGroupPtr group = ZVKProgGroup::create("Station Config");
  db.addProgGroup(group);
  ASSERT_TRUE(ZVKL3Parser::parseAnswer(
      l3AnswerText({l3WritePayload("1314", {entry("0010", {{"01", bytes("02")}})})}), &db, group, &owner));
  EXPECT_EQ(group->getProgItem("1314")->getNumProgEntries(), 1);
}

TEST_F(ZVKL3ParserTest, WithoutGroupRefillsAnExistingItemAndDropsAMissingOne) {
  ZVKProgGroupPtr group = addGroup("System Config");
  ZVKProgItemPtr item = ZVKProgItem::create("1011");
  group->addProgItem(item);
  item->addProgEntry(ZVKProgEntry::create("0007"));

  ASSERT_TRUE(parse(l3AnswerText({l3WritePayload("1011", {entry("0000", {{"01", bytes("0a")}})})})));
  // Cleared first, then rebuilt, then completed through the item's own group.
  EXPECT_EQ(item->getNumProgEntries(), 1);
  EXPECT_TRUE(item->getProgEntry("0000"));
  EXPECT_EQ(group->getProgLoadedCnt(), 1);
  EXPECT_EQ(item->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);

  cap.clear();
  ASSERT_TRUE(parse(l3AnswerText({l3WritePayload("1099", {entry("0000", {{"01", bytes("0a")}}), entry("0001")})})));
  EXPECT_TRUE(cap.contains("Item not found for Prog 1099"));
  EXPECT_EQ(cap.count("must have an item to add to"), 2);
  EXPECT_TRUE(cap.contains("must have an item to complete the Load."));
  EXPECT_FALSE(data.getProgItem("1099"));
}

TEST_F(ZVKL3ParserTest, ItemWithUnsentChangesStaysChanged) {
  ZVKProgGroupPtr group = addGroup("System Config");
  ZVKProgItemPtr item = ZVKProgItem::create("1011");
  group->addProgItem(item);
  item->setDataState(ZVKDataState::DATA_CHANGED);
  ASSERT_TRUE(parse(l3AnswerText({l3WritePayload("1011", {entry("0000", {{"01", bytes("0a")}})})}), group));
  EXPECT_EQ(item->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_TRUE(cap.contains("Item has changes prior to retrieve: 1011"));
}

// Entry numbers whose second byte is FF, after another entry: in a write's answer (every
// entry echoed without diagnostics, so the number runs into the FF FF that ends its fields)
// and in program data with empty and filled entries. Programs of 256 entries and more hold
// such numbers (00FF, 01FF, ...).
class ZVKL3EntryNumbersEndingInFF : public ZVKL3ParserTest, public ::testing::WithParamInterface<QStringList> {};

TEST_P(ZVKL3EntryNumbersEndingInFF, EveryEntryIsReadWithItsNumber) {
  const QStringList& numbers = GetParam();
  std::vector<fixtures::L3DiagEntry> echoed;
  std::vector<L3Entry> empty;
  std::vector<L3Entry> filled;
  for (const QString& n : numbers) {
    echoed.push_back({n, {}});
    empty.push_back({n, {}});
    filled.push_back({n, {{"01", bytes("ff")}}});
  }
  ASSERT_TRUE(parse(l3AnswerText({l3AnswerPayload("1904", 0xff, echoed)})));
  EXPECT_EQ(cap.count("empty answer entry"), numbers.size());
  EXPECT_EQ(cap.count("answer cmd complete"), 1);
  EXPECT_EQ(errorLines(), 0) << cap.all().toStdString();

  for (const auto& [prog, entries] : {std::pair{QStringLiteral("3601"), empty}, std::pair{QStringLiteral("3401"), filled}}) {
    cap.clear();
    ZVKProgGroupPtr group = addGroup("Access Codes " + prog);
    ASSERT_TRUE(parse(l3AnswerText({l3WritePayload(prog, entries)}), group));
    ZVKProgItemPtr item = group->getProgItem(prog);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getNumProgEntries(), numbers.size());
    for (const QString& n : numbers) {
      ZVKProgEntryPtr e = item->getProgEntry(n);
      ASSERT_TRUE(e) << n.toStdString();
      EXPECT_EQ(e->getNumDataFields(), entries.front().fields.size()) << n.toStdString();
    }
    EXPECT_EQ(errorLines(), 0) << cap.all().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ZVKL3EntryNumbersEndingInFF,
                         ::testing::Values(QStringList{"00fe", "00ff", "0100"},  // FF then the next entry
                                           QStringList{"0000", "00ff"},          // FF then the end of the list
                                           QStringList{"01ff", "02ff", "03ff"},  // several in a row
                                           QStringList{"0001", "ff00", "00ff", "ff01"}));  // FF as first byte too

// Session-level answers: what the session owner and the database are told.
struct SessionCase {
  const char* name;
  QByteArray payload;
  QStringList ownerCalls;
  const char* sessionId;  // nullptr: left unset
  const char* errorLine;  // nullptr: none
};

class ZVKL3SessionAnswers : public ZVKL3ParserTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(ZVKL3SessionAnswers, ReportsToOwner) {
  const SessionCase& c = GetParam();
  ASSERT_TRUE(parse(l3AnswerText({c.payload})));
  EXPECT_EQ(owner.calls, c.ownerCalls);
  if (c.sessionId != nullptr) {
    EXPECT_EQ(data.getSessionId(), c.sessionId);
  } else {
    EXPECT_TRUE(data.getSessionId().isEmpty());
  }
  if (c.errorLine != nullptr) {
    EXPECT_TRUE(cap.contains(c.errorLine));
  } else {
    EXPECT_EQ(errorLines(), 0) << cap.all().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZVKL3SessionAnswers,
    ::testing::Values(
        // Login accepted: the bytes after the result code are the login answer.
        SessionCase{"LoginAccepted", l3Payload('C', "05 0000 0F 0510031243"),
                    {"connectData 0f 0510031243"}, "05", nullptr},
        // Letters in the connect data are plain bytes.
        SessionCase{"LoginDataWithLetters", l3Payload('C', "07 0000 0F 575846"), {"connectData 0f 575846"}, "07",
                    nullptr},
        SessionCase{"ConnectStatusOnly", l3Payload('C', "05 0000 02"), {"connectResultCode 02"}, "05", nullptr},
        SessionCase{"FailAnswer", l3Payload('F', "05 1011 FF"), {"connectResultCode ff", "failRsp 1"}, nullptr,
                    "parsed a Fail msg"},
        SessionCase{"ExecuteAnswer", l3Payload('X', "05 0003 F0"), {"operationResultCode f0"}, nullptr,
                    "parsed a execute msg"},
        // A read request from the system changes nothing.
        SessionCase{"ReadRequest", l3Payload('R', "05 1011 0000"), {}, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZVKL3ParserTest, WriteAnswerLogsOnlyCodesOtherThanFF) {
  ASSERT_TRUE(parse(l3AnswerText({l3AnswerPayload("1011", 0xff, {{"0000", {{"01", 0xff}, {"02", 0xFF}}}})})));
  EXPECT_EQ(errorLines(), 0) << cap.all().toStdString();
  EXPECT_TRUE(cap.contains("answer cmd complete"));

  cap.clear();
  ASSERT_TRUE(parse(l3AnswerText({l3AnswerPayload(
      "1011", 0x02, {{"0000", {{"01", 0xff}, {"03", 0x02}}}, {"0001", {}}, {"0002", {{"8102", 0x05}}}})})));
  EXPECT_TRUE(cap.contains("Item: 1011 ResultCode: 02"));
  EXPECT_TRUE(cap.contains("Item: 1011 Entry: 0000 Field: 03 ResultCode: 02"));
  EXPECT_TRUE(cap.contains("Item: 1011 Entry: 0002 Field: 8102 ResultCode: 05"));
  EXPECT_TRUE(cap.contains("empty answer entry"));
  EXPECT_EQ(errorLines(), 3) << cap.all().toStdString();
}

TEST_F(ZVKL3ParserTest, HexTextOfTheAnswer) {
  const QString fail = l3AnswerText({l3Payload('F', "05 1011 FF")});
  // Upper-case digits are read too, and a last odd digit is ignored.
  EXPECT_TRUE(parse(fail.toUpper()));
  EXPECT_TRUE(parse(fail + "f"));
  EXPECT_EQ(owner.calls.count("failRsp 1"), 2);

  QString bad = fail;
  bad[9] = 'z';
  EXPECT_FALSE(parse(bad));
  EXPECT_TRUE(cap.contains("Parser exception: "));

  cap.clear();
  EXPECT_FALSE(ZVKL3Parser::parseAnswer(QString(), &data, nullptr, &owner));
  EXPECT_FALSE(ZVKL3Parser::parseAnswer(fail, nullptr, nullptr, &owner));
  EXPECT_EQ(cap.count("Invalid parameters to setupParser"), 2);
}

TEST_F(ZVKL3ParserTest, GarbageMessageRecovery) {
  ZVKProgGroupPtr group = addGroup("System Config");
  const QByteArray good = l3WritePayload("1011", {entry("0000", {{"01", bytes("0a")}})});
  // A message of one byte and no command letter: "msg: error BYTE" takes it, and the next
  // packet is still built.
  EXPECT_TRUE(parse(l3AnswerText({QByteArray::fromHex("05"), good}), group));
  EXPECT_EQ(cap.count("Syntax Error"), 1);
  EXPECT_EQ(cap.count("Syntax error in L3Parser"), 1);
  ASSERT_TRUE(group->getProgItem("1011"));
  EXPECT_EQ(group->getProgItem("1011")->getNumProgEntries(), 1);

  // More garbage than the recovery rule takes ends the parse: false, and nothing after it
  // is built.
  cap.clear();
  ZVKProgGroupPtr other = addGroup("System Options");
  EXPECT_FALSE(parse(l3AnswerText({QByteArray::fromHex("051011"), good}), other));
  EXPECT_EQ(cap.count("Syntax Error"), 1);
  EXPECT_FALSE(other->getProgItem("1011"));
}

TEST_F(ZVKL3ParserTest, MisnumberedPackets) {
  ZVKProgGroupPtr group = addGroup("System Config");
  const QByteArray w1 = l3WritePayload("1011", {entry("0000", {{"01", bytes("0a")}})});
  const QByteArray w2 = l3WritePayload("1012", {entry("0000", {{"01", bytes("0b")}})});
  // Index 0 then 2: the skip is logged and the second packet is read on.
  QString skipped = l3AnswerText({w1}).chopped(4) + l3AnswerText({w2}, 2);
  EXPECT_TRUE(parse(skipped, group));
  EXPECT_TRUE(cap.contains("Finished buffering this packet but next Index missing: 0 expecting 1"));
  EXPECT_TRUE(group->getProgItem("1012"));

  // Index 5 then 3: the first packet is unreadable.
  cap.clear();
  QString lower = l3AnswerText({w1}, 5).chopped(4) + l3AnswerText({w2}, 3);
  parse(lower, group);
  EXPECT_TRUE(cap.contains("Pkt error"));
}

TEST_F(ZVKL3ParserTest, TruncatedAnswersNeverBuildAPartialEntry) {
  ZVKProgGroupPtr group = addGroup("System Config");
  const QString full = l3AnswerText({
      l3WritePayload("1011", {entry("0000", {{"01", bytes("0a")}})}),
      l3WritePayload("1012", {entry("0000", {{"01", bytes("0b0c0d")}}), entry("0001", {{"01", bytes("0e")}})}),
  });
  // Cut the stream at every length: no crash, no hang; program 1011 is complete as soon as
  // its packet and the next index have arrived, and 1012 takes nothing from a cut packet.
  const qsizetype firstPacket = l3AnswerText({l3WritePayload("1011", {entry("0000", {{"01", bytes("0a")}})})}).size();
  for (qsizetype n = 0; n <= full.size(); n += 2) {
    SCOPED_TRACE(n);
    ZVKData db(nullptr);
    ZVKProgGroupPtr g = ZVKProgGroup::create("System Config");
    db.addProgGroup(g);
    const bool ok = ZVKL3Parser::parseAnswer(full.left(n), &db, g, &owner);
    if (n == full.size()) EXPECT_TRUE(ok);
    if (n >= firstPacket) {
      ASSERT_TRUE(g->getProgItem("1011"));
      EXPECT_EQ(g->getProgItem("1011")->getNumProgEntries(), 1);
    }
    if (ZVKProgItemPtr i = g->getProgItem("1012"); i && n < full.size()) {
      EXPECT_EQ(i->getNumProgEntries(), 0) << "entry built from a cut packet";
    }
  }
}

TEST_F(ZVKL3ParserTest, CorruptLengthsAllocateNoMoreThanTheAnswerHolds) {
  // A packet declaring 0xFFFF payload bytes and a field declaring a two-byte length of
  // 0xFFFF, in an answer of a few bytes.
  parse("0000ffff57051011");
  EXPECT_TRUE(cap.contains("Found EOF before all the chars in packet accounted for"));
  cap.clear();
  const QString text = "0000000a" "57051011" "0000" "01" "ffff" "41" "0001";
  EXPECT_FALSE(parse(text));
  EXPECT_TRUE(cap.contains("Found EOF before all the chars in field accounted for"));
}

TEST_F(ZVKL3ParserTest, SecretFieldsNeverReachTheLog) {
  ZVKProgGroupPtr group = addGroup("System Config");
  // Program 1031 (system passwords) and 2102 field 05 (station PIN), with field 01 of 2102
  // not secret.
  const QString text = l3AnswerText({
      l3WritePayload("1031", {entry("0000", {{"01", QByteArray("s3cr3t")}})}),
      l3WritePayload("2102", {entry("0000", {{"01", QByteArray("PLAIN")}, {"05", QByteArray("1234")}})}),
  });
  ASSERT_TRUE(parse(text, group));
  const QString log = cap.all();
  EXPECT_FALSE(log.contains(QString::fromLatin1(QByteArray("s3cr3t").toHex())));
  EXPECT_FALSE(log.contains(QString::fromLatin1(QByteArray("1234").toHex())));
  EXPECT_TRUE(log.contains(QString::fromLatin1(QByteArray("PLAIN").toHex())));
  EXPECT_TRUE(cap.contains("building new datafield: dfNum 05 dfLen 04 dfContent ********"));
  // The data itself is stored as sent.
  EXPECT_EQ(group->getProgItem("1031")->getProgEntry("0000")->getDataField("01")->getData(), "s3cr3t");
  EXPECT_EQ(ZVKL3Parser::loggableAnswer(text).size(), text.size());
}

// The lexer state a rule sets must be in place before the next token is lexed. Each answer
// here exercises every state-setting rule (entry numbers, one- and two-byte field numbers
// and lengths, content, diagnostics); the parser counts state changes made after a
// lookahead token had been read.
TEST_F(ZVKL3ParserTest, EveryStateSettingRuleIsReducedBeforeTheNextToken) {
  const std::vector<QString> answers{
      // FF FF is an entry number only as the first entry of a list.
      l3AnswerText({l3WritePayload("1011", {entry("ffff", {{"01", bytes("0a")}, {"8203", bytes("ff")}}),
                                            entry("0001"), entry("0002", {{"7f", QByteArray(127, 'x')}})})}),
      l3AnswerText({l3AnswerPayload("1011", 0x02, {{"0000", {{"01", 0x02}, {"8102", 0xff}}}, {"0001", {}}})}),
      l3AnswerText({l3Payload('R', "05 1011 0000"), l3Payload('C', "05 0000 0F 01")}),
  };
  for (const QString& a : answers) {
    ZVKL3Parser parser;
    parser.setData(&data);
    parser.setSessionOwner(&owner);
    parser.setInput(QByteArray::fromHex(a.toLatin1()));
    EXPECT_TRUE(parser.parse()) << a.toStdString();
    EXPECT_EQ(parser.lateStateChanges(), 0) << a.toStdString();
  }
  EXPECT_TRUE(cap.contains("Change parser state to: 4"));
  EXPECT_TRUE(cap.contains("Change parser state to: 5"));
  EXPECT_TRUE(cap.contains("Change parser state to: 6"));
  EXPECT_TRUE(cap.contains("Change parser state to: 2"));
}

}  // namespace
}  // namespace zvk
