// Write requests: program data of items, entries and fields; the single-program write; the
// group writes by program number and by entry index; program 1104's masked form; and the
// write traces, which never show a secret field's bytes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "support/RequestTestData.h"
#include "model/tree/ZVK1104Mask.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/link/ZVKL2Msg.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/messages/ZVKSendData.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

// Spaces only group the digits for reading and are taken out before decoding.
QByteArray hx(const char* text) {
  QString digits = QString::fromLatin1(text);
  digits.remove(u' ');
  return QByteArray::fromHex(digits.toLatin1());
}

// Sets the 1104 mask for one test and puts the old value back.
class MaskScope {
 public:
  // The mask is global state. The old value is saved in the initializer list, before the body sets
  // the new one, and the destructor restores it even when an ASSERT leaves the test early.
  explicit MaskScope(quint32 mask) : m_old(ZVK1104Mask::value()) { ZVK1104Mask::set(mask); }
  ~MaskScope() { ZVK1104Mask::set(m_old); }

 private:
  quint32 m_old;
};

struct FieldDesc {
  const char* number;
  const char* hex;  // "" for a field without bytes
};
struct EntryDesc {
  const char* number;
  std::initializer_list<FieldDesc> fields;
  // Entries count as changed unless a test says otherwise; the writes by entry index depend on
  // this state as well as on the item's.
  int state = ZVKDataState::DATA_CHANGED;
};

class WriteRequestTest : public ::testing::Test {
 protected:
  // An item of the group with the given entries, in the given state.
  ZVKProgItemPtr item(const ZVKProgGroupPtr& group, const char* prog, std::initializer_list<EntryDesc> entries,
                      int state = ZVKDataState::DATA_CHANGED) {
    ZVKProgItemPtr item = ZVKProgItem::create(QString::fromLatin1(prog));
    for (const EntryDesc& e : entries) {
      ZVKProgEntryPtr entry = ZVKProgEntry::create(QString::fromLatin1(e.number));
      for (const FieldDesc& f : e.fields) {
        ZVKDataFieldPtr field = ZVKDataField::create(QString::fromLatin1(f.number), "01");
        field->addData(QString::fromLatin1(f.hex));
        entry->addDataField(field);
      }
      entry->setDataState(e.state);
      item->addProgEntry(entry);
    }
    // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(group->addProgItem(item));
    // Set last, after the entries and the group are in place, so that the state the test asked for
    // is the one the builders meet.
    item->setDataState(state);
    return item;
  }

  static int stateOf(const ZVKProgItemPtr& item) { return item->getDataState().getDataState(); }

  test::RequestTestData data;
  ZVKL3Msg builder;
};

// ---- Program data -------------------------------------------------------------------------

TEST_F(WriteRequestTest, SingleProgramWriteRequest) {
  data.sessionId = "3a";
  const ZVKProgItemPtr i = item(data.group("System Config"), "1011", {{"0000", {{"01", "4142"}}}});
  // The expected request is a two-byte index 0000, the length 000C, twelve bytes of program
  // request and a closing FFFF. Those twelve are 57, the session 3A, program 1011, entry 0000,
  // field 01 with length 02 and data 41 42, and the entry's own FFFF.
  const std::optional<MaskedHex> request = ZVKL3Msg::buildWriteProgMsg("3a", i, "FFFF");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->toBytes().bytes, hx("00 00 00 0C 57 3A 10 11 00 00 01 02 41 42 FF FF FF FF"));
  // buildWriteMsg gives the twelve inner bytes alone, without index, length or closing FFFF.
  // Selecting entry 0000 by number gives the same bytes as FFFF would, as the program has no other
  // entry.
  EXPECT_EQ(ZVKL3Msg::buildWriteMsg("3a", i, "0000")->hex(), "573a1011000001024142FFFF");
  EXPECT_EQ(stateOf(i), ZVKDataState::DATA_CHANGED);  // the send path marks it once queued

  // The message object frames the same request and traces it byte by byte.
  test::LogCapture cap;
  ZVKMsg msg(&data);
  ASSERT_TRUE(msg.buildWriteMsg(i));
  EXPECT_EQ(*msg.getL2MsgBytes(), ZVKL2Msg::buildL2Msg(request->toBytes().bytes));
  // The 0x10 of program number 1011 goes out doubled in the frame, which is why the trace shows
  // 10|10|11.
  EXPECT_TRUE(cap.contains("BuildWriteMsg: 10|02|00|00|00|13|00|00|00|0c|57|3a|10|10|11|"));
}

