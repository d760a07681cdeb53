/*
 * Builds the system status screen and keeps it up to date from change events. create() lays out
 * the labels once, then retrieveData() queues the program groups not yet held and sets the total
 * that the progress bar runs to. Events arrive in stateChanged(), which sends state and progress
 * changes through m_ui and hands program items to the load methods. Those decode raw field bytes
 * into members and labels. dataProgress() and lexerProgress() share the counters behind the bar,
 * and the table layout follows the system type the screen was built for.
 */
#include "view/canvas/sys/ZVKSystemStatusCanvas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/link/ZVKL2Lexer.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/FieldCount.h"
#include "utils/Log.h"
#include "view/Startup.h"
#include "view/ZVK_GUI.h"
#include "view/canvas/sys/SlotCardNames.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKSystemStatusCanvas")

namespace {

// Compared exactly with the application's system type to choose the layout, the accepted card
// codes and the way slots are shown.
const QString kZVK40 = QStringLiteral("ZVK-40");
const QString kZVK80 = QStringLiteral("ZVK-80/160");

// Indexed by the group that getCardType() works out, not by the card code itself: codes 6 and 12
// lead to entry 2, and code 13 to entry 3.
const QStringList& stationGroups40() {
  static const QStringList names{QStringLiteral("Unassigned"), QStringLiteral("Digital Stations"),
                                 QStringLiteral("Analog Stations"), QStringLiteral("Door Boxes")};
  return names;
}
// Indexed directly by the line card code, of which load1200() accepts 0 and 1 on a ZVK-40.
const QStringList& lineGroups40() {
  static const QStringList names{QStringLiteral("Unassigned"), QStringLiteral("CO Lines")};
  return names;
}
// Indexed by the position getPortCnt() derives from the station card code. Position 0 is the dash
// for a card without a port count here.
const QStringList& stationPorts40() {
  static const QStringList names{QStringLiteral(" -- "), QStringLiteral("8"), QStringLiteral("2")};
  return names;
}
// Indexed directly by the line card code, so code 1 gives "4".
const QStringList& linePorts40() {
  static const QStringList names{QStringLiteral(" -- "), QStringLiteral("4")};
  return names;
}

// Month names as the screen shows them (English, whatever the machine's locale), and the
// empty thirteenth.
const QStringList& monthNames() {
  // Indexed by month minus one. The thirteenth entry must stay, because installationDate() lets
  // month 13 through and reads index 12.
  static const QStringList names{QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                 QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                                 QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                                 QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December"),
                                 QString()};
  return names;
}

// The identification and feature captions, in the order shown.
const QStringList& identCaptions() {
  // The caption texts are also the keys of m_values. The colon and trailing space are part of the
  // key, so a change here must be made in every setValue() call for that caption.
  static const QStringList c{QStringLiteral("Name: "), QStringLiteral("Phone Number: "),
                             QStringLiteral("Installation Date: "), QStringLiteral("Software Version: ")};
  return c;
}
const QStringList& featureCaptions() {
  static const QStringList c{QStringLiteral("Voice Mail: "),          QStringLiteral("Prompt Version: "),
                             QStringLiteral("VoIP Gateway: "),        QStringLiteral("Registered IP Phones: "),
                             QStringLiteral("Registered IP Lines: "), QStringLiteral("Digital Phones: "),
                             QStringLiteral("Lines: "),               QStringLiteral("IP Lines: ")};
  return c;
}

// A field read as one unsigned number: none when missing, empty or too long to be one.
std::optional<qint64> fieldNumber(const ZVKDataFieldPtr& field) {
  // The null check lets callers pass the result of getDataField() straight in.
  if (!field) return std::nullopt;
  const QByteArray bytes = field->getData();
  // Seven bytes are 56 bits, so the result fits a signed 64-bit number and cannot turn negative.
  if (bytes.isEmpty() || bytes.size() > 7) return std::nullopt;
  qint64 value = 0;
  // The first byte is the most significant: bytes 01 2C give 1 * 256 + 44 = 300. The cast to
  // quint8 stops a byte of 0x80 or more from being sign-extended over the bytes already gathered.
  for (char b : bytes) value = (value << 8) | static_cast<quint8>(b);
  return value;
}

// A missing field gives a null text, which fails the comparison with "01" in the installed checks.
QString fieldHex(const ZVKDataFieldPtr& field) { return field ? ZVKMsg::bytes2hex(field->getData()) : QString(); }

// "major.minor" from the field's hexadecimal text: the first two digits, then the rest.
std::optional<QString> versionText(const ZVKDataFieldPtr& field) {
  if (!field) return std::nullopt;
  const QByteArray bytes = field->getData();
  // At least one byte is needed on each side of the dot. The upper limit keeps the minor part
  // within twelve hexadecimal digits, so it cannot overflow.
  if (bytes.size() < 2 || bytes.size() > 7) return std::nullopt;
  const QString hex = ZVKMsg::bytes2hex(bytes);
  bool okMajor = false, okMinor = false;
  const qint64 major = hex.left(2).toLongLong(&okMajor, 16);
  const qint64 minor = hex.mid(2).toLongLong(&okMinor, 16);
  if (!okMajor || !okMinor) return std::nullopt;
  // Both parts are shown in decimal: bytes 02 0A become 2 and 10, thus "2.10", and bytes 01 00 05
  // become "1.5".
  return QString::number(major) + u'.' + QString::number(minor);
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QFont& font) {
  auto* label = new QLabel(parent);
  // Texts come from the telephone system: never read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setText(text);
  return label;
}

// The states in which applyState() only enables the bar. In every other state it clears the bar
// and the counters.
bool isSettledForBar(int state) { return state == 9 || state == 10 || state == 12 || state == 20; }

}  // namespace

ZVKSystemStatusCanvas::ZVKSystemStatusCanvas(ZVKAdminApp* owner, QWidget* parent) : ZVKCanvas(owner, parent) {
  setObjectName(KEY);
  // The first four programs fill labels through loadValues(). The 13xx programs are listened to as
  // well, but loadValues() only logs them.
  setListenedPrograms({QStringLiteral("1011"), QStringLiteral("1200"), QStringLiteral("4200"), QStringLiteral("1800"),
                       QStringLiteral("1311"), QStringLiteral("1312"), QStringLiteral("1313"), QStringLiteral("1315"),
                       QStringLiteral("1316"), QStringLiteral("1317"), QStringLiteral("1318")});
}

