/*
 * Runs the database backup and restore screen as a thin layer between its widgets, the application
 * and m_logic, which takes the decisions. The constructor fills the logic's ports with calls into
 * the application, and create builds the widgets, starts listening and then starts the logic.
 * Typed, browsed and focus input goes to the logic, and render copies the logic's state back to
 * the widgets. Change events arrive through stateChanged, which copies the values it needs and
 * posts them to the screen's own thread. Listening ends in clearCanvas or, at the latest, in the
 * destructor.
 */
#include "view/canvas/maint/ZVKDBBackupCanvas.h"

#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/tree/ZVKProgGroup.h"
#include "utils/HandOver.h"
#include "utils/Log.h"
#include "view/Startup.h"
#include "view/ZVK_GUI.h"
#include "view/panes/ZVKConfigurationArea.h"

namespace zvk {

ZVK_DEFINE_LOGGER(canvasLogger, "ZVKDBBackupCanvas")

namespace {
// Two sources can answer yes: the application state, or failing that the main window's own record
// of retrieved groups. With no application the answer is no.
bool allDataHeld(ZVKAdminApp* app) {
  if (!app) return false;
  if (ZVKAppState* s = app->getZVKAppState(); s && s->isAllDataState()) return true;
  IAppUi* ui = app->getGUI();
  return ui && ui->isAllGroupsRetrieved();
}

// The main window's configuration area, which knows the groups and queues their retrieval.
ZVKConfigurationArea* configArea(const QWidget* screen, ZVKAdminApp* app) {
  // The screen's own top-level window is tried first. When that is not the main window, for
  // instance while the screen has no parent, the application's user interface is asked for its
  // main frame.
  auto* gui = qobject_cast<ZVK_GUI*>(screen->window());
  if (!gui) {
    auto* ui = app ? dynamic_cast<AppUi*>(app->getGUI()) : nullptr;
    gui = ui ? qobject_cast<ZVK_GUI*>(ui->mainFrame()) : nullptr;
  }
  return gui ? gui->getConfigArea() : nullptr;
}

// Returns the chosen path and whether the .zvk filter was selected; cancelling gives an empty name
// and false. Restore accepts an existing file, while backup also accepts a name that does not
// exist yet.
std::pair<QString, bool> runFileChooser(QWidget* parent, bool restore, const QString& folder) {
  QFileDialog dialog(parent, QString(), folder);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The screen asks about overwriting itself, once, with its own words.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(restore ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(restore ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QString zvkFilter = QStringLiteral("ZVK Configuration Files (*.zvk)");
  dialog.setNameFilters({zvkFilter, QStringLiteral("All Files (*)")});
  if (dialog.exec() != QDialog::Accepted) {
    if (restore)
      LOG4CXX_ERROR(canvasLogger(), "Open ZVK file selection cancelled by user.\n");
    else
      LOG4CXX_DEBUG(canvasLogger(), "Save file selection cancelled by user.\n");
    return {};
  }
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  return {files.front(), dialog.selectedNameFilter() == zvkFilter};
}
}  // namespace

// The base class is set up first and takes over the requests, so m_logic must fetch them back
// through this->requests(); the plain name is the parameter, already moved from. completePorts
// runs before the widget pointers are initialised, so it may store this in its lambdas but must
// not touch those members.
ZVKDBBackupCanvas::ZVKDBBackupCanvas(ZVKAdminApp* owner, bool restore, std::unique_ptr<IMaintenanceRequests> requests,
                                     DBBackupLogic::Ports ports, QWidget* parent)
    : ZVKMaintCanvas(owner, requestsOrAdapter(owner, std::move(requests)), parent),
      m_logic(this->requests(), restore, completePorts(std::move(ports))) {
  setLogic(&m_logic);
  chooseFile = [this](bool r, const QString& folder) { return runFileChooser(this, r, folder); };
}

// The notifiers hold a plain pointer to this screen, so it must be taken off their lists before it
// goes. After clearCanvas this does nothing.
ZVKDBBackupCanvas::~ZVKDBBackupCanvas() { listen(false); }

// Fills the empty ports and leaves those the caller gave, so a single one can be replaced. The
// lambdas run later and test for a missing application or data object at each call, answering with
// a neutral value such as false, an empty list or an empty string.
DBBackupLogic::Ports ZVKDBBackupCanvas::completePorts(DBBackupLogic::Ports p) {
  ZVKAdminApp* app = getOwner();
  if (!p.isAllData) p.isAllData = [app] { return allDataHeld(app); };
  // Groups still missing are queued by the configuration area; without one nothing can be
  // queued, so a backup proceeds only when every group is held.
  if (!p.retrieveRemaining)
    p.retrieveRemaining = [this, app] {
      if (ZVKConfigurationArea* area = configArea(this, app)) return area->retrieveRemainingData();
      // Here 0 means that nothing is left to retrieve and -1 that the missing groups cannot be
      // queued.
      return allDataHeld(app) ? 0 : -1;
    };
  if (!p.isRetrieving)
    p.isRetrieving = [app] {
      ZVKAppState* s = app ? app->getZVKAppState() : nullptr;
      const int state = s ? s->getAppState() : 0;
      return state == DBBackupLogic::APP_ONLINE_WAITING_PART || state == DBBackupLogic::APP_ONLINE_WAITING_ALL;
    };
  if (!p.isRetrievalOver)
    p.isRetrievalOver = [app, retrieving = p.isRetrieving] {
      ZVKData* data = app ? app->getZVKData() : nullptr;
      SyncQueue* queue = data ? data->getReceiveQ() : nullptr;
      // The queue first: the engine enters the retrieving state before it takes a read, and
      // leaves it only once the queue is empty, so a read taken after this look still shows.
      const bool nothingQueued = !queue || queue->isQueueEmpty();
      return nothingQueued && !retrieving();
    };
  if (!p.failedGroups) p.failedGroups = [app] { return app ? app->getReceiveGroupFailed() : QStringList(); };
  if (!p.resetSendCounts)
    p.resetSendCounts = [app] {
      if (ZVKData* d = app ? app->getZVKData() : nullptr) {
        d->setSendMsgCount(0);
        d->setMsgSentCount(0);
        d->clearSendMsgFailed();
      }
    };
  if (!p.sendFailures) p.sendFailures = [app] { return app ? app->getSendMsgFailed() : QStringList(); };
  if (!p.fileSave) p.fileSave = [app](const QString& f) { return app && app->fileSave(f); };
  if (!p.fileSystemType) p.fileSystemType = [app] { return app ? app->getFileSystemType() : QString(); };
  if (!p.connectedSystemType) p.connectedSystemType = [app] { return app ? app->getSystemType() : QString(); };
  if (!p.fileOpen)
    p.fileOpen = [app](const QString& f) {
      if (!app) return DBBackupLogic::OpenResult::Problem;
      const QString connected = app->getSystemType();
      // The open sets the file's type once the file parses; the type an earlier file left
      // is no answer for one that does not parse, and stays as it was for it.
      const QString before = app->getFileSystemType();
      // Clearing the type first makes it tell afterwards how far the open came. Suppose the system
      // is type A. A file of type B that is refused leaves B, which gives OtherSystemType. A file
      // that does not parse leaves the type empty, so the earlier type is put back and the result
      // is Problem. A file of type A that still fails is also a Problem.
      app->setFileSystemType(QString());
      if (app->fileOpen(f, connected)) return DBBackupLogic::OpenResult::Loaded;
      const QString fileType = app->getFileSystemType();
      if (fileType.isEmpty()) app->setFileSystemType(before);
      return !fileType.isEmpty() && fileType != connected ? DBBackupLogic::OpenResult::OtherSystemType
                                                           : DBBackupLogic::OpenResult::Problem;
    };
  if (!p.fileError)
    p.fileError = [app] {
      ZVKData* data = app ? app->getZVKData() : nullptr;
      return data ? data->fileError() : QString();
    };
  if (!p.sendData) p.sendData = [app] { return app && app->sendData(); };
  if (!p.stopSend)
    p.stopSend = [app] {
      // Two separate stops: the application's send thread first, then the sending in the data
      // object, which is skipped when there is no data.
      if (!app) return;
      app->stopSendThread();
      if (ZVKData* d = app->getZVKData()) d->stopSendZVK();
    };
  if (!p.stopReceive)
    p.stopReceive = [app] {
      if (ZVKData* d = app ? app->getZVKData() : nullptr) d->stopReceiveZVK();
    };
  if (!p.errorBox)
    p.errorBox = [this, app](const QString& title, const QString& text) {
      if (IAppUi* ui = app ? app->getGUI() : nullptr)
        ui->showErrorBox(title, text, true);
      else
        QMessageBox::critical(this, title, text);
    };
  if (!p.confirmOverwrite)
    p.confirmOverwrite = [this](const QString&) {
      return QMessageBox::question(this, QStringLiteral("Overwrite file?"),
                                   QStringLiteral("This file already exits.  Overwrite?"),
                                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
  if (!p.storeFolder)
    p.storeFolder = [app](const QString& folder) {
      if (!app) return;
      // Loads the whole set of preferences and changes one entry before saving, so the other
      // settings are written back with it. create reads the same key to find the starting folder.
      JavaProperties prefs = app->getAllPrefsProperties();
      prefs.setProperty(QStringLiteral("DatabaseBackup"), folder);
      app->savePreferences(prefs);
    };
  return p;
}

void ZVKDBBackupCanvas::clearCanvas() {
  // Stops the events before the widgets are given up. The null pointers below then make render and
  // eventFilter pass over the file field.
  listen(false);
  ZVKMaintCanvas::clearCanvas();
  m_fileFld = nullptr;
  m_fileBrowseBtn = nullptr;
}

// Lays out the screen's text and file row for the mode of the logic. buildContent supplies the
// layout to add to, finishContent must follow once the box is in it, and setBuilt keeps create
// from building a second time.
void ZVKDBBackupCanvas::createForegroundBox() {
  const bool restore = m_logic.isRestore();
  QVBoxLayout* layout = buildContent(
      restore ? QStringList{QStringLiteral("Database Restore is used while connected to a ZVK system, to re-install "
                                           "configuration data from a database file on your PC."),
                            QStringLiteral("Files created using Database Backup, or saved from a previous online or "
                                           "offline editing session may be restored."),
                            QStringLiteral("This operation erases all currently programmed entries and replaces them "
                                           "with values from the selected database file.")}
              : QStringList{QStringLiteral("Database Backup is used while connected to the ZVK system in order to save "
                                           "the system's configuration data."),
                            QStringLiteral("All system programming will be stored in a database file on your PC's hard "
                                           "disk (or other media)."),
                            QStringLiteral("Saved files can be opened and edited offline, and then reloaded into the "
                                           "system at a later time.")});
  QWidget* panel = layout->parentWidget();
  auto* box = new QGroupBox(QStringLiteral("File Selection"), panel);
  box->setFont(boldFont());
  auto* row = new QHBoxLayout(box);
  auto* label = new QLabel(QStringLiteral("File Name "), box);
  label->setFont(plainFont());
  m_fileFld = new QLineEdit(box);
  m_fileFld->setMaxLength(256);
  m_fileFld->setMinimumWidth(480);
  QFont fieldFont = plainFont();
  fieldFont.setBold(false);
  m_fileFld->setFont(fieldFont);
  // Typing is limited to ASCII characters; the star also lets the field be empty.
  m_fileFld->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x00-\\x7F]*")), m_fileFld));
  m_fileFld->installEventFilter(this);
  m_fileBrowseBtn = new QPushButton(restore ? QStringLiteral(" Browse ") : QStringLiteral(" Save As "), box);
  // textEdited reports the user's changes and not those made with setText, so render can refresh
  // the field without the text coming back as typed input.
  connect(m_fileFld, &QLineEdit::textEdited, this, [this](const QString& t) { m_logic.typed(t); });
  connect(m_fileBrowseBtn, &QPushButton::clicked, this, [this] { browse(); });
  row->addWidget(label);
  row->addWidget(m_fileFld, 1);
  row->addWidget(m_fileBrowseBtn);
  layout->addWidget(box);
  finishContent();
  setBuilt(true);
}

void ZVKDBBackupCanvas::browse() {
  if (!chooseFile) return;
  const auto [name, zvkFilter] = chooseFile(m_logic.isRestore(), m_logic.folder());
  // An empty name means that the user cancelled. Returning here leaves the file name held by the
  // logic as it was.
  if (name.isEmpty()) {
    if (m_logic.isRestore())
      LOG4CXX_ERROR(canvasLogger(), "Chosen ZVK file to open was null");
    else
      LOG4CXX_ERROR(canvasLogger(), "Chosen file in SaveAs was null");
    return;
  }
  m_logic.chosen(name, zvkFilter);
}

// Watches the file field's focus: gaining it selects the whole name, and losing it lets the logic
// qualify the name. The event then goes on to the base class, which decides whether it is
// consumed.
bool ZVKDBBackupCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_fileFld && m_fileFld) {
    if (event->type() == QEvent::FocusIn) {
      // Disabling a focused field makes Qt move the focus away, which also arrives as FocusOut.
      // The isEnabled test keeps render's disabling of the field from qualifying the name.
      m_fileFld->selectAll();
    } else if (event->type() == QEvent::FocusOut && m_fileFld->isEnabled()) {
      m_logic.qualifyFileField(m_fileFld->text());
      // Passes the logic's own text, not the widget's, back through the path that typing takes.
      // The widget is brought up to date by render.
      m_logic.typed(m_logic.fieldText());
    }
  }
  return ZVKMaintCanvas::eventFilter(watched, event);
}

// Prepares the screen for use, building the widgets on first need. The starting folder is the
// application's data directory unless the preferences hold a non-empty one; a missing or empty
// entry leaves the default.
void ZVKDBBackupCanvas::create() {
  fetchMainFrame();
  setImage(m_logic.isRestore() ? RESTOREIMAGE_FILENAME : BACKUPIMAGE_FILENAME);
  if (!isBuilt()) createForegroundBox();
  ZVKAdminApp* app = getOwner();
  QString folder = app ? app->getAppDataDir() : QString();
  if (app) {
    const auto stored = app->getPrefValues({QStringLiteral("DatabaseBackup")});
    if (!stored.empty() && stored.front() && !stored.front()->isEmpty()) folder = *stored.front();
  }
  // Listening starts before the logic does, so that a change raised while the logic is starting is
  // not missed.
  listen(true);
  const ZVKConfigurationArea* area = configArea(this, app);
  // Without a configuration area the total weight is given as 0.
  m_logic.create(folder, area ? area->getTotalItemLoadWeight() : 0);
  if (m_fileFld) m_fileFld->setFocus();
}

void ZVKDBBackupCanvas::listen(bool on) {
  ZVKAdminApp* app = getOwner();
  // The m_listening flag makes repeated calls harmless: a second create does not register the
  // screen twice, and the destructor can follow clearCanvas. Without an owner there is nothing to
  // register with and the flag stays as it is.
  if (!app || on == m_listening) return;
  ZVKAppState* state = app->getZVKAppState();
  ZVKData* data = app->getZVKData();
  if (on) {
    if (state) state->addChangeListener(this);
    if (data) data->addChangeListener(this);
  } else {
    if (state) state->removeChangeListener(this);
    if (data) data->removeChangeListener(this);
  }
  m_listening = on;
}

// Sorts events by their source. A change of the application state is passed on in both modes,
// while a change of the data is passed on as retrieval progress for a backup or as sending
// progress for a restore.
void ZVKDBBackupCanvas::stateChanged(const ChangeEvent& event) {
  ZVKAdminApp* app = getOwner();
  if (!app) return;
  // Events come on the engine's threads: read what they tell there, act on the
  // user-interface thread.
  if (event.getSource() == static_cast<ChangeNotifier*>(app->getZVKAppState())) {
    const int state = app->getZVKAppState()->getAppState();
    const bool allData = app->getZVKAppState()->isAllDataState();
    // The last write is counted after the data event of its answer: the end of a sending
    // brings the final counts, or none when the status bar has already cleared them.
    std::optional<std::pair<int, int>> counts;
    ZVKData* data = app->getZVKData();
    if (state == DBBackupLogic::APP_ONLINE_SENDING) m_sending.store(true);
    // The exchange stands last so that the flag is used up only when the other conditions hold. It
    // also lets one event alone take it: after SENDING, a change to PARTDATA carries the counts,
    // and a following change to ALLDATA finds the flag false and carries none.
    if (m_logic.isRestore() && data &&
        (state == ZVKAppState::APP_ONLINE_ALLDATA || state == ZVKAppState::APP_ONLINE_PARTDATA) &&
        m_sending.exchange(false))
      counts = std::make_pair(data->getSendMsgCount(), data->getMsgSentCount().value_or(0));
    // The lambda holds copies, so it does not depend on what the engine changes in the meantime.
    // The counts go in before the state, so the logic knows the final progress, say 12 queued and
    // 12 sent, when it learns that the sending is over.
    postToThreadOf(this, [this, state, allData, counts] {
      if (counts) m_logic.sendProgress(counts->first, counts->second);
      m_logic.stateEvent(state, allData);
    });
    return;
  }
  ZVKData* data = app->getZVKData();
  if (!data || event.getSource() != static_cast<ChangeNotifier*>(data)) return;
  const int state = app->getZVKAppState()->getAppState();
  const ZVKProgGroupPtr group = data->getReceiveGroup();
  if (!m_logic.isRestore()) {
    // The retrieval a backup asked for: each group's loaded weight.
    if (!group || (state != DBBackupLogic::APP_ONLINE_WAITING_PART && state != DBBackupLogic::APP_ONLINE_WAITING_ALL))
      return;
    // Name, loaded count and weight are taken now, because another group may be the current one by
    // the time the posted call runs.
    const QString name = group->getGroupName();
    const int loaded = group->getProgLoadedCnt();
    const int weight = ZVKConfigurationArea::getGroupItemLoadWeight(name);
    postToThreadOf(this, [this, name, loaded, weight] { m_logic.groupProgress(name, loaded, weight); });
    return;
  }
  // In a restore, sending progress is an event without a receive group while the state is sending;
  // other data events are dropped.
  if (group || state != DBBackupLogic::APP_ONLINE_SENDING) return;
  const int queued = data->getSendMsgCount();
  // The sent count can be absent, which is passed on as 0.
  const int sent = data->getMsgSentCount().value_or(0);
  postToThreadOf(this, [this, queued, sent] { m_logic.sendProgress(queued, sent); });
}

// Copies the logic's state to the widgets. The button is made together with the field, so the one
// null test covers both.
void ZVKDBBackupCanvas::render() {
  renderCommon();
  if (m_fileFld) {
    const bool on = m_logic.view().inputsEnabled;
    // A field with the focus keeps its text, so a refresh during typing does not overwrite it or
    // move the cursor. A name chosen with the button appears here as long as the focus is not in
    // the field.
    if (!m_fileFld->hasFocus() && m_fileFld->text() != m_logic.fieldText()) m_fileFld->setText(m_logic.fieldText());
    m_fileFld->setEnabled(on);
    m_fileBrowseBtn->setEnabled(on);
  }
  syncTimers();
}

}  // namespace zvk
