/*
 * Turns events from the state machine, the configuration database and the link lexer into texts,
 * bar values and visible or hidden widgets. stateChanged runs on the raising thread, takes the
 * state and edit flag there, and posts the work to onState, onData or onLexer through m_ui. Of
 * these, onState must record the state first, since the other two choose their action by
 * m_appState, and onLexer does nothing until onData has supplied m_data. Retrieve progress comes
 * from two sources, retrieveProgress and onLexer, which share the group names, the total and the
 * received counts, so a change to one has to be checked against the other.
 */
#include "view/bars/ZVKStatusBar.h"

#include <QDialog>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/link/ZVKL2Lexer.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgGroup.h"
#include "utils/Log.h"
#include "view/dialogs/DataErrorDlg.h"
#include "view/Pictures.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKStatusBar")

namespace {

// The fixed width matters beyond layout: plainLabel reads it back from the frame to limit a
// label's minimum width.
QFrame* section(QWidget* parent, int width) {
  auto* f = new QFrame(parent);
  f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  f->setFixedSize(width, 24);
  return f;
}

// Texts from the telephone system or a file are never read as markup.
QLabel* plainLabel(const QString& text, QWidget* parent, int maxWidth) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setMaximumSize(maxWidth, 16);
  // Full width from the start, so a text set later needs no new layout pass; but never wider
  // than the room inside its section's frame and 2-pixel left margin.
  int room = 150;
  // With a one-pixel frame the 150-pixel state section leaves 150 - 2 - 2 = 146, so its label gets
  // 146. The 192-pixel file section leaves 188, so there the 150 wins. A parent that is no QFrame,
  // such as the halves of the progress section, keeps the default of 150.
  if (auto* section = qobject_cast<QFrame*>(parent)) room = section->width() - 2 * section->frameWidth() - 2;
  l->setMinimumWidth(std::min({maxWidth, 150, room}));
  return l;
}

}  // namespace

ZVKStatusBar::ZVKStatusBar(QWidget* frame) : m_frame(frame) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  QFrame* stateSection = section(this, 150);
  m_stateLabel = plainLabel(QStringLiteral("No Active Session"), stateSection, 150);
  (new QHBoxLayout(stateSection))->addWidget(m_stateLabel, 0, Qt::AlignLeft);
  stateSection->layout()->setContentsMargins(2, 0, 0, 0);

  QFrame* progressSection = section(this, 350);
  auto* progressGrid = new QGridLayout(progressSection);
  progressGrid->setContentsMargins(0, 0, 0, 0);
  progressGrid->setSpacing(0);
  // Two halves of 170 pixels fit in the 350-pixel section: texts go in the left one, the bar or
  // the error button in the right one.
  auto* left = new QWidget(progressSection);
  left->setFixedSize(170, 20);
  auto* right = new QWidget(progressSection);
  right->setFixedSize(170, 20);
  progressGrid->addWidget(left, 0, 0, Qt::AlignLeft);
  progressGrid->addWidget(right, 0, 1, Qt::AlignRight);

  auto* leftGrid = new QGridLayout(left);
  leftGrid->setContentsMargins(2, 4, 2, 0);
  m_progressLabel = plainLabel(QString(), left, 170);
  m_progressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_errorsLabel = plainLabel(QStringLiteral("Errors found: "), left, 170);
  leftGrid->addWidget(m_progressLabel, 0, 0, Qt::AlignRight);
  // Same cell as the progress label, just as the error button below shares the bar's cell. The two
  // pairs would be drawn over each other if both were visible, so onState hides one when it brings
  // up the other.
  leftGrid->addWidget(m_errorsLabel, 0, 0, Qt::AlignRight);

  auto* rightGrid = new QGridLayout(right);
  rightGrid->setContentsMargins(2, 4, 2, 0);
  m_progressBar = new QProgressBar(right);
  m_progressBar->setFixedSize(150, 14);
  QFont barFont(QStringLiteral("Arial"));
  barFont.setPixelSize(10);
  m_progressBar->setFont(barFont);
  m_progressBar->setTextVisible(false);
  m_progressBar->setRange(0, 0);
  m_progressBar->setMaximum(0);
  m_progressBar->setValue(0);
  m_errorButton = new QPushButton(right);
  m_errorButton->setFixedSize(16, 16);
  m_errorButton->setIcon(QIcon(Pictures::load(QStringLiteral("/Help16.gif"))));
  m_errorButton->setFlat(true);
  m_errorButton->setToolTip(QStringLiteral("Errors during communication"));
  m_errorButton->setProperty("actionCommand", QStringLiteral("ErrorBtn"));
  connect(m_errorButton, &QPushButton::clicked, this, [this]() { actionPerformed(QStringLiteral("ErrorBtn")); });
  rightGrid->addWidget(m_progressBar, 0, 0, Qt::AlignLeft);
  rightGrid->addWidget(m_errorButton, 0, 0, Qt::AlignLeft);

  QFrame* versionSection = section(this, 250);
  m_versionLabel = plainLabel(QString(), versionSection, 150);
  (new QHBoxLayout(versionSection))->addWidget(m_versionLabel, 0, Qt::AlignLeft);
  versionSection->layout()->setContentsMargins(2, 0, 0, 0);

  QFrame* fileSection = section(this, 192);
  m_fileLabel = plainLabel(QStringLiteral("No Data File"), fileSection, 250);
  (new QHBoxLayout(fileSection))->addWidget(m_fileLabel, 0, Qt::AlignLeft);
  fileSection->layout()->setContentsMargins(2, 0, 0, 0);

  row->addWidget(stateSection);
  row->addWidget(progressSection);
  row->addWidget(versionSection);
  row->addWidget(fileSection);
  // The sections have fixed widths; the stretch takes whatever is left, so they stay together at
  // the left.
  row->addStretch(1);

  // Neither pair shows until an event or showBusy asks for it.
  m_progressLabel->hide();
  m_progressBar->hide();
  m_errorsLabel->hide();
  m_errorButton->hide();
}

