/*
 * Supplies the menu bar with its fixed tables and the rules for what can be used when. Page menus
 * and page commands are derived from the tab set catalogue, while the other commands come from a
 * table written out here. For the enabling rules, columnOf first reduces the application state to
 * a column; enabledFor, toolBarButtonEnabled and multiButtonFor then combine that column with the
 * caller's Facts. None of these functions changes any application state, so they can be asked
 * again after every change.
 */
#include "view/menus/MenuTables.h"

#include <array>

#include "controller/ZVKAppState.h"
#include "view/panes/TabSetCatalogue.h"

namespace zvk::menus {

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// Only the full name counts, in any letter case; "ZVK-80" alone gives false. It is the same text
// that the FileNew80 command carries as its argument.
bool isZvk80(const QString& systemType) {
  return systemType.compare(QStringLiteral("ZVK-80/160"), Qt::CaseInsensitive) == 0;
}

namespace {

// Keeps the catalogue's row order, so the sub-menus of an area appear in the order of their rows.
std::vector<PageSubMenu> pageMenus(TabSetRow::MenuArea area, bool zvk80) {
  std::vector<PageSubMenu> out;
  for (const TabSetRow& row : tabsets::rows())
    if (row.menuArea == area) out.push_back({row.menuLabel, QString::fromLatin1(row.group), row.pagesFor(zvk80)});
  return out;
}

}  // namespace

std::vector<PageSubMenu> systemPageMenus(bool zvk80) { return pageMenus(TabSetRow::MenuArea::System, zvk80); }
// Stations and voice mail take no system type and ask for the pages with false, whichever system
// is in use.
std::vector<PageSubMenu> stationPageMenus() { return pageMenus(TabSetRow::MenuArea::Stations, false); }
std::vector<PageSubMenu> linePageMenus(bool zvk80) { return pageMenus(TabSetRow::MenuArea::Lines, zvk80); }
std::vector<PageSubMenu> voiceMailPageMenus() { return pageMenus(TabSetRow::MenuArea::VoiceMail, false); }

// Built on the first call and kept, so the returned reference stays valid and later calls cost
// nothing.
const std::vector<std::pair<QString, QString>>& pageCommands() {
  // Every title of either system type, each once per set.
  static const std::vector<std::pair<QString, QString>> table = [] {
    std::vector<std::pair<QString, QString>> out;
    for (const TabSetRow& row : tabsets::rows()) {
      const QString group = QString::fromLatin1(row.group);
      // The list for the other system comes first and the ZVK-80/160 titles follow; removing
      // duplicates keeps the first occurrence. The same title in two groups still yields two
      // pairs, since each row is handled on its own.
      QStringList pages = row.menuPages + row.menuPages80;
      pages.removeDuplicates();
      for (const QString& page : pages) out.emplace_back(group, page);
    }
    return out;
  }();
  return table;
}

// Handlers are given by name, and several words may share one. The argument then tells them apart
// and need not equal the word: InitDB passes "DBInit" and ResetSystem passes "SystemReset".
const std::vector<Command>& commands() {
  static const std::vector<Command> table = [] {
    // Rows: word, log text (empty: word + " option selected"), handler, argument.
    const std::vector<std::array<const char*, 4>> rows{
        {"FileNew40", "", "handlerFileNew", "ZVK-40"},
        {"FileNew80", "", "handlerFileNew", "ZVK-80/160"},
        {"FileOpen", "", "handlerFileOpen", ""},
        {"FileSave", "", "handlerFileSave", ""},
        {"FileSaveAs", "", "handlerFileSaveAs", ""},
        {"FileImport", "", "handlerFileImport", ""},
        {"FileProperties", "", "handlerFileProperties", ""},
        {"FileExit", "", "handlerFileExit", ""},
        {"EditPreferences", "", "handlerEditPreferences", ""},
        {"EditAddressBook", "", "handlerEditAddressBook", ""},
        {"SystemNewConnect", "ConnectNew option selected", "handlerSystemConnect", ""},
        {"SystemRecentConnect", "ConnectRecent option selected", "handlerRecentConnect", ""},
        {"SystemDisconnect", "ConnectDisconnect option selected", "handlerDisconnect", ""},
        {"SystemSend", "ConnectSend option selected", "handlerConnectSend", ""},
        {"SystemRetrieve", "Retrieve all option selected", "handlerConnectRetrieve", ""},
        {"InitTollRest", "", "handlerOnlineOperation", "InitTollRest"},
        {"InitCIDLog", "", "handlerOnlineOperation", "InitCIDLog"},
        {"InitDB", "", "handlerOnlineOperation", "DBInit"},
        {"ResetStnPort", "", "handlerOnlineOperation", "ResetStnPort"},
        {"ResetSystem", "", "handlerOnlineOperation", "SystemReset"},
        {"SwapStationPorts", "SwapStations option selected", "handlerSwapStations", ""},
        {"SwapLinePorts", "SwapLines option selected", "handlerSwapLines", ""},
        {"SystemUpdate", "", "handlerOnlineOperation", "SystemUpdate"},
        {"HelpAbout", "", "handlerHelpAbout", ""},
        {"HardwareReport", "", "handlerHardwareCompReport", ""},
        {"BackupCF", "", "handlerOnlineOperation", "BackupCF"},
        {"RestoreCF", "", "handlerOnlineOperation", "RestoreCF"},
        {"DBBackup", "", "handlerOnlineOperation", "DBBackup"},
        {"DBRestore", "", "handlerOnlineOperation", "DBRestore"},
        {"VVBackup", "BackupVellora option selected", "handlerBackupVellora", ""},
        {"VVRestore", "RestoreVellora option selected", "handlerRestoreVellora", ""},
        {"VVImport", "ImportVellora option selected", "handlerImportVellora", ""},
        {"VVCopy", "CopyVellora option selected", "handlerCopyVellora", ""},
        {"VVUpdate", "UpdateVellora option selected", "handlerUpdateVellora", ""},
        {"VVInit", "InitVellora option selected", "handlerInitializeVellora", ""},
        {"StartEdit", "", "handlerStartEdit", ""},
        {"StopEdit", "Stop Edit option selected", "handlerStopEdit", ""},
    };
    std::vector<Command> out;
    for (const auto& r : rows) {
      const QString word = s(r[0]);
      // An empty second cell selects the default text, so FileOpen logs "FileOpen option selected"
      // while SystemSend logs its own "ConnectSend option selected".
      const QString log = *r[1] ? s(r[1]) : word + s(" option selected");
      out.push_back({word, log, s(r[2]), s(r[3])});
    }
    return out;
  }();
  return table;
}

// Both branches return five labels. The comparison is exact, so any type other than "US" in
// capitals gets the local and table labels.
QStringList tollRestLabels(const QString& tollType) {
  if (tollType == QStringLiteral("US"))
    return {s("1010+XXX"), s("1+XXX"), s("1+XXXXXX"), s("XXX"), s("XXXXXX")};
  return {s("Local XXX"), s("TBL-A XXX"), s("TBL-A XXXXXX"), s("TBL-B XXX"), s("TBL-B XXXXXX")};
}

// Folds the states into the few columns the rules below are written in. Named constants and bare
// numbers share one switch, so a constant that took the value 5, 9, 10, 12 or 20 would no longer
// compile.
std::optional<Column> columnOf(int appState) {
  switch (appState) {
    case ZVKAppState::APP_NOACTIVE:
    case ZVKAppState::APP_ONLINE_NOACTIVE:
    case ZVKAppState::APP_XFER_INPROGRESS:
    case ZVKAppState::APP_XFER_COMPLETE:
    case ZVKAppState::APP_XFER_FAILED:
    case ZVKAppState::APP_UPDATE_CONNECT_FAILED:
    case ZVKAppState::APP_XFER_PARTIAL:
    case ZVKAppState::APP_CONNECT_START:
    case ZVKAppState::APP_ADDRBOOK:
      return Column::I;
    case 5: return Column::O;
    case ZVKAppState::APP_CONNECTING_NODATA:
    case ZVKAppState::APP_CONNECTING_WDATA:
    case ZVKAppState::APP_FILE_SAVING:
      return Column::B;
    case ZVKAppState::APP_ONLINE_NODATA:
    case 20: return Column::N;
    case 9:
    case 10: return Column::W;
    case ZVKAppState::APP_ONLINE_ALLDATA: return Column::L;
    case 12: return Column::S;
    case ZVKAppState::APP_ONLINE_PARTDATA: return Column::P;
    // A state without a column gives nullopt, which the caller must handle before it can ask the
    // functions below.
    default: return std::nullopt;
  }
}

// True and false are decisions; nullopt says that the rules decide nothing for this item in this
// column, so it must not be read as false.
std::optional<bool> enabledFor(Item item, Column c, const Facts& f) {
  using C = Column;
  const bool i = c == C::I;
  switch (item) {
    case Item::NewConnection:
    case Item::RecentConnections:
      // Edits a lost link left unsent can be taken to a new connection and applied there.
      return i || (c == C::O && f.keptEdits);
    case Item::SystemDirectory:
    case Item::New40:
    case Item::New80:
    case Item::Open:
      return i;
    case Item::ApplyChanges: return (c == C::W || c == C::L || c == C::P) && f.toSend;
    case Item::Retrieve: return c == C::P && f.editOnline;
    case Item::Disconnect:
      // Column N also covers state 20, so the exact state is checked: with APP_ONLINE_NODATA
      // disconnecting is open at once, otherwise only while editing online or updating.
      if (c == C::N) return f.state == ZVKAppState::APP_ONLINE_NODATA || f.editOnline || f.update;
      return c == C::L || c == C::P;
    // Save needs unsaved changes, whereas Save As below is open in the same two columns without
    // them.
    case Item::Save: return (c == C::O || c == C::L) && f.unsaved;
    case Item::SaveAs: return c == C::O || c == C::L;
    case Item::Import: return c == C::O || (c == C::L && f.editOnline);
    case Item::Exit: return c != C::B;
    case Item::ProgramMenu:
      // Column O needs no further condition; the connected columns also require online editing.
      if (c == C::O) return true;
      return (c == C::W || c == C::L || c == C::S || c == C::P) && f.editOnline;
    case Item::DIDSetup:
      if (i || c == C::B) return std::nullopt;
      return f.zvk80;
    case Item::SwapStations:
    case Item::SwapLines:
      return c == C::O || ((c == C::L || c == C::P) && f.editOnline);
    case Item::HardwareReport: return false;
    case Item::Vellora:
      // Unlike DIDSetup, this is left undecided in column N as well.
      if (i || c == C::B || c == C::N) return std::nullopt;
      return f.vellora;
  }
  return std::nullopt;
}

const QStringList& toolBarButtons() {
  static const QStringList names{s("FileImportBtn"), s("FileSaveBtn"), s("FileSaveAsBtn"), s("SystemSendBtn"),
                                 s("SystemRetrieveBtn")};
  return names;
}

// The five conditions repeat those of Import, Save, SaveAs, ApplyChanges and Retrieve in
// enabledFor. A change to one must be made in both places, or button and menu item will disagree.
// An unknown name gives false.
bool toolBarButtonEnabled(const QString& button, Column c, const Facts& f) {
  using C = Column;
  if (button == QStringLiteral("FileImportBtn")) return c == C::O || (c == C::L && f.editOnline);
  if (button == QStringLiteral("FileSaveBtn")) return (c == C::O || c == C::L) && f.unsaved;
  if (button == QStringLiteral("FileSaveAsBtn")) return c == C::O || c == C::L;
  if (button == QStringLiteral("SystemSendBtn")) return (c == C::W || c == C::L || c == C::P) && f.toSend;
  if (button == QStringLiteral("SystemRetrieveBtn")) return c == C::P && f.editOnline;
  return false;
}

MultiButton multiButtonFor(Column c, const Facts& f) {
  const QString disconnect = s("SystemDisconnectBtn");
  const QString stop = s("StopBtn");
  const QString exitEditor = s("ExitEditorBtn");
  switch (c) {
    case Column::I:
    case Column::B: return {QString(), false};
    case Column::O: return {exitEditor, true};
    case Column::N:
      // The same test as the Disconnect item in column N.
      return {disconnect, f.state == ZVKAppState::APP_ONLINE_NODATA || f.editOnline || f.update};
    case Column::W:
      // While editing online, an update turns the stop button into the exit button. Without online
      // editing the button offers disconnecting, with the flag set only during an update; column S
      // does the same, whereas L and P set it always.
      if (f.editOnline) return {f.update ? exitEditor : stop, true};
      return {disconnect, f.update};
    case Column::L:
    case Column::P:
      if (f.editOnline) return {exitEditor, true};
      return {disconnect, true};
    case Column::S:
      if (f.editOnline) return {stop, true};
      return {disconnect, f.update};
  }
  return {QString(), false};
}

}  // namespace zvk::menus
