// Ordered child lists of the program tree searched by bisection: the sort keys follow the
// case-insensitive text compare exactly, long lists stay ordered and unique whatever the
// order and case of insertion, and renumbering a child keeps its parent's list sound.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "support/TreeTestDoubles.h"
#include "model/tree/NumberFormatError.h"
#include "model/tree/OrderedChildren.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"

namespace zvk {
namespace {

using detail::NumberKey;

// Checks that NumberKey orders numbers as Qt's case-insensitive text compare does, and that the
// entries of an item and the fields of an entry stay ordered, unique and findable through adding,
// replacing and renumbering. The key tests give the same pair to keyCompare and qtCompare and
// demand the same sign. The list tests work out the expected order with Qt's compare and read the
// real one back as text joined by commas. One test renumbers on a second thread during lookups and
// adds, and the last covers text that is not made of hex digits.
int sign(int v) { return (v > 0) - (v < 0); }

// The reference result. It is cut down to its sign because a compare promises only negative, zero
// or positive, not a certain size.
int qtCompare(const QByteArray& a, const QByteArray& b) {
  return sign(QLatin1String(a.constData(), a.size()).compare(QLatin1String(b.constData(), b.size()), Qt::CaseInsensitive));
}

// Builds both keys from the same bytes qtCompare gets, so a difference between the two can come
// only from the key.
int keyCompare(const QByteArray& a, const QByteArray& b) {
  return sign(NumberKey::of(QLatin1String(a.constData(), a.size()))
                  .compare(NumberKey::of(QLatin1String(b.constData(), b.size()))));
}

// Joins the numbers as they are spelled, so a check on the result covers case as well as order:
// "0a" and "0A" are one number to the list but differ here.
QString entryOrder(const ZVKProgItemPtr& item) {
  QStringList out;
  for (const auto& e : item->getProgEntries()) out << e->getEntryNumber();
  return out.join(u',');
}

QString fieldOrder(const ZVKProgEntryPtr& e) {
  QStringList out;
  for (const auto& f : e->getDataFields()) out << f->getDataFieldNumber();
  return out.join(u',');
}

// ------------------------------------------------------------------ sort keys

TEST(NumberKeyTest, EveryPairOfLatin1CharactersComparesAsQtCompares) {
  // Starts at 1 and so leaves out the zero character. ASSERT ends the test at the first differing
  // pair instead of reporting thousands.
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      const QByteArray x(1, static_cast<char>(a));
      const QByteArray y(1, static_cast<char>(b));
      ASSERT_EQ(keyCompare(x, y), qtCompare(x, y)) << a << " " << b;
    }
  }
}

TEST(NumberKeyTest, LengthsCaseAndLongNumbersCompareAsQtCompares) {
  // Holds prefixes of one another, spellings that differ only in case, and lengths from 0 to 21
  // characters. The bytes ff, b5 and df are letters without a single upper-case partner in
  // Latin-1, so they show whether case folding goes wrong at the edge of that range.
  const QByteArray table[] = {"",         "0",        "00",        "000",        "0000",         "001",
                              "01",       "1",        "0A",        "0a",         "0b",           "0B",
                              "0a0",      "0a\xe9",   "0A\xc9",    "\xff",       "\xb5",         "\xdf",
                              "abcdefg",  "ABCDEFG",  "abcdefgh",  "ABCDEFGH",   "abcdefgg",     "abcdefg0",
                              "abcdefgz", "abcdefgzz", "abcdefghij", "ABCDEFGHIJ", "a-field-number-longer"};
  // Takes each pair in both directions and each number against itself, so equality and
  // antisymmetry are covered too.
  for (const QByteArray& a : table)
    for (const QByteArray& b : table) EXPECT_EQ(keyCompare(a, b), qtCompare(a, b)) << a.toHex().data() << " " << b.toHex().data();

  // Random numbers of up to ten characters over digits, letters of both cases and
  // accented letters.
  const QByteArray alphabet("0123456789abcdefABCDEF\xe0\xc0\xe9\xc9\xff\xb5\xdf-");
  // The fixed seed makes a failing pair come up again on the next run.
  QRandomGenerator rng(20240611);
  const auto randomNumber = [&] {
    QByteArray n;
    // bounded(11) gives 0 to 10, so empty numbers take part.
    const int len = static_cast<int>(rng.bounded(11));
    for (int i = 0; i < len; ++i) n += alphabet[static_cast<int>(rng.bounded(static_cast<quint32>(alphabet.size())))];
    return n;
  };
  for (int i = 0; i < 5000; ++i) {
    const QByteArray a = randomNumber();
    // Two random numbers are seldom equal ignoring case, so about one time in four the second is
    // the first in upper case.
    const QByteArray b = rng.bounded(4) == 0 ? a.toUpper() : randomNumber();
    ASSERT_EQ(keyCompare(a, b), qtCompare(a, b)) << a.toHex().data() << " " << b.toHex().data();
  }
}

