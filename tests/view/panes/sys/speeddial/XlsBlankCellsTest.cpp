// The workbook reader's finder of empty formatted cells (BLANK and MULBLANK records) on
// compound files made here byte by byte: the workbook stream in regular sectors or in the
// mini stream, a FAT listed partly through a DIFAT sector, and damaged files (chains that
// loop or leave the file, truncated streams, records out of place) that give no blanks.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <set>
#include <utility>

#include "xlscells/BlankCells.h"

namespace zvk {
namespace {

using xlscells::BlankCells;
using Cells = std::set<std::pair<unsigned, unsigned>>;

constexpr uint32_t kFree = 0xffffffff, kEnd = 0xfffffffe, kFatSector = 0xfffffffd, kDifatSector = 0xfffffffc;
constexpr int kSector = 512;

void put16(QByteArray& b, qsizetype at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xff);
  b[at + 1] = static_cast<char>(v >> 8);
}
void put32(QByteArray& b, qsizetype at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v & 0xffff));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

QByteArray record(uint16_t type, const QByteArray& data) {
  QByteArray r(4, '\0');
  put16(r, 0, type);
  put16(r, 2, static_cast<uint16_t>(data.size()));
  return r + data;
}
QByteArray words(std::initializer_list<uint16_t> values) {
  QByteArray out;
  for (uint16_t v : values) {
    out.append(2, '\0');
    put16(out, out.size() - 2, v);
  }
  return out;
}
QByteArray bof(uint16_t kind) { return record(0x0809, words({0x0600, kind, 0, 0, 0, 0, 0, 0})); }
QByteArray eof() { return record(0x000a, {}); }
QByteArray blank(uint16_t row, uint16_t column) { return record(0x0201, words({row, column, 15})); }
QByteArray mulBlank(uint16_t row, uint16_t first, uint16_t last) {
  QByteArray data = words({row, first});
  for (unsigned c = first; c <= last; ++c) data += words({15});
  return record(0x00be, data + words({last}));
}
QByteArray number(uint16_t row, uint16_t column) { return record(0x0203, words({row, column, 15, 0, 0, 0, 0x3ff0})); }

// A workbook stream: the globals with a BOUNDSHEET for each sheet, then the sheets, each its
// records between a BOF and an EOF; `padding` zero bytes after it all, as writers pad.
QByteArray workbook(const QList<QByteArray>& sheets, int padding = 0) {
  QByteArray globals = bof(0x0005);
  for (qsizetype i = 0; i < sheets.size(); ++i) globals += record(0x0085, QByteArray(4, '\0') + words({0}) + QByteArray("\x01\x00S", 3));
  globals += eof();
  QByteArray out = globals;
  for (qsizetype i = 0; i < sheets.size(); ++i) {
    // Each BOUNDSHEET is 4 + 9 bytes, after the globals' BOF.
    put32(out, bof(5).size() + i * 13 + 4, static_cast<uint32_t>(out.size()));
    out += bof(0x0010) + sheets[i] + eof();
  }
  return out + QByteArray(padding, '\0');
}

// A compound file (512-byte sectors) of one stream: the FAT's sectors first (past 109 of them
// listed through DIFAT sectors), the directory, the mini FAT when the stream is small, then
// the stream's sectors or the mini stream's.
struct Compound {
  QByteArray bytes;
  uint32_t difat = kEnd, directory = 0, miniFat = kEnd, data = 0;
  static qsizetype at(uint32_t sector) { return (static_cast<qsizetype>(sector) + 1) * kSector; }
  qsizetype fatEntry(uint32_t sector) const { return at(sector / 128) + (sector % 128) * 4; }
  static qsizetype entry(int index) { return index * 128; }  // from the directory sector
};

