/*
 * Runs the connect screen in three modes from one widget class. Each showing goes through
 * create(), which reloads preferences, address book and histories and builds the controls if they
 * are missing. Values then move in a fixed circle: formLoad fills the members from the selected
 * entry, formRefresh writes them to the widgets, and controlStateRefresh reads the widgets back
 * and decides what is visible and enabled. m_refreshing keeps these passes from setting each other
 * off through focus events, and m_connectState freezes the controls during a connect. Fields
 * shared with the connect threads sit behind mutexes, and the destructor waits for the worker.
 */
#include "view/canvas/connect/ZVKConnectCanvas.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/addressbook/AddressBookData.h"
#include "model/session/ModemCommands.h"
#include "model/session/ModemConnectionThread.h"
#include "model/transport/FindUSBPort.h"
#include "model/transport/SerialConnection.h"
#include "utils/Log.h"
#include "view/canvas/connect/ConnectRules.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

ZVK_DEFINE_LOGGER(logger, "ZVKConnectCanvas")

namespace zvk {

using namespace connect;

namespace {
const QString kAscii = QStringLiteral("\\p{ASCII}*");
const QString kAsciiDesc = QStringLiteral(" ASCII characters");
// The screen waits this long for a running connect worker when it is destroyed.
constexpr int kWorkerEndWaitMs = 60000;
// Length of one round of the destructor's wait; with the bound above that makes about 2400 rounds
// at most.
constexpr int kWorkerEndPollMs = 25;
// How long a cancelled dial may go on before the destructor ends its link by force.
constexpr int kModemCancelGraceMs = 1000;
}  // namespace

// Only names the screen and wires its timers. The controls, preferences and address book wait for
// create(), so most widget pointers stay unset until the first showing.
ZVKConnectCanvas::ZVKConnectCanvas(ZVKAdminApp* owner, int mode, QWidget* parent)
    : ZVKCanvas(owner, parent), m_owner(owner), m_mode(mode), m_prompts(std::make_unique<ConnectPrompts>()) {
  setObjectName(mode == CANVASTYPE_NEW ? QStringLiteral("SystemConnect")
                : mode == CANVASTYPE_RECENT ? QStringLiteral("RecentConnect")
                                            : QStringLiteral("AddressBook"));
  // Single shot and very short: the row is selected once control is back in the event loop, and
  // several starts in a row lead to one selection.
  m_tableSelectionTimer.setInterval(5);
  m_tableSelectionTimer.setSingleShot(true);
  // Two ticks make one second, which is why selectConnectType doubles the timeout in seconds to
  // get its limit.
  m_connectTimer.setInterval(500);
  m_statusResetTimer.setInterval(500);
  m_columnChangeTimer.setInterval(500);
  connect(&m_tableSelectionTimer, &QTimer::timeout, this, [this] { selectSystemRow(); });
  connect(&m_connectTimer, &QTimer::timeout, this, [this] { connectTick(); });
  connect(&m_statusResetTimer, &QTimer::timeout, this, [this] { statusResetTick(); });
  connect(&m_columnChangeTimer, &QTimer::timeout, this, [this] { columnChangeTick(); });
}

ZVKConnectCanvas::~ZVKConnectCanvas() {
  m_connectTimer.stop();
  m_statusResetTimer.stop();
  m_columnChangeTimer.stop();
  m_tableSelectionTimer.stop();
  {
    std::lock_guard lock(m_modemMutex);
    if (m_modemWorker) m_modemWorker->cancelModemConnect();
  }
  // The worker calls back into this screen: it must have ended before the screen goes. A
  // login still waiting for the system ends as cancelled, as it ends on a failure text of
  // the link: the window would otherwise stay on screen, frozen, for the whole login wait,
  // and a wait beyond this bound would leave the worker on a screen that is gone. The text
  // is given again while the worker runs, as a login that starts only now clears it.
  // A cancelled dial ends within a pause or two; one still running after that is held in a
  // write the port does not take, and would keep the window frozen until the write gives
  // up. Its link is ended then, as the write's own failure would end it.
  if (m_connectWorker) {
    // Asks the worker to stop but does not wait; the loop below does the waiting.
    m_connectWorker->stopConnectProcessing();
    QDeadlineTimer deadline(kWorkerEndWaitMs);
    QDeadlineTimer dialGrace(kModemCancelGraceMs);
    bool linkAborted = false;
    for (;;) {
      // Written only while no message is held, so a failure text that the link itself has set is
      // not overwritten.
      if (m_owner && m_connectWorker->isRunning() && m_owner->getSerialErrorMsg().isEmpty())
        m_owner->setSerialErrorMsg(modem::cancelledText());
      bool dialRunning = false;
      {
        // A dial the worker starts only now is cancelled too.
        std::lock_guard lock(m_modemMutex);
        if (m_modemWorker) {
          m_modemWorker->cancelModemConnect();
          dialRunning = m_modemWorker->isRunning();
        }
      }
      // Runs outside m_modemMutex, with the running state copied under the lock, so ending the
      // link does not hold up a thread that needs the mutex. linkAborted limits it to one call.
      if (dialRunning && !linkAborted && dialGrace.hasExpired() && m_owner && m_owner->getZVKData()) {
        LOG4CXX_ERROR(logger(), "The cancelled modem dial did not end; ending its link");
        m_owner->getZVKData()->getSerialConnection()->abortLink();
        linkAborted = true;
      }
      // This is also the pause of the loop. It comes before the deadline test, so a worker that
      // ends in the last round is not logged as hanging.
      if (m_connectWorker->waitForEnd(kWorkerEndPollMs)) break;
      if (deadline.hasExpired()) {
        LOG4CXX_ERROR(logger(), "The connect worker did not end");
        break;
      }
    }
  }
  // Another screen may have made itself the view since; its registration must survive this
  // screen's end.
  if (m_addressBookData && m_addressBookData->getView() == this) m_addressBookData->setView(nullptr);
}

void ZVKConnectCanvas::setPrompts(std::unique_ptr<ConnectPrompts> prompts) {
  // A null is ignored, so the prompts set by the constructor stay in place and callers such as
  // confirmNotUndoable can use m_prompts without a check.
  if (prompts) m_prompts = std::move(prompts);
}

// ---------------------------------------------------------------- base operations

int ZVKConnectCanvas::getTimerCnt() {
  std::lock_guard lock(m_timerCntMutex);
  return m_elapsedTicks;
}

void ZVKConnectCanvas::setTimerCnt(int count) {
  std::lock_guard lock(m_timerCntMutex);
  m_elapsedTicks = count;
}

// Does not touch m_connectTimer: it moves the elapsed count to the limit, so the time counts as
// used up.
void ZVKConnectCanvas::stopTimer() { setTimerCnt(m_progressLimit); }

void ZVKConnectCanvas::stateChanged(const ChangeEvent& /*event*/) {}

bool ZVKConnectCanvas::confirmNotUndoable() {
  return m_prompts->askYesNo(m_mainFrame, QStringLiteral("Action Not Undoable"),
                             QStringLiteral("This action is not undoable.  All undo history will be lost.  Continue?"));
}

std::optional<AddressBookColumnData> ZVKConnectCanvas::findColumnData(int modelIndex) const {
  for (const AddressBookColumnData& c : m_columnDatas) {
    // Returns a copy; changing it does not change the column kept in m_columnDatas.
    if (c.getColumnModelIndex() == modelIndex) return c;
  }
  return std::nullopt;
}

QString ZVKConnectCanvas::getLoginPassword() const {
  // The copy is taken under the lock, so the caller keeps a complete value even if the password is
  // replaced right afterwards.
  std::lock_guard lock(m_loginMutex);
  return m_loginPassword;
}

QString ZVKConnectCanvas::statusText() const {
  // Takes off the one space that setStatus appends: "Done" is held as "Done " and read back as
  // "Done". Before the controls are built the result is empty.
  return m_statusLabel ? m_statusLabel->text().chopped(m_statusLabel->text().endsWith(u' ') ? 1 : 0) : QString();
}

QString ZVKConnectCanvas::detailText() const {
  return m_detailLabel ? m_detailLabel->text().chopped(m_detailLabel->text().endsWith(u' ') ? 1 : 0) : QString();
}

QPushButton* ZVKConnectCanvas::button(const QString& text) const {
  for (QPushButton* b : m_buttons) {
    // Compares the object name, not the caption, because formRefresh changes the caption of "Show
    // List" to "Show Info". An unknown name, or a call before the controls exist, gives null.
    if (b->objectName() == text) return b;
  }
  return nullptr;
}

void ZVKConnectCanvas::setStatus(const QString& text) {
  if (m_statusLabel) m_statusLabel->setText(text + u' ');
}

void ZVKConnectCanvas::setStatusString(const QString& text) {
  if (m_detailLabel) m_detailLabel->setText(text + u' ');
}

void ZVKConnectCanvas::postStatus(const QString& text) {
  // The text is captured by value, as the posted task may run after the caller has returned.
  m_ui.post([this, text] { setStatus(text); });
}

void ZVKConnectCanvas::postDetail(const QString& text) {
  m_ui.post([this, text] { setStatusString(text); });
}

void ZVKConnectCanvas::setTotalProgressBarToMax() {
  if (!m_progressBar) return;
  // A fixed text in place of Qt's computed percentage.
  m_progressBar->setFormat(QStringLiteral("100%"));
  m_progressBar->setTextVisible(true);
  m_progressBar->setValue(m_progressBar->maximum());
}

void ZVKConnectCanvas::resetProgressBar() {
  if (!m_progressBar) return;
  m_progressBar->setTextVisible(false);
  // The maximum is kept at 1 or more, because a progress bar whose minimum and maximum are both 0
  // shows Qt's endless busy animation.
  m_progressBar->setMaximum(std::max(1, m_progressLimit.load()));
  m_progressBar->setValue(0);
}

bool ZVKConnectCanvas::savePrefs() { return m_owner && m_owner->savePreferences(m_prefs); }

bool ZVKConnectCanvas::openModemConnection(ModemConnectionThread* thread, const QString& portName,
                                           const QString& phoneNumber) {
  return m_owner && m_owner->openModemConnection(portName, phoneNumber, thread);
}

// ---------------------------------------------------------------- showing

void ZVKConnectCanvas::showEvent(QShowEvent* event) {
  ZVKCanvas::showEvent(event);
  // The dialog area runs create when it shows the card; a screen shown another way runs it
  // itself once the event is over.
  m_createdForShowing = false;
  // A zero timer runs after the current event, when a create() made by the dialog area has already
  // set the flag. The visibility test covers a screen hidden again in the meantime, and with this
  // as context the call is dropped if the screen is destroyed first.
  QTimer::singleShot(0, this, [this] {
    if (!m_createdForShowing && isVisible()) create();
  });
}

void ZVKConnectCanvas::hideEvent(QHideEvent* event) {
  ZVKCanvas::hideEvent(event);
  m_createdForShowing = false;
}

void ZVKConnectCanvas::create() {
  // Set before the early returns below, so that the call queued by showEvent does not run create()
  // a second time for the same showing.
  m_createdForShowing = true;
  if (!m_owner) return;
  // Shown again while a connect runs: the running connect keeps the screen.
  if (m_connectState == ConnectState::Connecting) return;
  m_statusResetTimer.stop();
  m_connectState = ConnectState::Ready;
  // 1. The main frame and the USB device.
  m_mainFrame = fetchMainFrame();
  // Looked up at each showing, so a device plugged in or removed since the last one is noticed.
  // selectConnectType turns USB into Ethernet when this is false.
  m_bUsbInstalled = FindUSBPort::findPort().has_value();

  // 2. The mode's picture.
  setImage(m_mode == CANVASTYPE_NEW      ? QStringLiteral("/SystemNewConnection.png")
           : m_mode == CANVASTYPE_RECENT ? QStringLiteral("/SystemRecentConnections.png")
                                         : QStringLiteral("/SystemDirectory.png"));

  // 3. Flags.
  m_rememberedPassword = false;
  clearChangeFlags();
  m_connectTypeStr.clear();
  m_modemTimeout = QStringLiteral("60");
  m_prefConnType = CONNTYPE_USB;
  // An edit left open when the screen was hidden is given up, and the selection goes back to the
  // system chosen before it.
  if (m_bEditEntryMode) {
    m_bEditEntryMode = false;
    m_selectedSystem = m_previousSystem;
  }

  // 4. Preferences.
  m_prefs = m_owner->getAllPrefsProperties();
  if (auto port = m_prefs.getProperty(QStringLiteral("ModemPort"))) m_modemPort = *port;
  // A missing or empty value leaves the "60" set above. The port is different: without a
  // preference it keeps what an earlier showing had.
  if (auto t = m_prefs.getProperty(QStringLiteral("ModemTimeout")); t && !t->isEmpty()) m_modemTimeout = *t;
  m_usbTimeout = QStringLiteral("30");
  m_ethernetTimeout = QStringLiteral("30");
  m_recentConnections.clear();
  m_ipHistory.clear();
  m_dialHistory.clear();

  // 5. The address book, read afresh from its file.
  m_addressBookProps = m_owner->getAllAddressBookProperties();
  m_addressBookData = m_owner->getAddressBookData();
  if (m_addressBookData) {
    // Must come before the table, the selection box and formLoad, which take their entries from
    // this data.
    m_addressBookData->loadEntries(m_addressBookProps);
    m_addressBookData->setView(this);
  }

  // 6. The preferred link type.
  m_prefConnType = preferredConnectType(m_prefs.getProperty(QStringLiteral("ConnectType")));
  m_connectType = m_prefConnType;

  // 7. The recent list and the histories.
  readRecentList();
  m_ipHistory = readHistory(m_prefs, QStringLiteral("IP"));
  m_dialHistory = readHistory(m_prefs, QStringLiteral("DIAL"));

  // 8. The controls, once.
  if (!m_built) {
    m_systemName.clear();
    m_contactName.clear();
    m_contactPhone.clear();
    m_contactEmail.clear();
    m_notes.clear();
    m_port.clear();
    m_dialString.clear();
    m_password.clear();
    m_address = DEFAULT_ADDRESS;
    buildControls();
    m_built = true;
    // Any type other than CONNTYPE_UNDEF makes step 10 run, so the first showing after a build
    // starts from the stored "ConnectAddr".
    m_owner->setConnectionType(CONNTYPE_USB);
  }
  m_infoGroup->setTitle(m_mode == CANVASTYPE_NEW ? QStringLiteral("Connection ")
                                                 : QStringLiteral("System Information "));

  // 9. The table.
  if (m_addressBookData) fillTable(m_addressBookData->getEntries(0));

  // 10. After anything but a failed connect the selection starts from "ConnectAddr".
  if (m_owner->getConnectionType() != CONNTYPE_UNDEF) {
    m_selectedSystem = m_mode == CANVASTYPE_ADDR ? m_prefs.getProperty(QStringLiteral("ConnectAddr"), QString())
                                                 : QString();
    m_recentSelection.clear();
    // With the type back at undefined, the next showing keeps the current selection unless a type
    // has been set in between.
    m_owner->setConnectionType(CONNTYPE_UNDEF);
  }

  // 11. The selection box.
  if (m_mode == CANVASTYPE_ADDR) fillDirectoryBox(QStringLiteral("<Select System>"));
  if (m_mode == CANVASTYPE_RECENT) fillRecentBox();

  // 12. A hand-over from the recent screen, or the selected system.
  const QString handed = m_owner->getRecentConnection();
  if (m_mode == CANVASTYPE_ADDR && !handed.isEmpty()) {
    receiveHandOver(handed);
    setStatus(STATUS_MODIFYING);
  } else {
    // Only the new-connection mode begins with the default address; the other modes begin empty
    // and take the address from the selected entry.
    formLoad(m_mode == CANVASTYPE_NEW);
    recentSelection();
    m_bEditEntryMode = false;
    setStatus(STATUS_READY);
  }

  // 13. Into the controls.
  formRefresh();
  m_tableSelectionTimer.start();
  // A second clearing is needed: the focus change in formRefresh can run controlStateRefresh,
  // which may have raised the flags although the user changed nothing.
  clearChangeFlags();
  m_showTextBox->setChecked(false);
  m_passwordField->setEchoMode(QLineEdit::Password);
  setStatusString(QString());
  resetProgressBar();
  // Has to follow formRefresh. It copies the widget texts into the members, so run earlier it
  // would replace the freshly loaded values with those of the last showing.
  controlStateRefresh();
}

void ZVKConnectCanvas::clearCanvas() {
  m_tableSelectionTimer.stop();
  m_statusResetTimer.stop();
  m_columnChangeTimer.stop();
  // A running connect keeps its controls until it ends.
  if (m_connectState == ConnectState::Connecting) return;
  m_connectTimer.stop();
  // The pointers are nulled and m_built is reset together with the controls. Functions that test
  // them, such as setStatus, formRefresh and controlStateRefresh, then do nothing until create()
  // builds the screen again.
  ZVKCanvas::clearCanvas();
  m_built = false;
  m_buttons.clear();
  m_selectionGroup = nullptr;
  m_selectionBox = nullptr;
  m_infoGroup = nullptr;
  m_infoStack = nullptr;
  m_form = nullptr;
  m_systemNameField = m_contactNameField = m_contactPhoneField = m_contactEmailField = nullptr;
  m_addressField = m_portField = m_dialField = m_passwordField = nullptr;
  m_addressDoc = m_portDoc = m_dialDoc = nullptr;
  m_notesArea = nullptr;
  m_usbRadio = m_ethernetRadio = m_modemRadio = nullptr;
  m_setupButton = nullptr;
  m_showTextBox = m_rememberBox = nullptr;
  m_table = nullptr;
  m_tableModel = nullptr;
  m_columnModel = nullptr;
  m_statusLabel = m_detailLabel = nullptr;
  m_progressBar = nullptr;
  m_connectButton = nullptr;
}

// ---------------------------------------------------------------- building

QLineEdit* ZVKConnectCanvas::makeField(TextFieldDocument* document, int width) {
  // The form is the parent, so buildForm must create m_form before its first field.
  auto* field = new QLineEdit(m_form);
  field->setFixedSize(width, 22);
  installFieldRule(field, document);
  // Brings the field's key and focus events to eventFilter, which is how typing reaches
  // controlStateRefresh.
  field->installEventFilter(this);
  return field;
}

void ZVKConnectCanvas::buildControls() {
  auto* content = new QWidget(this);
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(5, 5, 5, 5);
  outer->setSpacing(4);
  auto* panel = new QWidget(content);
  panel->setFixedWidth(760);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(buildSelectionArea());
  m_infoGroup = new QGroupBox(panel);
  m_infoGroup->setFixedHeight(m_mode == CANVASTYPE_NEW ? 187 : 268);
  auto* infoLayout = new QVBoxLayout(m_infoGroup);
  m_infoStack = new QStackedWidget(m_infoGroup);
  // The form is page 0 and the table page 1 of the stack. buildTable must run between the two
  // calls, as it supplies m_table.
  m_infoStack->addWidget(buildForm());
  buildTable();
  m_infoStack->addWidget(m_table);
  infoLayout->addWidget(m_infoStack);
  column->addWidget(m_infoGroup);
  column->addWidget(buildStatusArea());
  outer->addWidget(panel, 0, Qt::AlignLeft | Qt::AlignTop);
  outer->addStretch(1);
  if (getImage().isNull()) {
    addContent(content);
  } else {
    wrapInBackgroundImage(content, getImage());
  }
  // Built while the screen is already shown: show the content now, not at the next event.
  content->show();
  // The selection area is built and then hidden, not left out, because enableAll uses its box and
  // buttons without testing for null.
  if (m_mode == CANVASTYPE_NEW) m_selectionGroup->hide();
}

QWidget* ZVKConnectCanvas::buildSelectionArea() {
  m_selectionGroup = new QGroupBox(m_mode == CANVASTYPE_RECENT ? QStringLiteral("Connection List ")
                                                               : QStringLiteral("System Selection "),
                                   this);
  m_selectionGroup->setFixedHeight(87);
  auto* grid = new QGridLayout(m_selectionGroup);
  grid->addWidget(new QLabel(QStringLiteral("Selection"), m_selectionGroup), 0, 0);
  m_selectionBox = new QComboBox(m_selectionGroup);
  m_selectionBox->setEditable(false);
  m_selectionBox->setFixedSize(240, 22);
  grid->addWidget(m_selectionBox, 0, 1);
  // activated comes from a user's choice only, so filling the box or setting its index from code
  // does not end up here.
  connect(m_selectionBox, &QComboBox::activated, this, [this](int) {
    if (m_refreshing) return;
    if (m_mode == CANVASTYPE_ADDR) directoryBoxChosen();
    if (m_mode == CANVASTYPE_RECENT) recentBoxChosen();
  });
  struct Def {
    const char* text;
    const char* tip;
    int col;
    int width;
  };
  // Buttons with the same column share one grid cell: Edit, Add and Save all use column 2.
  // controlStateRefresh shows at most one of them at a time, and a new button must keep to that.
  static const Def kButtons[] = {
      {"Edit", "Edit Selected Entry in the System Directory", 2, 60},
      {"Add", "Create a New Entry in the System Directory using this Connection", 2, 60},
      {"Save", "Save Entry to System Directory", 2, 60},
      {"Delete", "Delete Selected Entry from the System Directory", 3, 60},
      {"Remove", "Remove Selected Entry from the Recent Connections List", 3, 60},
      {"Save As", "Save this Entry as a New System Directory Entry", 3, 60},
      {"New", "Create a New Entry in the System Directory", 4, 60},
      {"Cancel", "Cancel Changes and Return to Previous View", 4, 60},
      {"Show List", "", 5, 70},
      {"Folder", "Select System Directory Folder", 6, 70},
  };
  for (const Def& d : kButtons) {
    auto* b = new QPushButton(QString::fromLatin1(d.text), m_selectionGroup);
    // This name is the key that button() looks up. The connections below and the show and enable
    // helpers use the result without a null check, so the spelling must match everywhere.
    b->setObjectName(QString::fromLatin1(d.text));
    b->setToolTip(QString::fromLatin1(d.tip));
    b->setFixedSize(d.width, 22);
    b->setVisible(false);
    grid->addWidget(b, 0, d.col);
    m_buttons << b;
  }
  grid->setColumnStretch(7, 1);
  connect(button("Edit"), &QPushButton::clicked, this, [this] { editPressed(); });
  connect(button("Add"), &QPushButton::clicked, this, [this] { addPressed(); });
  connect(button("Save"), &QPushButton::clicked, this, [this] { savePressed(false); });
  connect(button("Save As"), &QPushButton::clicked, this, [this] { savePressed(true); });
  connect(button("Delete"), &QPushButton::clicked, this, [this] { deletePressed(); });
  connect(button("Remove"), &QPushButton::clicked, this, [this] { removePressed(); });
  connect(button("New"), &QPushButton::clicked, this, [this] { newPressed(); });
  connect(button("Cancel"), &QPushButton::clicked, this, [this] { cancelPressed(); });
  connect(button("Show List"), &QPushButton::clicked, this, [this] { showListPressed(); });
  connect(button("Folder"), &QPushButton::clicked, this, [this] { folderPressed(); });
  return m_selectionGroup;
}

QWidget* ZVKConnectCanvas::buildForm() {
  m_form = new QWidget(this);
  auto* grid = new QGridLayout(m_form);
  grid->setContentsMargins(2, 2, 2, 2);
  QWidget* frame = m_mainFrame ? m_mainFrame.data() : this;
  auto ascii = [&](int max) { return new TextFieldDocument(FieldRule(0, max, kAscii, kAsciiDesc), frame); };
  auto label = [&](const char* text) { return new QLabel(QString::fromLatin1(text), m_form); };

  m_systemNameField = makeField(ascii(48), 240);
  m_contactNameField = makeField(ascii(48), 240);
  m_contactPhoneField = makeField(ascii(48), 240);
  m_contactEmailField = makeField(ascii(48), 240);
  m_notesArea = new QPlainTextEdit(m_form);
  m_notesArea->setWordWrapMode(QTextOption::WordWrap);
  m_notesArea->setTabChangesFocus(true);
  m_notesArea->setFixedSize(240, 45);
  m_notesArea->installEventFilter(this);
  // The address, port and dial documents are kept in members because controlStateRefresh validates
  // the read-back values with them; the other fields need their document only for typing.
  m_addressDoc = ascii(48);
  m_addressField = makeField(m_addressDoc, 240);
  m_portDoc = new NumericFieldDocument(
      FieldRule(0, 5, QStringLiteral("[0-9]*"), QStringLiteral(" Numeric Characters"), QStringLiteral("TCP Port ")),
      frame, 1024, 65535);
  m_portField = makeField(m_portDoc, 58);
  m_portField->setToolTip(QStringLiteral("TCP Port (1024-65535)"));
  m_dialDoc = new TextFieldDocument(FieldRule(0, 32, QStringLiteral("[0-9*#()PTWptw,\\-@ ]*"),
                                              QStringLiteral(" dial characters"), QStringLiteral("dial number")),
                                    frame);
  m_dialField = makeField(m_dialDoc, 240);
  // The field takes up to 16 characters, more than a login accepts. Lengths of 9 to 12 and 14 to
  // 16 can be typed, and it is loginValuesFor that refuses them.
  m_passwordField = makeField(new PwdTextDocument(FieldRule(0, 16, QStringLiteral("[0-9a-zA-Z*#]*"),
                                                            QStringLiteral(" pwd characters")),
                                                  frame),
                              120);

  if (m_mode != CANVASTYPE_NEW) {
    grid->addWidget(label("System Name "), 0, 0);
    grid->addWidget(m_systemNameField, 0, 1);
    grid->addWidget(label("Contact Name "), 0, 2);
    grid->addWidget(m_contactNameField, 0, 3);
    grid->addWidget(label("Notes "), 1, 0, Qt::AlignTop);
    grid->addWidget(m_notesArea, 1, 1, 2, 1);
    grid->addWidget(label("Phone Number "), 1, 2);
    grid->addWidget(m_contactPhoneField, 1, 3);
    grid->addWidget(label("Email "), 2, 2);
    grid->addWidget(m_contactEmailField, 2, 3);
  } else {
    // In the new-connection mode these fields have no place in the grid but still exist, as
    // formRefresh, enableAll and controlStateRefresh use them in each mode.
    for (QWidget* w : {static_cast<QWidget*>(m_systemNameField), static_cast<QWidget*>(m_contactNameField),
                       static_cast<QWidget*>(m_contactPhoneField), static_cast<QWidget*>(m_contactEmailField),
                       static_cast<QWidget*>(m_notesArea)}) {
      w->hide();
    }
  }
  auto* group = new QButtonGroup(m_form);
  m_usbRadio = new QRadioButton(QStringLiteral(" USB "), m_form);
  m_ethernetRadio = new QRadioButton(QStringLiteral(" Ethernet "), m_form);
  m_modemRadio = new QRadioButton(QStringLiteral(" Modem "), m_form);
  // The button ids are the connection type numbers, so idClicked delivers the type without a
  // translation.
  group->addButton(m_usbRadio, CONNTYPE_USB);
  group->addButton(m_ethernetRadio, CONNTYPE_ETHERNET);
  group->addButton(m_modemRadio, CONNTYPE_MODEM);
  m_usbRadio->setChecked(true);
  connect(group, &QButtonGroup::idClicked, this, [this](int type) {
    // Clicking the type that is already set must not count as a change, or it would enable Save.
    // setChecked does not emit idClicked, so selectConnectType cannot loop back here.
    if (type != m_connectType) {
      selectConnectType(true, type);
      m_connectionChanged = true;
    }
    setStatusString(QString());
    controlStateRefresh();
  });
  auto* portLabel = label("TCP Port");
  portLabel->setFont(QFont(QStringLiteral("Arial"), 9));
  grid->addWidget(m_usbRadio, 3, 0);
  grid->addWidget(portLabel, 3, 2);
  grid->addWidget(m_ethernetRadio, 4, 0);
  grid->addWidget(m_addressField, 4, 1);
  grid->addWidget(m_portField, 4, 2);
  grid->addWidget(m_modemRadio, 5, 0);
  grid->addWidget(m_dialField, 5, 1);
  m_setupButton = new QPushButton(QStringLiteral("Setup"), m_form);
  m_setupButton->setToolTip(QStringLiteral("Select and Configure Modem for Dial-up Connections"));
  connect(m_setupButton, &QPushButton::clicked, this, [this] { setupPressed(); });
  grid->addWidget(m_setupButton, 5, 2);
  grid->addWidget(new QLabel(m_form), 6, 0);
  grid->addWidget(label("Password "), 7, 0);
  grid->addWidget(m_passwordField, 7, 1);
  m_showTextBox = new QCheckBox(QStringLiteral("Show Text"), m_form);
  m_showTextBox->setToolTip(QStringLiteral("Show Password in Plain Text"));
  m_rememberBox = new QCheckBox(QStringLiteral("Remember Password after Connect"), m_form);
  m_rememberBox->setToolTip(QStringLiteral("Remember Password in the Recent Connections List"));
  grid->addWidget(m_showTextBox, 7, 2);
  grid->addWidget(m_rememberBox, 7, 3);
  connect(m_showTextBox, &QCheckBox::clicked, this, [this] {
    // Applies the new echo mode, which controlStateRefresh derives from this box.
    controlStateRefresh();
    m_passwordField->setFocus();
  });
  connect(m_rememberBox, &QCheckBox::clicked, this, [this] {
    setStatusString(QString());
    controlStateRefresh();
  });
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(8, 1);
  return m_form;
}

QWidget* ZVKConnectCanvas::buildStatusArea() {
  auto* area = new QWidget(this);
  area->setFixedSize(760, 74);
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(2, 2, 2, 2);
  m_statusLabel = new QLabel(area);
  // Status texts are shown as written, even if they contain characters that look like markup.
  m_statusLabel->setTextFormat(Qt::PlainText);
  m_detailLabel = new QLabel(QStringLiteral("Connected: "), area);
  m_detailLabel->setTextFormat(Qt::PlainText);
  m_progressBar = new QProgressBar(area);
  m_progressBar->setFixedSize(600, 18);
  m_progressBar->setTextVisible(false);
  m_connectButton = new QPushButton(QStringLiteral("Connect"), area);
  m_connectButton->setObjectName(QStringLiteral("Connect"));
  m_connectButton->setFixedSize(60, 22);
  // Stays off until controlStateRefresh has found a usable link.
  m_connectButton->setEnabled(false);
  connect(m_connectButton, &QPushButton::clicked, this, [this] { connectPressed(); });
  grid->addWidget(m_statusLabel, 0, 0, 1, 2);
  grid->addWidget(m_detailLabel, 1, 0, 1, 2);
  grid->addWidget(m_progressBar, 2, 0);
  grid->addWidget(m_connectButton, 2, 1);
  return area;
}

bool ZVKConnectCanvas::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == m_table && type == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      tableActivated();
      // The key is consumed here, so the table does not also handle Return in its own way.
      return true;
    }
  }
  // The filter sees an event before the widget does. On the key press the text would still be the
  // old one; by the release the press has been handled and the new text can be read.
  if (watched != m_table && (type == QEvent::KeyRelease || type == QEvent::FocusIn || type == QEvent::FocusOut)) {
    if (watched == m_notesArea && type == QEvent::FocusOut) {
      // Leaving the notes scrolls them back to their first line, so the small area does not stay
      // in the middle of a long text.
      m_notesArea->moveCursor(QTextCursor::Start);
      m_notesArea->verticalScrollBar()->setValue(0);
    }
    // A focus change caused by the screen's own refresh, or by a running connect disabling
    // the form, is no user action.
    if (!m_refreshing && m_connectState == ConnectState::Ready) {
      setStatusString(QString());
      controlStateRefresh();
    }
  }
  return ZVKCanvas::eventFilter(watched, event);
}