TEST_F(WriteRequestTest, ProgramsThatGiveNoPayload) {
  const ZVKProgGroupPtr g = data.group("System Config");
  // Each row gives a program that yields no request, the state it must be left in, and a log text
  // to look for. A null log text means that the log is not checked.
  struct Case {
    const char* name;
    ZVKProgItemPtr item;
    const char* selector;
    int stateAfter;
    const char* log;
  };
  // Must be set before the loop builds the requests, or program 1108 would be written like any
  // other.
  data.progsNotSupported = {"1108"};
  // The first item starts unchanged and stays so. The other four start as changed and must end as
  // unchanged even though nothing was built. One field without bytes is enough to drop the whole
  // program: in 1022, field 01 holds data and still does not go out.
  const Case cases[] = {
      {"nothing unsent", item(g, "1011", {{"0000", {{"01", "41"}}}}, ZVKDataState::DATA_UNCHANGED), "FFFF",
       ZVKDataState::DATA_UNCHANGED, nullptr},
      {"field without bytes", item(g, "1022", {{"0000", {{"01", "41"}, {"02", ""}}}}), "FFFF",
       ZVKDataState::DATA_UNCHANGED, "Error:  DataField missing data"},
      {"no entries", item(g, "1023", {}), "FFFF", ZVKDataState::DATA_UNCHANGED,
       "sendData:  Item: 1023 No entries to save"},
      {"missing entry", item(g, "1101", {{"0000", {{"01", "41"}}}}), "0005", ZVKDataState::DATA_UNCHANGED,
       "Error:  ProgEntry missing data for entry number 0005"},
      {"not supported", item(g, "1108", {{"0000", {{"01", "41"}}}}), "FFFF", ZVKDataState::DATA_UNCHANGED,
       "Error:  ProgItem 1108 not supported by System Software"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture cap;
    EXPECT_FALSE(ZVKL3Msg::buildWriteMsg("3a", c.item, QString::fromLatin1(c.selector)));
    EXPECT_EQ(stateOf(c.item), c.stateAfter);
    if (c.log) EXPECT_TRUE(cap.contains(QString::fromLatin1(c.log))) << cap.all().toStdString();
  }
  EXPECT_FALSE(ZVKL3Msg::buildWriteMsg("3a", nullptr, "FFFF"));
}

TEST_F(WriteRequestTest, EntryWithoutFieldsAndEntrySelection) {
  const ZVKProgItemPtr i =
      item(data.group("System Config"), "1101", {{"0000", {{"01", "0a"}, {"0A", "ff"}}}, {"0001", {}}});
  // An entry without fields is still written, as its number and the end mark: 0001 FFFF. A field
  // is number, one-byte length and data, so 0A01ff is field 0A with the one byte ff; the field
  // number keeps the case it was created with.
  EXPECT_EQ(ZVKSendData::progItem(*i)->hex(), "1101" "0000" "01010a" "0A01ff" "FFFF" "0001" "FFFF");
  EXPECT_EQ(ZVKSendData::progItem(*i, "0001")->hex(), "1101" "0001" "FFFF");
  // FFFF selects every entry, in either case of the letters.
  EXPECT_EQ(ZVKSendData::progItem(*i, "ffff")->hex(), ZVKSendData::progItem(*i)->hex());
}

TEST_F(WriteRequestTest, FieldOfMoreThan255BytesIsNotWritten) {
  // The length of a field is written in one byte, so 255 is the largest that fits and 256 is the
  // first to be refused.
  const QByteArray big(256, 'x');
  const ZVKProgItemPtr i = item(data.group("System Config"), "1101", {{"0000", {{"01", ""}}}});
  i->getProgEntry("0000")->getDataField("01")->addAsciiData(QString::fromLatin1(big));
  EXPECT_FALSE(ZVKSendData::progItem(*i));
  i->getProgEntry("0000")->getDataField("01")->clearData();
  i->getProgEntry("0000")->getDataField("01")->addAsciiData(QString(255, u'x'));
  // Two bytes each for the program number, the entry number, the field's number with its length,
  // and the end mark, around 255 bytes of data: 263 in all.
  EXPECT_EQ(ZVKSendData::progItem(*i)->byteCount(), 2 + 2 + 2 + 255 + 2);
}

TEST(WriteRequestUnsupportedFields, FieldsTheSoftwareLacksAreLeftOut) {
  // Uses a real ZVKData with its own software support table instead of the fixture's test data, so
  // the list of missing fields comes from the version number.
  ZVKData db(nullptr);
  const ZVKProgGroupPtr g = ZVKProgGroup::create("System Config");
  ASSERT_TRUE(db.addProgGroup(g));
  db.getSoftwareSupport().setSystemVersion("032121");  // 3.21.21: lacks 1104-07, -08 and -09
  db.getSoftwareSupport().createProgsNotSupported("032121");
  ASSERT_TRUE(db.getSoftwareSupport().isModProgNotSupported("1104"));

  // A zero mask keeps the address readable in the expected text: this version sends the masked
  // form, and XOR with zero changes nothing.
  MaskScope mask(0);
  const ZVKProgItemPtr i = ZVKProgItem::create("1104");
  const ZVKProgEntryPtr e = ZVKProgEntry::create("0000");
  // Field 07 holds bytes and field 08 holds none, and neither may reach the request. The support
  // check has to come before the check for missing bytes; otherwise the empty field 08 would drop
  // the whole program, as it does for 1022 in ProgramsThatGiveNoPayload.
  for (const auto& [number, hex] : {std::pair{"01", "c0a801fa"}, {"07", "0102"}, {"08", ""}, {"0a", "05"}}) {
    ZVKDataFieldPtr f = ZVKDataField::create(number, "01");
    f->addData(QString::fromLatin1(hex));
    e->addDataField(f);
  }
  i->addProgEntry(e);
  ASSERT_TRUE(g->addProgItem(i));
  i->setDataState(ZVKDataState::DATA_CHANGED);

  test::LogCapture cap;
  // Field 08 holds no bytes, but the software lacks it: the rest of the entry still goes.
  EXPECT_EQ(ZVKL3Msg::buildWriteMsg("01", i, "FFFF")->hex().toStdString(),
            "5701" "1104" "0000" "000400000000" "0104c0a801fa" "0a0105" "FFFF");
  EXPECT_TRUE(cap.contains("Error:  ProgItem 1104-07 not supported by System Software"));
  EXPECT_TRUE(cap.contains("Error:  ProgItem 1104-08 not supported by System Software"));
}

// ---- Program 1104's masked form ----------------------------------------------------------

TEST_F(WriteRequestTest, MaskedFormOf1104OnBothSidesOf20200) {
  // In the masked form a field 00 carrying the mask comes first, and field 01 is XORed with it
  // byte by byte: c0^11=d1, a8^22=8a, 01^33=32, fa^44=be. Field 07 goes out as it is, and an entry
  // without fields gets no field 00.
  MaskScope mask(0x11223344);
  const ZVKProgItemPtr i = item(data.group("System Config"), "1104",
                                {{"0000", {{"01", "c0a801fa"}, {"07", "0102"}}}, {"0001", {}}});
  struct Case { int version; const char* hex; };
  // Version 020200 itself still sends the plain form; 020201 is the first value above the limit.
  const Case cases[] = {
      {0x020200, "1104" "0000" "0104c0a801fa" "07020102" "FFFF" "0001FFFF"},
      {0x020201, "1104" "0000" "000411223344" "0104d18a32be" "07020102" "FFFF" "0001FFFF"},
      {0x34312, "1104" "0000" "000411223344" "0104d18a32be" "07020102" "FFFF" "0001FFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The version is read when the data is built, so one item can serve all rows.
    data.version = c.version;
    test::LogCapture cap;
    EXPECT_EQ(ZVKSendData::progItem(*i)->hex(), QString::fromLatin1(c.hex));
    EXPECT_EQ(cap.contains("goes in the masked form"), c.version > 0x020200);
  }
  // Other programs never go masked.
  data.version = 0x34312;
  // Same field number and same data as in 1104, so the program number alone makes the difference.
  const ZVKProgItemPtr other = item(data.group("System Config"), "1105", {{"0000", {{"01", "c0a801fa"}}}});
  EXPECT_EQ(ZVKSendData::progItem(*other)->hex(), "1105" "0000" "0104c0a801fa" "FFFF");
}

TEST_F(WriteRequestTest, UnsetMaskStillSendsTheMarkerAndSaysSo) {
  MaskScope mask(0);
  data.version = 0x34312;
  const ZVKProgItemPtr i = item(data.group("System Config"), "1104", {{"0000", {{"01", "c0a801fa"}}}});
  test::LogCapture cap;
  // XOR with zero leaves the address unchanged, but field 00 is still sent, here with four zero
  // bytes.
  EXPECT_EQ(ZVKSendData::progItem(*i)->hex(), "1104" "0000" "000400000000" "0104c0a801fa" "FFFF");
  EXPECT_TRUE(cap.contains("(not set: 00000000)"));
}

TEST(ZVK1104MaskSetting, EightHexadecimalDigits) {
  struct Case { const char* text; std::optional<quint32> value; };
  // Blanks around the text are allowed, but what remains must be exactly eight digits. "+1234567"
  // has eight characters and fails because a sign is not a digit.
  const Case cases[] = {{"00000000", 0u}, {"5AC3963c", 0x5ac3963cu}, {" 0000000a ", 0xau},
                        {"1234567", std::nullopt}, {"123456789", std::nullopt}, {"1234567g", std::nullopt},
                        {"", std::nullopt}, {"+1234567", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ZVK1104Mask::parse(QString::fromLatin1(c.text)), c.value) << c.text;

  // A recognisable value, so that the refused setting below can be seen to leave it alone. It also
  // undoes the accepted setting at the end of the test.
  MaskScope keep(0x01020304);
  test::LogCapture cap;
  EXPECT_FALSE(ZVK1104Mask::setFromSetting("zz00zz00"));
  EXPECT_EQ(ZVK1104Mask::value(), 0x01020304u);
  EXPECT_TRUE(cap.contains("ZVK1104Mask must be eight hexadecimal digits"));
  // The refused text must not be repeated in the log.
  EXPECT_FALSE(cap.all().contains("zz00zz00"));
  EXPECT_TRUE(ZVK1104Mask::setFromSetting("A0B0C0D0"));
  // The bytes come most significant first, in the order in which the digits are written.
  EXPECT_EQ(ZVK1104Mask::bytes(), hx("a0 b0 c0 d0"));
  EXPECT_EQ(ZVK1104Mask::hex(), "a0b0c0d0");
}

// ---- Group writes -------------------------------------------------------------------------

TEST_F(WriteRequestTest, GroupByProgramNumberWritesEachChangedProgramInCatalogueOrder) {
  const ZVKProgGroupPtr g = data.group("System Config");
  // Added before 1011 on purpose: the request must follow the catalogue and not the order of
  // adding.
  const ZVKProgItemPtr p1022 = item(g, "1022", {{"0000", {{"01", "02"}}}});
  const ZVKProgItemPtr p1011 = item(g, "1011", {{"0000", {{"01", "41"}}}});
  const ZVKProgItemPtr p1023 = item(g, "1023", {{"0000", {{"01", "05"}}}}, ZVKDataState::DATA_UNCHANGED);
  const std::optional<GroupWrite> r = ZVKL3Msg::buildWriteGroupMsg("3a", g, QString());
  ASSERT_TRUE(r);
  // Each part has a running index and its own length: 0000, then 000b for eleven bytes, which are
  // 57 3a and nine bytes of program data. One FFFF closes the whole group after the last part.
  // Program 1023 is unchanged and takes no index.
  EXPECT_EQ(r->request.hex(), "0000" "000b" "573a" "10110000010141FFFF" "0001" "000b" "573a" "10220000010102FFFF" "FFFF");
  EXPECT_EQ(r->progItems.keys(), (QList<QString>{"1011", "1022"}));
  // Building leaves the written programs marked as changed, as in the single-program write.
  EXPECT_EQ(stateOf(p1011), ZVKDataState::DATA_CHANGED);
  EXPECT_EQ(stateOf(p1023), ZVKDataState::DATA_UNCHANGED);
}

TEST_F(WriteRequestTest, GroupByProgramNumberLeavesOutDateTimeAndRingProgramsUnlessAsked) {
  const ZVKProgGroupPtr g = data.group("System Config");
  const ZVKProgItemPtr p1021 = item(g, "1021", {{"0000", {{"01", "01"}}}});
  const ZVKProgItemPtr p1112 = item(g, "1112", {{"0000", {{"01", "02"}}}});
  const ZVKProgItemPtr p1113 = item(g, "1113", {{"0000", {{"01", "03"}}}});
  {
    // Selector 03 lets 1112 and 1113 through but not 1021, which is marked unchanged although it
    // was not sent. The empty session id is written as ff, hence 57ff.
    const std::optional<GroupWrite> r = ZVKL3Msg::buildWriteGroupMsg(QString(), g, "03");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->progItems.keys(), (QList<QString>{"1112", "1113"}));
    EXPECT_TRUE(r->request.hex().startsWith("0000000b57ff1112"));
    EXPECT_EQ(stateOf(p1021), ZVKDataState::DATA_UNCHANGED);
  }
  // The call above cleared this mark, so it is set again; otherwise 1021 would be skipped merely
  // for being unchanged.
  p1021->setDataState(ZVKDataState::DATA_CHANGED);
  EXPECT_FALSE(ZVKL3Msg::buildWriteGroupMsg(QString(), g, "01"));
  for (const ZVKProgItemPtr& i : {p1021, p1112, p1113}) EXPECT_EQ(stateOf(i), ZVKDataState::DATA_UNCHANGED);

  // Nothing left: the message holds no frame and says so.
  ZVKMsg msg(&data);
  // Gives the message a frame first, so that isEmpty() below proves the failed build removed it
  // and did not just find nothing there.
  msg.buildNOPMsg();
  EXPECT_FALSE(msg.buildWriteGroupMsg(g, QStringLiteral("01")));
  EXPECT_TRUE(msg.isEmpty());
  EXPECT_TRUE(msg.getWrittenProgItems().isEmpty());
  // Nothing to write is an ordinary false, but a missing group is an error and throws, in both the
  // selector and the index overload.
  EXPECT_THROW(msg.buildWriteGroupMsg(nullptr, QStringLiteral("01")), L3BuildError);
  EXPECT_THROW(msg.buildWriteGroupMsg(nullptr, 3), L3BuildError);
}

TEST_F(WriteRequestTest, GroupByEntryIndexWritesOnlyThatChangedEntry) {
  const ZVKProgGroupPtr g = data.group("Station Config");
  const int C = ZVKDataState::DATA_CHANGED;
  const int U = ZVKDataState::DATA_UNCHANGED;
  const ZVKProgItemPtr p2101 = item(g, "2101", {{"0005", {{"01", "aa"}}, C}, {"0006", {{"01", "bb"}}, C}});
  // The item is changed but its entry 0005 is not, so index 5 must pass it over. 2103 is passed
  // over because it has no entry 0005.
  const ZVKProgItemPtr p2102 = item(g, "2102", {{"0005", {{"01", "cc"}}, U}, {"0006", {{"01", "dd"}}, C}});
  const ZVKProgItemPtr p2103 = item(g, "2103", {{"0006", {{"01", "ee"}}, C}});

  const std::optional<GroupWrite> r = ZVKL3Msg::buildWriteGroupMsg("3a", g, 5);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->request.hex(), "0000" "000b" "573a" "2101" "0005" "0101aa" "FFFF" "FFFF");
  EXPECT_EQ(r->progItems.keys(), (QList<QString>{"2101"}));

  // Index -1 takes every entry of a changed program, the unchanged ones too: entry 0005 of 2102
  // goes out with cc. The first build left 2101 marked as changed, so it is picked again.
  const std::optional<GroupWrite> r2 = ZVKL3Msg::buildWriteGroupMsg("3a", g, -1);
  ASSERT_TRUE(r2);
  EXPECT_EQ(r2->progItems.keys(), (QList<QString>{"2101", "2102", "2103"}));
  EXPECT_TRUE(r2->request.hex().contains("2102" "0005" "0101cc" "FFFF" "0006" "0101dd" "FFFF"));

  EXPECT_FALSE(ZVKL3Msg::buildWriteGroupMsg("3a", g, 7));
}

TEST_F(WriteRequestTest, GroupByEntryIndexNeverWritesStatusPrograms) {
  const ZVKProgItemPtr p1200 = item(data.group("Slots1200only"), "1200", {{"0000", {{"01", "01"}}}});
  const ZVKProgItemPtr p4200 = item(data.group("VM4200only"), "4200", {{"0000", {{"01", "01"}}}});
  for (const ZVKProgItemPtr& i : {p1200, p4200}) {
    for (int index : {-1, 0}) {
      EXPECT_FALSE(ZVKL3Msg::buildWriteGroupMsg("3a", i->getGroup(), index)) << index;
    }
    // 1200 and 4200 are refused but keep their changed mark, whereas 1021 below is refused and
    // loses it.
    EXPECT_EQ(stateOf(i), ZVKDataState::DATA_CHANGED);
  }
  const ZVKProgItemPtr p1021 = item(data.group("System Config"), "1021", {{"0000", {{"01", "01"}}}});
  EXPECT_FALSE(ZVKL3Msg::buildWriteGroupMsg("3a", p1021->getGroup(), 0));
  EXPECT_EQ(stateOf(p1021), ZVKDataState::DATA_UNCHANGED);
}

TEST_F(WriteRequestTest, GroupFrameTraceAndLongSessionId) {
  const ZVKProgGroupPtr g = data.group("Schedules");
  item(g, "3801", {{"0000", {{"01", "10"}}}});
  // Two bytes, where the request has room for one: the first, 3a, is used, and the log reports the
  // full id.
  data.sessionId = "3A7F";
  test::LogCapture cap;
  ZVKMsg msg(&data);
  ASSERT_TRUE(msg.buildWriteGroupMsg(g, QStringLiteral("FFFF")));
  const QByteArray l3 = hx("00 00 00 0b 57 3a 38 01 00 00 01 01 10 ff ff ff ff");
  EXPECT_EQ(*msg.getL2MsgBytes(), ZVKL2Msg::buildL2Msg(l3));
  EXPECT_TRUE(cap.contains("sessionid cannot be more than one byte"));
  EXPECT_TRUE(cap.contains("SessionID: 3A7F"));
  const QStringList lines = cap.messages().filter("BuildWriteGroupMsg: ");
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].startsWith("BuildWriteGroupMsg: 10|02|00|00|00|12|"));
  // The trace must run to the last byte of the frame, with a bar after that byte too.
  EXPECT_TRUE(lines[0].endsWith(ZVKMsg::bytes2hex(msg.getL2MsgBytes()->right(1)) + "|"));
  EXPECT_EQ(msg.getL2MsgString(), ZVKMsg::bytes2hex(*msg.getL2MsgBytes()));
}

