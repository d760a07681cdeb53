#pragma once
// The class-of-service grids as data: for each of the nine programs of the "Class of Service"
// group, its tab, its options (one data field each) and which options a model shows, plus
// the codec between a program item and a grid of yes/no values.
//
// Every program holds 15 entries, "0000" to "000e", one per class of service 1 to 15; each
// entry holds one one-byte field per option, "01" to the option count: "01" when the class
// has the option, "00" when not. Only a single byte 01 means yes on load. A model may lack
// an option (the ZVK-40 has no high-voltage message lamp): that field has no row, and the
// save writes it "00" so the entry keeps every field.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "model/ProgramLayout.h"
#include "model/tree/ZVKFwd.h"

namespace zvk {

class PageFragment;
class ZVKConfigurationArea;
class ZVKPage;
class ZVKTabbedPane;

struct SysCOSOption {
  const char* label;
  bool largeModelOnly = false;  // no row on the ZVK-40
};

struct SysCOSGridDesc {
  const char* program;
  const char* tabTitle;
  std::vector<SysCOSOption> options;  // in field order: option i is field i + 1
  // Rows stay disabled where the connected software lacks the program or the option.
  bool followsSoftware = false;
  // How the page names a failed load in the log.
  const char* loadFailureText = "loadValues exception: ";
  // Makes the page of its own class for this grid.
  ZVKPage* (*make)(const SysCOSGridDesc& grid, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet) = nullptr;

  int fieldCount() const { return static_cast<int>(options.size()); }
  // " Features (1401) ": the tab title and program, one blank either side.
  QString frameTitle() const;
  // The field number (1-based) of each row the model shows, top row first.
  QList<int> rowFields(SystemModel model) const;
};

namespace cos {

constexpr int kClasses = 15;
// Grid columns: 0 the option text, 1 to 15 the classes, then All and None.
constexpr int kAllColumn = 16;
constexpr int kNoneColumn = 17;
constexpr int kColumns = 18;

// The nine grids in tab order.
const std::vector<SysCOSGridDesc>& grids();
const SysCOSGridDesc* findGrid(const QString& program);
// "Option", "1" ... "15", "All", "None".
QStringList columnTitles();

// "0000" for class 1 ... "000e" for class 15.
QString classEntry(int classNumber);

using ClassValues = std::array<bool, kClasses>;
using LoadedValues = std::array<std::optional<bool>, kClasses>;

struct DecodedGrid {
  // Per row: the value each class's field holds; none where the entry or field is missing,
  // which leaves the box as it was.
  std::vector<LoadedValues> rows;
  // Entries holding fewer fields than the program has options.
  QStringList shortEntries;
};

// Reads the rows (field numbers from rowFields) out of the item.
DecodedGrid decode(const ZVKProgItem& item, const QList<int>& rowFields, int fieldCount);
// Writes the whole program: 15 entries, each with every field; fields without a row "00".
void encode(PageFragment& out, const SysCOSGridDesc& grid, const QList<int>& rowFields,
            const std::vector<ClassValues>& rows);

}  // namespace cos
}  // namespace zvk