TEST(NumberKeyTest, ANullNumberMatchesNothingAndTextsCountAsTheirBytes) {
  // A key without a number does not match even another such key, so a lookup by a null number
  // finds nothing.
  EXPECT_FALSE(NumberKey().matches(NumberKey()));
  EXPECT_FALSE(NumberKey::of(QStringView(QString())).matches(NumberKey::of(QLatin1String(""))));
  // Unlike a null number, an empty one is a number like others, and it matches across the Latin-1
  // and the UTF-16 form.
  EXPECT_TRUE(NumberKey::of(QLatin1String("")).matches(NumberKey::of(QStringView(u""))));
  // A character above 255 stands for '?', as in the bytes the number is kept as.
  EXPECT_TRUE(NumberKey::of(QStringView(u"0\u0141")).matches(NumberKey::of(QLatin1String("0?"))));
  // The same replacement in a number of ten characters, now with letters that differ in case.
  EXPECT_TRUE(NumberKey::of(QStringView(u"0\u0141abcdefgh")).matches(NumberKey::of(QLatin1String("0?ABCDEFGH"))));
  // Copies of long keys are independent.
  NumberKey longKey = NumberKey::of(QLatin1String("abcdefghijk"));
  NumberKey copy = longKey;
  // Gives the source a short number after the copy was taken. The copy must still hold its own
  // long text and not depend on the source's.
  longKey = NumberKey::of(QLatin1String("0"));
  EXPECT_TRUE(copy.matches(NumberKey::of(QLatin1String("ABCDEFGHIJK"))));
}

// ------------------------------------------------------------------ long lists

struct Shuffled {
  QStringList added;     // as added (random order, random case, some twice)
  QStringList expected;  // the resulting order: sorted ignoring case, the last of equals kept
};

