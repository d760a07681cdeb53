/*
 * Keeps a table of named entries, each with a function that brings up one of the program's dialogs
 * over a given main window. Most entries construct their dialog directly with sample or default
 * arguments and block until it is closed. Others go the way a user would, through the menu or the
 * action bar, so they depend on the window's pages being built. The table holds functions and not
 * dialogs, so nothing is constructed until an entry is called.
 */
#include "view/dialogs/DialogGallery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTableView>

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "model/voicemail/VelloraProcessing.h"
#include "view/ZVK_GUI.h"
#include "view/canvas/maint/ZVKUpdateUtilityDlg.h"
#include "view/canvas/voicemail/VelloraBackupDlg.h"
#include "view/canvas/voicemail/VelloraBackupReportDlg.h"
#include "view/canvas/voicemail/VelloraImportDlg.h"
#include "view/canvas/voicemail/VelloraMoveDlg.h"
#include "view/dialogs/DataErrorDlg.h"
#include "view/dialogs/SlotsHardwareDlg.h"
#include "view/dialogs/TimeoutDlg.h"
#include "view/dialogs/ZVKImportDlg.h"
#include "view/dialogs/ZVKModemDlg.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/lines/schedules/LinesSchedulesPage.h"

namespace zvk {

namespace {

// An operation the system never answers: the waiting dialogs stay open until closed.
OperationProbe unanswered() {
  return OperationProbe{[] { return QString(); }, [] { return true; }, [] {}};
}

// Wraps a factory into a gallery function that owns the dialog it makes. The dialog type is named
// at each use, because it cannot be deduced from a lambda.
template <typename Dialog>
std::function<void(ZVK_GUI&, ZVKAdminApp&)> modal(std::function<Dialog*(ZVK_GUI&, ZVKAdminApp&)> make) {
  return [make](ZVK_GUI& window, ZVKAdminApp& app) {
    // The dialog is deleted as soon as exec() returns, not when its parent window goes. A dialog
    // made here must therefore not also delete itself on closing.
    std::unique_ptr<Dialog> dialog(make(window, app));
    dialog->exec();
  };
}

// Runs the event loop until the condition holds (at most ten seconds, for a busy machine):
// the pages build and enable their action-bar buttons through queued calls.
bool waitFor(const std::function<bool()>& condition) {
  // The condition is tested before the clock, so one that already holds returns true without any
  // event being processed.
  QDeadlineTimer deadline(10000);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    // Each pass handles pending events for about 20 ms at most and does not wait for new ones, so
    // the condition and the deadline are looked at again often. A single slow handler can still
    // overrun the limit.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The first entry of the first schedule, as Edit (or New) on the action bar opens it.
void openScheduleEntry(ZVK_GUI& window, ZVKAdminApp&) {
  ZVKConfigurationArea* area = window.getConfigArea();
  area->navigate(QLatin1String(PageCatalogue::PROG_GROUP_LINESSCHEDULE), QString());
  ZVKTabbedPane* pane = area->getPane(QLatin1String(PageCatalogue::PROG_GROUP_LINESSCHEDULE));
  QPushButton* edit = area->getActionArea()->button(QStringLiteral("EditBtn"));
  if (!pane || !edit) return;
  LinesSchedulesPage* page = nullptr;
  // The result of the wait is not needed, since page stays null when the time runs out. The search
  // is repeated on each pass because the page may be created or shown only while events are
  // processed; among several visible pages the last one found is taken.
  waitFor([&] {
    for (auto* candidate : pane->findChildren<LinesSchedulesPage*>())
      if (candidate->isVisible()) page = candidate;
    return page != nullptr;
  });
  if (!page) return;
  page->table()->selectRow(0);
  // The row is selected before this wait, so that the button's state can catch up with the
  // selection. Clicking a disabled button does nothing in Qt, hence the test for enabled as well
  // as visible.
  if (waitFor([edit] { return edit->isEnabled() && edit->isVisible(); })) edit->click();
}

}  // namespace

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid for later callers.
const std::vector<GalleryDialog>& dialogGallery() {
  static const std::vector<GalleryDialog> dialogs{
      {"Preferences", [](ZVK_GUI& window, ZVKAdminApp&) { window.getMenu()->dispatch(QStringLiteral("EditPreferences")); }},
      {"Schedule Entry", openScheduleEntry},
      {"Import", modal<ZVKImportDlg>([](ZVK_GUI& window, ZVKAdminApp& app) {
         // This entry needs the template file in the install directory, because the dialog is
         // given what importFile makes of it.
         const QString file = app.getAppInstallDir() + u'/' + app.getDef180TemplateFileName();
         return new ZVKImportDlg(&window, QStringLiteral("Choose Programs to Import"), &app, app.importFile(file));
       })},
      {"Hardware", modal<SlotsHardwareDlg>([](ZVK_GUI& window, ZVKAdminApp& app) {
         // The hardware lists are fixed sample values with eight entries each, not data read from
         // the controller.
         return new SlotsHardwareDlg(&window, SlotsHardwareDlg::TITLE, &app, QStringLiteral("Retrieve"),
                                     {1, 1, 2, 2, 1, 0, 0, 0}, {0, 1, 0, 1, 2, -1, -1, -1}, {0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0}, true);
       })},
      {"Modem", modal<ZVKModemDlg>([](ZVK_GUI& window, ZVKAdminApp& app) {
         // The modem and port names are fixed too, so what is passed to the dialog does not depend
         // on the machine's own ports.
         return new ZVKModemDlg(&window, &app,
                                ZVKModemDlg::PortChoices{{QStringLiteral("Standard 56000 bps Modem")},
                                                         {QStringLiteral("/dev/ttyS1")},
                                                         QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")}});
       })},
      {"Time Out", modal<TimeoutDlg>([](ZVK_GUI& window, ZVKAdminApp&) {
         return new TimeoutDlg(&window, QStringLiteral("Please wait for ZVK to synchronize the time..."), unanswered(), 30);
       })},
      {"Network Time Sync", modal<NetworkTimeSyncDlg>([](ZVK_GUI& window, ZVKAdminApp&) {
         return new NetworkTimeSyncDlg(&window, unanswered(), 60);
       })},
      {"Test SMTP", modal<TestSMTPDlg>([](ZVK_GUI& window, ZVKAdminApp&) { return new TestSMTPDlg(&window, unanswered(), 30); })},
      {"Data Errors",
       [](ZVK_GUI& window, ZVKAdminApp&) {
         // This entry does not go through modal: showErrors opens the dialog, returns at once and
         // leaves it to delete itself, which would clash with the owning pointer there.
         DataErrorDlg::showErrors(&window, {{QLatin1String(PageCatalogue::PROG_GROUP_STNCONFIG), QStringLiteral("Extension 100 is used twice")},
                                            {QLatin1String(PageCatalogue::PROG_GROUP_LINESGROUPS), QStringLiteral("Line 3 is in no group")}});
       }},
      {"Update Utility", modal<ZVKUpdateUtilityDlg>([](ZVK_GUI& window, ZVKAdminApp& app) {
         return new ZVKUpdateUtilityDlg(&app, {}, &window);
       })},
      {"Vellora Backup", modal<VelloraBackupDlg>([](ZVK_GUI& window, ZVKAdminApp&) {
         // The Vellora dialogs that need a context get a default-constructed one, so nothing from
         // the running controller is passed to them.
         return new VelloraBackupDlg(&window, QStringLiteral("Vellora Backup"), VelloraContext{}, false);
       })},
      {"Vellora Backup Report", modal<VelloraBackupReportDlg>([](ZVK_GUI& window, ZVKAdminApp&) {
         return new VelloraBackupReportDlg(&window, QStringLiteral("Vellora Backup Report"), {});
       })},
      {"Vellora Import", modal<VelloraImportDlg>([](ZVK_GUI& window, ZVKAdminApp&) {
         return new VelloraImportDlg(&window, QStringLiteral("Vellora Import"), VelloraContext{});
       })},
      {"Vellora Copy", modal<VelloraMoveDlg>([](ZVK_GUI& window, ZVKAdminApp&) {
         return new VelloraMoveDlg(VelloraContext{}, QStringLiteral("Vellora Copy"), &window);
       })},
  };
  return dialogs;
}

}  // namespace zvk