Compound compound(const QByteArray& stream, int fatSectors = 1, const char* name = "Workbook") {
  const bool mini = stream.size() < 4096;
  QByteArray payload = stream;
  if (mini) payload.append((64 - payload.size() % 64) % 64, '\0');
  const int dataSectors = static_cast<int>((payload.size() + kSector - 1) / kSector);
  payload.append(dataSectors * kSector - payload.size(), '\0');
  const int difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
  Compound c;
  uint32_t next = static_cast<uint32_t>(fatSectors);
  if (difatSectors) c.difat = next;
  next += static_cast<uint32_t>(difatSectors);
  c.directory = next++;
  if (mini) c.miniFat = next++;
  c.data = next;
  const uint32_t total = next + static_cast<uint32_t>(dataSectors);
  EXPECT_LE(total, static_cast<uint32_t>(fatSectors) * 128);

  c.bytes = QByteArray(Compound::at(total), '\0');
  QByteArray& b = c.bytes;
  b.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
  put16(b, 0x18, 0x3e);
  put16(b, 0x1a, 3);
  put16(b, 0x1c, 0xfffe);
  put16(b, 0x1e, 9);
  put16(b, 0x20, 6);
  put32(b, 0x2c, static_cast<uint32_t>(fatSectors));
  put32(b, 0x30, c.directory);
  put32(b, 0x38, 4096);
  put32(b, 0x3c, c.miniFat);
  put32(b, 0x40, mini ? 1 : 0);
  put32(b, 0x44, c.difat);
  put32(b, 0x48, static_cast<uint32_t>(difatSectors));
  for (int i = 0; i < 109; ++i) put32(b, 0x4c + 4 * i, i < fatSectors ? static_cast<uint32_t>(i) : kFree);
  for (int d = 0; d < difatSectors; ++d) {
    const qsizetype s = Compound::at(c.difat + static_cast<uint32_t>(d));
    for (int i = 0; i < 127; ++i) {
      const int listed = 109 + d * 127 + i;
      put32(b, s + 4 * i, listed < fatSectors ? static_cast<uint32_t>(listed) : kFree);
    }
    put32(b, s + 4 * 127, d + 1 < difatSectors ? c.difat + static_cast<uint32_t>(d) + 1 : kEnd);
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(fatSectors) * 128; ++s) {
    uint32_t v = kFree;
    if (s < static_cast<uint32_t>(fatSectors)) v = kFatSector;
    else if (s < c.directory) v = kDifatSector;
    else if (s == c.directory || s == c.miniFat) v = kEnd;
    else if (s >= c.data && s < total) v = s + 1 < total ? s + 1 : kEnd;
    put32(b, c.fatEntry(s), v);
  }
  const qsizetype dir = Compound::at(c.directory);
  const auto entry = [&](int index, const QString& entryName, char type, uint32_t start, uint32_t size) {
    const qsizetype e = dir + Compound::entry(index);
    for (qsizetype i = 0; i < entryName.size(); ++i) put16(b, e + 2 * i, entryName[i].unicode());
    put16(b, e + 64, static_cast<uint16_t>(2 * entryName.size() + 2));
    b[e + 66] = type;
    put32(b, e + 68, kFree);
    put32(b, e + 72, kFree);
    put32(b, e + 76, index == 0 ? 1 : kFree);
    put32(b, e + 116, start);
    put32(b, e + 120, size);
  };
  entry(0, QStringLiteral("Root Entry"), 5, mini ? c.data : kEnd, mini ? static_cast<uint32_t>(dataSectors * kSector) : 0);
  entry(1, QString::fromLatin1(name), 2, mini ? 0 : c.data, static_cast<uint32_t>(stream.size()));
  if (mini) {
    const qsizetype m = Compound::at(c.miniFat);
    const uint32_t minis = static_cast<uint32_t>((stream.size() + 63) / 64);
    for (uint32_t i = 0; i < 128; ++i) put32(b, m + 4 * i, i + 1 < minis ? i + 1 : i + 1 == minis ? kEnd : kFree);
  }
  b.replace(Compound::at(c.data), payload.size(), payload);
  return c;
}

