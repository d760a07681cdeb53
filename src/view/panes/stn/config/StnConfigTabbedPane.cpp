/*
 * Builds the station tab set from a fixed table of page makers, decides when its pages are
 * enabled, and runs the copy command. Enabling depends on the station's entry being found in the
 * group's first program; opening a mailbox tab depends on a value read from program 4101. Copy
 * saves the page, hands the current record to every page and then opens the dialog, whose address
 * is held in a member while it runs so that releasing the tabs can close it.
 */
#include "view/panes/stn/config/StnConfigTabbedPane.h"

#include "view/panes/fields/PageFields.h"

#include <QPointer>

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/dialogs/CopyDlg.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/stn/config/StnConfigDSSKeysPage.h"
#include "view/panes/stn/config/StnConfigFeatureKeysPage.h"
#include "view/panes/stn/config/StnConfigKeyRingPage.h"
#include "view/panes/stn/config/StnConfigLineAccessPage.h"
#include "view/panes/stn/config/StnConfigOptionsPage.h"
#include "view/panes/stn/config/StnConfigRingAssignPage.h"
#include "view/panes/stn/config/StnConfigSetupPage.h"
#include "view/panes/stn/config/StnConfigSoftKeysPage.h"
#include "view/panes/stn/config/StnConfigSpeedDialsPage.h"
#include "view/panes/stn/config/StnConfigVellora2Page.h"
#include "view/panes/stn/config/StnConfigVelloraPage.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigTabbedPane")

namespace {
// The static is built on first use, and there is one runner for the whole process, not one for
// each tab set.
StnConfigTabbedPane::CopyDialogRunner& copyRunner() {
  static StnConfigTabbedPane::CopyDialogRunner runner;
  return runner;
}

// Wraps the constructor of P in a function with a common signature, so one table can hold pages of
// different classes. No page exists until make is called.
template <class P>
StnConfigTabbedPane::Tab tab(const char* title) {
  return {QString::fromLatin1(title), [](ZVKConfigurationArea* area, ZVKTabbedPane* set) -> ZVKPage* {
            return new P(area, set);
          }};
}
}  // namespace

// Setup has to stay first, because selectPage falls back to index 0.
const std::vector<StnConfigTabbedPane::Tab>& StnConfigTabbedPane::tabList() {
  static const std::vector<Tab> tabs{
      tab<StnConfigSetupPage>("Setup"),
      tab<StnConfigOptionsPage>("Options"),
      tab<StnConfigFeatureKeysPage>("Feature Keys"),
      tab<StnConfigKeyRingPage>("Key Ring"),
      tab<StnConfigDSSKeysPage>("DSS Keys"),
      tab<StnConfigSoftKeysPage>("Soft Keys"),
      tab<StnConfigRingAssignPage>("Ring Assign"),
      tab<StnConfigLineAccessPage>("Line Access"),
      tab<StnConfigSpeedDialsPage>("Speed Dials"),
      tab<StnConfigVelloraPage>("Vellora"),
      tab<StnConfigVellora2Page>("Vellora Pro"),
  };
  return tabs;
}

StnConfigTabbedPane::StnConfigTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_STNCONFIG) {}

void StnConfigTabbedPane::createPages() {
  for (const Tab& t : tabList()) addPage(t.make(area(), this), t.title);
}

void StnConfigTabbedPane::setCopyDialogRunner(CopyDialogRunner runner) { copyRunner() = std::move(runner); }

// ---------------------------------------------------------------- enabling and selecting

bool StnConfigTabbedPane::findEntry(int entryIndex) const {
  if (entryIndex == -1) return false;
  ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
  ZVKProgGroupPtr group = app ? app->getProgGroup(getGroupName()) : nullptr;
  if (!group) {
    LOG4CXX_DEBUG(logger(), "Group not found = " << getGroupName());
    return false;
  }
  const QStringList progs = group->getProgNumbers();
  if (progs.isEmpty()) {
    LOG4CXX_DEBUG(logger(), "ProgNums not found in group = " << getGroupName());
    return false;
  }
  // Only the first program is looked at: an entry that exists just in a later program of the group
  // counts as absent.
  ZVKProgItemPtr item = app->getProgItem(progs.first());
  if (!item) {
    LOG4CXX_DEBUG(logger(), "ProgNum not found = " << progs.first());
    return false;
  }
  const QString entry = ZVKProgGroup::entryNumberText(entryIndex);
  if (!item->getProgEntry(entry)) {
    LOG4CXX_DEBUG(logger(), "EntryNum not found = " << entry << " in progNum " << progs.first());
    return false;
  }
  return true;
}

// Asking to enable is not enough: the base class gets true only if the current record is also
// found. With enable false the && skips the search.
void StnConfigTabbedPane::enablePages(bool enable) {
  const bool present = enable && findEntry(pagesRecord());
  if (present) LOG4CXX_DEBUG(logger(), "enablePages: entryRetrieved = " << pagesRecord());
  ZVKTabbedPane::enablePages(present);
}

// Compares the exact titles used in tabList; a mailbox tab renamed only there would no longer be
// held back by the type check in selectPage.
bool StnConfigTabbedPane::isMailboxTab(const QString& title) {
  return title == QLatin1String("Vellora") || title == QLatin1String("Vellora Pro");
}

