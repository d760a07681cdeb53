// zvk-xls-cells: the speed-dial import's workbook reader. freexl, the only reader of the old
// Excel format at hand, over-reads and frees pointers taken from the bytes of some damaged
// files; it therefore runs in this small process of its own, which takes the workbook's
// bytes on its standard input, writes the cells the import needs as text on its standard
// output (see SpeedDialCells.h), and is all that a hostile file can bring down. It opens no
// file by name, starts nothing and writes nothing else.
#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "view/panes/sys/speeddial/SpeedDialCells.h"
#include "xlscells/BlankCells.h"

namespace {

namespace cells = zvk::speeddialcells;

void appendText(std::string& line, const char* text) {
  const size_t length = text ? strnlen(text, cells::kMaxCellBytes) : 0;
  for (size_t i = 0; i < length; ++i) {
    switch (text[i]) {
      case '\\': line += "\\\\"; break;
      case '\t': line += "\\t"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      default: line += text[i];
    }
  }
}

// False for a cell the row does not hold. freexl gives an empty formatted cell as no cell
// at all; the row holds it all the same, as a cell of no value (no name, no number).
bool appendCell(const void* handle, const zvk::xlscells::BlankCells& blanks, unsigned row, unsigned short column,
                std::string& line) {
  FreeXL_CellValue value;
  if (freexl_get_cell_value(handle, row, column, &value) != FREEXL_OK) return false;
  char number[64];
  switch (value.type) {
    case FREEXL_CELL_NULL:
      if (!blanks.has(row, column)) return false;
      line += "\tO";
      return true;
    case FREEXL_CELL_INT:
      std::snprintf(number, sizeof number, "\tN%d", value.value.int_value);
      line += number;
      return true;
    case FREEXL_CELL_DOUBLE:
      std::snprintf(number, sizeof number, "\tN%.17g", value.value.double_value);
      line += number;
      return true;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      line += "\tT";
      appendText(line, value.value.text_value);
      return true;
    default: line += "\tO"; return true;
  }
}

// The results are all written: the process ends at once, without running freexl's or
// anyone's exit handlers over memory a damaged file may have spoilt.
[[noreturn]] void finish(int status) {
  std::fflush(stdout);
  _exit(std::ferror(stdout) ? 1 : status);
}

// The workbook's bytes from standard input, up to the bound, in a file of memory only
// (freexl reads from a named file) and in `bytes`; -1 when the input is larger or cannot be
// kept.
int workbookFromInput(std::string& bytes) {
  const int fd = memfd_create("workbook", MFD_CLOEXEC);
  if (fd < 0) return -1;
  char block[65536];
  unsigned long total = 0;
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, block, sizeof block);
    if (got == 0) break;
    if (got < 0) return -1;
    total += static_cast<unsigned long>(got);
    if (total > cells::kMaxInputBytes) return -1;
    bytes.append(block, static_cast<size_t>(got));
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(fd, block + done, static_cast<size_t>(got - done));
      if (put <= 0) return -1;
      done += put;
    }
  }
  return fd;
}

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fputs("usage: zvk-xls-cells < WORKBOOK\n", stderr);
    return 2;
  }
  std::string bytes;
  const int input = workbookFromInput(bytes);
  if (input < 0) finish(1);
  // Before freexl has read anything: a damaged file may spoil its memory.
  const zvk::xlscells::BlankCells blanks =
      zvk::xlscells::BlankCells::find(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::string().swap(bytes);
  const std::string path = "/proc/self/fd/" + std::to_string(input);
  const void* handle = nullptr;
  unsigned rows = 0;
  unsigned short columns = 0;
  if (freexl_open(path.c_str(), &handle) != FREEXL_OK || freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
    std::printf("%s\n", cells::kRefusedLine);
    finish(cells::kRefusedStatus);
  }
  rows = std::min(rows, cells::kMaxRows);
  const unsigned short lastColumn = static_cast<unsigned short>(std::min<unsigned>(columns, cells::kMaxColumns));
  std::string line;
  for (unsigned row = 0; row < rows; ++row) {
    line = std::to_string(row + 1);
    int held = 0;
    for (unsigned short column = 0; column < lastColumn && held < 3; ++column)
      if (appendCell(handle, blanks, row, column, line)) ++held;
    if (held < 3) continue;
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) finish(1);
  }
  std::printf("%s\n", cells::kEndLine);
  freexl_close(handle);
  finish(0);
}