// Makes the numbers 0 to count - 1 in hex, padded to width (299 at width 4 is "012b"), adds four
// of other lengths, repeats about a fifth, then mixes order and case. The expected list is worked
// out from the mixed one.
Shuffled shuffledNumbers(int count, int width, quint32 seed) {
  QRandomGenerator rng(seed);
  QStringList numbers;
  for (int i = 0; i < count; ++i) numbers << QStringLiteral("%1").arg(i, width, 16, QLatin1Char('0'));
  // Numbers of other lengths and long ones sort among them by text.
  numbers << QStringLiteral("1") << QStringLiteral("0a") << QStringLiteral("00000000001") << QStringLiteral("0000000000");
  Shuffled s;
  for (const QString& n : numbers) {
    s.added << n;
    if (rng.bounded(5) == 0) s.added << n;  // added again later, in another case
  }
  // The order std::shuffle gives for a seed may differ between standard libraries, so the expected
  // list is computed from the result and not written down.
  std::shuffle(s.added.begin(), s.added.end(), std::mt19937(seed));
  // Case is changed after the repeats were added, so two copies of one number can end up spelled
  // differently and it matters which one came last.
  for (QString& n : s.added)
    for (QChar& c : n)
      if (rng.bounded(2)) c = c.toUpper();
  // The expected list: per number (ignoring case) the last added spelling, in text order.
  for (const QString& n : s.added) {
    auto it = std::find_if(s.expected.begin(), s.expected.end(),
                           [&](const QString& e) { return e.compare(n, Qt::CaseInsensitive) == 0; });
    if (it != s.expected.end())
      *it = n;
    else
      s.expected << n;
  }
  // No two numbers left here are equal ignoring case, so the order is strict and an unstable sort
  // gives just one result.
  std::sort(s.expected.begin(), s.expected.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return s;
}

TEST(OrderedTreeTest, EntriesAddedInAnyOrderAndCaseStayOrderedUniqueAndFound) {
  const Shuffled s = shuffledNumbers(300, 4, 7);
  auto item = ZVKProgItem::create(QStringLiteral("2101"));
  for (const QString& n : s.added) ASSERT_TRUE(item->addProgEntry(ZVKProgEntry::create(n)));
  EXPECT_EQ(entryOrder(item), s.expected.join(u','));
  for (const QString& n : s.expected) {
    ASSERT_NE(item->getProgEntry(n.toLower()), nullptr) << n.toStdString();
    // Whatever case the lookup uses, the number comes back in the spelling that was added last.
    EXPECT_EQ(item->getProgEntry(n.toUpper())->getEntryNumber(), n);
    // The temporary byte array lives to the end of the full expression, so the Latin-1 view into
    // it stays valid during the lookup.
    EXPECT_EQ(item->getProgEntry(QLatin1String(n.toLower().toLatin1()))->getEntryNumber(), n);
  }
  // Near misses: "012c" is 300, one past the last number made, "0" is only a prefix of numbers
  // held, and "00000000002" differs from a held one in its last character.
  for (const char* missing : {"", "012c", "0", "00000000002", "ffff"}) EXPECT_EQ(item->getProgEntry(QString::fromLatin1(missing)), nullptr);
  EXPECT_EQ(item->getProgEntry(QString()), nullptr);
}

TEST(OrderedTreeTest, FieldsAddedInAnyOrderAndCaseStayOrderedUniqueAndFound) {
  const Shuffled s = shuffledNumbers(40, 2, 11);
  auto entry = ZVKProgEntry::create(QStringLiteral("0000"));
  for (const QString& n : s.added) ASSERT_TRUE(entry->addDataField(ZVKDataField::create(n, QStringLiteral("01"))));
  EXPECT_EQ(fieldOrder(entry), s.expected.join(u','));
  for (const QString& n : s.expected) {
    ASSERT_NE(entry->getDataField(n.toUpper()), nullptr) << n.toStdString();
    EXPECT_EQ(entry->getDataField(QLatin1String(n.toLower().toLatin1()))->getDataFieldNumber(), n);
  }
}

// An equal number replaces the first, a middle and the last child, in the other case; the
// replaced child no longer reports to the parent.
TEST(OrderedTreeTest, AnEqualNumberReplacesAtEveryPlace) {
  auto item = ZVKProgItem::create(QStringLiteral("2101"));
  auto entry = ZVKProgEntry::create(QStringLiteral("0000"));
  // Makes entries 00a0 to 00b3 and fields a0 to b3, as 0xa0 + 19 is 0xb3.
  for (int i = 0; i < 20; ++i) {
    item->addProgEntry(ZVKProgEntry::create(QStringLiteral("%1").arg(i + 0xa0, 4, 16, QLatin1Char('0'))));
    entry->addDataField(ZVKDataField::create(QStringLiteral("%1").arg(i + 0xa0, 2, 16, QLatin1Char('0')), "01"));
  }
  // These stand at index 0, 10 and 19 of the twenty children: the first, a middle one and the
  // last.
  for (const char* n : {"00A0", "00aA", "00B3"}) {
    SCOPED_TRACE(n);
    auto old = item->getProgEntry(QString::fromLatin1(n));
    auto replacement = ZVKProgEntry::create(QString::fromLatin1(n));
    ASSERT_TRUE(item->addProgEntry(replacement));
    EXPECT_EQ(item->getNumProgEntries(), 20);
    EXPECT_EQ(item->getProgEntry(QString::fromLatin1(n).toLower()), replacement);
    // The parent's own registration is counted as a listener, so 0 on the old child and 1 on the
    // new one show that the link has moved.
    EXPECT_EQ(old->getChangeListenerCount(), 0);
    EXPECT_EQ(replacement->getChangeListenerCount(), 1);

    // The last two characters name the field in the same place, for example "aA" from "00aA".
    const QString fn = QString::fromLatin1(n).right(2);
    auto oldField = entry->getDataField(fn);
    auto fieldReplacement = ZVKDataField::create(fn, QStringLiteral("01"));
    ASSERT_TRUE(entry->addDataField(fieldReplacement));
    EXPECT_EQ(entry->getNumDataFields(), 20);
    EXPECT_EQ(entry->getDataField(fn.toLower()), fieldReplacement);
    EXPECT_EQ(oldField->getChangeListenerCount(), 0);
  }
  // Only the replaced numbers take the new spelling; their neighbours keep lower case.
  EXPECT_TRUE(entryOrder(item).startsWith(QStringLiteral("00A0,00a1")));
  EXPECT_TRUE(entryOrder(item).endsWith(QStringLiteral("00b2,00B3")));
  EXPECT_TRUE(entryOrder(item).contains(QStringLiteral("00a9,00aA,00ab")));
}

// ------------------------------------------------------------------ renumbering

TEST(OrderedTreeTest, ARenumberedEntryMovesToItsPlaceAndReplacesAnEqualOne) {
  auto item = ZVKProgItem::create(QStringLiteral("2101"));
  for (const char* n : {"0001", "0002", "0003", "0004"}) item->addProgEntry(ZVKProgEntry::create(n));
  auto moved = item->getProgEntry(QStringLiteral("0001"));
  // The call is made on the entry, yet the item's list must follow: bisection finds children only
  // while the list is in order.
  moved->setEntryNumber(QStringLiteral("0009"));
  EXPECT_EQ(entryOrder(item), QStringLiteral("0002,0003,0004,0009"));
  EXPECT_EQ(item->getProgEntry(QStringLiteral("0001")), nullptr);
  EXPECT_EQ(item->getProgEntry(QStringLiteral("0009")), moved);

  // Onto a sibling's number: the sibling leaves, as when adding an entry of that number.
  auto sibling = item->getProgEntry(QStringLiteral("0003"));
  moved->setEntryNumber(QStringLiteral("0003"));
  EXPECT_EQ(entryOrder(item), QStringLiteral("0002,0003,0004"));
  EXPECT_EQ(item->getProgEntry(QStringLiteral("0003")), moved);
  EXPECT_EQ(sibling->getChangeListenerCount(), 0);

  // Adding it again, even under another number, keeps it once.
  moved->setEntryNumber(QStringLiteral("0007"));
  // The item already holds this object under its new number. Adding it must neither list it twice
  // nor register a second listener, or its changes would be reported twice.
  EXPECT_TRUE(item->addProgEntry(moved));
  EXPECT_EQ(entryOrder(item), QStringLiteral("0002,0004,0007"));
  EXPECT_EQ(moved->getChangeListenerCount(), 1);

  // An entry taken out of the item no longer moves in it.
  ASSERT_TRUE(item->removeProgEntry(QStringLiteral("0007")));
  // The number belongs to an entry still in the item, which would be pushed out if the removed
  // entry were still tied to its old parent.
  moved->setEntryNumber(QStringLiteral("0002"));
  EXPECT_EQ(entryOrder(item), QStringLiteral("0002,0004"));
  EXPECT_NE(item->getProgEntry(QStringLiteral("0002")), moved);
}

TEST(OrderedTreeTest, ARenumberedFieldMovesToItsPlaceAndReplacesAnEqualOne) {
  auto entry = ZVKProgEntry::create(QStringLiteral("0000"));
  for (const char* n : {"01", "02", "0a", "0B"}) entry->addDataField(ZVKDataField::create(n, QStringLiteral("01")));
  auto moved = entry->getDataField(QStringLiteral("02"));
  moved->setDataFieldNumber(QStringLiteral("0C"));
  EXPECT_EQ(fieldOrder(entry), QStringLiteral("01,0a,0B,0C"));
  EXPECT_EQ(entry->getDataField(QStringLiteral("0c")), moved);
  EXPECT_EQ(entry->getDataField(QStringLiteral("02")), nullptr);

  auto sibling = entry->getDataField(QStringLiteral("0b"));
  // Takes the number of the sibling "0B" in another case. The sibling leaves and the list shows
  // the spelling of the field that moved.
  moved->setDataFieldNumber(QStringLiteral("0b"));
  EXPECT_EQ(fieldOrder(entry), QStringLiteral("01,0a,0b"));
  EXPECT_EQ(entry->getDataField(QStringLiteral("0B")), moved);
  EXPECT_EQ(sibling->getChangeListenerCount(), 0);

  // Moves the field from the end of the list to its front before it is added again.
  moved->setDataFieldNumber(QStringLiteral("00"));
  EXPECT_TRUE(entry->addDataField(moved));
  EXPECT_EQ(fieldOrder(entry), QStringLiteral("00,01,0a"));
  EXPECT_EQ(moved->getChangeListenerCount(), 1);
}

// A field renumbered back and forth while another thread looks fields up and adds new
// ones: the list stays ordered and never loses the field.
TEST(OrderedTreeTest, RenumberingRacesWithLookupsAndAdds) {
  auto entry = ZVKProgEntry::create(QStringLiteral("0000"));
  // Makes the eight even fields 00 to 0e, so 03 falls between 02 and 04 and replaces no sibling.
  for (int i = 0; i < 16; i += 2) entry->addDataField(ZVKDataField::create(QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')), "01"));
  auto moving = ZVKDataField::create(QStringLiteral("f1"), QStringLiteral("01"));
  entry->addDataField(moving);
  std::atomic<bool> stop{false};
  std::thread renumberer([&] {
    // The last round has i = 1999, which is odd, so the field ends as "F1". The lookups after the
    // join rely on that.
    for (int i = 0; i < 2000; ++i) moving->setDataFieldNumber(i % 2 ? QStringLiteral("F1") : QStringLiteral("03"));
    stop.store(true);
  });
  int missed = 0;
  int added = 0;
  while (!stop.load()) {
    // One list is taken per pass and searched by object, not by number, because the number may
    // change at that moment.
    const auto fields = entry->getDataFields();
    if (std::find(fields.begin(), fields.end(), moving) == fields.end()) ++missed;
    // Adds at most the hundred numbers 20 to 83, which meet neither the even fields nor 03 or f1,
    // so each add makes the list one longer.
    if (added < 100) entry->addDataField(ZVKDataField::create(QStringLiteral("%1").arg(0x20 + added++, 2, 16), "01"));
  }
  renumberer.join();
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(entry->getDataField(QStringLiteral("f1")), moving);
  EXPECT_EQ(entry->getDataField(QStringLiteral("03")), nullptr);
  QStringList numbers = fieldOrder(entry).split(u',');
  QStringList sorted = numbers;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(numbers, sorted);
  // Nine are the eight even fields and the moving one; the rest were added during the race.
  EXPECT_EQ(entry->getNumDataFields(), 9 + added);
}

// ------------------------------------------------------------------ hexadecimal text

TEST(OrderedTreeTest, HexTextOutsideLatin1IsNoDigit) {
  struct Case {
    QString text;
    QByteArray bytesHex;
    bool throws;
  };
  // The low byte of U+0141 is 0x41, the letter A, so cutting characters down to a byte would
  // wrongly read it as a hex digit. In the second row the good pair 7f is kept before the bad one
  // throws.
  const Case cases[] = {
      {QString::fromUtf16(u"0\u0141"), "", true},
      {QString::fromUtf16(u"7f\u01410"), "7f", true},
      {QString::fromUtf16(u"7f\u0141"), "7f", false},  // an odd last character is ignored
      {QString::fromUtf16(u"\uff10\uff11"), "", true},  // full-width digits
  };
  for (const Case& c : cases) {
    auto f = ZVKDataField::create(QStringLiteral("01"), QStringLiteral("01"));
    bool threw = false;
    try {
      f->addData(c.text);
    } catch (const NumberFormatError&) {
      threw = true;
    }
    EXPECT_EQ(threw, c.throws);
    // Checked after a throw as well, since bytes read before the bad pair stay in the field.
    EXPECT_EQ(f->getData().toHex(), c.bytesHex);
  }
}

}  // namespace
}  // namespace zvk