// Off the lists before the members go, so no event reaches a half-destroyed screen.
ZVKSystemStatusCanvas::~ZVKSystemStatusCanvas() {
  if (ZVKAdminApp* app = getOwner()) {
    app->removeDataChangeListener(this);
    app->removeL2ChangeListener(this);
    if (ZVKAppState* state = app->getZVKAppState()) state->removeChangeListener(this);
    unRegisterEvents();
  }
}

// ---------------------------------------------------------------- life cycle

void ZVKSystemStatusCanvas::create() {
  // May be called again on a screen already built: the widgets are then kept, while the texts,
  // registrations and retrieval are renewed.
  ZVKAdminApp* app = getOwner();
  fetchMainFrame();
  // The picture must be set before the layout is built, because createForegroundBox() looks at
  // getImage() to decide how to place the content.
  if (app) setImage(app->getStatusCanvasImageFileName());
  if (!isBuilt()) {
    createForegroundBox(app ? app->getSystemType() : QString());
    setBuilt(true);
    m_disconnectTimer = new QTimer(this);
    // Used as a single delay: actionPerformed() stops the timer on its first tick.
    m_disconnectTimer->setInterval(500);
    connect(m_disconnectTimer, &QTimer::timeout, this, [this]() { actionPerformed(m_disconnectTimer); });
    // The modem warning is shown at most once for each time the screen is built, not for each time
    // it is shown.
    m_modemWarningShown = false;
  }
  setConnectionString();
  setStatusString(QStringLiteral("Ready"));
  registerEvents();
  if (app) {
    // Once, however often the screen is shown without being left.
    app->removeL2ChangeListener(this);
    app->addL2ChangeListener(this);
  }
  // Cleared before the data is asked for, because load4200() and load1800() change these flags
  // only when field 01 is present.
  m_vmInstalled = false;
  m_voipInstalled = false;
  retrieveData();
}

// Resets the remembered values only. Labels keep their text, and the progress counters are left to
// resetTotalProgressCnt().
void ZVKSystemStatusCanvas::resetValues() {
  m_sysName.clear();
  m_sysPhone.clear();
  m_installDate.clear();
  m_swVersion.clear();
  m_vmEdition.clear();
  m_vmPortCount.clear();
  m_promptVersion.clear();
  m_builtForType.clear();
  m_connectionText = QStringLiteral(" ");
  m_vmInstalled = false;
  m_voipInstalled = false;
  m_slots.fill(Slot{});
}

void ZVKSystemStatusCanvas::clearCanvas() {
  resetValues();
  delete m_disconnectTimer;
  // Nulled at once, since applyState() and actionPerformed() test this pointer before they use it.
  m_disconnectTimer = nullptr;
  ZVKCanvas::clearCanvas();
  m_values.clear();
  m_cardTypeLbls.fill(nullptr);
  m_idLbls.fill(nullptr);
  m_versionLbls.fill(nullptr);
  m_statusLbls.fill(nullptr);
  m_portsLbls.fill(nullptr);
  m_connectionLbl = nullptr;
  m_statusLbl = nullptr;
  // A null progress bar is the sign that the controls do not exist: loadValues(), applyState() and
  // the sending part of dataProgress() return early on it.
  m_progressBar = nullptr;
  m_cancelBtn = nullptr;
}

// ---------------------------------------------------------------- layout

