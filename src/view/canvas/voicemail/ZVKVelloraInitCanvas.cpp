/*
 * Formats the voice-mail card and then installs the chosen prompt languages. start() gathers the
 * prompt files, sends the format request and sets a timer; formatTick polls the result code on
 * each tick until the format succeeds, fails, times out or the connection goes. Only after a good
 * format does processLanguageRestore take over. The file names, language names and m_importCount
 * must therefore be filled before the request is sent. The Start button needs both a ticked
 * language and the confirmation, and enableSelection keeps those in step.
 */
#include "view/canvas/voicemail/ZVKVelloraInitCanvas.h"

#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "model/voicemail/VelloraProcessing.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKVelloraInitCanvas")

ZVKVelloraInitCanvas::ZVKVelloraInitCanvas(const VelloraContext& context, QWidget* parent)
    : VelloraPromptScreen(context, QStringLiteral("Vellora Initialize:  "), QStringLiteral("/VelloraInitialize.png"),
                          parent) {
  setObjectName(QStringLiteral("VelloraInit"));
}

void ZVKVelloraInitCanvas::createForegroundBox() {
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  QGroupBox* description = descriptionBox(
      {QStringLiteral("Vellora Initialize completely erases the ZVK System\u2019s Vellora CompactFlash, and then installs "
                      "the selected voice prompts."),
       QStringLiteral("At least one prompt language must be selected (Legacy prompts are required for ZVK System "
                      "software versions 1 and 2)."),
       QStringLiteral("Following initialization, all messages, greetings, and other custom recordings will be "
                      "permanently erased."),
       QStringLiteral("If you intend to restore any of these recordings after initializing, please perform an "
                      "Vellora Backup before proceeding.")});
  column->addWidget(description);
  QGroupBox* langBox = titledBox(QStringLiteral("Prompt Language Selection"));
  auto* langColumn = new QVBoxLayout(langBox);
  for (int i = 0; i < NUM_LANGS; ++i) {
    m_langChkBox[i] = new QCheckBox(m_langNames.value(i), langBox);
    langColumn->addWidget(m_langChkBox[i]);
  }
  m_confirmChkBox = new QCheckBox(QStringLiteral("Check to Confirm Permanent Loss of all Vellora Messages"), langBox);
  QPalette red = m_confirmChkBox->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  m_confirmChkBox->setPalette(red);
  langColumn->addWidget(m_confirmChkBox);
  column->addWidget(langBox);
  buildScreen(content);
  // clicked comes from the user's action, not from setChecked(), so the resets in create() and
  // enableSelection() do not call back into enableSelection().
  for (QCheckBox* c : m_langChkBox) connect(c, &QCheckBox::clicked, this, [this] {
      setStatusString(QStringLiteral("Ready"));
      enableSelection();
    });
  connect(m_confirmChkBox, &QCheckBox::clicked, this, [this] {
    setStatusString(QStringLiteral("Ready"));
    enableSelection();
  });
  connect(m_cancelBtn, &QPushButton::clicked, this, &ZVKVelloraInitCanvas::actionButtonPressed);
}

// Can run again on a screen that is already built: the controls are made once, and the choices are
// cleared only when no work is going on.
void ZVKVelloraInitCanvas::create() {
  m_bCancelled = false;
  if (!isBuilt()) createForegroundBox();
  // A live format timer or a processing dialog means the work is still under way. The ticks and
  // the progress then have to stay as they are.
  const bool running = m_timer || m_vrbProcessingDlg;
  if (!running) {
    // A clear timer left from the last run would otherwise go off later and take back a
    // confirmation the user has just given.
    stopClearTimer();
    for (QCheckBox* c : m_langChkBox) c->setChecked(false);
    m_confirmChkBox->setChecked(false);
    m_confirmChkBox->setVisible(false);
    resetTotalProgressBar();
    resetTotalProgressCnt();
    enableSelection();
  }
  setConnectionString();
  // A format or an install still going on keeps saying what it waits for.
  if (!running) setStatusString(QStringLiteral("Ready"));
}

void ZVKVelloraInitCanvas::setPanelEnabled(bool on) {
  for (QCheckBox* c : m_langChkBox) c->setEnabled(on);
  m_confirmChkBox->setEnabled(on);
}

// Works out the whole state of the panel from the ticks, so it can be called after any change. The
// button is enabled only when at least one language and the confirmation are ticked.
void ZVKVelloraInitCanvas::enableSelection() {
  setPanelEnabled(true);
  m_cancelBtn->setText(QStringLiteral("Start"));
  const bool any = std::any_of(m_langChkBox.begin(), m_langChkBox.end(), [](QCheckBox* c) { return c->isChecked(); });
  if (!any) {
    // Taking away the last language also withdraws the confirmation, so that choosing another one
    // asks for it anew before the card can be erased.
    m_confirmChkBox->setChecked(false);
    m_confirmChkBox->setVisible(false);
    m_cancelBtn->setEnabled(false);
    return;
  }
  m_confirmChkBox->setVisible(true);
  if (m_confirmChkBox->isChecked()) {
    setStatusString(QStringLiteral("Ready"));
    resetTotalProgressCnt();
    resetTotalProgressBar();
    m_cancelBtn->setEnabled(true);
  } else {
    m_cancelBtn->setEnabled(false);
  }
}

// index counts from 0 through the chosen languages, not through all that are offered: index 0 with
// two chosen reads Language 1 of 2.
QString ZVKVelloraInitCanvas::fileStatus(int index) const {
  return QStringLiteral("Installing ") + m_chosenLangs.value(index) + QStringLiteral(" (Language ") +
         QString::number(index + 1) + QStringLiteral(" of ") + QString::number(m_importCount) + u')';
}