void ZVKStatusBar::setZVKConfigArea(ZVKAdminApp* app, int totalItemLoadWeight) {
  // Stored at once, not posted, because stateChanged may need it on another thread before the
  // queue runs. The counters belong to the user-interface thread and so go through the queue.
  m_app.store(app);
  m_ui.post([this, totalItemLoadWeight]() {
    m_totalItemsCnt = 0;
    m_totalItemLoadWeight = totalItemLoadWeight;
  });
}

// The source's type picks the handler; an event without a source, or from another kind of
// notifier, is dropped.
void ZVKStatusBar::stateChanged(const ChangeEvent& event) {
  ChangeNotifier* source = event.getSource();
  if (!source) return;
  // What the event means is read now, on the thread that raised it; the widgets follow.
  if (auto* states = dynamic_cast<ZVKAppState*>(source)) {
    // By the time the posted call runs the state machine may have moved on. Reading the state
    // there could show a later state twice and miss this one.
    const int state = states->getAppState();
    const bool edit = states->isEditOnline();
    m_ui.post([this, state, edit]() { onState(state, edit); });
  } else if (auto* data = dynamic_cast<ZVKData*>(source)) {
    const bool edit = isEditOnline();
    // Only the edit flag is fixed here. The database goes along as a pointer and onData reads its
    // contents later, so it has to outlive the queued call.
    m_ui.post([this, data, edit]() { onData(data, edit); });
  } else if (dynamic_cast<ZVKL2Lexer*>(source)) {
    const bool edit = isEditOnline();
    m_ui.post([this, edit]() { onLexer(edit); });
  }
}

bool ZVKStatusBar::isEditOnline() const {
  // Loaded once into a local, so the null test and the call use the same pointer even if another
  // thread stores a new one between them. Without an application the answer is false, which keeps
  // progress off.
  ZVKAdminApp* app = m_app.load();
  return app && app->isEditOnline();
}

// The system slots group gets a fixed caption here in place of its catalogue title.
QString ZVKStatusBar::shownGroupName(const QString& name) {
  return name == QLatin1String(PageCatalogue::PROG_GROUP_SYSSLOTS) ? QStringLiteral("System Ports") : PageCatalogue::getGroupTitle(name);
}

// Resets only what is displayed. The group names and counts that retrieveProgress and onLexer work
// with are left as they are.
void ZVKStatusBar::clearProgress() {
  showProgress(false);
  m_progressLabel->setText(QString());
  m_progressText.clear();
  m_progressBar->setMaximum(0);
  m_progressBar->setValue(0);
}