Cells found(const QByteArray& file) {
  const BlankCells blanks = BlankCells::find(reinterpret_cast<const unsigned char*>(file.constData()),
                                             static_cast<size_t>(file.size()));
  Cells out;
  if (blanks.count() == 0) return out;
  for (unsigned row = 0; row < 300; ++row)
    for (unsigned column = 0; column < BlankCells::kColumns; ++column)
      if (blanks.has(row, column)) out.insert({row, column});
  EXPECT_EQ(out.size(), blanks.count()) << "blanks past row 300";
  return out;
}

// The first sheet's blanks: a BLANK, a MULBLANK's every column, none of a chart embedded in
// the sheet, none of the second sheet, and none past the 256 columns a sheet has.
QByteArray sheetStream(int padding) {
  const QByteArray chart = bof(0x0020) + blank(9, 9) + eof();
  return workbook({number(0, 0) + blank(0, 1) + mulBlank(2, 3, 5) + chart + blank(299, 255) + blank(4, 256) +
                       mulBlank(5, 254, 257),
                   blank(1, 1)},
                  padding);
}
const Cells kSheetBlanks = {{0, 1}, {2, 3}, {2, 4}, {2, 5}, {299, 255}, {5, 254}, {5, 255}};

TEST(XlsBlankCellsTest, TheFirstSheetsBlanksAreFoundWhereverTheStreamLives) {
  struct Case {
    const char* what;
    QByteArray file;
  };
  const Case cases[] = {
      {"in the mini stream", compound(sheetStream(0)).bytes},
      {"in regular sectors", compound(sheetStream(5000)).bytes},
      {"through a DIFAT sector", compound(sheetStream(5000), 110).bytes},
      {"through two DIFAT sectors", compound(sheetStream(0), 240).bytes},
      {"an old workbook's stream name", compound(sheetStream(0), 1, "BOOK").bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(found(c.file), kSheetBlanks);
  }
  // A last sector cut short after the stream's end still holds the whole stream.
  const Compound regular = compound(sheetStream(5000));
  EXPECT_EQ(found(regular.bytes.left(regular.bytes.size() - 100)), kSheetBlanks);
  EXPECT_EQ(found(compound(workbook({number(0, 0)})).bytes), Cells{}) << "a sheet without blanks";
}

// Damage anywhere gives no blanks, never a crash nor a hang (every chain is bounded).
TEST(XlsBlankCellsTest, ADamagedFileGivesNoBlanks) {
  const Compound small = compound(sheetStream(0));
  const Compound large = compound(sheetStream(5000));
  const Compound listed = compound(sheetStream(0), 110);
  const Compound twice = compound(sheetStream(0), 240);
  for (const Compound* c : {&small, &large, &listed, &twice}) ASSERT_EQ(found(c->bytes), kSheetBlanks);
  struct Case {
    const char* what;
    const Compound& base;
    qsizetype at;
    int width;  // bytes written
    uint32_t value;
  };
  const qsizetype dir = Compound::at(small.directory);
  const qsizetype largeDir = Compound::at(large.directory);
  const Case cases[] = {
      {"no signature", small, 0, 4, 0},
      {"another sector size", small, 0x1e, 2, 10},
      {"another mini stream cut-off", small, 0x38, 4, 512},
      {"no FAT sectors", small, 0x2c, 4, 0},
      {"more FAT sectors than the file has", small, 0x2c, 4, 1000},
      {"a FAT sector out of the file", small, 0x4c, 4, 5000},
      {"the directory out of the file", small, 0x30, 4, 0xfffffff0},
      {"the directory's chain a loop", small, small.fatEntry(small.directory), 4, small.directory},
      {"the stream's chain a loop", large, large.fatEntry(large.data + 1), 4, large.data},
      {"the stream's chain ending early", large, large.fatEntry(large.data + 2), 4, kEnd},
      {"the stream's chain free", large, large.fatEntry(large.data), 4, kFree},
      {"the stream's first sector past the FAT", large, largeDir + Compound::entry(1) + 116, 4, 200},
      {"the stream larger than the file", large, largeDir + Compound::entry(1) + 120, 4, 0x7fffffff},
      {"the mini FAT out of the file", small, 0x3c, 4, 0x7fffffff},
      {"the mini stream's chain a loop", small, Compound::at(small.miniFat) + 4, 4, 1},
      {"the mini stream's chain past the mini FAT", small, Compound::at(small.miniFat), 4, 500},
      {"the mini stream shorter than the stream", small, dir + Compound::entry(0) + 120, 4, 64},
      {"the stream past the mini stream", small, dir + Compound::entry(1) + 116, 4, 40},
      {"no workbook stream", small, dir + Compound::entry(1) + 2, 2, 'X'},
      {"the workbook a storage", small, dir + Compound::entry(1) + 66, 1, 1},
      {"no root entry", small, dir + 66, 1, 1},
      {"the DIFAT chain out of the file", listed, 0x44, 4, 0x7fffffff},
      {"the DIFAT chain a loop", twice, Compound::at(twice.difat) + 4 * 127, 4, twice.difat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray file = c.base.bytes;
    if (c.width == 1)
      file[c.at] = static_cast<char>(c.value);
    else if (c.width == 2)
      put16(file, c.at, static_cast<uint16_t>(c.value));
    else
      put32(file, c.at, c.value);
    EXPECT_EQ(found(file), Cells{});
  }

  // The file cut anywhere short of the stream's end.
  for (const Compound* c : {&small, &large}) {
    const qsizetype end = Compound::at(c->data) + sheetStream(c == &small ? 0 : 5000).size();
    for (qsizetype size = 0; size < end; size += 7) {
      SCOPED_TRACE(size);
      ASSERT_EQ(found(c->bytes.left(size)), Cells{});
    }
  }
}

// The stream's own records out of place give no blanks either: the sheet's BOF is not where
// the BOUNDSHEET says, a record runs past the stream, a MULBLANK's columns disagree with its
// length, or the sheet has no EOF.
TEST(XlsBlankCellsTest, AStreamWhoseRecordsAreOutOfPlaceGivesNoBlanks) {
  const QByteArray sound = workbook({blank(0, 1)});
  const qsizetype sheetAt = bof(5).size() + 4;
  QByteArray misplaced = sound;
  put32(misplaced, sheetAt, 3);
  QByteArray beyond = sound;
  put32(beyond, sheetAt, 0x7ffffff0);
  QByteArray badMulBlank = workbook({mulBlank(0, 1, 3)});
  put16(badMulBlank, badMulBlank.size() - 4 - 2, 7);  // its last column, before the sheet's EOF
  QByteArray noGlobalsEof = bof(5) + blank(0, 0);
  QByteArray longRecord = sound;
  put16(longRecord, longRecord.size() - 4 - 10 + 2, 200);  // the BLANK's length
  struct Case {
    const char* what;
    QByteArray stream;
  };
  const Case cases[] = {
      {"no BOF first", sound.mid(bof(5).size())},
      {"no sheet in the globals", noGlobalsEof},
      {"the sheet's BOF elsewhere", misplaced},
      {"the sheet past the stream", beyond},
      {"a MULBLANK's last column off", badMulBlank},
      {"a record past the stream", longRecord},
      {"the sheet without its EOF", sound.chopped(4)},
      {"a short BLANK", workbook({record(0x0201, words({0, 1}))})},
      {"a short MULBLANK", workbook({record(0x00be, words({0, 1, 15}))})},
  };
  ASSERT_EQ(found(compound(sound).bytes), (Cells{{0, 1}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(found(compound(c.stream).bytes), Cells{});
    const BlankCells bare = BlankCells::fromWorkbookStream(reinterpret_cast<const unsigned char*>(c.stream.constData()),
                                                           static_cast<size_t>(c.stream.size()));
    EXPECT_EQ(bare.count(), 0u);
  }
  EXPECT_EQ(BlankCells::find(nullptr, 0).count(), 0u);
  EXPECT_EQ(BlankCells::fromWorkbookStream(nullptr, 100).count(), 0u);
}

}  // namespace
}  // namespace zvk
