#include "xlscells/BlankCells.h"

#include <algorithm>

namespace zvk::xlscells {

namespace {

// The compound file's header fields and marks.
constexpr unsigned char kSignature[8] = {0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1};
constexpr size_t kHeaderBytes = 512;
constexpr size_t kHeaderFatSectors = 109;
constexpr size_t kDirectoryEntryBytes = 128;
constexpr uint32_t kEndOfChain = 0xfffffffe;
constexpr uint32_t kMiniSectorShift = 6;
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr unsigned char kStreamEntry = 2;
constexpr unsigned char kRootEntry = 5;

// The BIFF records read.
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kEof = 0x000a;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kMulBlank = 0x00be;

uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

struct Span {
  const unsigned char* data = nullptr;
  size_t size = 0;
};

// A chain of sectors (or of mini sectors) through its allocation table: the sector after n is
// table[n]. Each sector is `unit` bytes at (n + lead) * unit in `from` (the file's sectors come
// after its header sector, the mini stream's from its start). `size` bytes are taken, or with
// `whole` every sector up to the chain's end. False when the chain leaves the table or the
// bytes, ends early or comes back to a sector it has passed (a loop).
bool readChain(uint32_t first, size_t size, bool whole, const std::vector<uint32_t>& table, size_t unit, size_t lead,
               Span from, std::vector<unsigned char>& out) {
  out.clear();
  if (!whole) {
    if (size > from.size) return false;
    out.reserve(size);
  }
  std::vector<bool> passed(table.size(), false);
  for (uint32_t n = first; whole ? n != kEndOfChain : out.size() < size; n = table[n]) {
    if (n >= table.size() || passed[n]) return false;
    passed[n] = true;
    const size_t offset = (static_cast<size_t>(n) + lead) * unit;
    const size_t take = whole ? unit : std::min(unit, size - out.size());
    if (offset > from.size || take > from.size - offset) return false;
    out.insert(out.end(), from.data + offset, from.data + offset + take);
  }
  return true;
}

std::vector<uint32_t> words(const std::vector<unsigned char>& bytes) {
  std::vector<uint32_t> out(bytes.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) out[i] = u32(bytes.data() + 4 * i);
  return out;
}

// Whether a directory entry's name (UTF-16, its length in bytes with the closing zero) is
// `name`, compared without case as the compound file compares names.
bool named(const unsigned char* entry, const char* name) {
  const size_t length = u16(entry + 64);
  size_t i = 0;
  for (; name[i]; ++i) {
    if (2 * i + 2 > length || 2 * i + 2 > 64) return false;
    const uint16_t c = u16(entry + 2 * i);
    const char want = name[i];
    if (c != static_cast<unsigned char>(want) && c != static_cast<unsigned char>(want ^ 0x20)) return false;
  }
  return length == 2 * i + 2;
}

// The workbook stream of a compound file; false when there is none or it cannot be read whole.
bool workbookStream(Span file, std::vector<unsigned char>& stream) {
  if (file.size < kHeaderBytes || !std::equal(kSignature, kSignature + 8, file.data)) return false;
  const unsigned char* header = file.data;
  const uint16_t major = u16(header + 0x1a);
  const uint16_t sectorShift = u16(header + 0x1e);
  if (!((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12))) return false;
  if (u16(header + 0x20) != kMiniSectorShift || u32(header + 0x38) != kMiniStreamCutoff) return false;
  const size_t sectorBytes = size_t{1} << sectorShift;
  if (file.size <= sectorBytes) return false;
  // Sectors wholly in the file; a last one cut short holds the end of a stream at most.
  const size_t sectors = (file.size - sectorBytes) / sectorBytes;
  const auto sectorAt = [&](uint32_t n) { return file.data + (static_cast<size_t>(n) + 1) * sectorBytes; };

  // The allocation table's own sectors: the first 109 listed in the header, the others in
  // the chain of DIFAT sectors, each listing as many as it holds but its last word, which
  // names the next.
  const uint32_t fatSectors = u32(header + 0x2c);
  if (fatSectors == 0 || fatSectors > sectors) return false;
  std::vector<uint32_t> fatList;
  for (size_t i = 0; i < kHeaderFatSectors && fatList.size() < fatSectors; ++i) fatList.push_back(u32(header + 0x4c + 4 * i));
  const size_t perDifat = sectorBytes / 4 - 1;
  uint32_t difat = u32(header + 0x44);
  std::vector<bool> passed(sectors, false);
  while (fatList.size() < fatSectors) {
    if (difat >= sectors || passed[difat]) return false;
    passed[difat] = true;
    const unsigned char* s = sectorAt(difat);
    for (size_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i) fatList.push_back(u32(s + 4 * i));
    difat = u32(s + 4 * perDifat);
  }
  std::vector<uint32_t> fat;
  fat.reserve(fatList.size() * (sectorBytes / 4));
  for (uint32_t n : fatList) {
    if (n >= sectors) return false;
    const unsigned char* s = sectorAt(n);
    for (size_t i = 0; i < sectorBytes / 4; ++i) fat.push_back(u32(s + 4 * i));
  }

  std::vector<unsigned char> directory;
  if (!readChain(u32(header + 0x30), 0, true, fat, sectorBytes, 1, file, directory)) return false;
  const size_t entries = directory.size() / kDirectoryEntryBytes;
  if (entries == 0 || directory[66] != kRootEntry) return false;
  const unsigned char* found = nullptr;
  for (const char* name : {"Workbook", "Book"}) {
    for (size_t e = 1; e < entries && !found; ++e) {
      const unsigned char* entry = directory.data() + e * kDirectoryEntryBytes;
      if (entry[66] == kStreamEntry && named(entry, name)) found = entry;
    }
    if (found) break;
  }
  if (!found) return false;
  // A stream's size is 64 bits wide; the older format's files leave the upper half unset.
  const uint32_t start = u32(found + 116);
  const uint64_t size = u32(found + 120) | (major == 4 ? static_cast<uint64_t>(u32(found + 124)) << 32 : 0);
  if (size > file.size) return false;
  if (size >= kMiniStreamCutoff)
    return readChain(start, static_cast<size_t>(size), false, fat, sectorBytes, 1, file, stream);

  // A small stream lives in the mini stream, the root entry's stream, in 64-byte sectors
  // chained through the mini allocation table.
  const unsigned char* root = directory.data();
  const uint64_t miniSize = u32(root + 120) | (major == 4 ? static_cast<uint64_t>(u32(root + 124)) << 32 : 0);
  if (miniSize > file.size) return false;
  std::vector<unsigned char> mini, miniTable;
  if (!readChain(u32(root + 116), static_cast<size_t>(miniSize), false, fat, sectorBytes, 1, file, mini) ||
      !readChain(u32(header + 0x3c), 0, true, fat, sectorBytes, 1, file, miniTable))
    return false;
  return readChain(start, static_cast<size_t>(size), false, words(miniTable), size_t{1} << kMiniSectorShift, 0,
                   Span{mini.data(), mini.size()}, stream);
}

}  // namespace

BlankCells BlankCells::find(const unsigned char* bytes, size_t size) {
  std::vector<unsigned char> stream;
  if (!bytes || !workbookStream(Span{bytes, size}, stream)) return {};
  return fromWorkbookStream(stream.data(), stream.size());
}

BlankCells BlankCells::fromWorkbookStream(const unsigned char* stream, size_t size) {
  if (!stream) return {};
  // A record: type, length, then that many bytes; false past the end or cut short.
  struct Record {
    uint16_t type, length;
    const unsigned char* data;
  };
  const auto recordAt = [&](size_t pos, Record& r) {
    if (pos > size || size - pos < 4) return false;
    r.type = u16(stream + pos);
    r.length = u16(stream + pos + 2);
    r.data = stream + pos + 4;
    return r.length <= size - pos - 4;
  };

  // The globals come first, from their BOF to their EOF; the first BOUNDSHEET among them
  // gives where the first sheet's BOF is.
  Record r{};
  if (!recordAt(0, r) || r.type != kBof) return {};
  size_t sheet = 0;
  bool sheetFound = false;
  for (size_t pos = 4 + r.length; !sheetFound; pos += 4 + r.length) {
    if (!recordAt(pos, r) || r.type == kEof) return {};
    if (r.type == kBoundSheet) {
      if (r.length < 4) return {};
      sheet = u32(r.data);
      sheetFound = true;
    }
  }

  // The sheet's records to its EOF. A chart embedded in the sheet is a BOF-to-EOF block of
  // its own inside it, whose records are not the sheet's cells.
  if (!recordAt(sheet, r) || r.type != kBof) return {};
  BlankCells blanks;
  int depth = 1;
  for (size_t pos = sheet + 4 + r.length; depth > 0; pos += 4 + r.length) {
    if (!recordAt(pos, r)) return {};
    if (r.type == kBof) {
      ++depth;
    } else if (r.type == kEof) {
      --depth;
    } else if (depth == 1 && r.type == kBlank) {
      if (r.length < 6) return {};
      blanks.add(u16(r.data), u16(r.data + 2));
    } else if (depth == 1 && r.type == kMulBlank) {
      // Row, first column, a format for each cell, last column.
      if (r.length < 8 || r.length % 2 != 0) return {};
      const unsigned row = u16(r.data), first = u16(r.data + 2), last = u16(r.data + r.length - 2);
      if (last < first || last - first + 1 != (r.length - 6u) / 2) return {};
      for (unsigned column = first; column <= last; ++column) blanks.add(row, column);
    }
  }
  return blanks;
}

bool BlankCells::has(unsigned row, unsigned column) const {
  const size_t at = static_cast<size_t>(row) * kColumns + column;
  return row < kRows && column < kColumns && at < cells_.size() && cells_[at];
}

void BlankCells::add(unsigned row, unsigned column) {
  if (row >= kRows || column >= kColumns) return;
  const size_t at = static_cast<size_t>(row) * kColumns + column;
  // Grown to the last row seen: 2 MB for a sheet's every row at most.
  if (at >= cells_.size()) cells_.resize(at - column + kColumns, false);
  if (!cells_[at]) ++count_;
  cells_[at] = true;
}

}  // namespace zvk::xlscells
