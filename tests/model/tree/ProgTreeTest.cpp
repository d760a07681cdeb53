// The program tree: data fields, entries, items and groups.
#include <gtest/gtest.h>

#include "model/tree/NumberFormatError.h"
#include "model/tree/ZVK1104Mask.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/TreeTestDoubles.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

using treetest::CountingListener;
using treetest::RecordingController;
using treetest::RecordingWriter;
using test::LogCapture;
// Exercises the program tree from the leaves up: fields hold bytes, entries hold fields, items
// hold entries, and groups inside a ZVKData hold items. A parent listens to the children it takes,
// so changes travel upward, and the tests use listener counts to see whether a child is attached
// or let go. Helpers build small subtrees, while test doubles record written lines, controller
// calls and notifications, and LogCapture gathers log lines. The constants shorten the states that
// the tests set on entries and items and read back.
constexpr int CHANGED = ZVKDataState::DATA_CHANGED;
constexpr int UNCHANGED = ZVKDataState::DATA_UNCHANGED;
constexpr int INCOMPLETE = ZVKDataState::DATA_INCOMPLETE;
constexpr int SENDQ = ZVKDataState::DATA_SENDQ;

// Derives the length text from the hex, two digits to a byte: "c0a801fa" has eight digits and
// gives "04". The hex must be well formed, as addData throws on a bad pair.
ZVKDataFieldPtr field(const QString& number, const QByteArray& hex) {
  auto f = ZVKDataField::create(number, QStringLiteral("%1").arg(hex.size() / 2, 2, 16, QLatin1Char('0')));
  f->addData(QString::fromLatin1(hex));
  return f;
}

// Each field holds the single byte 01. Numbers are added in the order given, so a later one equal
// to an earlier one replaces it.
ZVKProgEntryPtr entryWith(const QString& number, const QStringList& fieldNumbers) {
  auto e = ZVKProgEntry::create(number);
  for (const QString& n : fieldNumbers) e->addDataField(field(n, "01"));
  return e;
}

// Keeps the spelling of each number, so expected strings check case along with order.
QString fieldOrder(const ZVKProgEntryPtr& e) {
  QStringList out;
  for (const auto& f : e->getDataFields()) out << f->getDataFieldNumber();
  return out.join(u',');
}

QString entryOrder(const ZVKProgItemPtr& item) {
  QStringList out;
  for (const auto& e : item->getProgEntries()) out << e->getEntryNumber();
  return out.join(u',');
}

// ------------------------------------------------------------------ data fields

