/*
 * Holds what the voice-mail screens have in common: status line, progress bar, action button, file
 * choice and the life of one transfer. buildScreen makes the widgets; beginTransfer then registers
 * a transfer with the application and listens to it. Notifications arrive in stateChanged, which
 * queues them for appStateEvent and transferEvent, where derived screens react. showOutcome ends
 * the transfer, releases it and starts a timer that finishes with clearTimerDone. The screen and
 * the application each hold their own reference to the transfer.
 */
#include "view/canvas/voicemail/VelloraScreen.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "model/IZVKAppState.h"
#include "model/voicemail/VelloraProcessing.h"
#include "utils/Log.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

ZVK_DEFINE_LOGGER(screenLogger, "ZVKVelloraCanvas")

VelloraScreen::VelloraScreen(const VelloraContext& context, const QString& statusPrefix, const QString& picture,
                             QWidget* parent)
    : ZVKCanvas(context.owner, parent), m_ctx(context), m_statusPrefix(statusPrefix), m_picture(picture) {}

// The transfer may live on in the application, so the screen has to stop listening before it goes.
// The application also keeps a pointer to the screen as result waiter, which would be left
// dangling.
VelloraScreen::~VelloraScreen() {
  dropTransfer();
  if (m_awaitingResult) awaitResult(false);
}

QWidget* VelloraScreen::frame() const {
  if (m_ctx.frame) return m_ctx.frame;
  return getMainFrame() ? getMainFrame() : window();
}

// A null string shows the word "null", while an empty one shows just the prefix. Before
// buildScreen there is no label; the text is kept and shown when the label is made.
void VelloraScreen::setStatusString(const QString& text) {
  m_statusString = m_statusPrefix + (text.isNull() ? QStringLiteral("null") : text);
  if (m_statusLabel) m_statusLabel->setText(m_statusString);
}

void VelloraScreen::setConnectionString() {
  m_connectionStr = app().getConnectionString();
  if (m_connectionLabel) m_connectionLabel->setText(m_connectionStr);
}

// With the known size back at 0, the first size of the next transfer counts as new, even if it
// equals the last one.
void VelloraScreen::resetTotalProgressCnt() {
  m_totalRetrieveCnt = 0;
  m_totalItemsCnt = 0;
}

void VelloraScreen::setTotalProgressBarMax(int n) {
  m_totalMaxCnt = n;
  // A QProgressBar with minimum and maximum both 0 shows a busy animation, so a size not yet known
  // doesn't reach it.
  if (n > 0 && m_totalProgressBar) m_totalProgressBar->setMaximum(n);
}

void VelloraScreen::setTotalProgressBarToMax() {
  if (!m_totalProgressBar) return;
  m_totalProgressBar->setFormat(QStringLiteral("100%"));
  // One of one fills the bar whatever the size was, even when no size was ever reported.
  m_totalProgressBar->setMaximum(1);
  m_totalProgressBar->setValue(1);
}

void VelloraScreen::resetTotalProgressBar() {
  if (!m_totalProgressBar) return;
  m_totalProgressBar->setFormat(QString());
  m_totalProgressBar->setValue(0);
}

// Handlers run later through m_ui, so each gets what it needs now. The state number is read at
// once, because it may have changed by then; the transfer is held by a shared pointer, which keeps
// it alive until the queued call has run. If the lock fails, the transfer is already going away
// and there is nothing to report.
void VelloraScreen::stateChanged(const ChangeEvent& event) {
  ChangeNotifier* source = event.getSource();
  if (auto* state = dynamic_cast<IZVKAppState*>(source)) {
    const int now = state->getAppState();
    m_ui.post([this, now] { appStateEvent(now); });
    return;
  }
  if (auto* transfer = dynamic_cast<VelloraProcessing*>(source)) {
    std::shared_ptr<VelloraProcessing> held = transfer->weak_from_this().lock();
    if (!held) return;
    m_ui.post([this, held] { transferEvent(held); });
  }
}

