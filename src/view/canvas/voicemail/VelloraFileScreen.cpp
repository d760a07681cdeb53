/*
 * Takes a voice-mail screen from its opening, through the choice of a file and mailboxes, to a
 * running transfer. Showing the screen resets it and puts the remembered folder in the file field;
 * edits then decide again whether Start is offered. Start goes through a fixed chain: file check,
 * link check, option bytes, mailbox range, request. A step that fails ends the run and starts the
 * clear timer, whose end offers Start again. What differs between screens is left to virtual
 * calls, and m_vrbProcessingDlg marks the screen's own running transfer.
 */
#include "view/canvas/voicemail/VelloraFileScreen.h"

#include <QHBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "model/IZVKAppState.h"
#include "model/voicemail/VelloraProcessing.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

VelloraFileScreen::VelloraFileScreen(const VelloraContext& context, const QString& statusPrefix,
                                     const QString& picture, const QString& prefsKey, log4cxx::LoggerPtr log,
                                     QWidget* parent)
    : VelloraScreen(context, statusPrefix, picture, parent), m_prefsKey(prefsKey), m_log(std::move(log)) {}

// Creates the file field and chooser button that connectControls connects, so it has to run first.
QGroupBox* VelloraFileScreen::buildFileBox(const QString& buttonText) {
  QGroupBox* fileBox = titledBox(QStringLiteral("File Selection"));
  auto* fileRow = new QHBoxLayout(fileBox);
  m_fileFld = new QLineEdit(fileBox);
  m_fileFld->setObjectName(QStringLiteral("file"));
  installFieldRule(m_fileFld, new TextFieldDocument(FieldRule(1, 256, vellora::fileNamePattern(),
                                                              QStringLiteral(" printable characters"),
                                                              QStringLiteral("File Name ")),
                                                    m_fileFld));
  m_fileBrowseBtn = new QPushButton(buttonText, fileBox);
  fileRow->addWidget(m_fileFld, 1);
  fileRow->addWidget(m_fileBrowseBtn);
  return fileBox;
}

void VelloraFileScreen::connectControls(const QList<QAbstractButton*>& buttons, const QList<QLineEdit*>& fields) {
  for (QAbstractButton* b : buttons)
    connect(b, &QAbstractButton::clicked, this, [this, b] { selectionChanged(b); });
  for (QLineEdit* f : fields) {
    // Return in a mailbox field counts as a selection change, like a button click; plain typing
    // just decides again whether Start is offered.
    connect(f, &QLineEdit::returnPressed, this, [this, f] { selectionChanged(f); });
    connect(f, &QLineEdit::textEdited, this, [this] { enableCancelBtn(); });
    f->installEventFilter(this);
  }
  // textEdited fires for the user's typing but not for setText, so filling the field from code
  // does not mark the name as typed by hand.
  connect(m_fileFld, &QLineEdit::textEdited, this, [this] {
    m_manualFileEntry = true;
    enableCancelBtn();
  });
  m_fileFld->installEventFilter(this);
  connect(m_fileBrowseBtn, &QPushButton::clicked, this, [this] { fileButtonPressed(); });
  connect(m_cancelBtn, &QPushButton::clicked, this, &VelloraFileScreen::actionButtonPressed);
}

void VelloraFileScreen::create() {
  // Shown again while its transfer runs (the Vellora menu stays open through it): the screen
  // goes on telling of the transfer, its controls stay greyed and its Cancel offered.
  if (m_vrbProcessingDlg) {
    setConnectionString();
    return;
  }
  // Another screen's transfer holds the link: the read would go out in the middle of its
  // stream. The extensions already read serve until the link is free.
  if (!linkInTransfer()) app().getNumberingPlan();
  if (mapping()) mapping()->refresh();
  stopClearTimer();
  m_bCancelled = false;
  m_fileName.clear();
  m_manualFileEntry = false;
  // The controls are built on the first showing and reused later, so the resets below must run
  // every time.
  if (!isBuilt()) createForegroundBox();
  resetSelection();
  resetTotalProgressBar();
  resetTotalProgressCnt();
  m_fileFolder = rememberedFolder(m_appProps, m_prefsKey);
  m_fileName = m_fileFolder;
  m_fileFld->setText(m_fileName);
  m_fileFld->setFocus();
  // Reads the field and the selection, so it must follow resetSelection and setText.
  enableCancelBtn();
  setConnectionString();
  setStatusString(QStringLiteral("Ready"));
  fileShown();
}

// Leaves the action button alone, so Cancel can stay usable while the rest is greyed.
void VelloraFileScreen::setPanelEnabled(bool on) {
  m_fileFld->setEnabled(on);
  m_fileBrowseBtn->setEnabled(on);
  setSelectionEnabled(on);
}