TEST(DataFieldTest, AddHexTextAppendsPairsAndKeepsBytesBeforeAMalformedPair) {
  struct Case {
    const char* text;
    QByteArray bytesHex;
    bool throws;
  };
  // A last digit without a partner is dropped, so "0a1" gives one byte. "01zz" keeps the byte
  // before the bad pair. "-1" must throw although a general number parser would take the sign.
  const Case cases[] = {
      {"0a1", "0a", false},   {"", "", false},     {"ff", "ff", false}, {"0A1f", "0a1f", false},
      {"zz", "", true},       {"01zz", "01", true}, {"0g", "", true},    {"-1", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = ZVKDataField::create(QStringLiteral("01"), QStringLiteral("02"));
    if (c.throws)
      EXPECT_THROW(f->addData(QString::fromLatin1(c.text)), NumberFormatError);
    else
      EXPECT_TRUE(f->addData(QString::fromLatin1(c.text)));
    // Runs for the throwing rows too, to see which bytes were kept.
    EXPECT_EQ(f->getData().toHex(), c.bytesHex);
  }
}

TEST(DataFieldTest, MissingArgumentsAreRefusedWithTheirLogLines) {
  LogCapture cap;
  auto f = ZVKDataField::create(QStringLiteral("01"), QStringLiteral("01"));
  // A null text is refused, whereas the empty text in the test above is accepted and adds nothing.
  EXPECT_FALSE(f->addData(QString()));
  EXPECT_FALSE(f->addAsciiData(QString()));
  EXPECT_EQ(cap.count("Must have a String of data to add."), 2);
  EXPECT_FALSE(f->addByte(std::nullopt));
  EXPECT_TRUE(cap.contains("Must have a Byte wrapped data to add."));
  EXPECT_TRUE(f->addByte(0x7f));
  EXPECT_EQ(f->getData(), QByteArray("\x7f"));
}

TEST(DataFieldTest, TextIsReadBackWithoutPaddingAndControlCharacters) {
  auto f = ZVKDataField::create(QStringLiteral("01"), QStringLiteral("0f"));
  // QString compares null and empty as equal, so this holds whichever of the two a field without
  // bytes returns.
  EXPECT_EQ(f->getDataAsString(), QString());
  f->addAsciiData(QStringLiteral(" Main Office"));
  for (int i = 0; i < 4; ++i) f->addByte(0);
  // Both the leading space and the four zero bytes at the end are gone.
  EXPECT_EQ(f->getDataAsString(), QStringLiteral("Main Office"));
  // One byte per character, also above 127.
  auto latin = ZVKDataField::create(QStringLiteral("02"), QStringLiteral("01"));
  latin->addAsciiData(QStringLiteral("Zürich"));
  // Six characters give six bytes; in UTF-8 the ü alone would take two and make it seven.
  EXPECT_EQ(latin->getDataSize(), 6);
  EXPECT_EQ(latin->getDataAsString(), QStringLiteral("Zürich"));
}

TEST(DataFieldTest, CopyTakesNumberLengthAndBytesButNotListenersOrParent) {
  auto entry = ZVKProgEntry::create(QStringLiteral("0000"));
  auto src = field(QStringLiteral("0a"), "c0a801fa");
  src->setFieldLength(QStringLiteral("15"));
  CountingListener l;
  // With this listener and the entry's own registration on the source, a count of 0 on the copy
  // shows that neither was taken over.
  src->addChangeListener(&l);
  entry->addDataField(src);
  auto copy = ZVKDataField::copyOf(*src);
  EXPECT_EQ(copy->getDataFieldNumber(), QStringLiteral("0a"));
  EXPECT_EQ(copy->getFieldLength(), QStringLiteral("15"));
  EXPECT_EQ(copy->getData(), src->getData());
  EXPECT_EQ(copy->getParentEntry(), nullptr);
  EXPECT_EQ(copy->getChangeListenerCount(), 0);
  // The copy owns its bytes.
  copy->addByte(1);
  EXPECT_EQ(src->getDataSize(), 4);

  // Releasing drops the bytes and the parent link. Copying such a field must cope with the absent
  // byte list and gives an empty field.
  src->releaseMemory();
  EXPECT_FALSE(src->hasByteList());
  EXPECT_EQ(src->getParentEntry(), nullptr);
  auto fromReleased = ZVKDataField::copyOf(*src);
  EXPECT_EQ(fromReleased->getDataSize(), 0);
}

TEST(DataFieldTest, LongTextsAndManyBytesAreKept) {
  const QString longNumber = QStringLiteral("a-field-number-longer-than-inline");
  auto f = ZVKDataField::create(longNumber, QStringLiteral("100"));
  QByteArray hex;
  // Pads each value to two digits, since 10 as a bare "a" would shift the pairs after it. After ff
  // the values start again at 00, giving 300 bytes and 600 digits.
  for (int i = 0; i < 300; ++i) hex += QByteArray::number(i % 256, 16).rightJustified(2, '0');
  f->addData(QString::fromLatin1(hex));
  EXPECT_EQ(f->getDataFieldNumber(), longNumber);
  EXPECT_EQ(f->getData().toHex(), hex);
  auto copy = ZVKDataField::copyOf(*f);
  EXPECT_EQ(copy->getDataFieldNumber(), longNumber);
  EXPECT_EQ(copy->getData().toHex(), hex);
  // Going from a long number to a short one must leave nothing of the long text behind.
  f->setDataFieldNumber(QStringLiteral("01"));
  EXPECT_EQ(f->getDataFieldNumber(), QStringLiteral("01"));
}

TEST(DataFieldTest, SaveWritesTheByteCountAndLowerCaseHex) {
  RecordingWriter w;
  EXPECT_TRUE(field(QStringLiteral("01"), "FF00")->saveData(&w));
  EXPECT_EQ(w.lines, (QStringList{"start Prog-data 01 2", "text ff00", "end Prog-data"}));

  LogCapture cap;
  RecordingWriter empty;
  // A field without bytes writes nothing at all, not even its start line, and reports this by
  // returning false.
  EXPECT_FALSE(ZVKDataField::create(QStringLiteral("02"), QStringLiteral("04"))->saveData(&empty));
  EXPECT_TRUE(empty.lines.isEmpty());
  EXPECT_TRUE(cap.contains("No data to save"));
  // The field has a byte, so this refusal comes from the missing writer alone.
  EXPECT_FALSE(field(QStringLiteral("01"), "00")->saveData(nullptr));
  EXPECT_TRUE(cap.contains("XMLData must exist."));
}

TEST(DataFieldTest, DumpShowsBytesButMasksSecretFields) {
  auto data = std::make_shared<ZVKData>(nullptr);
  auto group = ZVKProgGroup::create(QStringLiteral("System Config"));
  // The group joins the database before it gets items, because items are later looked up through
  // the database and a group without one cannot pass them on.
  data->addProgGroup(group);
  // Both programs get the same bytes, the text "1234", so only the program number can make the
  // dump differ.
  for (const char* prog : {"1011", "1031"}) {
    auto item = ZVKProgItem::create(QString::fromLatin1(prog));
    auto e = ZVKProgEntry::create(QStringLiteral("0000"));
    e->addDataField(field(QStringLiteral("01"), "31323334"));
    item->addProgEntry(e);
    group->addProgItem(item);
  }
  LogCapture cap;
  data->getProgItem(QStringLiteral("1011"))->dumpData();
  EXPECT_TRUE(cap.contains("Prog-item:  1011"));
  EXPECT_TRUE(cap.contains("Prog-entry:  0000"));
  EXPECT_TRUE(cap.contains("Prog-data:  01 - 04"));
  EXPECT_TRUE(cap.messages().contains("Data: 31323334"));
  // Drops the plain dump of 1011, which would otherwise make the checks for absent bytes fail.
  cap.clear();
  auto secret = data->getProgItem(QStringLiteral("1031"));
  secret->dumpData();
  // The result is not used. The field is read as text so that the checks below also cover whatever
  // that call may log.
  secret->getProgEntry(QStringLiteral("0000"))->getDataField(QStringLiteral("01"))->getDataAsString();
  EXPECT_TRUE(cap.messages().contains("Data: ********"));
  // The bytes must appear neither as hex nor, in the next check, as the text they spell.
  EXPECT_FALSE(cap.all().contains("31323334"));
  EXPECT_FALSE(cap.all().contains("1234"));
}

// ------------------------------------------------------------------ entries

TEST(ProgEntryTest, FieldsStayUniqueAndInCaseInsensitiveOrder) {
  struct Case {
    QStringList adds;
    QString order;
  };
  // Where two numbers differ only in case, the later one wins with its spelling: adding "0F" and
  // then "0f" leaves "0f".
  const Case cases[] = {
      {{"0B", "02", "0a"}, "02,0a,0B"},
      {{"0B", "02", "0a", "02"}, "02,0a,0B"},
      {{"10", "0F", "01", "0f"}, "01,0f,10"},
      {{"09", "0A", "0a"}, "09,0a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adds.join(u' ').toStdString());
    auto e = entryWith(QStringLiteral("0000"), c.adds);
    EXPECT_EQ(fieldOrder(e), c.order);
  }
}

TEST(ProgEntryTest, AnEqualNumberReplacesTheFieldAndLookupIgnoresCase) {
  auto e = entryWith(QStringLiteral("0000"), {"0B", "02", "0a"});
  auto replacement = field(QStringLiteral("02"), "ee");
  EXPECT_TRUE(e->addDataField(replacement));
  EXPECT_EQ(e->getNumDataFields(), 3);
  EXPECT_EQ(e->getDataField(QStringLiteral("02")), replacement);
  EXPECT_EQ(e->getDataField(QStringLiteral("0b"))->getDataFieldNumber(), QStringLiteral("0B"));
  EXPECT_EQ(e->getDataField(QStringLiteral("0A"))->getDataFieldNumber(), QStringLiteral("0a"));
  EXPECT_EQ(e->getDataField(QStringLiteral("03")), nullptr);
  // Adding a field also sets its parent, so the link holds in both directions.
  EXPECT_EQ(replacement->getParentEntry(), e);
}

TEST(ProgEntryTest, RefusedFieldsLeaveTheEntryUnchanged) {
  LogCapture cap;
  auto e = entryWith(QStringLiteral("0000"), {"01"});
  EXPECT_FALSE(e->addDataField(nullptr));
  EXPECT_TRUE(cap.contains("Must have a datafield to add."));
  // A null number gives the field no place in the ordered list, so it is refused before anything
  // changes.
  EXPECT_FALSE(e->addDataField(ZVKDataField::create(QString(), QStringLiteral("01"))));
  EXPECT_TRUE(cap.contains("New datafield must have an datafield Number."));
  EXPECT_EQ(e->getNumDataFields(), 1);
}

TEST(ProgEntryTest, CopyDataToCopiesIntoEachDestinationAndStopsAtAMissingOne) {
  auto src = entryWith(QStringLiteral("0000"), {"01", "02"});
  src->getDataField(QStringLiteral("02"))->addData(QStringLiteral("ab"));
  auto d1 = entryWith(QStringLiteral("0001"), {"05"});
  auto d2 = ZVKProgEntry::create(QStringLiteral("0002"));

  // An empty list of destinations counts as failure, not as a copy with nothing to do.
  EXPECT_FALSE(src->copyDataTo({}));
  EXPECT_EQ(fieldOrder(d1), QStringLiteral("05"));

  LogCapture cap;
  // Destinations are handled in order without rollback: the first is already filled when the null
  // one stops the copy, and the one after it is not reached.
  EXPECT_FALSE(src->copyDataTo({d1, nullptr, d2}));
  EXPECT_TRUE(cap.contains("Dest entry is null"));
  // The copy replaces the destination's fields instead of merging them, so 05 is gone, while the
  // entry keeps its own number.
  EXPECT_EQ(fieldOrder(d1), QStringLiteral("01,02"));
  EXPECT_EQ(d1->getEntryNumber(), QStringLiteral("0001"));
  EXPECT_EQ(d2->getNumDataFields(), 0);

  EXPECT_TRUE(src->copyDataTo({d2}));
  // The helper gave field 02 the byte 01 and the test appended ab, so both must arrive.
  EXPECT_EQ(d2->getDataField(QStringLiteral("02"))->getData().toHex(), QByteArray("01ab"));
  EXPECT_FALSE(src->isSentToZVK());
  EXPECT_FALSE(d2->isSentToZVK());
  // The copies are independent of the source.
  EXPECT_NE(d2->getDataField(QStringLiteral("01")), src->getDataField(QStringLiteral("01")));
}

TEST(ProgEntryTest, CopyingAnEntryOntoItselfKeepsItsData) {
  auto e = entryWith(QStringLiteral("0000"), {"01", "02"});
  // Source and destination are the same object, so emptying the destination before reading the
  // source would lose the fields.
  EXPECT_TRUE(e->copyDataFields(e));
  EXPECT_EQ(fieldOrder(e), QStringLiteral("01,02"));
  // Copying onto itself changes no byte but still marks the entry as changed.
  EXPECT_EQ(e->getDataState().getDataState(), CHANGED);
}

TEST(ProgEntryTest, ReleasingAFieldRemovesIt) {
  auto e = entryWith(QStringLiteral("0000"), {"01", "02"});
  auto f = e->getDataField(QStringLiteral("01"));
  // Releasing by number takes the field out of the entry and drops its bytes, even though the test
  // still holds the field. An unknown number gives false.
  EXPECT_TRUE(e->releaseFieldMemory(QStringLiteral("01")));
  EXPECT_FALSE(e->releaseFieldMemory(QStringLiteral("07")));
  EXPECT_EQ(fieldOrder(e), QStringLiteral("02"));
  EXPECT_FALSE(f->hasByteList());
  e->releaseMemory();
  EXPECT_EQ(e->getNumDataFields(), 0);
}

// A loader into an empty entry meets its fields mostly in order: one that sorts after every
// field held goes at the end, but the same number again (in either case) is the field held,
// and one that sorts earlier still takes its place.
TEST(ProgEntryTest, ALoaderIntoAnEmptyEntryKeepsItsFieldsOrderedAndUnique) {
  auto e = ZVKProgEntry::create(QStringLiteral("0000"));
  const std::uint8_t bytes[] = {0x11, 0x22, 0x33};
  {
    // The block ends the loader's life before the entry is read.
    ZVKProgEntry::FieldLoader loader(*e, 5);
    loader.makeTogether(5);
    EXPECT_TRUE(loader.loadBytes(QLatin1String("01"), QLatin1String("01"), bytes, 1));
    EXPECT_TRUE(loader.loadBytes(QLatin1String("0a"), QLatin1String("01"), bytes, 1));
    // This is the 0a already held, so it sets length 02 and byte 22 on it. The next load turns
    // these into 01 and 33, which are the values checked below.
    EXPECT_TRUE(loader.loadBytes(QLatin1String("0A"), QLatin1String("02"), bytes + 1, 1));
    EXPECT_TRUE(loader.loadBytes(QLatin1String("0a"), QLatin1String("01"), bytes + 2, 1));
    EXPECT_TRUE(loader.loadBytes(QLatin1String("02"), QLatin1String("01"), bytes, 1));
    EXPECT_TRUE(loader.loadBytes(QLatin1String("ff"), QLatin1String("01"), bytes, 1));
    // Loading without a number is refused, so it does not add to the four fields counted below.
    EXPECT_FALSE(loader.loadBytes(QLatin1String(), QLatin1String("01"), bytes, 1));
  }
  // The number first read stays the field's; the last length and bytes read are its own.
  EXPECT_EQ(e->getNumDataFields(), 4);
  EXPECT_EQ(fieldOrder(e), QStringLiteral("01,02,0a,ff"));
  EXPECT_EQ(e->getDataField(QStringLiteral("0A"))->getData(), QByteArray::fromHex("33"));
  EXPECT_EQ(e->getDataField(QStringLiteral("0A"))->getFieldLength(), QStringLiteral("01"));
}

// A tree read back from its own copy, or copied from a template's, makes each entry's fields
// together: such a field still lives, with its number and bytes, as long as anything holds
// it (a page), after it left its entry and after its entry and every other field went; a
// field beyond the count the entry gave is made on its own, and each field tells its entry
// of its changes.
TEST(ProgEntryTest, FieldsMadeTogetherLiveAsLongAsTheyAreHeld) {
  auto e = ZVKProgEntry::create(QStringLiteral("0000"));
  const std::uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa};
  {
    ZVKProgEntry::FieldLoader loader(*e, 2);
    EXPECT_TRUE(loader.startsEmpty());
    loader.makeTogether(2);
    // Loaded ahead of 01, so the order is restored among fields made together too. It has ten
    // bytes, matching its length text 0a.
    loader.loadBytes(QLatin1String("02"), QLatin1String("0a"), bytes, 10);
    loader.loadBytes(QLatin1String("01"), QLatin1String("01"), bytes, 1);
    loader.loadBytes(QLatin1String("03"), QLatin1String("02"), bytes + 2, 2);  // beyond the count
  }
  EXPECT_EQ(fieldOrder(e), QStringLiteral("01,02,03"));
  CountingListener heard;
  e->addChangeListener(&heard);
  ZVKDataFieldPtr second = e->getDataField(QStringLiteral("02"));
  ASSERT_TRUE(second);
  second->addByte(0xbb);
  second->fireStateChanged();
  // One notification after two calls: fireStateChanged reports the change, while addByte alone
  // notifies nobody.
  EXPECT_EQ(heard.count.load(), 1);
  EXPECT_EQ(e->getDataField(QStringLiteral("03"))->getData(), QByteArray::fromHex("3344"));
  e->removeChangeListener(&heard);

  // Replaced in its entry, then the entry and its other fields gone.
  e->addDataField(field(QStringLiteral("02"), "ff"));
  EXPECT_EQ(e->getDataField(QStringLiteral("02"))->getData(), QByteArray::fromHex("ff"));
  // Takes the other fields out of the entry, and the reset then drops the test's hold on the entry
  // itself, leaving the field alive through its own pointer.
  e->clearDataFields();
  e.reset();
  EXPECT_EQ(second->getDataFieldNumber(), QStringLiteral("02"));
  EXPECT_EQ(second->getFieldLength(), QStringLiteral("0a"));
  EXPECT_EQ(second->getData(), QByteArray::fromHex("112233445566778899aabb"));
  // A field that outlives its entry must answer with no parent and not with a pointer to something
  // gone.
  EXPECT_EQ(second->getParentEntry(), nullptr);

  // The same for a copy of a tree no thread changes, its source gone first.
  auto source = entryWith(QStringLiteral("0001"), {"01", "02", "03"});
  auto copy = ZVKProgEntry::create(QStringLiteral("0001"));
  copy->copyFieldsOfFrozen(*source);
  // The source goes before the copy is read, so a copy that merely pointed into it would show
  // here.
  source.reset();
  ZVKDataFieldPtr kept = copy->getDataField(QStringLiteral("03"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->getParentEntry(), copy);
  copy.reset();
  EXPECT_EQ(kept->getData(), QByteArray::fromHex("01"));
  EXPECT_EQ(kept->getDataFieldNumber(), QStringLiteral("03"));
}

// What a loader reads into an empty entry is kept as values until a field is asked for: a
// copy of such an entry has values of its own, the fields made of either side's values are
// that side's alone, and the visit, the count and the save see the values as the fields.
TEST(ProgEntryTest, ValuesReadInAreCopiedVisitedAndMadeFieldsOfTheirOwn) {
  auto source = ZVKProgEntry::create(QStringLiteral("0002"));
  const std::uint8_t bytes[] = {0x0a, 0x0b, 0x0c};
  {
    ZVKProgEntry::FieldLoader loader(*source, 3);
    loader.loadBytes(QLatin1String("0B"), QLatin1String("02"), bytes, 2);
    // A null length is accepted and reads back as "00", as the expected text below shows.
    loader.loadBytes(QLatin1String("01"), QLatin1String(), bytes + 2, 1);
    loader.loadBytes(QLatin1String("02"), QLatin1String("01"), bytes, 0);
  }
  // Writes each field as number/length/hex through the visit, without asking the entry for a
  // field, since asking would turn values into fields and change what is being tested.
  const auto visited = [](const ZVKProgEntryPtr& e) {
    QStringList out;
    e->visitFields([&](QLatin1String number, QLatin1String length, const std::uint8_t* data, int size, bool dropped) {
      out << QString(number) + u'/' + QString(length) + u'/' +
                 QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), size).toHex()) +
                 (dropped ? QStringLiteral("/dropped") : QString());
    });
    return out.join(u' ');
  };
  // 0B is loaded first but comes last, as the order goes by number. The middle field has no bytes,
  // so nothing follows its second slash.
  const QString expected = QStringLiteral("01/00/0c 02/01/ 0B/02/0a0b");
  EXPECT_EQ(visited(source), expected);
  EXPECT_EQ(source->getNumDataFields(), 3);

  auto copy = ZVKProgEntry::create(QStringLiteral("0002"));
  copy->copyFieldsOfFrozen(*source);
  EXPECT_EQ(visited(copy), expected);
  // Asks the copy for one field only, and in the other case. The copy then has a field someone can
  // change next to numbers nobody asked for, and the visit must show both kinds.
  ZVKDataFieldPtr changed = copy->getDataField(QStringLiteral("0b"));
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->getParentEntry(), copy);
  CountingListener heard;
  copy->addChangeListener(&heard);
  changed->addByte(0xff);
  changed->fireStateChanged();
  EXPECT_EQ(heard.count.load(), 1);
  copy->removeChangeListener(&heard);
  // The byte added on the copy's side must not appear in the source.
  EXPECT_EQ(visited(source), expected);
  EXPECT_EQ(source->getDataField(QStringLiteral("0B"))->getData(), QByteArray::fromHex("0a0b"));
  EXPECT_NE(source->getDataField(QStringLiteral("0B")), changed);
  source.reset();
  // The new byte ff shows in the visit, while the length stays 02: adding a byte does not touch
  // the length text.
  EXPECT_EQ(visited(copy), QStringLiteral("01/00/0c 02/01/ 0B/02/0a0bff"));

  // Saved as the fields are: every one counted, the one without bytes not written.
  RecordingWriter w;
  LogCapture cap;
  auto saved = ZVKProgEntry::create(QStringLiteral("0003"));
  {
    // Here the loader is not told how many fields to expect.
    ZVKProgEntry::FieldLoader loader(*saved);
    loader.loadBytes(QLatin1String("01"), QLatin1String("01"), bytes, 1);
    loader.loadBytes(QLatin1String("02"), QLatin1String("01"), bytes, 0);
  }
  EXPECT_TRUE(saved->saveData(&w));
  EXPECT_EQ(w.lines, (QStringList{"start Prog-entry 0003 2", "start Prog-data 01 1", "text 0a", "end Prog-data",
                                  "end Prog-entry"}));
  // Comparing the whole log also proves that the field with a byte caused no line.
  EXPECT_EQ(cap.lines(), QStringList{QStringLiteral("ERROR ZVKDataField - No data to save")});
}

