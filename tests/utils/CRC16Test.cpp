/*
 * Checks a CRC-16 with polynomial 0x1021, start value 0 and no final XOR against fixed vectors and
 * a slow bit-by-bit calculation. The whole-array, range, continued, one-byte and running-object
 * forms must give the same value for the same bytes, however these are split.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include "utils/CRC16_CCITT.h"

using zvk::CRC16_CCITT;

namespace {

// Bit by bit, straight from the definition, to check the table against.
quint16 referenceCrc(const QByteArray& data, quint16 crc = 0) {
  for (char ch : data) {
    // The byte enters at the top because bits leave from bit 15. For the single byte 01 the value
    // starts at 0x0100, seven shifts make it 0x8000, and the eighth drops the top bit and leaves
    // 0x1021.
    crc ^= static_cast<quint16>(static_cast<quint8>(ch) << 8);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<quint16>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : (crc << 1));
  }
  return crc;
}

QByteArray randomBytes(qsizetype n, quint32 seed) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  QRandomGenerator gen(seed);
  QByteArray b(n, Qt::Uninitialized);
  for (auto& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

}  // namespace

TEST(CRC16Test, KnownVectors) {
  struct Case {
    QByteArray data;
    quint16 crc;
  } cases[] = {
      {"123456789", 0x31C3},
      {QByteArray(), 0x0000},
      {QByteArray("\x03", 1), 0x3063},                // ETX alone: the CRC of an empty frame
      {QByteArray("\x41\x10\xFF\x03", 4), 0x68D7},    // payload 41 10 FF and ETX
      {QByteArray("\x10\x03", 2), 0x3310},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.toHex().toStdString());
    EXPECT_EQ(CRC16_CCITT::compute(c.data), c.crc);
    EXPECT_EQ(referenceCrc(c.data), c.crc);
  }
}

TEST(CRC16Test, TableAgreesWithBitwiseDefinitionAndContinues) {
  const QByteArray data = randomBytes(4099, 7);
  const quint16 whole = referenceCrc(data);
  EXPECT_EQ(CRC16_CCITT::compute(data), whole);
  // Splits 0 and 4099 leave one side empty: an empty head must give 0, and an empty tail must
  // leave the head's value unchanged.
  for (qsizetype split : {0, 1, 1024, 4098, 4099}) {
    SCOPED_TRACE(split);
    // Range form, continuation over the first n bytes, and the one-byte step all agree.
    const quint16 head = CRC16_CCITT::compute(data.constData(), 0, split);
    EXPECT_EQ(CRC16_CCITT::update(head, data.constData() + split, data.size() - split), whole);
    quint16 stepped = head;
    for (qsizetype i = split; i < data.size(); ++i) stepped = CRC16_CCITT::update(stepped, static_cast<quint8>(data[i]));
    EXPECT_EQ(stepped, whole);
  }
  EXPECT_EQ(CRC16_CCITT::compute(data.constData(), 10, 100), referenceCrc(data.mid(10, 100)));
}

TEST(CRC16Test, RunningInstance) {
  CRC16_CCITT crc;
  EXPECT_EQ(crc.getValue(), 0);
  crc.add(QByteArrayView("1234"));
  crc.add(QByteArrayView("56789"));
  EXPECT_EQ(crc.getValue(), 0x31C3);
  crc.reset();
  EXPECT_EQ(crc.getValue(), 0);
  // The 16-bit value is the whole state, so a CRC computed elsewhere can be resumed here.
  crc.setValue(CRC16_CCITT::compute(QByteArrayView("12345678")));
  crc.add(static_cast<quint8>('9'));
  EXPECT_EQ(crc.getValue(), 0x31C3);
}
