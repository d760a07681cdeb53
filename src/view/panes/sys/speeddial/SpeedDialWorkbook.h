#pragma once
// Reads a speed-dial list from an Excel workbook (BIFF8 .xls, first sheet only): per row,
// of the cells the row holds, the first is the speed-dial number (a number 1 to 999), the
// second the name and the third the number to dial (digits, "*" and "#" of a text, or the
// digits of a numeric cell). The workbook is outside input: the file size, the rows and
// columns walked and each cell's text are bounded, names and numbers are made to fit the
// speed-dial record, and a file that is no workbook is reported, never half read.
#include <QList>
#include <QString>

namespace zvk {

struct SpeedDialWorkbook {
  struct Entry {
    int sheetRow = 0;  // 1-based, as a spreadsheet shows it
    int speedDial = 0; // 1 to 999
    QString number;
    QString name;
    bool shortened = false;  // characters cut or dropped to fit
  };
  static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
  static constexpr unsigned kMaxRows = 65536;
  static constexpr unsigned kMaxColumns = 256;
  static constexpr int kMaxCellChars = 255;

  QList<Entry> entries;   // in sheet order; a later row for the same speed dial comes later
  QList<int> skippedRows; // rows with a speed-dial number out of range or no number to dial
  QString error;          // why the file was not read; empty when it was

  static SpeedDialWorkbook read(const QString& path);
  // The one message that tells the user what was left out or cut; empty when all went in.
  QString summary() const;
};

}  // namespace zvk