TEST(ProgEntryTest, SaveCountsEveryFieldButWritesOnlyThoseWithBytes) {
  auto e = entryWith(QStringLiteral("0000"), {"01"});
  e->addDataField(ZVKDataField::create(QStringLiteral("02"), QStringLiteral("01")));
  RecordingWriter w;
  LogCapture cap;
  EXPECT_TRUE(e->saveData(&w));
  // The count in the start line says 2 although one field follows, so it is not the number of
  // fields written.
  EXPECT_EQ(w.lines, (QStringList{"start Prog-entry 0000 2", "start Prog-data 01 1", "text 01", "end Prog-data",
                                  "end Prog-entry"}));
  EXPECT_EQ(cap.lines(), QStringList{QStringLiteral("ERROR ZVKDataField - No data to save")});
  RecordingWriter empty;
  // An entry without fields still succeeds and writes its start and end lines, unlike a field
  // without bytes.
  EXPECT_TRUE(ZVKProgEntry::create(QStringLiteral("0001"))->saveData(&empty));
  EXPECT_EQ(empty.lines, (QStringList{"start Prog-entry 0001 0", "end Prog-entry"}));
}

// sendComplete on an entry and on an item: from each state, the state after and whether
// the "not sent" error is logged.
TEST(SendCompleteTest, OnlyAQueuedWriteBecomesUnchanged) {
  struct Case {
    int before;
    int after;
    bool logs;
  };
  // A completed send settles only a write that was queued. An entry changed without being queued
  // keeps its state, so the change is not taken for sent, and this is the one row that logs.
  const Case cases[] = {
      {INCOMPLETE, INCOMPLETE, false}, {CHANGED, CHANGED, true}, {UNCHANGED, UNCHANGED, false}, {SENDQ, UNCHANGED, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    LogCapture cap;
    auto e = ZVKProgEntry::create(QStringLiteral("0007"));
    e->setDataState(c.before);
    e->sendComplete();
    EXPECT_EQ(e->getDataState().getDataState(), c.after);
    EXPECT_EQ(cap.contains("Entry has changes not sent to ZVK yet: 0007"), c.logs);

    // The item belongs to no group, so its state is the one set on it and does not depend on
    // entries.
    auto item = ZVKProgItem::create(QStringLiteral("1011"));
    item->setDataState(c.before);
    item->sendComplete();
    EXPECT_EQ(item->getDataState().getDataState(), c.after);
    EXPECT_EQ(cap.contains("Item has changes not sent to ZVK yet: 1011"), c.logs);
  }
}

// ------------------------------------------------------------------ items

TEST(ProgItemTest, EntriesStayOrderedAndUnique) {
  auto item = ZVKProgItem::create(QStringLiteral("2101"));
  // The second 0002 replaces the first. 000a and 000B sort as hex letters ignoring case, both
  // before 0010.
  for (const char* n : {"0010", "0002", "000a", "000B", "0002"}) item->addProgEntry(ZVKProgEntry::create(n));
  EXPECT_EQ(entryOrder(item), QStringLiteral("0002,000a,000B,0010"));
  EXPECT_EQ(item->getProgEntry(QStringLiteral("000b"))->getEntryNumber(), QStringLiteral("000B"));
  // The lookup by another spelling and the link back to the item are checked on the same entry.
  EXPECT_EQ(item->getProgEntry(QStringLiteral("000B"))->getProgItem(), item);
  EXPECT_TRUE(item->removeProgEntry(QStringLiteral("000A")));
  EXPECT_FALSE(item->removeProgEntry(QStringLiteral("0777")));
  EXPECT_EQ(entryOrder(item), QStringLiteral("0002,000B,0010"));

  LogCapture cap;
  EXPECT_FALSE(item->addProgEntry(nullptr));
  EXPECT_TRUE(cap.contains("Must have a Prog Item to add."));
  // An entry without a number has no place in the order, so it is refused like a missing entry.
  EXPECT_FALSE(item->addProgEntry(ZVKProgEntry::create(QString())));
  EXPECT_TRUE(cap.contains("New Entry must have an Entry Number."));
}

TEST(ProgItemTest, IncompleteNeverHidesUnsentChanges) {
  struct Case {
    int before;
    int set;
    int after;
  };
  // Only the first row is held back: setting incomplete over changed would hide edits not yet
  // sent. Setting unchanged does take effect, as it must once they are dealt with.
  const Case cases[] = {{CHANGED, INCOMPLETE, CHANGED},
                        {CHANGED, UNCHANGED, UNCHANGED},
                        {UNCHANGED, INCOMPLETE, INCOMPLETE},
                        {SENDQ, CHANGED, CHANGED}};
  for (const Case& c : cases) {
    auto item = ZVKProgItem::create(QStringLiteral("1011"));
    item->setDataState(c.before);
    item->setDataState(c.set);
    EXPECT_EQ(item->getDataState().getDataState(), c.after) << c.before << "->" << c.set;
  }
}

TEST(ProgItemTest, ReceiveCompleteKeepsChangesAndSaysSo) {
  LogCapture cap;
  auto item = ZVKProgItem::create(QStringLiteral("1011"));
  // A retrieval that ends with nothing edited leaves the item unchanged. The second call comes
  // after an edit and must keep it.
  item->receiveComplete();
  EXPECT_EQ(item->getDataState().getDataState(), UNCHANGED);
  item->setDataState(CHANGED);
  item->receiveComplete();
  EXPECT_EQ(item->getDataState().getDataState(), CHANGED);
  EXPECT_TRUE(cap.contains("Item has changes prior to retrieve: 1011"));
  EXPECT_FALSE(item->isSentToZVK());
}

TEST(ProgItemTest, AListenerIsRegisteredOnceOnAnItemButTwiceOnAField) {
  CountingListener l;
  auto item = ZVKProgItem::create(QStringLiteral("1011"));
  item->addChangeListener(&l);
  // An item ignores a listener it already has, so one change gives one call. A field keeps both
  // registrations and calls twice.
  item->addChangeListener(&l);
  item->fireStateChanged();
  EXPECT_EQ(l.count.load(), 1);
  auto f = ZVKDataField::create(QStringLiteral("01"), QStringLiteral("01"));
  CountingListener fl;
  f->addChangeListener(&fl);
  f->addChangeListener(&fl);
  f->fireStateChanged();
  EXPECT_EQ(fl.count.load(), 2);
  // Removes one of the two registrations, so the next change adds a single call and the total goes
  // from 2 to 3.
  f->removeChangeListener(&fl);
  f->fireStateChanged();
  EXPECT_EQ(fl.count.load(), 3);
}

// The Ethernet settings of program 1104 arrive combined with the mask; the load restores
// the plain addresses and drops the mask field.
TEST(ProgItemTest, LoadingProgram1104RestoresMaskedAddresses) {
  // The mask is shared by the whole process, so the old value is kept and put back at the end. An
  // ASSERT in between would return early and skip that.
  const quint32 savedMask = ZVK1104Mask::value();
  ZVK1104Mask::set(0x5ac3963c);
  struct Case {
    QByteArray field00;
    QByteArray field01Before;
    QByteArray field01After;
  };
  // c0a801fa xor 5ac3963c = 9a6b97c6
  const Case cases[] = {{"5ac3963c", "9a6b97c6", "c0a801fa"}, {"01020304", "9a6b97c6", "9a6b97c6"}};
  // In the first row field 00 equals the mask, so field 01 is restored byte by byte: 9a xor 5a is
  // c0, 6b xor c3 is a8. In the second row field 00 differs and field 01 stays as it came. Field
  // 00 goes in both.
  for (const Case& c : cases) {
    auto item = ZVKProgItem::create(QStringLiteral("1104"));
    auto e = ZVKProgEntry::create(QStringLiteral("0000"));
    e->addDataField(field(QStringLiteral("00"), c.field00));
    e->addDataField(field(QStringLiteral("01"), c.field01Before));
    e->addDataField(field(QStringLiteral("02"), "0102"));  // not four bytes: left alone
    item->addProgEntry(e);
    // This call does the restoring; until then the fields hold what was added.
    item->loadItemComplete();
    EXPECT_EQ(e->getDataField(QStringLiteral("01"))->getData().toHex(), c.field01After);
    EXPECT_EQ(e->getDataField(QStringLiteral("02"))->getData().toHex(), QByteArray("0102"));
    EXPECT_EQ(e->getDataField(QStringLiteral("00")), nullptr);
  }
  ZVK1104Mask::set(savedMask);
}

// ------------------------------------------------------------------ groups

class ProgGroupTest : public ::testing::Test {
 protected:
  // The group is added to the database at once, because a group without one refuses to add items.
  ZVKProgGroupPtr addGroup(const QString& name) {
    auto g = ZVKProgGroup::create(name);
    data.addProgGroup(g);
    return g;
  }
  // Gives the item entries numbered from 0 in four hex digits, so 63 entries run from 0000 to
  // 003e. Each has one field, 01, holding a byte. The entries are in place before the item joins
  // the group.
  ZVKProgItemPtr addItem(const ZVKProgGroupPtr& g, const QString& number, int entries) {
    auto item = ZVKProgItem::create(number);
    for (int i = 0; i < entries; ++i)
      item->addProgEntry(entryWith(ZVKProgGroup::entryNumberText(i), {"01"}));
    g->addProgItem(item);
    return item;
  }

  // Declared before the database, which is given its address. Members are destroyed in reverse
  // order, so the controller outlives the database.
  RecordingController controller;
  ZVKData data{&controller};
};

TEST_F(ProgGroupTest, AChangeOfAFieldReachesTheItemGroupAndDatabaseListeners) {
  auto g = addGroup(QStringLiteral("System Config"));
  auto item = addItem(g, QStringLiteral("1011"), 2);
  CountingListener onItem, onGroup, onData;
  item->addChangeListener(&onItem);
  g->addChangeListener(&onGroup);
  data.addChangeListener(&onData);
  auto f = item->getProgEntry(QStringLiteral("0001"))->getDataField(QStringLiteral("01"));
  f->fireStateChanged();
  // Each level hears of the change exactly once.
  EXPECT_EQ(onItem.count.load(), 1);
  EXPECT_EQ(onGroup.count.load(), 1);
  EXPECT_EQ(onData.count.load(), 1);
  // Each level names itself as the source: the item's listener is told of the item and the group's
  // of the group, not of the field that changed.
  EXPECT_EQ(onItem.seen().front(), item.get());
  EXPECT_EQ(onGroup.seen().front(), g.get());
  // A replaced field no longer reports to the entry.
  item->getProgEntry(QStringLiteral("0001"))->addDataField(field(QStringLiteral("01"), "02"));
  f->fireStateChanged();
  EXPECT_EQ(onItem.count.load(), 1);
}

TEST_F(ProgGroupTest, AddingAnItemTwiceKeepsOneAndSaysItWasReplaced) {
  auto g = addGroup(QStringLiteral("System Config"));
  LogCapture cap;
  auto first = ZVKProgItem::create(QStringLiteral("1011"));
  auto second = ZVKProgItem::create(QStringLiteral("1011"));
  EXPECT_TRUE(g->addProgItem(first));
  // The newer item must replace the older one both in the group and in the database's own lookup,
  // or the two would answer differently.
  EXPECT_TRUE(g->addProgItem(second));
  EXPECT_EQ(g->getNumProgItems(), 1);
  EXPECT_EQ(g->getProgItem(QStringLiteral("1011")), second);
  EXPECT_EQ(data.getProgItem(QStringLiteral("1011")), second);
  EXPECT_TRUE(cap.contains("Group with this ProgNumber: 1011 already in list.  Has been replaced."));
  EXPECT_EQ(second->getGroup(), g);
}

TEST_F(ProgGroupTest, ItemsAreFoundIgnoringCaseAndRemovedByNumber) {
  auto g = addGroup(QStringLiteral("System Config"));
  auto item = ZVKProgItem::create(QStringLiteral("1a2b"));
  g->addProgItem(item);
  EXPECT_EQ(g->getProgItem(QStringLiteral("1A2B")), item);
  EXPECT_EQ(data.getProgItem(QStringLiteral("1A2B")), item);
  // An unknown number gives null and leaves the group as it was, while a successful removal hands
  // the item back to the caller.
  EXPECT_EQ(g->removeProgItem(QStringLiteral("9999")), nullptr);
  EXPECT_EQ(g->getNumProgItems(), 1);
  EXPECT_EQ(g->removeProgItem(QStringLiteral("1A2B")), item);
  EXPECT_EQ(g->getNumProgItems(), 0);
}

TEST_F(ProgGroupTest, AGroupWithoutDatabaseRefusesButKeepsTheItem) {
  LogCapture cap;
  auto g = ZVKProgGroup::create(QStringLiteral("System Config"));
  // False does not mean nothing happened: the item is kept in the group and only the database step
  // fails, as the lookup below shows.
  EXPECT_FALSE(g->addProgItem(ZVKProgItem::create(QStringLiteral("1011"))));
  EXPECT_TRUE(cap.contains("Cannot addProgItem to ZVKData.  ZVKData not defined for this ProgGroup."));
  EXPECT_NE(g->getProgItem(QStringLiteral("1011")), nullptr);
  EXPECT_FALSE(g->addProgItem(nullptr));
  EXPECT_TRUE(cap.contains("Must have a Prog Item to add."));
  EXPECT_FALSE(g->addProgItem(ZVKProgItem::create(QString())));
  EXPECT_TRUE(cap.contains("New Item must have a Program Number."));
}

// An item of a weighted group follows its entries; elsewhere it keeps the state it was given.
TEST_F(ProgGroupTest, WeightedGroupItemStateFollowsItsEntries) {
  struct Case {
    const char* group;
    const char* prog;
    bool oneEntryChanged;
    int expected;
  };
  // In groups of weight 128 or 64 the changed state set on the item gives way to what its entries
  // say. One changed entry is enough to keep it changed. System Config has weight 1, so the state
  // that was set stands.
  const Case cases[] = {{"Station Config", "2101", false, UNCHANGED},
                        {"station config", "2102", false, UNCHANGED},
                        {"Line Config", "3101", false, UNCHANGED},
                        {"Station Config", "2103", true, CHANGED},
                        {"System Config", "1011", false, CHANGED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    auto g = addGroup(QString::fromLatin1(c.group));
    auto item = addItem(g, QString::fromLatin1(c.prog), 3);
    // New entries start as incomplete, so they are put in a known state first.
    for (const auto& e : item->getProgEntries()) e->setDataState(UNCHANGED);
    if (c.oneEntryChanged) item->getProgEntries()[1]->setDataState(CHANGED);
    item->setDataState(CHANGED);
    EXPECT_EQ(item->getDataState().getDataState(), c.expected);
    // In these rows only an item in the changed state counts as not sent.
    EXPECT_EQ(item->isSentToZVK(), c.expected != CHANGED);
  }
}

TEST_F(ProgGroupTest, StateWithEntriesReachesTheEntriesOnlyInWeightedGroups) {
  auto station = addItem(addGroup(QStringLiteral("Station Config")), QStringLiteral("2101"), 3);
  auto system = addItem(addGroup(QStringLiteral("System Config")), QStringLiteral("1011"), 3);
  station->setDataStateWithEntries(SENDQ);
  system->setDataStateWithEntries(SENDQ);
  for (const auto& e : station->getProgEntries()) EXPECT_EQ(e->getDataState().getDataState(), SENDQ);
  // Entries of a group with weight 1 keep their starting state, although the item itself takes the
  // new one.
  for (const auto& e : system->getProgEntries()) EXPECT_EQ(e->getDataState().getDataState(), INCOMPLETE);
  EXPECT_EQ(system->getDataState().getDataState(), SENDQ);
}

TEST_F(ProgGroupTest, ProgressCountersFollowTheWeight) {
  auto station = addGroup(QStringLiteral("Station Config"));
  EXPECT_EQ(station->getWeight(), 128);
  // The thirty programs of the group times 128 makes 3840 steps.
  EXPECT_EQ(station->getGroupItemCnt(), 30 * 128);
  // Here -1 stands for a whole item and not a single entry.
  station->setTotalItemWeight(-1);
  EXPECT_EQ(station->getTotalItemWeight(), 128);  // no item yet
  addItem(station, QStringLiteral("2101"), 28);
  station->setTotalItemWeight(-1);
  // 128 less the 28 entries already held leaves 100 to come.
  EXPECT_EQ(station->getTotalItemWeight(), 100);
  // A single entry counts as one step, however many entries the item holds.
  station->setTotalItemWeight(5);
  EXPECT_EQ(station->getTotalItemWeight(), 1);
  station->setGroupItemWeight(-1);
  // Unlike the total above, this stays at the full weight although 28 entries are held.
  EXPECT_EQ(station->getGroupItemWeight(), 128);
  station->setGroupItemWeight(3);
  EXPECT_EQ(station->getGroupItemWeight(), 1);

  auto system = addGroup(QStringLiteral("System Config"));
  addItem(system, QStringLiteral("1011"), 1);
  system->setTotalItemWeight(-1);
  // With weight 1 the entry already held is not subtracted, or the total would be 0.
  EXPECT_EQ(system->getTotalItemWeight(), 1);
  system->setGroupItemWeight(-1);
  system->loadItemComplete(system->getProgItem(QStringLiteral("1011")));
  // The same item completes twice and the counter reaches 2: it counts arrivals, not different
  // items.
  system->loadItemComplete(system->getProgItem(QStringLiteral("1011")));
  EXPECT_EQ(system->getProgLoadedCnt(), 2);
  system->resetProgLoadedCnt();
  EXPECT_EQ(system->getProgLoadedCnt(), 0);
}

TEST_F(ProgGroupTest, EntryMarkIsSetWhenTheWholeRetrievalHasArrived) {
  auto g = addGroup(QStringLiteral("Line Config"));
  // One entry short of the group's weight of 64, so the first try to set the mark must fail.
  auto first = addItem(g, QStringLiteral("3101"), 63);
  g->setReceivePending(true);
  g->setEntryMark(5, true);
  EXPECT_FALSE(g->isEntryMarked());
  // The call ends the pending receive even though it did not set the mark.
  EXPECT_FALSE(g->isReceivePending());
  // 003f is 63, the 64th entry counting from 0000, and it completes the set.
  first->addProgEntry(ZVKProgEntry::create(QStringLiteral("003f")));
  g->setEntryMark(5, true);
  EXPECT_TRUE(g->isEntryMarked());
  // Takes the mark away although the item still holds its 64 entries.
  g->setEntryMark(-1, false);
  EXPECT_FALSE(g->isEntryMarked());
  g->setEntryMark(-1, true);
  EXPECT_TRUE(g->isEntryMarked());
}

TEST_F(ProgGroupTest, IsReceivingAsksTheDatabaseInWeightedGroups) {
  auto station = addGroup(QStringLiteral("Station Config"));
  auto system = addGroup(QStringLiteral("System Config"));
  data.setReceiveEntry(7);
  EXPECT_TRUE(station->isReceiving(7));
  // A weighted group receives only the entry the database names, so 8 is refused while 7 is on its
  // way.
  EXPECT_FALSE(station->isReceiving(8));
  EXPECT_FALSE(system->isReceiving(7));
  // A group of weight 1 ignores the database's entry number and answers from its own pending flag,
  // whichever entry is asked for.
  system->setReceivePending(true);
  EXPECT_TRUE(system->isReceiving(0));
}

TEST_F(ProgGroupTest, IsEntryInAllItemsMatchesTheEntryIgnoringCase) {
  auto g = addGroup(QStringLiteral("DSS Consoles"));  // programs 2401 and 2402
  auto a = ZVKProgItem::create(QStringLiteral("2401"));
  a->addProgEntry(ZVKProgEntry::create(QStringLiteral("001F")));
  g->addProgItem(a);
  // The entry must be in each program the catalogue lists for the group, so a program without an
  // item counts as lacking it.
  EXPECT_FALSE(g->isEntryInAllItems(31));  // 2402 missing
  auto b = ZVKProgItem::create(QStringLiteral("2402"));
  b->addProgEntry(ZVKProgEntry::create(QStringLiteral("001f")));
  g->addProgItem(b);
  // 31 is 1f in hex, so it is sought as 001f, and the first item's 001F must match too.
  EXPECT_TRUE(g->isEntryInAllItems(31));
  EXPECT_FALSE(g->isEntryInAllItems(30));
}

TEST_F(ProgGroupTest, ClearOperationsEmptyTheChosenItems) {
  struct Case {
    const char* what;
    QStringList list;
    QStringList emptied;
  };
  // The two list operations treat an empty list in opposite ways: excepting nothing empties the
  // three items, while listing nothing empties none.
  const Case cases[] = {{"all", {}, {"1011", "1021", "1022"}},
                        {"except", {"1011"}, {"1021", "1022"}},
                        {"except", {}, {"1011", "1021", "1022"}},
                        {"listed", {"1021"}, {"1021"}},
                        {"listed", {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.list.join(u',').toStdString());
    auto g = addGroup(QStringLiteral("System Config"));
    // This group has weight 1, so the changed state set here stays on the item and does not follow
    // its entries.
    for (const char* n : {"1011", "1021", "1022"}) addItem(g, QString::fromLatin1(n), 2)->setDataState(CHANGED);
    CountingListener pageOfItem;
    g->getProgItem(QStringLiteral("1021"))->addChangeListener(&pageOfItem);
    if (QByteArray(c.what) == "all")
      g->clearEntries();
    else if (QByteArray(c.what) == "except")
      g->clearEntriesExcept(c.list);
    else
      g->clearListedEntries(c.list);
    for (const char* n : {"1011", "1021", "1022"}) {
      auto item = g->getProgItem(QString::fromLatin1(n));
      const bool emptied = c.emptied.contains(QString::fromLatin1(n));
      EXPECT_EQ(item->hasProgEntries(), !emptied) << n;
      // Emptied items also lose their changed state, so edits that no longer exist are not shown
      // as unsent.
      EXPECT_EQ(item->getDataState().getDataState(), emptied ? UNCHANGED : CHANGED) << n;
    }
    // Items stay in the group with their listeners.
    EXPECT_EQ(g->getNumProgItems(), 3);
    // One listener is the group's and the other is the one added above, so clearing must not
    // detach either.
    EXPECT_EQ(g->getProgItem(QStringLiteral("1021"))->getChangeListenerCount(), 2);
    // The listener lives only for this round of the loop, so it is taken off before it goes out of
    // scope.
    g->getProgItem(QStringLiteral("1021"))->removeChangeListener(&pageOfItem);
  }
}

TEST_F(ProgGroupTest, SaveWritesCataloguedItemsInNumberOrder) {
  auto g = addGroup(QStringLiteral("System Config"));
  // Added out of order, so the sorted output cannot simply be the order of adding.
  addItem(g, QStringLiteral("1104"), 1);
  addItem(g, QStringLiteral("1011"), 1);
  addItem(g, QStringLiteral("1021"), 0);  // counted, not written
  RecordingWriter w;
  EXPECT_TRUE(g->saveData(&w));
  // The count covers all three items, including the one without entries, which is not written.
  EXPECT_EQ(w.lines.first(), QStringLiteral("start Prog-group System Config 3"));
  EXPECT_EQ(w.lines.filter(QStringLiteral("start Prog-item")),
            (QStringList{"start Prog-item 1011 1", "start Prog-item 1104 1"}));
  EXPECT_EQ(w.lines.last(), QStringLiteral("end Prog-group"));

  // Sorting for the file leaves the retrieval order alone.
  auto station = addGroup(QStringLiteral("Station Config"));
  addItem(station, QStringLiteral("2132"), 1);
  addItem(station, QStringLiteral("2133"), 1);
  RecordingWriter sw;
  station->saveData(&sw);
  EXPECT_EQ(sw.lines.filter(QStringLiteral("start Prog-item")),
            (QStringList{"start Prog-item 2132 1", "start Prog-item 2133 1"}));
  // Read after saving: had the sort been done on the group's own list, 2132 would now come before
  // 2133.
  const QStringList order = station->getProgNumbers();
  EXPECT_LT(order.indexOf(QStringLiteral("2133")), order.indexOf(QStringLiteral("2132")));
}

TEST_F(ProgGroupTest, StatusGroupsAreNotSavedAndEmptyGroupsRefuse) {
  LogCapture cap;
  auto update = addGroup(QStringLiteral("Update9001"));
  addItem(update, QStringLiteral("9001"), 1);
  RecordingWriter w;
  // A group of this kind reports success without writing a line, whereas the empty group below
  // returns false.
  EXPECT_TRUE(update->saveData(&w));
  EXPECT_TRUE(w.lines.isEmpty());
  EXPECT_FALSE(addGroup(QStringLiteral("System Config"))->saveData(&w));
  EXPECT_TRUE(cap.contains("No data to save"));
  // A missing writer is refused even here, where nothing would have been written.
  EXPECT_FALSE(update->saveData(nullptr));
  EXPECT_TRUE(cap.contains("No XMLData given"));
}

TEST_F(ProgGroupTest, LoadItemCompleteRecordsTheNewestItemEverywhere) {
  auto numbering = addGroup(QStringLiteral("System Numbering"));
  auto stations = addItem(numbering, QStringLiteral("1311"), 1);
  // Registered only after the item was added, so the count below covers just the completed load.
  CountingListener onGroup;
  numbering->addChangeListener(&onGroup);
  numbering->loadItemComplete(stations);
  EXPECT_EQ(numbering->getNewestItem(), stations);
  EXPECT_EQ(data.getNewestItem(), stations);
  EXPECT_EQ(onGroup.count.load(), 2);  // the item's notification, then the group's own
  // The controller is handed the loaded item once, although the group's listener hears twice.
  ASSERT_EQ(controller.mappedItems.size(), 1u);
  EXPECT_EQ(controller.mappedItems.front(), stations);
  // Any later change of an item clears the group's newest item.
  stations->fireStateChanged();
  // The newest item holds only until the next change, so it has to be read while the load's own
  // notification is handled or right after it.
  EXPECT_EQ(numbering->getNewestItem(), nullptr);
}

TEST_F(ProgGroupTest, ReleaseEmptiesTheGroupAndDetachesIt) {
  auto g = addGroup(QStringLiteral("System Config"));
  // The test keeps its own pointer, so the item can still be examined after the group has let it
  // go.
  auto item = addItem(g, QStringLiteral("1011"), 2);
  g->releaseMemory();
  EXPECT_EQ(g->getNumProgItems(), 0);
  EXPECT_EQ(g->getZVKData(), nullptr);
  EXPECT_TRUE(g->getProgNumbers().isEmpty());
  // Releasing goes down into the items: they lose their entries, their link to the group and the
  // group's listener.
  EXPECT_FALSE(item->hasProgEntries());
  EXPECT_EQ(item->getGroup(), nullptr);
  EXPECT_EQ(item->getChangeListenerCount(), 0);
}

}  // namespace
}  // namespace zvk