// ---- Secrets in the write traces ----------------------------------------------------------

TEST_F(WriteRequestTest, WriteTracesNeverShowSecretFields) {
  const QString secretHex = QStringLiteral("7365637265743132");  // "secret12"
  const QByteArray secretBytes = hx("73 65 63 72 65 74 31 32");
  const ZVKProgGroupPtr sys = data.group("System Config");
  // Both fields of 1031 are secret, and so are 1105-07 and 2102-05. Field 1105-06 is the
  // counterexample that must stay readable.
  item(sys, "1031", {{"0000", {{"01", "7365637265743132"}, {"02", "7365637265743132"}}}});
  item(sys, "1105", {{"0000", {{"06", "4142"}, {"07", "7365637265743132"}}}});
  const ZVKProgItemPtr stn = item(data.group("Station Config"), "2102", {{"0000", {{"05", "7365637265743132"}}}});

  // Starts after the items are filled, so the checks below cover the traces of the three builds
  // and nothing earlier.
  test::LogCapture cap;
  ZVKMsg group(&data);
  ASSERT_TRUE(group.buildWriteGroupMsg(sys, QStringLiteral("FFFF")));
  ZVKMsg single(&data);
  ASSERT_TRUE(single.buildWriteMsg(stn, QStringLiteral("0000")));
  const std::optional<MaskedHex> prog = ZVKL3Msg::buildWriteProgMsg(QString(), stn, "FFFF");
  ASSERT_TRUE(prog);

  // The bytes on the wire are whole; only the traces are masked.
  EXPECT_TRUE(group.getL2MsgBytes()->contains(secretBytes));
  EXPECT_TRUE(prog->hex().contains(secretHex));
  for (const char* trace : {"DataField msg: ", "Entry msg: ", "ProgItem msg: ", "WriteMsg: ",
                            "BuildWriteGroupMsg: ", "BuildWriteMsg: "}) {
    EXPECT_TRUE(cap.contains(QString::fromLatin1(trace))) << trace;
  }
  const QString all = cap.all();
  EXPECT_FALSE(all.contains(secretHex));
  // The same bytes are looked for in each form a trace might use: plain digits, digits split by
  // bars, and text.
  EXPECT_FALSE(all.contains("73|65|63|72|65|74|31|32"));
  EXPECT_FALSE(all.contains(QStringLiteral("secret12")));
  EXPECT_TRUE(all.contains("0602" "4142"));  // 1105-06 is not secret
  // The field number 07 and the length 08 stay readable; the eight data bytes become sixteen
  // stars, one for each digit.
  EXPECT_TRUE(all.contains("0708" + QString(16, u'*')));
  EXPECT_TRUE(all.contains("**|**|**|**|**|**|**|**|"));
  // One run for each secret field of the group: 1031-01, 1031-02 and 1105-07. QString::count also
  // counts overlapping matches, so a run longer than sixteen stars would raise the number.
  EXPECT_EQ(group.getL2MsgLogText().count(QString(16, u'*')), 3);
}

}  // namespace
}  // namespace zvk