void ZVKSystemStatusCanvas::createForegroundBox(const QString& systemType) {
  // Remembered because showSlot() and getCardType() must follow the layout that was built, even if
  // the application reports another type later.
  m_builtForType = systemType;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 15, 20, 15);
  column->setSpacing(12);

  // Builds one two-column panel and enters each value label in m_values under its caption, which
  // is how setValue() finds it later.
  auto captionPanel = [this, content](const QStringList& captions) {
    auto* panel = new QWidget(content);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    for (int row = 0; row < captions.size(); ++row) {
      QLabel* caption = makeLabel(panel, captions[row], boldFont());
      caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      grid->addWidget(caption, row, 0, Qt::AlignLeft);
      QLabel* value = makeLabel(panel, QString(), plainFont());
      grid->addWidget(value, row, 1, Qt::AlignLeft);
      m_values.insert(captions[row], value);
    }
    // The empty third column takes the spare width, so the values stay next to their captions.
    grid->setColumnStretch(2, 1);
    return panel;
  };
  auto* top = new QHBoxLayout;
  top->setSpacing(30);
  top->addWidget(captionPanel(identCaptions()), 0, Qt::AlignTop);
  top->addWidget(captionPanel(featureCaptions()), 0, Qt::AlignTop);
  top->addStretch(1);
  column->addLayout(top);
  // The lookup is used without a null check, so this caption must remain in featureCaptions(), as
  // must the VoIP one below.
  QLabel* vm = m_values.value(QStringLiteral("Voice Mail: "));
  vm->setFixedSize(200, 15);
  vm->setText(buildVM());
  m_values.value(QStringLiteral("VoIP Gateway: "))->setText(QStringLiteral("Not Installed"));

  auto* hardware = new QWidget(content);
  auto* grid = new QGridLayout(hardware);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(20);
  grid->setVerticalSpacing(3);
  auto heading = [&](int row, const QStringList& texts) {
    for (int col = 0; col < texts.size(); ++col)
      grid->addWidget(makeLabel(hardware, texts[col], boldFont()), row, col, Qt::AlignLeft);
  };
  // Returns the label so the caller can keep it for later updates. Fixed texts such as the slot
  // number ignore the result.
  auto cell = [&](int row, int col, const QString& text) {
    QLabel* label = makeLabel(hardware, text, plainFont());
    grid->addWidget(label, row, col, Qt::AlignLeft);
    return label;
  };
  if (systemType == kZVK40) {
    heading(0, {QStringLiteral("Main Board"), QStringLiteral("Ports"), QStringLiteral("Status")});
    struct Row {
      int slot;
      const char* type;
      const char* ports;
      const char* status;
    };
    // Slot indexes are not in row order on a ZVK-40: 0, 3, 4 and 5 make up the main board, and 1,
    // 2 and 6 the expansion part. Index 7 gets no row, so no labels are stored for it, and none
    // for IDs or versions on this layout.
    const Row mainBoard[] = {{0, "Digital Stations", "8", ""}, {3, "Analog Stations", "2", ""},
                             {4, "Door Boxes", "2", ""},       {5, "CO Lines", "4", ""}};
    int row = 1;
    for (const Row& r : mainBoard) {
      const auto s = static_cast<size_t>(r.slot);
      m_cardTypeLbls[s] = cell(row, 0, QString::fromLatin1(r.type));
      m_portsLbls[s] = cell(row, 1, QString::fromLatin1(r.ports));
      m_statusLbls[s] = cell(row, 2, QString::fromLatin1(r.status));
      ++row;
    }
    heading(row++, {QStringLiteral("Expansion"), QStringLiteral("Ports"), QStringLiteral("Status")});
    // The type is null here because an expansion card can vary, so its text comes from
    // getCardType() instead of the table.
    const Row expansion[] = {{1, nullptr, "8", ""}, {2, nullptr, "--", "--"}, {6, nullptr, "--", "--"}};
    for (const Row& r : expansion) {
      const auto s = static_cast<size_t>(r.slot);
      m_cardTypeLbls[s] = cell(row, 0, getCardType(r.slot));
      m_portsLbls[s] = cell(row, 1, QString::fromLatin1(r.ports));
      m_statusLbls[s] = cell(row, 2, QString::fromLatin1(r.status));
      ++row;
    }
  } else {
    heading(0, {QStringLiteral("Slot"), QStringLiteral("Card Type"), QStringLiteral("ID"), QStringLiteral("Version"),
                QStringLiteral("Status")});
    // Slots are indexed from 0 but shown from 1, and row 0 holds the headings: index 0 goes to row
    // 1 as slot "1".
    for (int i = 0; i < 8; ++i) {
      const auto s = static_cast<size_t>(i);
      cell(i + 1, 0, QString::number(i + 1));
      m_cardTypeLbls[s] = cell(i + 1, 1, getCardType(i));
      m_idLbls[s] = cell(i + 1, 2, m_slots[s].id);
      m_versionLbls[s] = cell(i + 1, 3, m_slots[s].version);
      m_statusLbls[s] = cell(i + 1, 4, m_slots[s].status);
    }
  }
  // columnCount() is the index just past the last used column, so the stretch falls on an empty
  // column and the table stays at the left.
  grid->setColumnStretch(grid->columnCount(), 1);
  column->addWidget(hardware);

  m_connectionLbl = makeLabel(content, QStringLiteral(" "), boldFont());
  m_statusLbl = makeLabel(content, QStringLiteral(" "), boldFont());
  column->addWidget(m_connectionLbl);
  column->addWidget(m_statusLbl);
  m_progressBar = new QProgressBar(content);
  m_progressBar->setFixedSize(600, 18);
  m_progressBar->setTextVisible(false);
  m_progressBar->setFormat(QString());
  m_progressBar->setRange(0, 100);
  m_progressBar->setValue(0);
  // Disabled until applyState() sees one of the settled states.
  m_progressBar->setEnabled(false);
  column->addWidget(m_progressBar);
  m_cancelBtn = new QPushButton(QStringLiteral("Cancel"), content);
  m_cancelBtn->setFixedSize(60, 22);
  m_cancelBtn->setEnabled(false);
  connect(m_cancelBtn, &QPushButton::clicked, this, [this]() { actionPerformed(m_cancelBtn); });
  column->addWidget(m_cancelBtn);
  column->addStretch(1);

  if (!getImage().isNull())
    wrapInBackgroundImage(content, getImage());
  else
    addContent(content);
}

// ---------------------------------------------------------------- operations

void ZVKSystemStatusCanvas::actionPerformed(QObject* source) {
  // Without the stop, the timer would fire again every 500 ms and repeat the disconnect. The
  // Cancel button comes here too and goes straight to the disconnect.
  if (source == m_disconnectTimer && m_disconnectTimer) m_disconnectTimer->stop();
  disconnectSession();
}

void ZVKSystemStatusCanvas::disconnectSession() {
  // The main window is looked for first as the window this canvas sits in, then through the
  // application's user interface, for a canvas that is not placed inside it.
  auto* gui = qobject_cast<ZVK_GUI*>(window());
  if (!gui && getOwner()) {
    if (auto* ui = dynamic_cast<AppUi*>(getOwner()->getGUI())) gui = qobject_cast<ZVK_GUI*>(ui->mainFrame());
  }
  if (gui && gui->getMenu()) {
    // The menu's own disconnect handler is preferred. The application is called directly only when
    // no main window with a menu is found.
    gui->getMenu()->handlerDisconnect();
  } else if (getOwner()) {
    getOwner()->disconnectZVK(false);
  }
}

// Returns true when the user chose to disconnect. The call blocks in a nested event loop until the
// box is closed, so other events are handled meanwhile.
bool ZVKSystemStatusCanvas::askModemWarning() {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), MODEM_WARNING, QMessageBox::NoButton,
                  getMainFrame());
  box.setTextFormat(Qt::PlainText);
  box.addButton(QStringLiteral("Continue"), QMessageBox::AcceptRole);
  QPushButton* disconnectBtn = box.addButton(QStringLiteral("Disconnect"), QMessageBox::RejectRole);
  // Enter therefore disconnects. As the only button with the reject role, it is also what Escape
  // chooses.
  box.setDefaultButton(disconnectBtn);
  box.exec();
  return box.clickedButton() == disconnectBtn;
}

void ZVKSystemStatusCanvas::onCancel() {
  setCancelBtnVisibility(false);
  resetTotalProgressBar();
  resetTotalProgressCnt();
}

void ZVKSystemStatusCanvas::resetTotalProgressBar() {
  if (!m_progressBar) return;
  m_progressBar->setFormat(QString());
  m_progressBar->setValue(0);
}

// Both counters go together: m_lexerUnits is part of the current group's count, while m_received
// is the sum that drives the bar.
void ZVKSystemStatusCanvas::resetTotalProgressCnt() {
  m_lexerUnits = 0;
  m_received = 0;
}

void ZVKSystemStatusCanvas::resetTotalSendMsgCnt() {
  if (ZVKData* data = getOwner() ? getOwner()->getZVKData() : nullptr) {
    data->setMsgSentCount(0);
    data->setSendMsgCount(0);
  }
  // Matches no real count, so the first one reported, even 0, differs from it and is drawn by
  // dataProgress().
  m_lastSentCount = -1.0;
}

void ZVKSystemStatusCanvas::setCancelBtnVisibility(bool enabled) {
  if (m_cancelBtn) m_cancelBtn->setEnabled(enabled);
}