// States 9, 10, 12 and the transfer state keep the progress figures; any other state clears them.
void VelloraScreen::appStateEvent(int state) {
  LOG4CXX_DEBUG(screenLogger(), "State changed: " << state);
  if (state == 9 || state == 10 || state == 12 || state == IZVKAppState::APP_ONLINE_TAR) {
    if (m_vrbProcessingDlg) setStatusString(QStringLiteral("Processing"));
  } else {
    resetTotalProgressBar();
    resetTotalProgressCnt();
  }
}

void VelloraScreen::startClearTimer() {
  // A second start while the timer runs is ignored and doesn't begin the count again.
  if (m_timer2) return;
  m_timerCnt2 = 0;
  m_timer2 = makeTimer([this] { clearTick(); });
}

void VelloraScreen::stopClearTimer() { dropTimer(m_timer2); }

void VelloraScreen::dropTimer(QPointer<QTimer>& timer) {
  if (!timer) return;
  timer->stop();
  // clearTick gets here from the timer's own timeout signal, so the timer can't be deleted on the
  // spot. Clearing the pointer by hand lets a new timer be made before the old one is gone.
  timer->deleteLater();
  timer = nullptr;
}

// Decides between success, cancelled and failed, in that order, then lets the transfer go. A
// transfer that succeeded after Cancel was pressed counts as success only with doneOutlivesCancel;
// otherwise it shows "Cancelled". The caller must hold its own reference to the transfer, since
// dropTransfer gives up this screen's.
bool VelloraScreen::showOutcome(VelloraProcessing& transfer, const QString& successText, const QString& failureHead,
                                bool doneOutlivesCancel) {
  // A Cancel pressed as the transfer ended came too late to stop it: the work it did (a
  // backup file kept, every message sent) is what the screen shows.
  const bool success = transfer.isSuccess() && (doneOutlivesCancel || !m_bCancelled);
  if (success) {
    setStatusString(successText);
    setTotalProgressBarToMax();
  } else if (m_bCancelled) {
    setStatusString(QStringLiteral("Cancelled"));
    resetTotalProgressBar();
  } else {
    setStatusString(failedText(failureHead, transfer.getVRBOpError()));
  }
  transfer.setVRBOpComplete(false);
  // The finished transfer leaves the engine, so a start the system sends for the next
  // request is held for that one instead of reaching this one.
  if (m_vrbProcessingDlg && app().getVRBProcessDlg() == m_vrbProcessingDlg) app().setVRBProcessDlg(nullptr);
  dropTransfer();
  m_cancelBtn->setEnabled(false);
  startClearTimer();
  return success;
}

std::optional<QString> VelloraScreen::chooseExistingFile(const QString& folder, const QString& nameFilter,
                                                         const char* extension, const OpenTexts& texts) {
  const VelloraUi::Choice c = VelloraUi::chooseFile(frame(), false, folder, nameFilter);
  if (!c.chosen) {
    LOG4CXX_ERROR(screenLogger(), texts.cancelled << "\n");
    return std::nullopt;
  }
  if (c.path.isEmpty()) {
    LOG4CXX_ERROR(screenLogger(), texts.none);
    return std::nullopt;
  }
  QString path = c.path;
  // The extension is added only when the dialog's own filter was in use and the name has no dot:
  // with ".vrb", "backup" becomes "backup.vrb" while "backup.old" stays.
  if (c.filterCurrent && !vellora::lastComponent(path).contains(u'.')) path += QString::fromLatin1(extension);
  if (!QFileInfo::exists(path)) {
    LOG4CXX_ERROR(screenLogger(), texts.missing << path);
    return std::nullopt;
  }
  return path;
}

// Returns an empty string for a blank text or a bare folder. A name without a folder part sets
// manual and is put straight behind folder, which must therefore end in a separator, as
// rememberedFolder's result does. manual is also read: if the caller passes it as true, a full
// path without a dot gets the extension too.
QString VelloraScreen::qualifiedName(const QString& text, const QString& folder, const char* extension, bool& manual) {
  QString name = vellora::stripBlanks(text);
  if (name.isEmpty() || vellora::endsWithSeparator(name)) return {};
  if (!vellora::hasFolderPart(name)) {
    manual = true;
    name = folder + name;
  }
  if (manual && !vellora::lastComponent(name).contains(u'.')) name += QString::fromLatin1(extension);
  return name;
}

