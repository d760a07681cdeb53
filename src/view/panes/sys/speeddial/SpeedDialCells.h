#pragma once
// What the workbook reader process (src/xlscells) and the speed-dial import agree on. The
// reader takes the workbook's bytes on its standard input (at most kMaxInputBytes), opens
// them with freexl and writes, for each row of the first sheet that holds at least three
// cells, one line:
//
//   <row, 1-based> TAB <cell> TAB <cell> TAB <cell> LF
//
// of the row's first three cells, each "N" and a number (printf %.17g), "T" and a text
// (UTF-8, at most kMaxCellBytes bytes, with backslash, tab, line feed and carriage return
// written as \\, \t, \n and \r) or "O" for a cell of another kind, an empty formatted cell
// among them (the row holds it; a cell never written is not held). The rows come in sheet
// order, and the output ends with the line "end" and exit status 0. A file that is no
// workbook gives the line "refused" and exit status kRefusedStatus. Plain C++: the reader
// links nothing but freexl and its own finder of empty formatted cells.
namespace zvk::speeddialcells {

constexpr unsigned long kMaxInputBytes = 16UL * 1024 * 1024;
constexpr unsigned kMaxRows = 65536;
constexpr unsigned kMaxColumns = 256;
constexpr int kMaxCellChars = 255;
// A cell's UTF-8 text is read up to this many bytes (four per character at most).
constexpr unsigned kMaxCellBytes = 4 * kMaxCellChars;
constexpr int kRefusedStatus = 3;
constexpr const char* kEndLine = "end";
constexpr const char* kRefusedLine = "refused";

}  // namespace zvk::speeddialcells
