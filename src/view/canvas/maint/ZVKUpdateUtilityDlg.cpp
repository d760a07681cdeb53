#include "view/canvas/maint/ZVKUpdateUtilityDlg.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/maintenance/SysUpdateThread.h"
#include "model/maintenance/UpdatePackage.h"
#include "utils/HandOver.h"
#include "utils/Log.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {

ZVK_DEFINE_LOGGER(dlgLogger, "ZVKUpdateUtilityDlg")

namespace {
UpdateUtilityLogic::PackageKind classifyPackage(const QString& path, QString* why) {
  UpdatePackage package(path);
  if (!package.open()) {
    if (why) *why = package.errorString();
    return UpdateUtilityLogic::PackageKind::Invalid;
  }
  switch (package.classify()) {
    case UpdatePackage::Kind::SingleStage:
      return UpdateUtilityLogic::PackageKind::SingleStage;
    case UpdatePackage::Kind::TwoStage:
      return UpdateUtilityLogic::PackageKind::TwoStage;
    case UpdatePackage::Kind::Invalid:
      break;
  }
  if (why) *why = QStringLiteral("not a ZVK update package");
  return UpdateUtilityLogic::PackageKind::Invalid;
}

std::shared_ptr<ISysUpdateThread> updateThread(ZVKAdminApp* app) {
  ZVKData* d = app ? app->getZVKData() : nullptr;
  return d ? d->getSysUpdateThread() : nullptr;
}

// An update connection stands or an update is being sent or installed: from Start until the
// update's session has ended.
bool isUpdateUnderWay(ZVKAdminApp* app, const std::shared_ptr<ISysUpdateThread>& thread) {
  ZVKAppState* state = app ? app->getZVKAppState() : nullptr;
  const int s = state ? state->getAppState() : 0;
  return thread && (s == ZVKAppState::APP_XFER_INPROGRESS || s == ZVKAppState::APP_XFER_COMPLETE ||
                    s == ZVKAppState::APP_XFER_PARTIAL || s == ZVKAppState::APP_XFER_FAILED ||
                    s == ZVKAppState::APP_ONLINE_NOACTIVE);
}

// The transfer keeps its progress listener by a plain pointer until its last entry has gone,
// and the update goes on when the dialogue is closed. The transfer is given this relay,
// which lives as long as the program, and which passes each event on to the dialogue that
// queued the transfer while that dialogue is open.
class ProgressRelay final : public ChangeListener {
 public:
  void attach(ChangeListener* dialogue) {
    std::lock_guard lock(m_mutex);
    m_dialogue = dialogue;
  }
  // Once this returns, the dialogue is never called again (an event being passed on is
  // waited for).
  void detach(ChangeListener* dialogue) {
    std::lock_guard lock(m_mutex);
    if (m_dialogue == dialogue) m_dialogue = nullptr;
  }
  void stateChanged(const ChangeEvent& event) override {
    std::lock_guard lock(m_mutex);
    if (m_dialogue) m_dialogue->stateChanged(event);
  }