bool VelloraScreen::fieldFocus(QObject* watched, QEvent* event, QLineEdit* fileField,
                               const std::function<void()>& onEnter, const std::function<void()>& onFileLeft) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == fileField) fileField->end(false);
    setStatusString(QStringLiteral("Ready"));
    onEnter();
  } else if (event->type() == QEvent::FocusOut) {
    // Disabling a field that has the focus also makes it lose the focus; that is not the user
    // leaving it, so the callback is skipped.
    if (watched == fileField && fileField->isEnabled()) onFileLeft();
    setStatusString(QStringLiteral("Ready"));
  }
  return ZVKCanvas::eventFilter(watched, event);
}

void VelloraScreen::installMailboxRule(QLineEdit* field) {
  installFieldRule(field, new TextFieldDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                          QStringLiteral(" numeric characters")),
                                                field));
}

QGroupBox* VelloraScreen::descriptionBox(const QStringList& lines) {
  QGroupBox* box = titledBox(QStringLiteral("Description "));
  auto* column = new QVBoxLayout(box);
  for (const QString& text : lines) {
    auto* label = new QLabel(text, box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Child widgets inherit the bold font of the titled box, so the labels need the plain one set
    // explicitly.
    label->setFont(plainFont());
    column->addWidget(label);
  }
  return box;
}

void VelloraScreen::clearTick() {
  // Counts before comparing, so a limit of 3 ends on the third tick. The timer is stopped before
  // clearTimerDone, which is then free to start another.
  if (++m_timerCnt2 < m_timeout2) return;
  stopClearTimer();
  clearTimerDone();
}

QTimer* VelloraScreen::makeTimer(std::function<void()> tick) {
  auto* timer = new QTimer(this);
  timer->setInterval(m_tickMs);
  connect(timer, &QTimer::timeout, this, std::move(tick));
  timer->start();
  return timer;
}

// The order matters: the old transfer is released first, and the new one is held, listened to and
// registered before it starts, so its first notification already finds everything in place.
void VelloraScreen::beginTransfer(const std::shared_ptr<VelloraProcessing>& transfer) {
  dropTransfer();
  m_vrbProcessingDlg = transfer;
  transfer->addChangeListener(this);
  app().setVRBProcessDlg(transfer);
  transfer->startTransfer();
}

// Gives up only this screen's listening and reference. The application's registration stays, so a
// running transfer goes on without the screen.
void VelloraScreen::dropTransfer() {
  if (!m_vrbProcessingDlg) return;
  m_vrbProcessingDlg->removeChangeListener(this);
  m_vrbProcessingDlg.reset();
}

// Asks the application state, not this screen's transfer, so it also sees one started elsewhere.
// Without a host or a state the answer is no.
bool VelloraScreen::linkInTransfer() const {
  IVelloraHost* host = app().transferHost();
  const IZVKAppState* state = host ? host->getAppState() : nullptr;
  return state && state->getAppState() == IZVKAppState::APP_ONLINE_TAR;
}

bool VelloraScreen::resultAwaitedElsewhere() const {
  const void* waiter = app().resultWaiter();
  return waiter && waiter != this;
}

// Switching on replaces whoever was waiting, so resultAwaitedElsewhere has to be asked beforehand.
// Switching off clears the registration only if it is still this screen's, which leaves a later
// waiter in place.
void VelloraScreen::awaitResult(bool on) {
  if (on) {
    app().setResultWaiter(this);
  } else if (m_awaitingResult && app().resultWaiter() == this) {
    app().setResultWaiter(nullptr);
  }
  m_awaitingResult = on;
}

bool VelloraScreen::cancelTransfer() {
  // The transfer comes from the application, not from m_vrbProcessingDlg. The local reference
  // keeps it alive through closeDlg, even if it loses its registration meanwhile.
  std::shared_ptr<VelloraProcessing> registered = app().getVRBProcessDlg();
  if (!registered) return false;
  setStatusString(QStringLiteral("Cancel Requested"));
  registered->closeDlg();
  return true;
}

void VelloraScreen::cancelPressed() {
  m_cancelBtn->setEnabled(false);
  // Set before the transfer is told to stop, since showOutcome reads this flag to tell a cancel
  // from a failure.
  m_bCancelled = true;
  cancelTransfer();
}

void VelloraScreen::beginRequest() {
  setStatusString(QStringLiteral("Ready"));
  m_cancelBtn->setText(QStringLiteral("Cancel"));
  // The button starts out as "Start" and becomes "Cancel" here, but stays disabled until there is
  // something to cancel.
  m_cancelBtn->setEnabled(false);
}

void VelloraScreen::takeProgress(const VelloraProcessing& transfer, bool showPercent) {
  const int size = transfer.getFileSizeMax();
  // A size of 0 means not known yet; the last known size is then kept. The counts are updated even
  // when showPercent is false, and only the bar is left alone.
  if (size > 0 && size != m_totalRetrieveCnt) {
    m_totalRetrieveCnt = size;
    m_totalProgressBar->setMaximum(size);
  }
  m_totalItemsCnt = static_cast<int>(transfer.getNumBytesRead());
  if (m_totalRetrieveCnt <= 0) return;
  m_percentReceivedTotal = vellora::percentOf(m_totalItemsCnt, m_totalRetrieveCnt);
  if (showPercent) {
    m_totalProgressBar->setFormat(QString::number(m_percentReceivedTotal) + u'%');
    m_totalProgressBar->setValue(std::min(m_totalItemsCnt, m_totalProgressBar->maximum()));
  }
}

QGroupBox* VelloraScreen::titledBox(const QString& title) {
  auto* box = new QGroupBox(title);
  box->setFont(boldFont());
  return box;
}

// Has to run before a transfer begins: takeProgress, showOutcome and cancelPressed use the bar or
// the button without a null check.
void VelloraScreen::buildScreen(QWidget* controls) {
  setBuilt(true);
  auto* content = new QWidget;
  content->setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(content);
  outer->addWidget(controls);
  const QFont& bold = boldFont();
  m_connectionLabel = new QLabel(content);
  m_connectionLabel->setTextFormat(Qt::PlainText);
  m_connectionLabel->setFont(bold);
  m_statusLabel = new QLabel(content);
  m_statusLabel->setTextFormat(Qt::PlainText);
  m_statusLabel->setFont(bold);
  m_statusLabel->setObjectName(QStringLiteral("status"));
  outer->addWidget(m_connectionLabel);
  outer->addWidget(m_statusLabel);
  auto* row = new QHBoxLayout;
  m_totalProgressBar = new QProgressBar(content);
  m_totalProgressBar->setFixedSize(600, 18);
  m_totalProgressBar->setTextVisible(false);
  m_totalProgressBar->setRange(0, 1);
  m_totalProgressBar->setValue(0);
  m_totalProgressBar->setFormat(QString());
  m_totalProgressBar->setEnabled(false);
  m_cancelBtn = new QPushButton(QStringLiteral("Start"), content);
  m_cancelBtn->setObjectName(QStringLiteral("action"));
  m_cancelBtn->setEnabled(false);
  row->addWidget(m_totalProgressBar);
  row->addWidget(m_cancelBtn);
  row->addStretch();
  outer->addLayout(row);
  outer->addStretch();
  if (!m_statusString.isEmpty()) m_statusLabel->setText(m_statusString);
  setImage(m_picture);
  // The content was made without a parent, so one of these two calls has to take it, depending on
  // whether the picture could be loaded.
  if (getImage().isNull()) addContent(content);
  else wrapInBackgroundImage(content, getImage());
}

QString VelloraScreen::rememberedFolder(JavaProperties& props, const QString& key) const {
  // Hands the whole preference set back through props, so the caller can go on working with it. A
  // missing or empty entry falls back to the application's data folder.
  props = app().getAllPrefsProperties();
  QString folder = props.getProperty(key).value_or(QString());
  if (folder.isEmpty()) folder = app().getAppDataDir();
  if (!vellora::endsWithSeparator(folder)) folder += vellora::folderSeparator();
  return folder;
}

}  // namespace zvk
