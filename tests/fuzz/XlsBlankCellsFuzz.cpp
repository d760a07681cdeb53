// libFuzzer harness for the workbook reader's finder of empty formatted cells: the input is
// the workbook file the user picked, taken as a compound file and as a bare workbook stream.
// Checked: nothing reads out of bounds, loops or trips a sanitizer on any input, and no more
// blanks are found than the bytes can hold (a MULBLANK's cell takes two bytes of it).
#include <cstdint>
#include <cstdlib>

#include "xlscells/BlankCells.h"

namespace {
void check(const zvk::xlscells::BlankCells& blanks, size_t size) {
  using zvk::xlscells::BlankCells;
  if (blanks.count() > size / 2 || blanks.has(BlankCells::kRows, 0) || blanks.has(0, BlankCells::kColumns)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(zvk::xlscells::BlankCells::find(data, size), size);
  check(zvk::xlscells::BlankCells::fromWorkbookStream(data, size), size);
  return 0;
}