 private:
  std::mutex m_mutex;
  ChangeListener* m_dialogue = nullptr;
};

ProgressRelay& progressRelay() {
  // Never destroyed: an update thread may still be sending as the program ends.
  static auto* relay = new ProgressRelay;
  return *relay;
}

// The update connection last started, by whichever dialogue. A dialogue closed while it
// connects leaves its connect thread to end its attempt (and let the connection go); until
// then that thread uses the link, and a second connection on it would take the link from
// under it or have its own taken. Read and written on the user-interface thread only.
std::weak_ptr<ZVKUpdateConnectThread>& lastConnect() {
  static std::weak_ptr<ZVKUpdateConnectThread> last;
  return last;
}

bool isOtherConnectUnderWay(const std::shared_ptr<ZVKUpdateConnectThread>& own) {
  const std::shared_ptr<ZVKUpdateConnectThread> last = lastConnect().lock();
  return last && last != own && last->isRunning();
}

// An update whose dialogue was closed goes on by itself. It is followed here, on the main
// window, as the dialogue would have followed it: once it has ended its session is ended,
// or the program would stay in the transfer's state taking itself for connected, and how it
// ended is told in a box.
void followUnseenUpdate(ZVKAdminApp* app, QWidget* frame) {
  std::shared_ptr<ISysUpdateThread> watched = updateThread(app);
  if (!app || !frame || !watched) return;
  auto* timer = new QTimer(frame);
  timer->setInterval(UpdateUtilityLogic::kPollMs);
  const int limit = std::max(1, app->getUpgradeTimeoutMins()) * 60000 / UpdateUtilityLogic::kPollMs;
  std::weak_ptr<ISysUpdateThread> weak = watched;
  QObject::connect(timer, &QTimer::timeout, frame, [app, frame, timer, limit, weak, polls = 0]() mutable {
    const std::shared_ptr<ISysUpdateThread> t = weak.lock();
    ZVKAppState* state = app->getZVKAppState();
    const int s = state ? state->getAppState() : 0;
    const bool ours = t && updateThread(app) == t;
    if (!ours || !isUpdateUnderWay(app, t)) {
      // Ended otherwise (a new update was started, or the session was ended): nothing to tell.
      timer->deleteLater();
      return;
    }
    // A transfer under way is bounded by the sender's own time-outs; the waits around it by
    // the upgrade time-out, as in the dialogue.
    if (s == ZVKAppState::APP_XFER_INPROGRESS) polls = 0;
    QString end;
    if (t->isUpdateFail())
      end = QStringLiteral("Update Failure");
    else if (t->isUpdateComplete())
      end = QStringLiteral("Update Complete");
    else if (s == ZVKAppState::APP_XFER_FAILED)
      end = QStringLiteral("Update Failure: Transfer Incomplete");
    else if (s != ZVKAppState::APP_XFER_INPROGRESS && ++polls >= limit)
      end = QStringLiteral("Update Failure: Timeout");
    if (end.isEmpty()) return;
    timer->stop();
    timer->deleteLater();
    if (end != QLatin1String("Update Complete"))
      LOG4CXX_ERROR(dlgLogger(), "Last check point in update was: " << t->getCheckCount());
    LOG4CXX_ERROR(dlgLogger(), "Update followed after its dialogue was closed: " << end);
    app->disconnectZVK(false);
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("ZVK Update Utility"), end, QMessageBox::Ok,
                                frame);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  timer->start();
}
}  // namespace

// The connect thread's give-up reaches the dialogue through the state machine, which refuses
// it with a configuration open off line (the program stays off line with it): the dialogue
// would stay "Connecting". The thread tells the dialogue directly too, while it is open.
struct ZVKUpdateUtilityDlg::ConnectFailRelay {
  explicit ConnectFailRelay(ZVKUpdateUtilityDlg* d) : dialogue(d) {}
  void detach() {
    std::lock_guard lock(mutex);
    dialogue = nullptr;
  }
  void tell() {
    std::lock_guard lock(mutex);
    if (!dialogue) return;
    ZVKUpdateUtilityDlg* d = dialogue;
    postToThreadOf(d, [d] { d->m_logic.stateEvent(UpdateUtilityLogic::APP_UPDATE_CONNECT_FAILED); });
  }
  std::mutex mutex;
  ZVKUpdateUtilityDlg* dialogue;
};

ZVKUpdateUtilityDlg::ZVKUpdateUtilityDlg(ZVKAdminApp* app, UpdateUtilityLogic::Ports ports, QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_logic(completePorts(std::move(ports)), app ? app->getUpgradeTimeoutMins() : 6),
      m_connectFailRelay(std::make_shared<ConnectFailRelay>(this)) {
  setWindowTitle(QStringLiteral("ZVK Update Utility"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Update Package "), this));
  m_fileFld = new QLineEdit(this);
  m_fileFld->setMinimumWidth(360);
  m_browseBtn = new QPushButton(QStringLiteral(" Browse "), this);
  row->addWidget(m_fileFld, 1);
  row->addWidget(m_browseBtn);
  layout->addLayout(row);
  m_statusLbl = new QLabel(this);
  // Texts from the updater and from file names are shown as they are, never as markup.
  m_statusLbl->setTextFormat(Qt::PlainText);
  layout->addWidget(m_statusLbl);
  auto* bottom = new QHBoxLayout;
  m_bar = new QProgressBar(this);
  m_bar->setRange(0, 100);
  m_startBtn = new QPushButton(QStringLiteral("Start"), this);
  auto* closeBtn = new QPushButton(QStringLiteral("Close"), this);
  bottom->addWidget(m_bar, 1);
  bottom->addWidget(m_startBtn);
  bottom->addWidget(closeBtn);
  // Enter in the package field takes the typed path; it presses no button, neither Browse
  // (a chooser over the typed path) nor Start (an update the user did not ask for yet).
  for (QPushButton* b : {m_browseBtn, m_startBtn, closeBtn}) b->setAutoDefault(false);
  layout->addLayout(bottom);

  m_pollTimer = new QTimer(this);
  m_pollTimer->setInterval(UpdateUtilityLogic::kPollMs);
  connect(m_pollTimer, &QTimer::timeout, this, [this] { m_logic.poll(); });
  choosePackage = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Update Package"), QString(),
                                        QStringLiteral("Update Packages (*.zip);;All Files (*)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
  };
  connect(m_browseBtn, &QPushButton::clicked, this, [this] {
    const QString name = choosePackage ? choosePackage() : QString();
    if (name.isEmpty()) return;
    m_fileFld->setText(name);
    m_logic.choose(name);
  });
  connect(m_fileFld, &QLineEdit::editingFinished, this, [this] {
    if (m_fileFld->text() != m_logic.packagePath()) m_logic.choose(m_fileFld->text());
  });
  connect(m_startBtn, &QPushButton::clicked, this, [this] { m_logic.start(); });
  connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Closed by the user with the package sent or being sent: the update goes on without the
  // dialogue.
  connect(this, &QDialog::finished, this, [this] {
    if (m_logic.running() && !(m_connectThread && m_connectThread->isRunning()))
      followUnseenUpdate(m_app, parentWidget());
  });
  m_logic.changed = [this] { render(); };
  listen(true);
  render();
}

ZVKUpdateUtilityDlg::~ZVKUpdateUtilityDlg() {
  progressRelay().detach(this);
  m_connectFailRelay->detach();
  listen(false);
  m_logic.changed = nullptr;
  if (m_connectThread) {
    m_connectThread->stopThread();
    // An attempt under way ends within its own bounded wait; the thread keeps itself alive
    // until then, so the dialogue need not outwait it.
    m_connectThread->waitForEnd(2000);
  }
}

UpdateUtilityLogic::Ports ZVKUpdateUtilityDlg::completePorts(UpdateUtilityLogic::Ports p) {
  ZVKAdminApp* app = m_app;
  if (!p.classify) p.classify = &classifyPackage;
  if (!p.connectForUpdate)
    p.connectForUpdate = [this, app] {
      if (!app || !app->getZVKData() || (m_connectThread && m_connectThread->isRunning())) return false;
      // The connection waits for the updater: off the user-interface thread. A system
      // without an ordinary session is taken to wait in its updater already.
      ZVKUpdateConnectThread::Ports connectPorts = updateConnectPorts(app);
      connectPorts.raise = [raise = std::move(connectPorts.raise), relay = m_connectFailRelay](int action) {
        if (raise) raise(action);
        if (action == ZVKUpdateConnectThread::ACTION_UPDATE_CONNECT_FAILED) relay->tell();
      };
      m_connectThread = ZVKUpdateConnectThread::create(std::move(connectPorts), !app->isConnected(), connectTiming);
      lastConnect() = m_connectThread;
      return m_connectThread->start();
    };
  if (!p.stopConnect)
    p.stopConnect = [this] {
      if (m_connectThread) m_connectThread->stopThread();
    };
  if (!p.xferZip)
    p.xferZip = [this, app](const QString& path, bool twoStage) {
      if (!app) return false;
      progressRelay().attach(this);
      return app->xferZip(path, twoStage, &progressRelay());
    };
  if (!p.isUpdateComplete)
    p.isUpdateComplete = [app] {
      auto t = updateThread(app);
      return t && t->isUpdateComplete();
    };
  if (!p.isUpdateFail)
    p.isUpdateFail = [app] {
      auto t = updateThread(app);
      return t && t->isUpdateFail();
    };
  if (!p.lastCheckPoint)
    p.lastCheckPoint = [app] {
      auto t = updateThread(app);
      return t ? t->getCheckCount() : -1;
    };
  if (!p.disconnect)
    p.disconnect = [app] {
      if (app) app->disconnectZVK(false);
    };
  // A dialogue opened again while the update of a closed one goes on, or is still being
  // connected, must leave it to end.
  if (!p.updateUnderWay)
    p.updateUnderWay = [this, app] {
      return isUpdateUnderWay(app, updateThread(app)) || isOtherConnectUnderWay(m_connectThread);
    };
  return p;
}

void ZVKUpdateUtilityDlg::listen(bool on) {
  ZVKAppState* state = m_app ? m_app->getZVKAppState() : nullptr;
  if (!state || on == m_listening) return;
  if (on)
    state->addChangeListener(this);
  else
    state->removeChangeListener(this);
  m_listening = on;
}

bool ZVKUpdateUtilityDlg::isPolling() const { return m_pollTimer->isActive(); }

void ZVKUpdateUtilityDlg::stateChanged(const ChangeEvent& event) {
  // Both kinds of event come on other threads: read them there, act on the user-interface
  // thread.
  if (auto* progress = dynamic_cast<UpdateProgress*>(event.getSource())) {
    const QString entry = progress->getFileEntry();
    const int sent = static_cast<int>(progress->getBlocksXferred());
    const int total = static_cast<int>(progress->getBlocksToXfer());
    postToThreadOf(this, [this, entry, sent, total] { m_logic.progress(entry, sent, total); });
    return;
  }
  ZVKAppState* state = m_app ? m_app->getZVKAppState() : nullptr;
  if (!state || event.getSource() != static_cast<ChangeNotifier*>(state)) return;
  const int s = state->getAppState();
  postToThreadOf(this, [this, s] { m_logic.stateEvent(s); });
}

void ZVKUpdateUtilityDlg::render() {
  m_statusLbl->setText(m_logic.status());
  m_bar->setValue(m_logic.percent());
  m_startBtn->setEnabled(m_logic.startEnabled());
  m_fileFld->setEnabled(!m_logic.running());
  m_browseBtn->setEnabled(!m_logic.running());
  if (m_logic.polling() && !m_pollTimer->isActive())
    m_pollTimer->start();
  else if (!m_logic.polling())
    m_pollTimer->stop();
}

QAction* installUpdateUtilityMenu(ZVKMenu& menu, ZVKAdminApp& app) {
  QMenu* tools = nullptr;
  for (QAction* a : menu.actions())
    if (a->menu() && a->text() == QLatin1String("Tools")) tools = a->menu();
  if (!tools) {
    LOG4CXX_ERROR(dlgLogger(), "No Tools menu for the update utility");
    return nullptr;
  }
  tools->addSeparator();
  QAction* item = tools->addAction(QStringLiteral("USB Software Update"));
  item->setObjectName(QStringLiteral("UsbSoftwareUpdate"));
  item->setStatusTip(QStringLiteral("Update ZVK System Software over USB"));
  QWidget* frame = menu.window();
  QObject::connect(item, &QAction::triggered, &menu, [&app, &menu, frame] {
    LOG4CXX_DEBUG(dlgLogger(), "UsbSoftwareUpdate option selected");
    // One dialogue at a time: a second choice brings the open one forward.
    if (auto* open = frame ? frame->findChild<ZVKUpdateUtilityDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr) {
      open->raise();
      open->activateWindow();
      return;
    }
    // The end of the update closes a configuration open off line, and the update connection
    // ends a programming session with its configuration: unsaved or unsent changes are asked
    // about first, as closing the configuration or exiting would ask.
    UpdateUtilityLogic::Ports ports;
    ports.confirmStart = [&app, asker = QPointer<ZVKMenu>(&menu)] {
      if (!asker) return true;
      return app.isConnected() ? asker->confirmUnsentChanges(QStringLiteral("Disconnect"), true)
                               : asker->confirmSaveChanges();
    };
    auto* dlg = new ZVKUpdateUtilityDlg(&app, std::move(ports), frame);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->open();
  });
  return item;
}

}  // namespace zvk