// ---------------------------------------------------------------- form

void ZVKConnectCanvas::clearChangeFlags() {
  m_nameChanged = false;
  m_bDataChanged = false;
  m_connectionChanged = false;
}

void ZVKConnectCanvas::quietFormRefresh() {
  // The guard here also covers the focus change at the end of formRefresh, so no control-state
  // refresh follows from it. It ends as false whatever it was before, so this must not be called
  // from inside another refresh.
  m_refreshing = true;
  formRefresh();
  m_refreshing = false;
}

// Drops unsaved input and shows the selected system again. The flags are cleared last, because the
// steps before may raise them.
void ZVKConnectCanvas::reloadForm() {
  formLoad(false);
  recentSelection();
  quietFormRefresh();
  selectSystemRow();
  clearChangeFlags();
}

void ZVKConnectCanvas::formLoad(bool useDefaultAddress) {
  // Everything is emptied first, so an unknown or empty selection gives a blank form and not the
  // values of the entry shown before.
  m_systemName.clear();
  m_contactName.clear();
  m_contactPhone.clear();
  m_contactEmail.clear();
  m_notes.clear();
  m_password.clear();
  m_address.clear();
  m_port.clear();
  m_dialString.clear();
  m_rememberedPassword = false;
  if (useDefaultAddress) m_address = DEFAULT_ADDRESS;
  if (!m_selectedSystem.isEmpty() && m_addressBookData) {
    if (AddressBookEntryPtr entry = m_addressBookData->getEntry(m_selectedSystem)) {
      m_selectedEntry = entry;
      m_systemName = entry->getSystemName();
      m_contactName = entry->getContactName();
      m_contactPhone = entry->getContactPhone();
      m_contactEmail = entry->getContactEmail();
      m_notes = entry->getSystemNotes();
      m_address = entry->getIPAddress();
      m_port = entry->getIPPort();
      m_dialString = entry->getModemPhone();
      m_password = entry->getPassword();
      // Only the directory takes the link type from the entry; the other modes keep the current
      // one. An entry without a type counts as USB, and an unknown word leaves the type as it was.
      if (m_mode == CANVASTYPE_ADDR) {
        const QString word = entry->getConnectionType();
        if (word.isEmpty()) {
          m_connectType = CONNTYPE_USB;
        } else if (auto t = connectTypeOfWord(word)) {
          m_connectType = *t;
        }
      }
    }
  }
  // True only for a password that came with the entry. controlStateRefresh resets it as soon as
  // the field's text differs.
  m_rememberedPassword = !m_password.isEmpty();
  if (m_rememberBox) m_rememberBox->setChecked(m_rememberedPassword);
}