void ZVKVelloraInitCanvas::actionButtonPressed() {
  if (actionIsCancel()) cancelPressed();
  else start();
}

void ZVKVelloraInitCanvas::start() {
  setPanelEnabled(false);
  beginRequest();
  // Both lists get their full length at once, since the loop below writes by index. Unused slots
  // stay empty and m_importCount tells how many are filled.
  m_importFileNames = QStringList(NUM_LANGS, QString());
  m_chosenLangs = QStringList(NUM_LANGS, QString());
  m_importCount = 0;
  const QString installDir = app().getAppInstallDir();
  for (int i = 0; i < NUM_LANGS; ++i) {
    if (!m_langChkBox[i]->isChecked()) continue;
    const std::optional<QString> file = promptFile(installDir, m_langFiles.value(i), m_langVersions.value(i));
    // One unusable prompt file stops everything here, before the format request, so the card is
    // not erased for an install that cannot be carried out.
    if (!file) {
      setStatusString(QStringLiteral("Failed (Invalid Prompt File Setting)"));
      startClearTimer();
      return;
    }
    // Chosen languages are packed to the front: with the first and third ticked, they take slots 0
    // and 1 and the count is 2.
    m_importFileNames[m_importCount] = *file;
    m_chosenLangs[m_importCount] = m_langNames.value(i);
    ++m_importCount;
  }
  if (m_importCount == 0) {
    setStatusString(QStringLiteral("Failed (No Prompt Language Selected)"));
    startClearTimer();
    return;
  }
  // The format request would go out in the middle of another screen's transfer stream, as
  // the restore of the prompts would later.
  if (linkInTransfer()) {
    LOG4CXX_ERROR(logger(), "Vellora Initialize:  Failed: a transfer holds the link");
    setStatusString(QStringLiteral("Failed (") + VelloraProcessing::busyText() + u')');
    startClearTimer();
    return;
  }
  // The mailbox maintenance screen waits for its request's result: the format request would
  // reset it, and either screen would take the other's result for its own.
  if (resultAwaitedElsewhere()) {
    LOG4CXX_ERROR(logger(), "Vellora Initialize:  Failed: another request waits for its result");
    setStatusString(QStringLiteral("Failed (") + VelloraProcessing::busyText() + u')');
    startClearTimer();
    return;
  }
  m_bCancelled = false;
  // formatTick puts its tick count on the bar, so a full bar means that the time allowed has run
  // out.
  m_totalProgressBar->setMaximum(m_timeout);
  resetTotalProgressBar();
  if (!app().initVellora()) {
    // The request itself was refused. An empty code gives no reason to show, 00 is reported as a
    // missing card, and other codes are shown as they are.
    const QString code = app().getOperationResultCode();
    if (code.isEmpty()) {
      setStatusString(QStringLiteral("Failed"));
    } else if (vellora::sameCode(code, "00")) {
      setStatusString(QStringLiteral("Failed (Vellora Card not Installed)"));
    } else {
      setStatusString(QStringLiteral("Failed (Rescode = ") + code + u')');
      LOG4CXX_ERROR(logger(), "Vellora Initialize:  Failed (Rescode = " << code << ")");
    }
    startClearTimer();
    return;
  }
  // Marks this screen as waiting for a result; stopFormatTimer takes the mark back. The tick count
  // must be zero before the timer starts, or the wait would be cut short.
  awaitResult(true);
  m_timerCnt = 0;
  m_timer = makeTimer([this] { formatTick(); });
  setStatusString(QStringLiteral("Formatting Card"));
}

// Each way out of the wait in formatTick goes through here, so the timer and the waiting mark end
// together.
void ZVKVelloraInitCanvas::stopFormatTimer() {
  dropTimer(m_timer);
  awaitResult(false);
}

void ZVKVelloraInitCanvas::formatTick() {
  ++m_timerCnt;
  m_totalProgressBar->setValue(std::min(m_timerCnt, m_totalProgressBar->maximum()));
  const QString rc = app().getOperationResultCode();
  // The connection is tested before the result, so a result code is not acted on once the link is
  // lost. FF from getConnectResCode means failure here, whereas FF as the operation result below
  // means success.
  if (vellora::sameCode(app().getConnectResCode(), "FF") || !app().isConnected()) {
    stopFormatTimer();
    setStatusString(QStringLiteral("Failed (Connection Lost)"));
    startClearTimer();
    return;
  }
  if (rc.isEmpty()) {
    // No result yet. If m_timeout were 60, ticks 1 to 59 would return here and tick 60 would give
    // up.
    if (m_timerCnt < m_timeout) return;
    stopFormatTimer();
    setStatusString(QStringLiteral("Failed (Timed Out)"));
    app().stopParsing();
    startClearTimer();
    return;
  }
  // The timer has to be gone before the install begins; another tick would find the same result
  // and start it a second time.
  stopFormatTimer();
  if (!vellora::sameCode(rc, "FF")) {
    setStatusString(QStringLiteral("Failed (Unable to Format)"));
    startClearTimer();
    return;
  }
  if (processLanguageRestore(QStringLiteral("Vellora Initialize:  "))) m_cancelBtn->setEnabled(true);
  else startClearTimer();
}

// The language ticks stay but the confirmation is dropped, so another attempt needs a fresh one
// and the button stays disabled until then. The status is not touched on this path, which leaves
// the last outcome readable.
void ZVKVelloraInitCanvas::clearTimerDone() {
  resetTotalProgressBar();
  m_confirmChkBox->setChecked(false);
  enableSelection();
}

}  // namespace zvk