// Touches the widgets directly, without the queue, so it must be called on the user-interface
// thread. endBusy hides the bar and does not bring back any progress shown before.
void ZVKStatusBar::showBusy(const QString& text) {
  m_progressText = text;
  m_progressLabel->setText(text);
  m_progressBar->setRange(0, 0);  // no measure of the work: the bar runs to and fro
  showProgress(true);
}

void ZVKStatusBar::endBusy() { clearProgress(); }

void ZVKStatusBar::showProgress(bool shown) {
  m_progressLabel->setVisible(shown);
  m_progressBar->setVisible(shown);
}

void ZVKStatusBar::showErrors(bool shown) {
  m_errorsLabel->setVisible(shown);
  m_errorButton->setVisible(shown);
}

void ZVKStatusBar::clearFailureLists() {
  // m_data is null until the first database event, and state events can come before that.
  if (!m_data) return;
  m_data->clearReceiveGroupFailed();
  m_data->clearImportProgramFailed();
  m_data->clearSendMsgFailed();
}

void ZVKStatusBar::onState(int state, bool editOnline) {
  // Set before anything else, and for unknown states too, because onData and onLexer test it for
  // the events that follow.
  m_appState = state;
  LOG4CXX_DEBUG(logger(), "State changed: " << state);
  bool withVersion = false;
  // Can only turn the indicator on. Turning it off is left to the other states and to onData.
  auto errorsByData = [this]() {
    if (m_data && m_data->hasErrors()) showErrors(true);
  };
  switch (state) {
    case 3:
      LOG4CXX_DEBUG(logger(), "Entered Start State. Should never see this.");
      m_totalItemsCnt = 0;
      break;
    // No session is left, so everything shown about the last one goes: progress, version, file
    // name and the failure lists.
    case 4: case 13: case 14: case 15: case 16: case 17: case 18: case 21:
      m_stateLabel->setText(QStringLiteral("No Active Session"));
      clearProgress();
      m_versionLabel->hide();
      showErrors(false);
      m_groupReceived = 0.0;
      m_totalItemsCnt = 0;
      m_fileLabel->setText(QStringLiteral("No Data File"));
      m_fileLabel->setToolTip(QString());
      clearFailureLists();
      break;
    // Failures are kept here, unlike in the states without a session, so the user can still open
    // the list while working offline.
    case 5:
      m_stateLabel->setText(QStringLiteral("Offline"));
      clearProgress();
      m_versionLabel->hide();
      errorsByData();
      m_totalItemsCnt = 0;
      break;
    // Failures of an earlier session are dropped before the new one can add its own.
    case 6: case 7:
      m_stateLabel->setText(QStringLiteral("Connecting..."));
      showErrors(false);
      clearFailureLists();
      break;
    case 8: case 20:
      m_stateLabel->setText(QStringLiteral("Online"));
      clearProgress();
      m_versionLabel->show();
      withVersion = true;
      showErrors(false);
      m_totalItemsCnt = 0;
      clearFailureLists();
      break;
    // Progress is shown only during online editing, since onData and onLexer feed the bar only
    // then. The failure lists are not cleared, just the indicator hidden, so state 11 or 19 can
    // show what went wrong in the transfer.
    case 9: case 10:
      m_stateLabel->setText(QStringLiteral("Retrieving Data"));
      showProgress(editOnline);
      m_versionLabel->show();
      withVersion = true;
      showErrors(false);
      break;
    // Same caption as states 8 and 20, but the failure lists survive and bring up the indicator if
    // they hold anything.
    case 11: case 19:
      m_stateLabel->setText(QStringLiteral("Online"));
      clearProgress();
      m_versionLabel->show();
      withVersion = true;
      errorsByData();
      break;
    case 12:
      m_stateLabel->setText(QStringLiteral("Sending Data"));
      showProgress(editOnline);
      m_versionLabel->show();
      withVersion = true;
      showErrors(false);
      break;
    // The caption, the progress and the indicator stay as they were, but the code after the switch
    // still empties the version text.
    default:
      LOG4CXX_ERROR(logger(), "ZVKStatusBar:  unknown appstate:" << state);
      break;
  }
  ZVKAdminApp* app = m_app.load();
  QString version = withVersion && app ? app->getSystemVersion() : QString();
  // The caption is added only to a real version, so it never stands alone.
  if (!version.isEmpty()) version.prepend(QStringLiteral("ZVK System Version  "));
  m_versionLabel->setText(version);
}