void ZVKSystemStatusCanvas::setConnectionString() {
  m_connectionText = getConnectionString();
  if (m_connectionLbl) m_connectionLbl->setText(m_connectionText);
}

void ZVKSystemStatusCanvas::setTotalProgressBarVisibility(bool enabled) {
  if (m_progressBar) m_progressBar->setEnabled(enabled);
}

// Adds to the units received so far; it does not replace them.
void ZVKSystemStatusCanvas::updateTotalItemsCnt(int count) { m_received += count; }

void ZVKSystemStatusCanvas::setStatusString(const QString& text) {
  if (m_statusLbl) m_statusLbl->setText(QStringLiteral("System Status: ") + text);
}

void ZVKSystemStatusCanvas::setTotalProgressBarMax(int max) {
  m_toRetrieve = max;
  // A maximum of 0 would turn the bar into Qt's busy indicator, so the bar keeps its range then,
  // although m_toRetrieve takes the value.
  if (m_progressBar && max > 0) m_progressBar->setMaximum(max);
}

// A range of one unit with one unit done fills the bar whatever the total was.
void ZVKSystemStatusCanvas::setTotalProgressBarToMax() {
  if (!m_progressBar) return;
  m_progressBar->setFormat(QStringLiteral("100%"));
  m_progressBar->setMaximum(1);
  m_progressBar->setValue(1);
}

int ZVKSystemStatusCanvas::groupProgressWeight(const QString& groupName) {
  QStringList programs, titles;
  PageCatalogue::getGroupPrograms(&programs, &titles, groupName);
  // The weight applies to each program plus 20 further units per group, which lexerProgress()
  // counts in its group total as well. With weight 2 and 5 programs this gives 2 * (5 + 20) = 50.
  return PageCatalogue::getGroupWeight(groupName) * (static_cast<int>(programs.size()) + 20);
}

void ZVKSystemStatusCanvas::retrieveData() {
  ZVKAdminApp* app = getOwner();
  setCancelBtnVisibility(false);
  resetTotalProgressBar();
  resetTotalProgressCnt();
  // While the total is 0, both progress handlers ignore retrieval events, so a previous total
  // cannot carry over into this run.
  m_toRetrieve = 0;
  if (!app) return;
  static const std::pair<const char*, const char*> groups[] = {
      {PageCatalogue::PROG_GROUP_SYSCONFIG, "Retrieve of 1011 data failed."},
      {PageCatalogue::PROG_GROUP_SLOTS1200, "Retrieve of 1200 data failed."},
      {PageCatalogue::PROG_GROUP_VM4200, "Retrieve of 4200 data failed."},
      {PageCatalogue::PROG_GROUP_VOIP1800, "Retrieve of 1800 data failed."},
      {PageCatalogue::PROG_GROUP_SYSNUMBERING, "Retrieve of 1300 data failed."}};
  int total = 0;
  for (const auto& [group, failure] : groups) {
    const QString name = QString::fromLatin1(group);
    ZVKProgGroupPtr existing = app->getProgGroup(name);
    if (existing && existing->isEntryMarked()) continue;  // already retrieved
    // Only groups that are really asked for count towards the total. Groups already held would
    // otherwise keep the bar from filling.
    total += groupProgressWeight(name);
    // A refused request is logged and the loop goes on, so the other groups are still retrieved.
    if (!app->retrieveDataNext(name, -1, -1, -1)) LOG4CXX_ERROR(logger(), failure);
  }
  // A total of 0 means that all the groups are already held, so there is no progress to prepare
  // for.
  if (total > 0)
    setTotalProgressBarMax(total);
  else
    setCancelBtnVisibility(true);
}

// ---------------------------------------------------------------- events

ZVKSystemStatusCanvas::DataSnapshot ZVKSystemStatusCanvas::snapshot() const {
  // Copies the figures when the event arrives, because the posted handler may run after they have
  // changed. The group is held by pointer, so its own counters are still read at handling time.
  DataSnapshot s;
  ZVKAdminApp* app = getOwner();
  if (!app) return s;
  if (ZVKAppState* state = app->getZVKAppState()) {
    s.state = state->getAppState();
    s.editOnline = state->isEditOnline();
  }
  if (ZVKData* data = app->getZVKData()) {
    s.group = data->getReceiveGroup();
    s.sendTotal = data->getSendMsgCount();
    // -1 stands for no count. It equals the reset value of m_lastSentCount, so dataProgress()
    // draws nothing for it after a reset.
    s.sent = data->getMsgSentCount().value_or(-1);
  }
  return s;
}

void ZVKSystemStatusCanvas::stateChanged(const ChangeEvent& event) {
  ZVKAdminApp* app = getOwner();
  ChangeNotifier* source = event.getSource();
  if (!app || !source) return;
  // The cast makes both sides the same base class pointer, so the addresses can be compared
  // whatever the layout of ZVKAppState.
  if (source == static_cast<ChangeNotifier*>(app->getZVKAppState())) {
    const int state = app->getZVKAppState()->getAppState();
    LOG4CXX_DEBUG(logger(), "State changed: " << state);
    m_ui.post([this, state]() { applyState(state); });
    return;
  }
  if (auto* item = dynamic_cast<ZVKProgItem*>(source)) {
    // The event carries a plain pointer. Locking the weak reference keeps the item alive while it
    // is handed on, and an item no longer owned by anyone is skipped.
    if (ZVKProgItemPtr owned = item->weak_from_this().lock()) safeLoadValues(owned);
    return;
  }
  if (dynamic_cast<ZVKData*>(source)) {
    const DataSnapshot s = snapshot();
    m_ui.post([this, s]() { dataProgress(s); });
    return;
  }
  if (dynamic_cast<ZVKL2Lexer*>(source)) {
    LOG4CXX_DEBUG(logger(), "event from L2Lexer");
    const DataSnapshot s = snapshot();
    m_ui.post([this, s]() { lexerProgress(s); });
  }
}

void ZVKSystemStatusCanvas::applyState(int state) {
  if (!m_progressBar) return;
  // The bar's figures are left alone in these states, so progress already shown survives a change
  // between them.
  if (isSettledForBar(state)) {
    setTotalProgressBarVisibility(true);
    return;
  }
  setTotalProgressBarVisibility(false);
  setCancelBtnVisibility(false);
  resetTotalProgressBar();
  setStatusString(QStringLiteral("Ready"));
  setCancelBtnVisibility(true);
  resetTotalProgressCnt();
  ZVKAdminApp* app = getOwner();
  // The flag m_voipInstalled comes from load1800(), so the warning can appear only in a state
  // change that follows the loading of program 1800.
  if (!m_modemWarningShown && m_voipInstalled && app && app->getConnectionType() == 3) {
    // Set before the box opens: its nested event loop can deliver another state change, which
    // would otherwise open a second box.
    m_modemWarningShown = true;
    // The timer is tested after the box has closed, since clearCanvas() may have deleted it
    // meanwhile. Starting it lets this handler return before the disconnect begins.
    if (askModemWarning() && m_disconnectTimer) m_disconnectTimer->start();
  }
}

