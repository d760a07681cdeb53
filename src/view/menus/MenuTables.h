#pragma once
// What the menu bar is made of and when its items are enabled, kept as data so that the
// builder, the dispatcher and the tests read the same tables.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zvk::menus {

// One configuration-page submenu of the Program menu: its label, the group word that
// starts each page's command word, and the pages in order.
struct PageSubMenu {
  QString label;
  QString group;
  QStringList pages;
};

// The page submenus of System, Stations, Lines and Voice Mail (system type decides the
// variants of Ports, Timers and Line Config).
std::vector<PageSubMenu> systemPageMenus(bool zvk80);
std::vector<PageSubMenu> stationPageMenus();
std::vector<PageSubMenu> linePageMenus(bool zvk80);
std::vector<PageSubMenu> voiceMailPageMenus();

// Every page command the dispatcher knows, as (group, page), in dispatch order.
const std::vector<std::pair<QString, QString>>& pageCommands();

// A command word that is not a page: its log text and what it runs.
struct Command {
  QString word;
  QString logText;     // what the dispatcher logs
  QString handler;     // the handler's name, e.g. "handlerFileNew"
  QString argument;    // its argument, if it takes one (system type or screen key)
};
const std::vector<Command>& commands();

// True when the system type names the ZVK-80/160 (letter case ignored).
bool isZvk80(const QString& systemType);

// The Toll Restriction item texts 1 to 5 for a toll-restriction type.
QStringList tollRestLabels(const QString& tollType);

// --- Enabling by state ---
enum class Column { I, O, B, N, W, L, S, P };
// The column of an application state; none for APP_START and unknown states.
std::optional<Column> columnOf(int appState);

// The items and menus whose enabled state follows the state, in table order.
enum class Item {
  NewConnection, RecentConnections, SystemDirectory, ApplyChanges, Retrieve, Disconnect,
  New40, New80, Open, Save, SaveAs, Import, Exit, ProgramMenu, DIDSetup, SwapStations,
  SwapLines, HardwareReport, Vellora
};
inline constexpr int kItemCount = static_cast<int>(Item::Vellora) + 1;

struct Facts {
  int state = 0;
  bool unsaved = false;      // D
  bool editOnline = false;   // E
  bool toSend = false;       // A
  bool update = false;       // U
  bool zvk80 = false;        // T
  bool vellora = false;      // V
  bool keptEdits = false;    // off line with edits a lost link left unsent
};

// Enabled or not; none when the column keeps the item as it is.
std::optional<bool> enabledFor(Item item, Column column, const Facts& facts);

// The tool bar's multi-purpose button: its role (empty: keep the role) and whether it is on.
struct MultiButton {
  QString role;
  bool enabled = false;
};
MultiButton multiButtonFor(Column column, const Facts& facts);
// The five named tool-bar buttons, in update order.
const QStringList& toolBarButtons();
bool toolBarButtonEnabled(const QString& button, Column column, const Facts& facts);

}  // namespace zvk::menus