// The one action button reads Start or Cancel, and this puts it back to Start. It also enables the
// whole panel and overwrites m_fileName with the field's text, so it does not suit a running
// transfer.
void VelloraFileScreen::enableCancelBtn() {
  setPanelEnabled(true);
  m_fileName = vellora::stripBlanks(m_fileFld->text());
  const bool ready = !m_fileName.isEmpty() && !vellora::endsWithSeparator(m_fileName) && selectionReady();
  m_cancelBtn->setText(QStringLiteral("Start"));
  m_cancelBtn->setEnabled(ready);
}

bool VelloraFileScreen::eventFilter(QObject* watched, QEvent* event) {
  // The second callback ignores the result of qualifyFileField: the field is rewritten with
  // whatever m_fileName holds after the check.
  return fieldFocus(watched, event, m_fileFld, [this] { enableCancelBtn(); }, [this] {
    qualifyFileField(m_fileFld->text());
    m_fileFld->setText(m_fileName);
    fileShown();
  });
}

void VelloraFileScreen::savePrefs() {
  m_appProps.setProperty(m_prefsKey, m_fileFolder);
  app().savePreferences(m_appProps);
}

void VelloraFileScreen::actionButtonPressed() {
  if (actionIsCancel()) cancelPressed();
  else start();
}

void VelloraFileScreen::start() {
  if (!prepareStart()) {
    startClearTimer();
    return;
  }
  // Another screen's transfer holds the link (a copy's restore started after this screen was
  // opened): a request now would go out in the middle of its stream, and this transfer would
  // take the system's answers from it.
  if (linkInTransfer()) {
    LOG4CXX_ERROR(m_log, m_statusPrefix << "Failed: a transfer holds the link");
    setStatusString(QStringLiteral("Failed (") + VelloraProcessing::busyText() + u')');
    startClearTimer();
    return;
  }
  m_bCancelled = false;
  // sendRequest and makeTransfer take no arguments, so the options and the mailbox range are kept
  // in members before either is called.
  m_optionsMask = requestOptions();
  if (!getExtMBRange()) {
    setStatusString(QStringLiteral("Failed (Invalid Mailbox Number)"));
    startClearTimer();
    return;
  }
  if (!sendRequest()) {
    showRefusal();
    startClearTimer();
    return;
  }
  const std::shared_ptr<VelloraProcessing> transfer = makeTransfer();
  setStatusString(QStringLiteral("In Progress"));
  beginTransfer(transfer);
  // Tests the member, not the local pointer: the local still holds the transfer even if the member
  // is already empty, and then there is nothing to cancel.
  if (m_vrbProcessingDlg) m_cancelBtn->setEnabled(true);
}

// An empty code is handled first, as there is no number to show. "00" and "0F" have texts of their
// own; another code, say "2A", is shown as "Failed (Rescode = 2A)" and logged.
void VelloraFileScreen::showRefusal() {
  const QString code = app().getOperationResultCode();
  if (code.isEmpty()) {
    setStatusString(QStringLiteral("Failed"));
    LOG4CXX_ERROR(m_log, m_statusPrefix << "Failed");
  } else if (vellora::sameCode(code, "00")) {
    setStatusString(QStringLiteral("Failed (Vellora Card not Installed)"));
  } else if (vellora::sameCode(code, "0F")) {
    setStatusString(QStringLiteral("Failed (Invalid Mailbox Number)"));
  } else {
    setStatusString(QStringLiteral("Failed (Rescode = ") + code + u')');
    LOG4CXX_ERROR(m_log, m_statusPrefix << "Failed (Rescode = " << code << ")");
  }
}

bool VelloraFileScreen::followTransfer(const std::shared_ptr<VelloraProcessing>& transfer, bool showPercent,
                                       bool& over) {
  // Compared by pointer before anything is taken, so a late event of an earlier transfer cannot
  // change the progress shown. `over` is left unset in that case.
  if (transfer != m_vrbProcessingDlg) return false;
  LOG4CXX_DEBUG(m_log, "event from VelloraProcessing");
  takeProgress(*transfer, showPercent);
  LOG4CXX_DEBUG(m_log, "numbytesRead = " << m_totalItemsCnt);
  over = false;
  if (m_totalRetrieveCnt > 0) {
    LOG4CXX_DEBUG(m_log, "TotalItemsCnt = " << m_totalItemsCnt << " total to retrieve = " << m_totalRetrieveCnt);
    // With 500 items announced, 500 received is not over and 501 is. An announced total of 0 skips
    // the test, leaving `over` false.
    over = m_totalItemsCnt > m_totalRetrieveCnt;
  }
  return true;
}

void VelloraFileScreen::clearTimerDone() {
  resetTotalProgressBar();
  enableCancelBtn();
}

}  // namespace zvk
