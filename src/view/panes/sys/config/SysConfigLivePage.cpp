/*
 * Connects a page to the application state and to the controller's program requests. A page
 * registers once as a listener; each state event is reduced to its number, handed to the page's
 * own thread and passed to appStateChanged if the controls still exist. Clearing or destroying the
 * page ends the registration. The remaining helpers wrap the controller and give a fixed answer
 * when there is none.
 */
#include "view/panes/sys/config/SysConfigLivePage.h"

#include <cstdio>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/Pictures.h"
#include "view/panes/OwnerThread.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/sys/config/SysConfigCommandUi.h"

namespace zvk {

namespace {
const QString kGroup = QLatin1String(PageCatalogue::PROG_GROUP_SYSCONFIG);
}

SysConfigLivePage::SysConfigLivePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {}

SysConfigLivePage::~SysConfigLivePage() { leaveAppState(); }

// Does nothing when already registered or when there is no state to follow; in the second case the
// flag stays false, so a later call can still register.
void SysConfigLivePage::followAppState() {
  if (m_following || !app() || !app()->getZVKAppState()) return;
  app()->getZVKAppState()->addChangeListener(this);
  m_following = true;
}

void SysConfigLivePage::leaveAppState() {
  if (!m_following) return;
  if (app() && app()->getZVKAppState()) app()->getZVKAppState()->removeAppStateListener(this);
  m_following = false;
}

// The registration ends before the base class clears the page, and the reset flag lets a rebuilt
// page register again.
void SysConfigLivePage::clearPage() {
  leaveAppState();
  ZVKPage::clearPage();
}

void SysConfigLivePage::stateChanged(const ChangeEvent& event) {
  if (auto* state = dynamic_cast<ZVKAppState*>(event.getSource())) {
    // The state machine calls on the thread that raised the action; widgets are touched on
    // their own thread only.
    const int now = state->getAppState();
    // The state number is read before the hand-over, so the page gets the state of this event and
    // not a later one. isBuilt is tested inside the call because the page may have been cleared by
    // the time it runs.
    runOnOwnerThread(this, [this, now] {
      if (isBuilt()) appStateChanged(now);
    });
    return;
  }
  ZVKPage::stateChanged(event);
}

QIcon SysConfigLivePage::createImageIcon(const QString& path) {
  const QPixmap picture = Pictures::load(path);
  if (picture.isNull()) {
    std::fprintf(stderr, "Couldn't find file: %s\n", path.toLocal8Bit().constData());
    return QIcon();
  }
  return QIcon(picture);
}

// Without a state the result is 0, which isUnknownState accepts as unknown (0 < 3) and
// isCommandState rejects.
int SysConfigLivePage::currentAppState() const {
  return (app() && app()->getAppState()) ? app()->getAppState()->getAppState() : 0;
}

bool SysConfigLivePage::pagesEnabled() const { return tabSet() ? tabSet()->isPagesEnabled() : true; }

bool SysConfigLivePage::isConnected() const { return app() && app()->isConnected(); }

SysConfigCommandUi& SysConfigLivePage::commandUi() const { return SysConfigCommandUi::instance(); }

bool SysConfigLivePage::progNotSupported(const QString& prog) const { return app() && app()->isProgNotSupported(prog); }

// No controller gives no record, and byMod then treats the field as supported.
std::optional<ModProgInfo> SysConfigLivePage::modRecord(const QString& prog) const {
  return app() ? app()->getModProgNotSupported(prog) : std::nullopt;
}

void SysConfigLivePage::fetchAgain(const QString& prog, const char* loggerName) {
  if (!app()) return;
  // A read that fails leaves what the program held: the page goes on showing the values,
  // and a save or an Apply does not find the program empty.
  if (!app()->retrieveProgramAgain(kGroup, prog))
    LOG4CXX_ERROR(log::get(loggerName), "Retrieve of " << prog << " data failed.");
}

bool SysConfigLivePage::sendNow(const QString& prog, const char* loggerName) {
  if (!app()) return false;
  const bool sent = app()->sendProgItem(prog, QStringLiteral("FFFF"));
  if (sent)
    LOG4CXX_DEBUG(log::get(loggerName), "Send " << prog << " request succeeded");
  else
    LOG4CXX_DEBUG(log::get(loggerName), "Send " << prog << " request failed");
  return sent;
}

}  // namespace zvk