int ZVKSystemStatusCanvas::percentOf(double received, double total, bool* over100) {
  if (over100) *over100 = false;
  // Avoids a division by zero when nothing is to be retrieved.
  if (total <= 0) return 0;
  const double percent = received / total * 100.0;
  // Cut off instead of rounded, so that 999 of 1000 reads 99% and not 100% before the end.
  if (percent > 99.5 && percent < 100.0) return static_cast<int>(percent);
  // Passed on as it is, with the flag set, so the caller can log it: 250 of 200 gives 125.
  if (percent > 100.0) {
    if (over100) *over100 = true;
    return static_cast<int>(percent);
  }
  // Rounds half up: 45 of 200 is 22.5 and gives 23.
  return static_cast<int>(std::floor(percent + 0.5));
}

void ZVKSystemStatusCanvas::showPercent() {
  LOG4CXX_DEBUG(logger(), "TotalItemsCnt = " << m_received << " total to retrieve = " << m_toRetrieve);
  bool over = false;
  m_percent = percentOf(m_received, m_toRetrieve, &over);
  if (over) LOG4CXX_ERROR(logger(), "Percent received over 100!");
  if (!m_progressBar) return;
  m_progressBar->setFormat(QString::number(m_percent) + u'%');
  // QProgressBar ignores a value beyond its maximum, so without the limit the bar would stand
  // still when the count overshoots. The text may still show more than 100%.
  m_progressBar->setValue(std::min(m_received, m_progressBar->maximum()));
}

void ZVKSystemStatusCanvas::startGroup(const QString& name) {
  const QString shown = name == QLatin1String(PageCatalogue::PROG_GROUP_SYSSLOTS) ? QStringLiteral("System Ports") : name;
  setStatusString(QStringLiteral("Retrieving ") + shown);
}

void ZVKSystemStatusCanvas::dataProgress(const DataSnapshot& s) {
  // Opens the way for lexerProgress(), which ignores its events until a data model event has been
  // handled.
  m_haveDataModel = true;
  if (s.editOnline) return;
  // A receive group means data is coming in. Without one, only the sending of changes is followed,
  // further below.
  if (s.group) {
    if (m_toRetrieve < 1 || (s.state != ZVKAppState::APP_ONLINE_WAITING_PART &&
                             s.state != ZVKAppState::APP_ONLINE_WAITING_ALL))
      return;
    LOG4CXX_DEBUG(logger(), "Waiting: totalItemsCnt = " << m_received);
    const QString name = s.group->getGroupName();
    // The first event of a group sets its total and zeroes its counts. lexerProgress() sets
    // m_currentGroup too, so a group it has already begun is not started again here.
    if (name != m_currentGroup) {
      LOG4CXX_DEBUG(logger(), "Waiting: new group " << name);
      m_currentGroup = name;
      if (m_progressBar) m_progressBar->setMaximum(m_toRetrieve);
      m_groupTotal = s.group->getGroupItemCnt();
      LOG4CXX_DEBUG(logger(), "group totalCnt = " << m_groupTotal);
      s.group->resetProgLoadedCnt();
      m_groupCount = 0;
      startGroup(name);
    }
    // Loaded programs and lexer units are added up, to be compared with m_groupTotal, which
    // includes the lexer's share when lexerProgress() set it.
    const double units = s.group->getProgLoadedCnt() + m_lexerUnits;
    // A repeated event without new units must not add the increment again. A count of 0 passes, so
    // a group just begun is still drawn.
    if (units == m_groupCount && m_groupCount != 0) return;
    m_groupCount = units;
    const int increment = s.group->getTotalItemWeight();
    LOG4CXX_DEBUG(logger(), "Waiting: itemCnt = " << units << " increment cnt = " << increment);
    if (units > 0) m_received += increment;
    showPercent();
    // Comes after showPercent(), so the final figure stays on screen. The zero total then makes
    // the check at the top drop further events until retrieveData() sets a new one.
    if (m_received >= m_toRetrieve) {
      m_received = 0;
      m_toRetrieve = 0;
    }
    // Forgetting the group's name makes the same group count as new if it is received again.
    if (units == m_groupTotal) {
      s.group->resetProgLoadedCnt();
      m_lexerUnits = 0;
      m_currentGroup.clear();
      m_lexerGroup.clear();
    }
    return;
  }
  if (s.state != ZVKAppState::APP_ONLINE_SENDING || !m_progressBar) return;
  // Forgotten while sending, so that the next retrieval begins its group afresh.
  m_currentGroup.clear();
  m_lexerGroup.clear();
  const int total = s.sendTotal;
  LOG4CXX_DEBUG(logger(), "Sending: totalMsgCnt = " << total);
  if (total > 0) m_progressBar->setMaximum(total);
  const int sent = s.sent;
  // Skips a count already drawn and guards the division below against a total of 0.
  if (sent == m_lastSentCount || total < 1) return;
  m_lastSentCount = sent;
  // The percentage is cut off here, not rounded as in percentOf(): 3 of 8 is 37.5 and shows 37%.
  m_progressBar->setFormat(QString::number(static_cast<int>(static_cast<double>(sent) / total * 100.0)) + u'%');
  // Kept within the range because QProgressBar ignores values outside it, such as the -1 for a
  // missing count.
  m_progressBar->setValue(std::clamp(sent, 0, total));
}

