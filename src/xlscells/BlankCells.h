#pragma once
// The empty but formatted cells of a workbook's first sheet. A cell that has a style and no
// value is written as a BLANK record (or, for a run of them in one row, a MULBLANK record):
// the row holds it, though it has nothing in it. freexl reports such a cell exactly as one
// that was never written, so the reader finds them here, in the workbook's own bytes: the
// OLE2 compound file's "Workbook" (or "Book") stream, then the BIFF records of the sheet the
// globals' first BOUNDSHEET record points at. The bytes are outside input: every read is
// bounded and every chain walk ends; anything out of place gives no blanks at all, which is
// what freexl alone shows. Plain C++, as the reader process is.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zvk::xlscells {

class BlankCells {
 public:
  // Rows and columns a BIFF8 sheet can have; blanks beyond them are not kept.
  static constexpr unsigned kRows = 65536;
  static constexpr unsigned kColumns = 256;

  // The blanks of the first sheet of the compound file in bytes[0, size); none when the
  // file is no workbook or anything in it is out of place.
  static BlankCells find(const unsigned char* bytes, size_t size);
  // The same for a bare BIFF workbook stream (the globals, then the sheets).
  static BlankCells fromWorkbookStream(const unsigned char* stream, size_t size);

  // Whether the cell (0-based) is one the sheet holds empty.
  bool has(unsigned row, unsigned column) const;
  size_t count() const { return count_; }

 private:
  void add(unsigned row, unsigned column);

  std::vector<bool> cells_;  // kColumns a row, up to the last row that has a blank
  size_t count_ = 0;
};

}  // namespace zvk::xlscells
