/*
 * Creates the pages of the group and settles what concerns more than one of them. A table page
 * calls checkExtensionExists with the present owner of a typed extension; if the user chooses
 * Override, the page found by pageOf gives the extension up before true goes back to the caller.
 * The Default command asks once, ends an open edit, empties the station mappings and then reloads
 * the pages one after another.
 */
#include "view/panes/sys/numbering/SysNumberingTabbedPane.h"

#include <QMessageBox>
#include <QPushButton>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/TabSetCatalogue.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/numbering/SysNumberingDialPlanPage.h"
#include "view/panes/sys/numbering/SysNumberingLinesPage.h"
#include "view/panes/sys/numbering/SysNumberingModemPage.h"
#include "view/panes/sys/numbering/SysNumberingRingUCDGroupsPage.h"
#include "view/panes/sys/numbering/SysNumberingRoutingMailboxesPage.h"
#include "view/panes/sys/numbering/SysNumberingStationsPage.h"
#include "view/panes/sys/numbering/SysNumberingVoiceMailPage.h"

namespace zvk {

namespace {

// The presenter lives in a function-local static, so it is created on first use and shared by all
// instances of the tab set.
SysNumberingTabbedPane::OverridePresenter& overridePresenter() {
  static SysNumberingTabbedPane::OverridePresenter presenter;
  return presenter;
}

struct OwnerText {
  const char* prog;
  const char* text;
  int numberOffset;  // -1: no number and no name
};
// The offset turns the owner's number, which counts from 1, into the label shown on its row:
// number 3 of program 1312 reads "Station 203", number 3 of 1311 reads "Station 3".
constexpr OwnerText kOwners[] = {
    {"1311", "Station ", 0},          {"1312", "Station ", 200},
    {"1313", "Line ", 0},             {"1315", "Department Group ", 0},
    {"1316", "the Internal Modem", -1}, {"1317", "Routing Mailbox ", 0},
    {"1318", "the Voice Mail Master", -1},
};

}  // namespace

// Its pages are built together: an extension taken over clears it on the page that held it,
// and Default reloads every page.
SysNumberingTabbedPane::SysNumberingTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSNUMBERING) {}

void SysNumberingTabbedPane::createPages() {
  // The tabs bear the menu's titles, in the menu's order.
  const QStringList& titles = tabsets::find(getGroupName())->menuPages;
  // The index ties each page to its menu title, so adding, removing or moving a page needs the
  // same change in the menu's list, which must hold at least seven titles.
  addPage(new SysNumberingDialPlanPage(area(), this), titles.at(0));
  addPage(new SysNumberingStationsPage(area(), this), titles.at(1));
  addPage(new SysNumberingVoiceMailPage(area(), this), titles.at(2));
  addPage(new SysNumberingLinesPage(area(), this), titles.at(3));
  addPage(new SysNumberingRingUCDGroupsPage(area(), this), titles.at(4));
  addPage(new SysNumberingModemPage(area(), this), titles.at(5));
  addPage(new SysNumberingRoutingMailboxesPage(area(), this), titles.at(6));
}

void SysNumberingTabbedPane::setOverridePresenter(OverridePresenter presenter) {
  overridePresenter() = std::move(presenter);
}

SysNumberingTablePage* SysNumberingTabbedPane::pageOf(const QString& prog) const {
  // The cast skips pages that are not table pages. showsProgram looks at the definitions, so a
  // page is found even while its tables are not built.
  for (ZVKPage* page : pages())
    if (auto* table = qobject_cast<SysNumberingTablePage*>(page); table && table->showsProgram(prog)) return table;
  return nullptr;
}

QString SysNumberingTabbedPane::ownerMessage(const StationMappingRef& owner) {
  QString who;
  for (const OwnerText& o : kOwners) {
    if (owner.progNum != QLatin1String(o.prog)) continue;
    who = QLatin1String(o.text);
    if (o.numberOffset >= 0) {
      who += QString::number(owner.number + o.numberOffset);
      if (!owner.name.isEmpty()) who += QStringLiteral(" (") + owner.name + u')';
    }
    break;
  }
  return QStringLiteral("The entered extension is already being used by ") + who +
         QStringLiteral(".\nWould you like to override this setting and clear the previous assignment?\n");
}

bool SysNumberingTabbedPane::checkExtensionExists(const StationMappingRef& owner) {
  const QString title = QStringLiteral("Warning");
  const QString text = ownerMessage(owner);
  QWidget* parent = area() && area()->getFrame() ? area()->getFrame() : this;
  bool takeOver = false;
  if (overridePresenter()) {
    takeOver = overridePresenter()(parent, title, text);
  } else {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    // The text contains a name from the configuration, so it is shown as plain text and characters
    // such as < are not read as markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* override = box.addButton(QStringLiteral("Override"), QMessageBox::AcceptRole);
    // Enter and Escape both lead to Cancel, so the other row loses its extension only on a
    // deliberate choice.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    takeOver = box.clickedButton() == override;
  }
  // Nothing has changed up to here, so a refusal leaves the owner's row and its mapping as they
  // were.
  if (!takeOver) return false;
  if (SysNumberingTablePage* page = pageOf(owner.progNum)) page->releaseStationMapping(owner);
  return true;
}

void SysNumberingTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (command != QLatin1String("DefaultBtn")) return;
  const bool yes = askYesNo(area() && area()->getFrame() ? area()->getFrame() : this, QStringLiteral("Default"),
                            QStringLiteral("Default will overwrite current values for all System Numbering pages.\n"
                                           "This action is not undoable.  Overwrite?"));
  if (!yes) return;
  // The open edit on the calling page ends before the mappings are emptied and the cells are
  // reloaded.
  page->stopTableEditing();
  defaultAllPages();
}

void SysNumberingTabbedPane::defaultAllPages() {
  ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
  // The mappings are emptied once, through the GUI if there is one and otherwise in the area's own
  // table. This has to come before the first page loads, or it would drop mappings entered by
  // pages already reloaded.
  if (app && app->getGUI())
    app->getGUI()->releaseAllStationMappings();
  else if (area() && area()->getStationMappingTable())
    area()->getStationMappingTable()->releaseAllStationMappings();
  for (ZVKPage* page : pages()) page->loadDefaults();
}

}  // namespace zvk