void ZVKConnectCanvas::formRefresh() {
  if (!m_form) return;
  // The former value is put back later, not false, so that a caller such as quietFormRefresh keeps
  // its guard through the focus change as well.
  const bool wasRefreshing = m_refreshing;
  m_refreshing = true;
  m_showTextBox->setChecked(false);
  m_systemNameField->setText(m_systemName);
  m_contactNameField->setText(m_contactName);
  m_contactPhoneField->setText(m_contactPhone);
  m_contactEmailField->setText(m_contactEmail);
  m_notesArea->setPlainText(m_notes);
  m_notesArea->moveCursor(QTextCursor::Start);
  m_notesArea->verticalScrollBar()->setValue(0);
  // May replace m_connectType, for example USB by Ethernet when no USB device was found. Focus is
  // not moved here, as it is settled at the end.
  selectConnectType(false, m_connectType);
  m_addressField->setText(m_address);
  m_portField->setText(m_port);
  m_dialField->setText(m_dialString);
  m_passwordField->setText(m_password);
  if (QPushButton* b = button("Show List")) b->setText(m_listShown ? QStringLiteral("Show Info") : QStringLiteral("Show List"));
  m_refreshing = wasRefreshing;
  // Then the focus (which runs the control-state refresh through the focus events).
  if (m_bEditEntryMode) {
    m_systemNameField->setFocus();
  } else if (m_listShown && m_mode == CANVASTYPE_ADDR) {
    m_table->setFocus();
  } else if (!m_password.isEmpty() && m_connectButton->isEnabled()) {
    // With a password already filled in and a usable link, pressing Connect is all that is left to
    // do.
    m_connectButton->setFocus();
  } else {
    m_passwordField->setFocus();
  }
}