void ZVKSystemStatusCanvas::lexerProgress(const DataSnapshot& s) {
  if (!m_haveDataModel || s.editOnline || m_toRetrieve < 1 || !s.group ||
      (s.state != ZVKAppState::APP_ONLINE_WAITING_PART && s.state != ZVKAppState::APP_ONLINE_WAITING_ALL))
    return;
  const QString name = s.group->getGroupName();
  LOG4CXX_DEBUG(logger(), "L2Lexer event groupname: " << name);
  if (name != m_lexerGroup) {
    LOG4CXX_DEBUG(logger(), "lexer: new group " << name);
    // Set along with m_lexerGroup so that dataProgress() does not take the group for a new one and
    // overwrite the total and counts set here.
    m_currentGroup = name;
    m_lexerGroup = name;
    m_lexerUnitWeight = s.group->getGroupItemWeight();
    LOG4CXX_DEBUG(logger(), "lexer groupItemWeight = " << m_lexerUnitWeight);
    // The group's items plus 20 lexer events at the group's weight: 30 items with weight 2 give 30
    // + 40 = 70.
    m_groupTotal = s.group->getGroupItemCnt() + 20 * m_lexerUnitWeight;
    LOG4CXX_DEBUG(logger(), "lexer group totalCnt = " << m_groupTotal);
    s.group->resetProgLoadedCnt();
    m_groupCount = 0;
    m_lexerUnits = 0;
    startGroup(name);
  }
  m_groupCount += m_lexerUnitWeight;
  m_lexerUnits += m_lexerUnitWeight;
  // Each lexer event moves the overall bar by one weight. The same step goes into m_lexerUnits,
  // from which dataProgress() works out the group's count.
  m_received += m_lexerUnitWeight;
  LOG4CXX_DEBUG(logger(), "lexerItemCnt = " << m_lexerUnits);
  showPercent();
}

// ---------------------------------------------------------------- filling

QString ZVKSystemStatusCanvas::valueText(const QString& caption) const {
  // An unknown caption, or a screen not built yet, gives a null text.
  QLabel* label = m_values.value(caption, nullptr);
  return label ? label->text() : QString();
}

void ZVKSystemStatusCanvas::setValue(const QString& caption, const QString& text) {
  // A caption without a label is skipped silently, so a misspelt one shows up only as a value that
  // stays blank.
  if (QLabel* label = m_values.value(caption, nullptr)) label->setText(text);
}

void ZVKSystemStatusCanvas::loadValues(const ZVKProgItemPtr& item) {
  if (!item || !m_progressBar) return;  // nothing before the controls exist
  const QString number = item->getProgItemNumber();
  if (number == QLatin1String("1011")) {
    load1011(item);
  } else if (number == QLatin1String("1200")) {
    load1200(item);
  } else if (number == QLatin1String("4200")) {
    load4200(item);
  } else if (number == QLatin1String("1800")) {
    load1800(item);
  } else if (getListenedPrograms() && getListenedPrograms()->contains(number)) {
    LOG4CXX_DEBUG(logger(), "Load " << number << " for station mappings");
  }
}

QString ZVKSystemStatusCanvas::installationDate(const QByteArray& bytes) const {
  // The four bytes are month, day, century and year, each a plain binary number. Any other length
  // shows the placeholder.
  if (bytes.size() != 4) {
    LOG4CXX_ERROR(logger(), "ProgItem 1011:  installation date field has " << bytes.size() << " bytes");
    return NONE;
  }
  const int month = static_cast<quint8>(bytes[0]);
  const int day = static_cast<quint8>(bytes[1]);
  const int century = static_cast<quint8>(bytes[2]);
  const int year = static_cast<quint8>(bytes[3]);
  LOG4CXX_DEBUG(logger(), "Integer Month: " << month);
  // 13 is let through because monthNames() has an empty thirteenth entry. Anything above would
  // index past the list.
  if (month > 13) {
    LOG4CXX_ERROR(logger(), "ProgItem 1011:  installation month out of bounds: " << month);
    return NONE;
  }
  // Month 0 is shown as January and, below, day 0 as 1. Bytes 03 05 14 18 (hexadecimal) give 3, 5,
  // 20 and 24, thus "March 5, 2024".
  const QString monthName = monthNames().at(month < 1 ? 0 : month - 1);
  const QString dayText = day < 1 ? QStringLiteral("1") : QString::number(day);
  // Pads both halves of the year to two digits: century 20 and year 5 give "2005", not "205".
  auto two = [](int v) { return v < 10 ? QStringLiteral("0") + QString::number(v) : QString::number(v); };
  const QString yearText = two(century) + two(year);
  LOG4CXX_DEBUG(logger(), "Installation Date: " << monthName << ":" << dayText << ":" << yearText);
  return monthName + u' ' + dayText + QStringLiteral(", ") + yearText;
}

void ZVKSystemStatusCanvas::load1011(const ZVKProgItemPtr& item) {
  ZVKProgEntryPtr entry = item->getProgEntry(QLatin1String("0000"));
  if (!entry) return;
  checkFieldCount(logger(), entry, QStringLiteral("1011"), 3);
  // The software version comes from the application, not from a field of this item. The item's
  // arrival is only the occasion to show it.
  m_swVersion = getOwner() ? getOwner()->getSystemVersion() : QString();
  setValue(QStringLiteral("Software Version: "), m_swVersion);
  // Each field is optional: a missing one leaves the member and its label as they were.
  if (ZVKDataFieldPtr f = entry->getDataField(QLatin1String("01"))) {
    m_sysName = f->getDataAsString();
    LOG4CXX_DEBUG(logger(), "Sysname data: " << m_sysName);
    setValue(QStringLiteral("Name: "), m_sysName);
  }
  if (ZVKDataFieldPtr f = entry->getDataField(QLatin1String("02"))) {
    m_sysPhone = f->getDataAsString();
    LOG4CXX_DEBUG(logger(), "Sysphone data: " << m_sysPhone);
    setValue(QStringLiteral("Phone Number: "), m_sysPhone);
  }
  if (ZVKDataFieldPtr f = entry->getDataField(QLatin1String("03"))) {
    m_installDate = installationDate(f->getData());
    setValue(QStringLiteral("Installation Date: "), m_installDate);
  }
}

