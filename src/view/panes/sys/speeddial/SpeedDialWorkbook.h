#pragma once
// Reads a speed-dial list from an Excel workbook (BIFF8 .xls, first sheet only): per row,
// of the cells the row holds, the first is the speed-dial number (a number 1 to 999), the
// second the name and the third the number to dial (digits, "*" and "#" of a text, or the
// digits of a numeric cell). The workbook is outside input: it is read by a process of the
// program's own (zvk-xls-cells, see SpeedDialCells.h), whose crash, hang past a bound or
// oversized output refuses the file; the file size, the rows and columns walked and each
// cell's text are bounded, names and numbers are made to fit the speed-dial record, and a
// file that is no workbook is reported, never half read.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "view/panes/sys/speeddial/SpeedDialCells.h"

namespace zvk {

// How a workbook's reader process is run: its time bound, and who hears its process id
// once it started.
struct SpeedDialReadOptions {
  int timeoutMs = 5000;
  std::function<void(qint64 pid)> started;
};

struct SpeedDialWorkbook {
  struct Entry {
    int sheetRow = 0;  // 1-based, as a spreadsheet shows it
    int speedDial = 0; // 1 to 999
    QString number;
    QString name;
    bool shortened = false;  // characters cut or dropped to fit
  };
  static constexpr qint64 kMaxFileBytes = static_cast<qint64>(speeddialcells::kMaxInputBytes);
  static constexpr unsigned kMaxRows = speeddialcells::kMaxRows;
  static constexpr unsigned kMaxColumns = speeddialcells::kMaxColumns;
  static constexpr int kMaxCellChars = speeddialcells::kMaxCellChars;
  // The reader's output beyond this is no speed-dial list (65536 rows of short cells fit).
  static constexpr qsizetype kMaxOutputBytes = 16 * 1024 * 1024;

  QList<Entry> entries;   // in sheet order; a later row for the same speed dial comes later
  QList<int> skippedRows; // rows with a speed-dial number out of range or no number to dial
  QString error;          // why the file was not read; empty when it was

  static SpeedDialWorkbook read(const QString& path, const SpeedDialReadOptions& options = {});
  // The rows of the reader's output (its standard output and whether it ended well); a
  // malformed output is a damaged file.
  static SpeedDialWorkbook fromCells(const QByteArray& output);
  // The one message that tells the user what was left out or cut; empty when all went in.
  QString summary() const;

  // The reader program: by default zvk-xls-cells beside the program, or in the program's
  // libexec folder when installed.
  static QString readerProgram();
  static void setReaderProgram(const QString& program);
};

}  // namespace zvk