void ZVKConnectCanvas::selectConnectType(bool moveFocus, int type) {
  if (type == CONNTYPE_USB && !m_bUsbInstalled) type = CONNTYPE_ETHERNET;
  // Anything that is not one of the three types, CONNTYPE_UNDEF included, becomes Ethernet, so the
  // type is valid from here on.
  if (type != CONNTYPE_USB && type != CONNTYPE_ETHERNET && type != CONNTYPE_MODEM) type = CONNTYPE_ETHERNET;
  m_connectType = type;
  m_connectTypeStr = connectTypeWord(type);
  const QString& seconds = type == CONNTYPE_USB ? m_usbTimeout : type == CONNTYPE_ETHERNET ? m_ethernetTimeout
                                                                                          : m_modemTimeout;
  bool ok = false;
  const int s = seconds.toInt(&ok);
  // Counted in half-second ticks: "30" gives 60. A text that is no number, or a value of 0 or
  // less, counts as 60 seconds and gives 120.
  m_progressLimit = 2 * (ok && s > 0 ? s : 60);
  // Before the controls are built only the type, its word and the limit are set.
  if (!m_usbRadio) return;
  (type == CONNTYPE_USB ? m_usbRadio : type == CONNTYPE_ETHERNET ? m_ethernetRadio : m_modemRadio)->setChecked(true);
  m_setupButton->setEnabled(type == CONNTYPE_MODEM);
  if (moveFocus) {
    if (type == CONNTYPE_ETHERNET) m_addressField->setFocus();
    if (type == CONNTYPE_MODEM) m_dialField->setFocus();
  }
}