void ZVKStatusBar::onData(ZVKData* data, bool editOnline) {
  m_data = data;
  if (editOnline) {
    // A receive group means a retrieve is under way. Its absence in state 12 means the counts to
    // show are those of a send.
    const bool receiving = static_cast<bool>(data->getReceiveGroup());
    if (receiving && (m_appState == 9 || m_appState == 10)) retrieveProgress();
    if (!receiving && m_appState == 12) sendProgress();
  }
  const QString local = data->getLocalDataFileName();
  const QString full = data->getDataFileName();
  if (local.isNull() || full.isNull() || local.isEmpty() || full.isEmpty()) {
    m_fileLabel->setText(QStringLiteral("No Data File"));
    m_fileLabel->setToolTip(QString());
  } else {
    m_fileLabel->setText(local);
    // plainLabel's plain-text setting does not reach tool tips, so a path with angle brackets is
    // escaped to keep Qt from reading it as markup.
    m_fileLabel->setToolTip(full.toHtmlEscaped());
  }
  // These are the states in which onState calls errorsByData; the two lists have to stay in step,
  // or the indicator would change with whichever event came last.
  showErrors(data->hasErrors() && (m_appState == 5 || m_appState == 11 || m_appState == 19));
}

// The value is in the units of the bar's maximum, not in percent; the percentage goes only into
// the text. QProgressBar ignores a value outside its range, so the bar then keeps its last
// position.
void ZVKStatusBar::setBar(double value, int percent) {
  m_progressText = QString::number(percent) + u'%';
  m_progressBar->setValue(static_cast<int>(value));
}

void ZVKStatusBar::retrieveProgress() {
  ZVKProgGroupPtr group = m_data->getReceiveGroup();
  if (!group) return;
  LOG4CXX_DEBUG(logger(), "Waiting: totalItemsCnt = " << m_totalItemsCnt);
  const QString name = group->getGroupName();
  // onLexer also stores the group's name in m_prevGroupDisplayed. This block is then skipped for a
  // group the lexer has begun, and the larger total set there stays in force.
  if (m_prevGroupDisplayed != name) {
    LOG4CXX_DEBUG(logger(), "Waiting: new group " << name);
    m_prevGroupDisplayed = name;
    m_progressLabel->setText(shownGroupName(name));
    m_groupTotal = group->getGroupItemCnt();
    LOG4CXX_DEBUG(logger(), "group totalCnt = " << m_groupTotal);
    group->resetProgLoadedCnt();
    m_progressBar->setMaximum(static_cast<int>(m_groupTotal));
    m_groupReceived = 0.0;
  }
  // The lexer's share is added so the bar does not fall back when loaded items begin to count.
  // With a total of 200, a lexer share of 100 and 50 items loaded, the bar stands at 150, or 75%.
  const double itemCnt = group->getProgLoadedCnt() + m_lexerReceived;
  // An unchanged count needs no redraw, but zero passes, so a new group is drawn at 0% straight
  // away.
  if (itemCnt == m_groupReceived && m_groupReceived != 0.0) return;
  m_groupReceived = itemCnt;
  LOG4CXX_DEBUG(logger(), "Waiting: itemCnt = " << itemCnt);
  // An empty group counts as done rather than dividing by zero.
  int percent = m_groupTotal > 0.0 ? static_cast<int>(itemCnt / m_groupTotal * 100.0) : 100;
  LOG4CXX_DEBUG(logger(), "waiting:  percentReceivedGrp = " << percent);
  // A count can pass the total: 21 of 20 gives 105, which is logged and shown as 100%.
  if (percent > 100) {
    LOG4CXX_ERROR(logger(), "Percent received over 100!");
    percent = 100;
  }
  if (itemCnt > 0) updateTotalItemsCnt(1);
  setBar(itemCnt, percent);
  // With both names cleared, the same group counts as new if it is received again. An empty group
  // gets here on its first event, as 0 >= 0.
  if (itemCnt >= m_groupTotal) {
    group->resetProgLoadedCnt();
    m_lexerReceived = 0.0;
    m_prevGroupDisplayed.clear();
    m_lexerGroupName.clear();
  }
}