void ZVKSystemStatusCanvas::load4200(const ZVKProgItemPtr& item) {
  ZVKProgEntryPtr entry = item->getProgEntry(QLatin1String("0000"));
  if (!entry) return;
  checkFieldCount(logger(), entry, QStringLiteral("4200"), 13);
  // Read first, because the edition, port count and prompt version below are blanked when voice
  // mail is not installed.
  if (ZVKDataFieldPtr f = entry->getDataField(QLatin1String("01"))) m_vmInstalled = fieldHex(f) == QLatin1String("01");
  // Tells a missing field (null text) from one that is no version, which is logged and shown as
  // the placeholder.
  auto version = [&](const char* number) -> QString {
    ZVKDataFieldPtr f = entry->getDataField(QLatin1String(number));
    if (!f) return QString();
    std::optional<QString> text = versionText(f);
    if (!text) {
      LOG4CXX_ERROR(logger(), "ProgItem 4200:  field " << number << " is not a version");
      return NONE;
    }
    return *text;
  };
  if (entry->getDataField(QLatin1String("04"))) m_vmEdition = m_vmInstalled ? version("04") : QString();
  if (ZVKDataFieldPtr f = entry->getDataField(QLatin1String("05"))) {
    const std::optional<qint64> ports = fieldNumber(f);
    if (!ports) LOG4CXX_ERROR(logger(), "ProgItem 4200:  field 05 is not a port count");
    // Three outcomes: blank without voice mail, the decimal count when it can be read, and
    // otherwise the placeholder.
    m_vmPortCount = !m_vmInstalled ? QString() : ports ? QString::number(*ports) : NONE;
  }
  if (entry->getDataField(QLatin1String("09"))) m_promptVersion = m_vmInstalled ? version("09") : QString();
  // Drawn after all the fields are read, since buildVM() combines the installed flag, the edition
  // and the port count.
  setValue(QStringLiteral("Voice Mail: "), buildVM());
  setValue(QStringLiteral("Prompt Version: "), m_promptVersion);
}

QString ZVKSystemStatusCanvas::buildVM() const {
  if (!m_vmInstalled) return QStringLiteral("Not Installed");
  const QString edition = m_vmEdition.trimmed();
  bool ok = false;
  const double number = edition.toDouble(&ok);
  // The edition is compared as a decimal number: "2.10" reads as 2.1 and gives "Vellora Pro",
  // while "1.5" or a text that is no number gives "Vellora".
  QString text = ok && number >= 2 ? QStringLiteral("Vellora Pro") : QStringLiteral("Vellora");
  const int ports = m_vmPortCount.toInt(&ok);
  // Added only for a positive count, so edition "2.10" with 8 ports reads "Vellora Pro, 8-Port",
  // and an unreadable count adds nothing.
  if (ok && ports > 0) text += QStringLiteral(", ") + QString::number(ports) + QStringLiteral("-Port");
  return text;
}

void ZVKSystemStatusCanvas::load1800(const ZVKProgItemPtr& item) {
  ZVKProgEntryPtr entry = item->getProgEntry(QLatin1String("0000"));
  if (!entry) return;
  checkFieldCount(logger(), entry, QStringLiteral("1800"), 4);
  // Also read by applyState(), which warns about the connection only when the gateway is
  // installed.
  if (ZVKDataFieldPtr f = entry->getDataField(QLatin1String("01"))) m_voipInstalled = fieldHex(f) == QLatin1String("01");
  if (!m_voipInstalled) {
    setValue(QStringLiteral("VoIP Gateway: "), QStringLiteral("Not Installed"));
    return;
  }
  auto decimal = [&](const char* number) {
    // fieldNumber() accepts a null field, so a missing field and an unreadable one both show the
    // placeholder.
    const std::optional<qint64> value = fieldNumber(entry->getDataField(QLatin1String(number)));
    return value ? QString::number(*value) : NONE;
  };
  const std::optional<qint64> ports = fieldNumber(entry->getDataField(QLatin1String("02")));
  setValue(QStringLiteral("VoIP Gateway: "), ports ? QString::number(*ports) + QStringLiteral("-Port") : NONE);
  setValue(QStringLiteral("Registered IP Phones: "), decimal("04"));
  setValue(QStringLiteral("IP Lines: "), decimal("05"));
  setValue(QStringLiteral("Registered IP Lines: "), decimal("06"));
}