void ZVKConnectCanvas::enableAll(bool on) {
  m_selectionBox->setEnabled(on);
  for (QWidget* w : {static_cast<QWidget*>(m_systemNameField), static_cast<QWidget*>(m_contactNameField),
                     static_cast<QWidget*>(m_contactPhoneField), static_cast<QWidget*>(m_contactEmailField),
                     static_cast<QWidget*>(m_notesArea), static_cast<QWidget*>(m_addressField),
                     static_cast<QWidget*>(m_portField), static_cast<QWidget*>(m_dialField),
                     static_cast<QWidget*>(m_usbRadio), static_cast<QWidget*>(m_ethernetRadio),
                     static_cast<QWidget*>(m_modemRadio), static_cast<QWidget*>(m_setupButton),
                     static_cast<QWidget*>(m_passwordField), static_cast<QWidget*>(m_showTextBox),
                     static_cast<QWidget*>(m_rememberBox), static_cast<QWidget*>(button("Save")),
                     static_cast<QWidget*>(button("Save As")), static_cast<QWidget*>(button("Delete"))}) {
    // Switches everything the same way first. For on, the lines after the return then take back
    // what the current mode, link type and USB device do not allow.
    w->setEnabled(on);
  }
  if (!on) return;
  const bool editing = m_bEditEntryMode;
  m_usbRadio->setEnabled(m_bUsbInstalled);
  // While an entry is edited the fields of all three links stay usable, so an address and a dial
  // number can be entered in one go.
  if (!editing) {
    if (m_connectType != CONNTYPE_ETHERNET) {
      m_addressField->setEnabled(false);
      m_portField->setEnabled(false);
    }
    if (m_connectType != CONNTYPE_MODEM) m_dialField->setEnabled(false);
  }
  m_setupButton->setEnabled(m_connectType == CONNTYPE_MODEM);
  // The selection is locked during an edit, so the system being edited cannot be exchanged
  // underneath it.
  m_selectionBox->setEnabled(!editing);
  for (QLineEdit* f : {m_systemNameField, m_contactNameField, m_contactPhoneField, m_contactEmailField}) {
    // Read-only, not disabled: the text can still be selected and copied.
    f->setReadOnly(!editing);
  }
  m_notesArea->setReadOnly(!editing);
  const bool linkEditable = editing || m_mode == CANVASTYPE_NEW;
  for (QLineEdit* f : {m_addressField, m_portField, m_dialField}) f->setReadOnly(!linkEditable);
  QPalette pal = m_notesArea->palette();
  // The background shows whether the notes can be typed in: white while editing, light grey
  // otherwise.
  pal.setColor(QPalette::Base, editing ? QColor(Qt::white) : QColor(240, 240, 240));
  m_notesArea->setPalette(pal);
}

