/*
 * Checks the mask that hides secret byte ranges in hex log text. Ranges are offset and length
 * pairs, kept sorted and merged; each masked byte prints as two asterisks, so the text keeps its
 * length and positions stay readable.
 */
#include <gtest/gtest.h>

#include "utils/SecretMask.h"

using zvk::ByteRange;
using zvk::SecretMask;
using zvk::toMaskedHex;

TEST(SecretMaskTest, MaskedHexRendering) {
  const QByteArray bytes = QByteArray::fromHex("4c0131323334ff10");
  struct Case {
    const char* name;
    SecretMask mask;
    QString text;
  } cases[] = {
      {"no mask", {}, "4c0131323334ff10"},
      {"one field", {{2, 4}}, "4c01********ff10"},
      {"two fields", {{0, 1}, {7, 1}}, "**0131323334ff**"},
      {"whole array", {{0, 8}}, "****************"},
      {"range past the end", {{6, 100}}, "4c0131323334****"},
      {"range beyond the bytes", {{20, 4}}, "4c0131323334ff10"},
      {"overlapping ranges", {{2, 2}, {3, 2}}, "4c01******34ff10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ranges are clipped to the bytes present: {6, 100} on eight bytes hides only bytes 6 and 7.
    EXPECT_EQ(toMaskedHex(bytes, c.mask), c.text);
  }
  EXPECT_EQ(toMaskedHex(QByteArray(), SecretMask{{0, 3}}), QString());
}

TEST(SecretMaskTest, RangesStaySortedAndMerged) {
  SecretMask m;
  m.add(10, 2);
  m.add(0, 3);
  m.add(12, 1);   // touches 10..11: merged
  m.add(5, 0);    // empty: ignored
  m.add(-4, 2);   // negative offset: ignored
  m.add(2, 9);    // bridges 0..2 and 10..12
  // Adding 2..10 overlaps 0..2 and 10..12, so all three become one range of 13 bytes from offset
  // 0.
  EXPECT_EQ(m.ranges(), (std::vector<ByteRange>{{0, 13}}));

  SecretMask n{{20, 2}, {4, 1}};
  EXPECT_EQ(n.ranges(), (std::vector<ByteRange>{{4, 1}, {20, 2}}));
  EXPECT_TRUE(n.contains(4));
  EXPECT_FALSE(n.contains(5));
  EXPECT_TRUE(n.contains(21));
  EXPECT_FALSE(n.contains(22));
  EXPECT_EQ(n.shifted(6).ranges(), (std::vector<ByteRange>{{10, 1}, {26, 2}}));
  // Shifting by -21 moves byte 4 below zero, where it is dropped, and 20..21 to -1..0, of which
  // only byte 0 remains.
  EXPECT_EQ(n.shifted(-21).ranges(), (std::vector<ByteRange>{{0, 1}}));

  const zvk::MaskedBytes mb{QByteArray::fromHex("0a0b0c"), SecretMask{{1, 1}}};
  EXPECT_EQ(mb.toLogHex(), "0a**0c");
}