void ZVKSystemStatusCanvas::load1200(const ZVKProgItemPtr& item) {
  const QString systemType = getOwner() ? getOwner()->getSystemType() : QString();
  const bool is40 = systemType == kZVK40;
  // Both totals start from zero at each load, so loading the item again does not count the ports
  // twice.
  qint64 digitalPhones = 0;
  qint64 lines = 0;
  for (int i = 0; i < 8; ++i) {
    Slot& slot = m_slots[static_cast<size_t>(i)];
    // Kind 0 is an unused slot, 1 a station card and 2 a line card. A slot without an entry or
    // without field 01 therefore ends as unused.
    slot.kind = 0;
    slot.unknown = false;
    ZVKProgEntryPtr entry = item->getProgEntry(ZVKMsg::int2hex4(i));
    const QString entryNumber = ZVKMsg::int2hex4(i);
    auto field = [&](const char* number) {
      return entry ? entry->getDataField(QLatin1String(number)) : ZVKDataFieldPtr();
    };
    if (entry)
      checkFieldCount(logger(), entry->getNumDataFields(), QStringLiteral("1200"), 6, FieldCountLevel::Error,
                      QStringLiteral(" entry: %1").arg(entryNumber));
    if (ZVKDataFieldPtr f = field("01")) {
      const std::optional<qint64> kind = fieldNumber(f);
      if (kind && *kind >= 0 && *kind <= 2) {
        slot.kind = static_cast<int>(*kind);
      } else {
        LOG4CXX_ERROR(logger(), "Card category out of bounds entry: " << entryNumber);
        // The slot stays at kind 0 but is marked, so getCardType() shows the placeholder instead
        // of "Unused".
        slot.unknown = true;
      }
    }
    if (slot.kind == 0) {
      slot.name.clear();
      slot.version.clear();
      slot.id.clear();
      slot.code = 0;
      slot.status = NONE;
    } else {
      const std::optional<qint64> read = fieldNumber(field("02"));
      // A missing or unreadable card code is taken as 0, which is "Unassigned" in both card lists.
      const qint64 code = read.value_or(0);
      // Drops the name and code but leaves the unknown mark to the caller. Code 0 also keeps the
      // card's ports out of the totals below.
      auto refuse = [&](const char* message) {
        LOG4CXX_ERROR(logger(), message << entryNumber);
        slot.name.clear();
        slot.code = 0;
      };
      if (slot.kind == 1) {
        // A ZVK-40 takes only the codes that have a group name there. The other systems take 0 to
        // 11, leaving out the last two station cards in the list.
        const bool accepted = is40 ? (code == 0 || code == 1 || code == 6 || code == 12 || code == 13)
                                   : (code >= 0 && code <= 11);
        if (accepted) {
          slot.code = static_cast<int>(code);
          slot.name = slotcards::nameAt(slotcards::stationCards(), slot.code);
        } else {
          refuse("Station Card index out of bounds entry: ");
          slot.unknown = true;
        }
      } else if (is40) {
        // On a ZVK-40 only slot indexes 5 and 6 take line cards, the "CO Lines" row and the last
        // expansion row. Elsewhere the slot is not marked unknown, so code 0 makes it read
        // "Unassigned".
        if (i != 5 && i != 6) {
          refuse("This slot should not have a Line card. entry: ");
        } else if (code >= 0 && code <= 1) {
          slot.code = static_cast<int>(code);
          slot.name = slotcards::nameAt(slotcards::lineCards40(), slot.code);
        } else {
          refuse("Line Card index out of bounds entry: ");
          slot.unknown = true;
        }
      } else if (code >= 0 && code <= 6) {
        // Codes 5 and 6 share the name "T1/PRI". The list ends at index 5, so 6 must be mapped
        // before the lookup.
        slot.code = code == 6 ? 5 : static_cast<int>(code);
        slot.name = slotcards::nameAt(slotcards::lineCards(), slot.code);
      } else {
        refuse("Line Card index out of bounds entry: ");
        slot.unknown = true;
      }
    }
    if (ZVKDataFieldPtr f = field("03"); f && f->getDataSize() == 1)
      slot.id = ZVKMsg::byte2hexNoLeadingZero(static_cast<quint8>(f->getData().at(0))).toUpper();
    if (ZVKDataFieldPtr f = field("04"); f && f->getDataSize() == 1) {
      const int b = static_cast<quint8>(f->getData().at(0));
      // The high four bits are the major and the low four the minor version, each as one
      // hexadecimal digit: 0x2A gives "v2.a".
      slot.version = QStringLiteral("v") + QString::number(b >> 4, 16) + u'.' + QString::number(b & 0x0f, 16);
    }
    if (ZVKDataFieldPtr f = field("05"); f && f->getDataSize() == 1) {
      const int b = static_cast<quint8>(f->getData().at(0));
      // A byte other than 0, 1 or 255 leaves the status text as it stood.
      if (b == 0) slot.status = QStringLiteral("Idle");
      else if (b == 1) slot.status = QStringLiteral("Busy");
      else if (b == 255) slot.status = NONE;
    }
    if (ZVKDataFieldPtr f = field("06")) {
      const std::optional<qint64> count = fieldNumber(f);
      if (!count || *count < 0 || *count > 255) {
        // Not counted: a count the system cannot have would only make the totals wrong.
        LOG4CXX_ERROR(logger(), "Installed Port Count out of bounds for entry: " << entryNumber);
      } else if (slot.kind == 1 && (slot.code == 1 || slot.code == 2)) {
        digitalPhones += *count;
      } else if (slot.kind == 2 && slot.code != 0) {
        lines += *count;
      }
    }
    showSlot(i);
    // Written on each pass with the sum so far, so the labels hold the full totals after the last
    // slot.
    setValue(QStringLiteral("Digital Phones: "), digitalPhones < 1 ? NONE : QString::number(digitalPhones));
    setValue(QStringLiteral("Lines: "), lines < 1 ? NONE : QString::number(lines));
  }
}

void ZVKSystemStatusCanvas::showSlot(int index) {
  const auto i = static_cast<size_t>(index);
  const Slot& slot = m_slots[i];
  // The ID and version columns exist only in the ZVK-80/160 layout and the port column only in the
  // ZVK-40 one. Each label is tested because not every slot has a row.
  if (m_builtForType == kZVK80) {
    if (m_idLbls[i]) m_idLbls[i]->setText(slot.id);
    if (m_versionLbls[i]) m_versionLbls[i]->setText(slot.version);
  } else if (m_portsLbls[i]) {
    m_portsLbls[i]->setText(getPortCnt(index));
  }
  if (m_cardTypeLbls[i]) m_cardTypeLbls[i]->setText(getCardType(index));
  if (QLabel* status = m_statusLbls[i]) {
    status->setText(slot.status);
    QPalette pal = status->palette();
    // Black is set explicitly so that a slot that was busy before loses its red.
    pal.setColor(QPalette::WindowText, slot.status == QLatin1String("Busy") ? Qt::red : Qt::black);
    status->setPalette(pal);
  }
}

QString ZVKSystemStatusCanvas::getCardType(int index) const {
  const Slot& slot = m_slots[static_cast<size_t>(index)];
  // Tested before the kind, since a slot with an unreadable category also has kind 0 and would
  // otherwise read "Unused".
  if (slot.unknown) return NONE;
  if (slot.kind == 0) return QStringLiteral("Unused");
  QString name;
  if (slot.kind == 1 && m_builtForType == kZVK40) {
    // Turns the card code into an index of stationGroups40(): 6 and 12 are analog stations, 13 is
    // door boxes, and 0 and 1 stand for themselves.
    const int group = slot.code == 6 || slot.code == 12 ? 2 : slot.code == 13 ? 3 : slot.code;
    name = slotcards::nameAt(stationGroups40(), group);
  } else if (slot.kind == 1) {
    name = slotcards::nameAt(slotcards::stationCards(), slot.code);
  } else if (m_builtForType == kZVK40) {
    name = slotcards::nameAt(lineGroups40(), slot.code);
  } else {
    name = slotcards::nameAt(slotcards::lineCards(), slot.code);
  }
  // nameAt() gives a null text for a code outside the list, which differs from a name that is
  // merely empty.
  if (name.isNull()) {
    // The screen was built for another system type than the one the slots came from.
    LOG4CXX_ERROR(logger(), "Card code " << slot.code << " has no name on this screen, slot " << index + 1);
    return NONE;
  }
  return name;
}

QString ZVKSystemStatusCanvas::getPortCnt(int index) const {
  const Slot& slot = m_slots[static_cast<size_t>(index)];
  if (slot.kind == 0 || slot.unknown) return NONE;
  if (slot.kind == 1) {
    // Codes 1 and 6 have 8 ports, codes 12 and 13 have 2, and any other code shows the dash.
    const int at = slot.code == 1 || slot.code == 6 ? 1 : slot.code == 12 || slot.code == 13 ? 2 : 0;
    return stationPorts40().at(at);
  }
  // Looked up through nameAt() because a line card code from another system type can lie beyond
  // this two-entry list: code 1 gives "4", code 3 the placeholder.
  const QString ports = slotcards::nameAt(linePorts40(), slot.code);
  return ports.isNull() ? NONE : ports;
}

}  // namespace zvk