void ZVKConnectCanvas::controlStateRefresh() {
  if (!m_built || m_refreshing) return;
  // While a connect runs, has succeeded or is reporting its failure, the controls stay
  // as the connect left them.
  if (m_connectState != ConnectState::Ready) return;
  // Enabling or hiding a control can move the focus, and eventFilter would then call this method
  // again in the middle of its work.
  m_refreshing = true;
  // Comes first because it enables broadly; the mode rules below narrow the result and would be
  // undone if it ran after them.
  enableAll(true);

  // Read the controls back.
  const QString name = m_systemNameField->text().trimmed();
  if (name != m_systemName) m_systemName = name;
  // The flag is raised here but not lowered: typing the old name back still counts as a change
  // until clearChangeFlags runs.
  if (m_systemName != m_selectedSystem) m_nameChanged = true;
  auto take = [this](QString& held, const QString& now) {
    if (held != now) {
      held = now;
      m_bDataChanged = true;
    }
  };
  take(m_contactName, m_contactNameField->text());
  take(m_contactPhone, m_contactPhoneField->text());
  take(m_contactEmail, m_contactEmailField->text());
  take(m_notes, m_notesArea->toPlainText());
  take(m_address, m_addressField->text());
  take(m_port, m_portField->text());
  take(m_dialString, m_dialField->text());
  if (m_passwordField->text() != m_password) {
    m_password = m_passwordField->text();
    // A password the user has touched is no longer the remembered one, even if the box is still
    // checked.
    m_rememberedPassword = false;
    m_connectionChanged = true;
  }
  // A newly typed password of more than 8 characters, such as a 13-character code, cannot be
  // remembered. One loaded with the entry keeps its check mark.
  if (!m_rememberedPassword && m_password.size() > 8) {
    m_rememberBox->setChecked(false);
    m_rememberBox->setEnabled(false);
  }

  const bool editing = m_bEditEntryMode;
  const bool selected = !m_selectedSystem.isEmpty();
  auto show = [this](const char* text, bool visible) { button(QString::fromLatin1(text))->setVisible(visible); };
  auto enable = [this](const char* text, bool on) { button(QString::fromLatin1(text))->setEnabled(on); };
  if (m_mode == CANVASTYPE_NEW) {
    m_addressField->setVisible(true);
    m_portField->setVisible(true);
    m_dialField->setVisible(true);
    m_rememberBox->setVisible(true);
    m_passwordField->setEnabled(true);
  } else {
    const bool recent = m_mode == CANVASTYPE_RECENT;
    const bool named = selected;  // recent mode: the chosen entry names a directory system
    // An empty box has the index -1, so Add and Remove are off until the list has a current entry.
    const bool chosen = recent && m_selectionBox->currentIndex() >= 0 && m_selectionBox->count() > 0;
    if (recent) {
      show("Add", !editing && !named);
      show("Edit", !editing && named);
      show("Remove", !editing);
      show("Delete", false);
      show("New", false);
      show("Show List", false);
      show("Folder", false);
      enable("Add", !named && chosen);
      enable("Edit", named);
      enable("Remove", chosen);
      m_passwordField->setEnabled(true);
    } else {
      for (const char* b : {"Edit", "Delete", "New", "Show List", "Folder"}) show(b, !editing);
      show("Add", false);
      show("Remove", false);
      // With several rows selected only Delete and New stay usable; the other actions need exactly
      // one system or a settled view.
      enable("Edit", selected && !m_bMultipleSelections);
      enable("Delete", selected || m_bMultipleSelections);
      enable("New", true);
      enable("Show List", !editing && !m_bMultipleSelections);
      enable("Folder", !editing && !m_bMultipleSelections);
      m_passwordField->setEnabled(editing || selected);
    }
    m_rememberBox->setVisible(!editing);
    for (const char* b : {"Save", "Save As", "Cancel"}) show(b, editing);
    // Outside an edit a link can be picked only if the entry has data for it: Ethernet needs an
    // address and Modem a dial number. USB needs the device, and also a selected system unless it
    // is the current type already.
    m_usbRadio->setEnabled(m_bUsbInstalled && (editing || selected || m_connectType == CONNTYPE_USB));
    m_ethernetRadio->setEnabled(editing || !m_address.isEmpty());
    m_modemRadio->setEnabled(editing || !m_dialString.isEmpty());
    // Saving needs a name and at least one change, so an untouched entry cannot be written again.
    enable("Save", !m_systemName.isEmpty() && (m_nameChanged || m_bDataChanged || m_connectionChanged));
    enable("Save As", selected);
    enable("Cancel", true);
  }
  m_passwordField->setEchoMode(m_showTextBox->isChecked() ? QLineEdit::Normal : QLineEdit::Password);

  // Values that fail their full check are not held.
  if (!m_addressDoc->validateInput(m_address)) m_address.clear();
  // Only the member is emptied; the field keeps what the user is typing. An empty address or dial
  // number turns Connect off below, while an empty port does not.
  if (!m_portDoc->validateInput(m_port)) m_port.clear();
  if (!m_dialDoc->validateInput(m_dialString)) m_dialString.clear();

  m_connectButton->setText(QStringLiteral("Connect"));
  // USB needs no further data, so its radio button must be enabled as well as checked. For the
  // other two links the address or the dial number decides.
  const bool linSTATUS_READY = (m_usbRadio->isChecked() && m_usbRadio->isEnabled()) ||
                         (m_ethernetRadio->isChecked() && !m_address.isEmpty()) ||
                         (m_modemRadio->isChecked() && !m_dialString.isEmpty());
  m_connectButton->setEnabled(!editing && !m_bMultipleSelections && linSTATUS_READY);
  // Can be set to false outright, as the method does not get this far when the guard was already
  // set on entry.
  m_refreshing = false;
}

}  // namespace zvk