void StnConfigTabbedPane::selectPage(const QString& title) {
  if (title.isEmpty()) return;
  if (!isMailboxTab(title)) {
    ZVKTabbedPane::selectPage(title);
    return;
  }
  ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
  ZVKProgItemPtr item = app ? app->getProgItem(QStringLiteral("4101")) : nullptr;
  // Without the item or its entry the call ends with the current tab unchanged. The fallback to
  // the first tab happens only after a type has been read.
  if (!item) return;
  const FieldReader in(item, QStringLiteral("0000"));
  if (!in.hasEntry()) return;
  in.expect(logger(), 2);
  // The test below looks at number first, so the bytes are dereferenced only for a field that gave
  // a number. A single byte 02 opens the tab, while 01 leads to index 0.
  const std::optional<qint64> number = in.number(QStringLiteral("01"));
  // A type field longer than four bytes is no type.
  if (!number || in.bytes(QStringLiteral("01"))->size() > 4) return;
  const qint64 type = *number;
  if (type == 2)
    ZVKTabbedPane::selectPage(title);
  else
    setCurrentIndex(0);
}

// ---------------------------------------------------------------- commands

void StnConfigTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (command != QLatin1String("CopyBtn")) {
    ZVKTabbedPane::runCommand(command, page);
    return;
  }
  // A refused save keeps the edits on the page; copying now would copy the stored data the
  // user has not yet seen replaced, so the dialog waits for a save that succeeds.
  if (!page->saveValues()) {
    LOG4CXX_DEBUG(logger(), "Unable to save values");
    return;
  }
  {
    // The braces end this scope object before the dialog opens. Every page gets the current record
    // again, not only the one that was saved.
    TabStateScope scope(this);
    for (ZVKPage* p : pages()) p->changeEntryIndex(pagesRecord());
  }
  ZVKActionArea* bar = area() ? area()->getActionArea() : nullptr;
  copyStationData(bar ? bar->getExtIndex() : -1);
}

void StnConfigTabbedPane::copyStationData(int sourceExtension) {
  // The dialog runs its own event loop, so this can be reached again while it is open; the second
  // call then does nothing.
  if (m_copyDlg) return;
  ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
  CopyDlg dialog(CopyDlg::DLG_STATIONS, frame() ? frame() : this, QStringLiteral("Copy Station Data"), app,
                 sourceExtension, area() ? area()->getStationMapping() : nullptr);
  // The dialog lives on the stack, so this pointer is valid only until the runner or exec returns
  // and must be cleared before the function ends.
  m_copyDlg = &dialog;
  if (copyRunner())
    copyRunner()(dialog);
  else
    dialog.exec();
  m_copyDlg = nullptr;
}

void StnConfigTabbedPane::releaseTabs() {
  ZVKTabbedPane::releaseTabs();
  // Rejecting ends exec, and copyStationData then clears the pointer when control returns to it.
  if (m_copyDlg) m_copyDlg->reject();
}

// ---------------------------------------------------------------- key data

std::optional<QString> StnConfigTabbedPane::getKeyDataText(int functionCode, const QString& data) const {
  return keyDataText(functionCode, data, area() ? area()->getStationMappingTable() : nullptr);
}

StnFeatureKeyCodec::DataTextLookup StnConfigTabbedPane::keyDataLookup(ZVKTabbedPane* set) {
  // The lookup can be kept longer than the tab set lives. QPointer turns null when the set is
  // destroyed, and the cast gives null for another kind of set; both cases answer with no text.
  QPointer<StnConfigTabbedPane> stations = qobject_cast<StnConfigTabbedPane*>(set);
  return [stations](int code, const QString& data) -> std::optional<QString> {
    return stations ? stations->getKeyDataText(code, data) : std::nullopt;
  };
}

std::optional<QString> StnConfigTabbedPane::keyDataText(int functionCode, const QString& data,
                                                        const StationMappingTable* mapping) {
  auto extension = [&](QStringList progs) -> std::optional<QString> {
    if (!mapping) return std::nullopt;
    return mapping->getExtByLogicalPort(data, progs);
  };
  switch (functionCode) {
    case 0: case 1: case 12: case 19: case 20: case 21: case 22:
    case 25: case 26: case 27: case 28: case 29: case 30: case 31:
      return QString();
    case 2: case 3: case 4: case 9: case 10: case 11: case 13: case 14: case 15: case 16: case 37: {
      // The stored digits are hex and the text is decimal, so 0065 becomes 101.
      bool ok = false;
      const int value = data.toInt(&ok, 16);
      return ok ? QString::number(value) : QString();
    }
    case 5:
      return extension({QStringLiteral("1311"), QStringLiteral("1312"), QStringLiteral("1316")});
    case 6: case 7: case 8: case 17: case 24:
      return extension({QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1318")});
    case 18:
      return extension({QStringLiteral("1315"), QStringLiteral("1318")});
    case 23:
      return extension({QStringLiteral("1311")});
    default:
      // Schedule codes 32 to 36 land here too, but decode handles them itself and never asks for
      // their text.
      LOG4CXX_ERROR(logger(), "Invalid Function Type");
      return QString();
  }
}

}  // namespace zvk
