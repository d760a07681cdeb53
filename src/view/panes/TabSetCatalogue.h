#pragma once
// The tab-set catalogue: one row per group tab set, everything the window knows of a set
// outside its own pages. The card panel makes the sets from it, each set takes its commands,
// record selector and way of building from its row, the action bar lays itself out by it,
// the configuration area reads the groups a set needs first and the status group read with
// it, and the Program menu takes its submenus from it. Adding a tab set is one row here and
// the set's own files.
#include <QString>
#include <QStringList>
#include <vector>

#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class ZVKConfigurationArea;

struct TabSetRow {
  // The record the set's pages show one at a time, as the action bar offers it.
  struct Selector {
    ZVKTabbedPane::RecordSelector kind = ZVKTabbedPane::RecordSelector::None;
    // The numbering program that gives each record its extension and name (none: the
    // records have none).
    const char* numberingProgram = nullptr;
    // The records the bar offers at most, 1-based; a system with fewer narrows the last.
    int first = 0;
    int last = 0;
  };
  // Widths the bar's title, selector and command boxes take where it has room for all three.
  struct BarWidths {
    int title = 280;
    int selector = 430;
    int command = 80;
  };
  enum class MenuArea { None, System, Stations, Lines, VoiceMail };

  // The group, one of the page catalogue's names.
  const char* group = nullptr;
  ZVKTabbedPane* (*make)(ZVKConfigurationArea* area) = nullptr;
  // The bar's title (empty: the group's name).
  QString barTitle;
  Selector selector;
  // The commands the set carries out, in the order the bar shows their buttons.
  QStringList commands;
  BarWidths widths;
  // A set without a selector: its blank selector is followed by a 5-pixel gap rather than
  // a stretch.
  bool paddedSelector = false;
  // The other groups its pages read, in the order they are built first.
  QStringList prerequisites;
  // The status group read afresh whenever the set is shown (empty: none).
  QString statusGroup;
  // Every page made with the set rather than when its tab is first shown (the pages reach
  // into each other's controls).
  bool builtTogether = false;
  // Where the Program menu offers the set's pages, under which label.
  MenuArea menuArea = MenuArea::None;
  QString menuLabel;
  // The page titles the menu offers, in menu order, for the ZVK-40 and the ZVK-80/160
  // (empty: the same as the ZVK-40's). A set without a menu place is still navigated to by
  // these titles.
  QStringList menuPages;
  QStringList menuPages80;

  const QStringList& pagesFor(bool zvk80) const {
    return zvk80 && !menuPages80.isEmpty() ? menuPages80 : menuPages;
  }
};

namespace tabsets {

// Every tab set, in the order the sets are made and the menus list them.
const std::vector<TabSetRow>& rows();
// The row of a group (exact name), or none.
const TabSetRow* find(const QString& group);
// The set's record selector kind; None for a group without a row.
ZVKTabbedPane::RecordSelector selectorOf(const QString& group);

}  // namespace tabsets

}  // namespace zvk