void ZVKStatusBar::sendProgress() {
  LOG4CXX_DEBUG(logger(), "Sending: totalItemsCnt = " << m_totalItemsCnt);
  // Forgetting the retrieve's group names makes the next retrieve set up its label, total and
  // counts afresh.
  m_prevGroupDisplayed.clear();
  m_lexerGroupName.clear();
  m_progressLabel->setText(QString());
  const int total = m_data->getSendMsgCount();
  m_progressBar->setMaximum(total);
  const int sent = m_data->getMsgSentCount().value_or(0);
  // m_lastSent starts at -1, so a first count of 0 is still drawn. Testing the total avoids a
  // division by zero; 3 of 8 sent gives 37.5, shown as 37%.
  if (sent != m_lastSent && total > 0) {
    m_lastSent = sent;
    setBar(sent, static_cast<int>(static_cast<double>(sent) / total * 100.0));
    // The finished batch is wiped from the database and m_lastSent goes back to -1, so the next
    // batch is drawn from 0 again.
    if (sent == total) {
      m_data->setMsgSentCount(0);
      m_data->setSendMsgCount(0);
      m_lastSent = -1.0;
    }
  }
}

void ZVKStatusBar::onLexer(bool editOnline) {
  LOG4CXX_DEBUG(logger(), "event from L2Lexer");
  if (!m_data || !editOnline || !(m_appState == 9 || m_appState == 10)) return;
  ZVKProgGroupPtr group = m_data->getReceiveGroup();
  if (!group) return;
  const QString name = group->getGroupName();
  LOG4CXX_DEBUG(logger(), "L2Lexer event groupname: " << name);
  if (m_lexerGroupName != name) {
    LOG4CXX_DEBUG(logger(), "lexer: new group " << name);
    // Both names are set, so the data events that follow in retrieveProgress go on with this total
    // instead of starting the group over.
    m_lexerGroupName = m_prevGroupDisplayed = name;
    m_lexerGroupItemWeight = group->getGroupItemWeight();
    LOG4CXX_DEBUG(logger(), "lexer groupItemWeight = " << m_lexerGroupItemWeight);
    m_progressLabel->setText(shownGroupName(name));
    // Room for 20 lexer events is added to the group's own items. With 100 items and a weight of 5
    // the total is 200, and 20 events fill the first half.
    m_groupTotal = group->getGroupItemCnt() + 20.0 * m_lexerGroupItemWeight;
    LOG4CXX_DEBUG(logger(), "lexer group totalCnt = " << m_groupTotal);
    group->resetProgLoadedCnt();
    m_progressBar->setMaximum(static_cast<int>(m_groupTotal));
    m_groupReceived = m_lexerReceived = 0.0;
  }
  // Drawn before this event's weight is added, so the bar trails by one event: with a total of 200
  // and a weight of 5, the first shows 0% and the second 2%.
  const int percent = m_groupTotal > 0.0 ? static_cast<int>(m_groupReceived / m_groupTotal * 100.0) : 0;
  LOG4CXX_DEBUG(logger(), "lexer percent received: " << percent);
  setBar(m_groupReceived, percent);
  m_groupReceived += m_lexerGroupItemWeight;
  // m_groupReceived is overwritten by retrieveProgress, so the lexer's share is also kept on its
  // own for the sum made there.
  m_lexerReceived += m_lexerGroupItemWeight;
  LOG4CXX_DEBUG(logger(), "lexerItemCnt = " << m_lexerReceived);
}

// Rows come in the order receive, import, send. Failed groups are listed by their catalogue title,
// the other two by the text the application holds; without an application the list is empty.
std::vector<std::pair<QString, QString>> ZVKStatusBar::dataErrorRows() const {
  std::vector<std::pair<QString, QString>> rows;
  ZVKAdminApp* app = m_app.load();
  if (!app) return rows;
  for (const QString& g : app->getReceiveGroupFailed())
    rows.emplace_back(PageCatalogue::getGroupTitle(g), QStringLiteral("Receive failed"));
  for (const QString& p : app->getImportProgramFailed()) rows.emplace_back(p, QStringLiteral("Import failed"));
  for (const QString& m : app->getSendMsgFailed()) rows.emplace_back(m, QStringLiteral("Send failed"));
  return rows;
}

void ZVKStatusBar::actionPerformed(const QString& actionCommand) {
  if (actionCommand != u"ErrorBtn") return;
  // The rows are gathered at the click, so the dialog shows the failures as they stand then.
  DataErrorDlg::showErrors(m_frame, dataErrorRows());
}

}  // namespace zvk
