/*
 * Drives one screen that either saves mailbox recordings to a file or loads them back, with
 * m_bRestore picking the direction. A chosen or typed name passes through qualifyFileField, which
 * fills m_fileFolder and m_fileName, and prepareStart checks it again through isFileValid.
 * getExtMBRange turns the mailbox choice into two hex port strings and requestOptions turns the
 * media and message choices into two bytes. sendRequest and makeTransfer work from that shared
 * state, so the range must be set before either runs. transferEvent then follows the running
 * transfer up to its outcome text.
 */
#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <utility>

#include "controller/ZVKVelloraHost.h"
#include "model/IZVKAppState.h"
#include "model/voicemail/VelloraProcessing.h"
#include "utils/Log.h"
#include "view/FileFilters.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

using Grid = VelloraMailboxGrid;

ZVK_DEFINE_LOGGER(logger, "ZVKVelloraBackupCanvas")

ZVKVelloraBackupCanvas::ZVKVelloraBackupCanvas(const VelloraContext& context, bool restore, QWidget* parent)
    : VelloraFileScreen(context, restore ? QStringLiteral("Vellora Restore:  ") : QStringLiteral("Vellora Backup:  "),
                        restore ? QStringLiteral("/VelloraRestore.png") : QStringLiteral("/VelloraBackup.png"),
                        QStringLiteral("VelloraBackup"), logger(), parent),
      m_bRestore(restore) {
  setObjectName(restore ? QStringLiteral("VelloraRestore") : QStringLiteral("VelloraBackup"));
}

void ZVKVelloraBackupCanvas::createForegroundBox() {
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);

  column->addWidget(buildFileBox(m_bRestore ? QStringLiteral(" Browse ") : QStringLiteral(" Save As ")));

  auto* middle = new QHBoxLayout;
  QGroupBox* msgBox = m_mb.buildMessages(QStringLiteral("Message Selection"), content);
  QGroupBox* mediaBox = m_mb.buildMedia(QStringLiteral("Media Selection"), content);
  middle->addWidget(msgBox);
  middle->addWidget(mediaBox);
  column->addLayout(middle);
  QGroupBox* mbBox = m_mb.buildMailboxes(QStringLiteral("Mailbox Selection"), QStringLiteral("Station Mailboxes "),
                                         QStringLiteral("All Stations"), content);
  for (QGroupBox* box : {msgBox, mediaBox, mbBox}) box->setFont(boldFont());
  for (QLineEdit* f : m_mb.fields) installMailboxRule(f);
  column->addWidget(mbBox);

  buildScreen(content);

  // Kept in a local so that begin() and end() belong to one container, which two separate calls to
  // buttons() would not ensure.
  const auto buttons = m_mb.buttons();
  connectControls({buttons.begin(), buttons.end()}, {m_mb.fields.begin(), m_mb.fields.end()});
}

void ZVKVelloraBackupCanvas::enableMBSelection() { m_mb.applyRules(); }

// The grid's rules run after everything has been switched on, so they have the last word on what
// stays enabled. When switching off they are skipped, and the whole grid stays off.
void ZVKVelloraBackupCanvas::setSelectionEnabled(bool on) {
  m_mb.setAllEnabled(on);
  if (on) enableMBSelection();
}

// A row of the chosen kind is complete when its All box is checked or its field holds text;
// whether that text is a real extension is left to getExtMBRange. System has no field and needs at
// least one of its two boxes. With none of the four kinds checked, as when all mailboxes are
// chosen, the range needs nothing more. In each case outgoing or incoming must be checked too, so
// Station with All set but neither of those is not ready.
bool ZVKVelloraBackupCanvas::selectionReady() const {
  bool ready = true;
  if (m_mb.kinds[Grid::Station]->isChecked()) ready = m_mb.rowAll[0]->isChecked() || !m_mb.fields[0]->text().isEmpty();
  else if (m_mb.kinds[Grid::Group]->isChecked()) ready = m_mb.rowAll[1]->isChecked() || !m_mb.fields[1]->text().isEmpty();
  else if (m_mb.kinds[Grid::Routing]->isChecked()) ready = m_mb.rowAll[2]->isChecked() || !m_mb.fields[2]->text().isEmpty();
  else if (m_mb.kinds[Grid::System]->isChecked()) ready = m_mb.announce->isChecked() || m_mb.moh->isChecked();
  return ready && (m_mb.outgoing->isChecked() || m_mb.incoming->isChecked());
}

// A change of choice makes the last outcome stale, so the status and both progress displays are
// reset before anything else.
void ZVKVelloraBackupCanvas::selectionChanged(QObject* source) {
  setStatusString(QStringLiteral("Ready"));
  resetTotalProgressBar();
  resetTotalProgressCnt();
  // The two system boxes and the fields leave the rules as they are.
  const bool kindSource = dynamic_cast<QAbstractButton*>(source) && source != m_mb.announce && source != m_mb.moh;
  if (kindSource) {
    // Station is checked before the rules run, so that they work on the new kind and not on the
    // one left over.
    if (source == m_mb.card) m_mb.kinds[Grid::Station]->setChecked(true);
    enableMBSelection();
  }
  enableCancelBtn();
}

// Succeeds only with a name that can be used in the current mode: a restore needs an existing
// regular file, while a backup takes an existing file or a name that can be created. m_fileFolder
// and m_fileName change only on success, so a refused text leaves the previous file in place.
bool ZVKVelloraBackupCanvas::qualifyFileField(const QString& text) {
  const QString name = qualifiedName(text, m_fileFolder, ".vrb", m_manualFileEntry);
  if (name.isEmpty()) return false;
  const QFileInfo info(name);
  if (info.exists()) {
    if (!info.isFile()) return false;
  } else if (m_bRestore) {
    return false;
  } else {
    // The name is tested by really creating the file and removing it again. This must stay in the
    // branch where nothing exists yet: WriteOnly would empty an existing file and remove() would
    // then delete it.
    QFile probe(name);
    if (!probe.open(QIODevice::WriteOnly)) {
      LOG4CXX_DEBUG(logger(), "Unable to create file: " << name);
      return false;
    }
    probe.close();
    probe.remove();
  }
  // The folder is stored with its trailing separator, because isFileValid later uses it alone as
  // the file name. For a.vrb in /data, the folder is /data plus the separator and the name is the
  // full path.
  m_fileFolder = info.absolutePath() + vellora::folderSeparator();
  m_fileName = info.absoluteFilePath();
  return true;
}

// An empty optional means the user cancelled or declined to overwrite; the file and the field then
// stay as they were. The status and progress are reset in either case.
void ZVKVelloraBackupCanvas::fileButtonPressed() {
  resetTotalProgressBar();
  resetTotalProgressCnt();
  const std::optional<QString> path = m_bRestore ? chooseRestoreFileOpen() : chooseBackupFileOpen();
  if (path) {
    // The preferences are saved, and the name stops counting as typed by hand, only for a path
    // that qualifies.
    if (qualifyFileField(*path)) {
      m_manualFileEntry = false;
      m_fileFld->setText(m_fileName);
      savePrefs();
    }
    if (!path->isEmpty()) {
      m_fileName = *path;
      m_fileFld->setText(*path);
    }
  }
  setStatusString(QStringLiteral("Ready"));
  enableCancelBtn();
}

std::optional<QString> ZVKVelloraBackupCanvas::chooseBackupFileOpen() {
  const VelloraUi::Choice c = VelloraUi::chooseFile(frame(), true, m_fileFolder, VRBFileFilter.nameFilter());
  if (!c.chosen) {
    LOG4CXX_DEBUG(logger(), "Save file selection cancelled by user.\n");
    return std::nullopt;
  }
  if (c.path.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Chosen file in SaveAs was null");
    return std::nullopt;
  }
  QString path = c.path;
  // The ending is added only when the program's own filter is selected and the last path component
  // has no dot: monday becomes monday.vrb, monday.old stays. Looking at the last component alone
  // keeps a dot in a folder name from counting. This has to come before the existence test, so
  // that the overwrite question is about the file that will be written.
  if (c.filterCurrent && !vellora::lastComponent(path).contains(u'.')) path += QStringLiteral(".vrb");
  LOG4CXX_DEBUG(logger(), "VRBBackup File: " << path << ".\n");
  if (QFileInfo::exists(path)) {
    LOG4CXX_DEBUG(logger(), "File already exists: " << path);
    // Anything but Yes counts as a cancelled choice, including closing the question.
    if (VelloraUi::question(frame(), QStringLiteral("Overwrite file?"),
                            QStringLiteral("This file already exits.  Overwrite?")) != VelloraUi::Answer::Yes) {
      LOG4CXX_DEBUG(logger(), "No: don't overwrite the file on SaveAs.");
      return std::nullopt;
    }
    // Kept until a backup has succeeded: the backup is written beside it and renamed over it.
    m_overwriteConfirmed = QFileInfo(path).absoluteFilePath();
  }
  return path;
}

std::optional<QString> ZVKVelloraBackupCanvas::chooseRestoreFileOpen() {
  return chooseExistingFile(m_fileFolder, VRBFileFilter.nameFilter(), ".vrb",
                            {"Open VRB file selection cancelled by user.", "Chosen VRB file to open was null",
                             "Invalid VRB Backup file: file does not exist "});
}

// The last check of the file before a request goes out. It starts again from the text in the
// field, which may have been edited since the chooser was used, and may ask the overwrite
// question.
bool ZVKVelloraBackupCanvas::isFileValid() {
  if (!qualifyFileField(m_fileFld->text())) return false;
  m_fileFld->setText(m_fileName);
  const QFileInfo file(m_fileName);
  if (m_bRestore) {
    if (file.exists()) return true;
    // qualifyFileField has just found the file, so this is reached only if it went away in
    // between. Just the folder is kept, ready for another choice.
    m_fileName = m_fileFolder;
    m_fileFld->setText(m_fileName);
    return false;
  }
  // The Save As answer holds for this one Start.
  const bool confirmed = file.absoluteFilePath() == std::exchange(m_overwriteConfirmed, QString());
  // Consent is tied to one path. After agreeing to overwrite a.vrb, typing the name of an existing
  // b.vrb does not match, and the question below is asked.
  if (!file.exists() || confirmed) return true;
  LOG4CXX_DEBUG(logger(), "File already exists: " << file.filePath());
  const VelloraUi::Answer answer = VelloraUi::question(frame(), QStringLiteral("Overwrite file?"),
                                                       QStringLiteral("This file already exits.  Overwrite?"));
  if (answer == VelloraUi::Answer::Yes) {
    m_fileName = file.absoluteFilePath();
    return true;
  }
  // No drops the name and leaves the folder for a new choice. Any other answer that is not Yes
  // also stops the start, but keeps the name.
  if (answer == VelloraUi::Answer::No) {
    m_fileName = m_fileFolder;
    m_fileFld->setText(m_fileName);
    LOG4CXX_DEBUG(logger(), "No: don't overwrite the file on SaveAs.");
  }
  return false;
}

// Sets m_startExtMB and m_endExtMB to ports written as four hex digits; for a single mailbox both
// are equal. On false the two strings may already have been changed, so the caller must go by the
// return value.
bool ZVKVelloraBackupCanvas::getExtMBRange() {
  if (m_mb.all->isChecked()) {
    // FFFF at both ends stands for every mailbox, not for a port.
    m_startExtMB = m_endExtMB = QStringLiteral("FFFF");
    return true;
  }
  const bool builtIn = m_mb.autoAtt->isChecked();
  QLineEdit* field = nullptr;
  QString prog;
  if (m_mb.kinds[Grid::Station]->isChecked()) {
    if (m_mb.rowAll[0]->isChecked()) {
      // Ports 0 to 127.
      m_startExtMB = QStringLiteral("0000");
      m_endExtMB = QStringLiteral("007f");
      return true;
    }
    field = m_mb.fields[0];
    prog = QStringLiteral("1311");
  } else if (m_mb.kinds[Grid::Group]->isChecked()) {
    if (m_mb.rowAll[1]->isChecked()) {
      // Ports 328 to 357.
      m_startExtMB = QStringLiteral("0148");
      m_endExtMB = QStringLiteral("0165");
      return true;
    }
    field = m_mb.fields[1];
    prog = QStringLiteral("1315");
  } else if (m_mb.kinds[Grid::Routing]->isChecked()) {
    if (m_mb.rowAll[2]->isChecked()) {
      // Ports 360 to 391 on the card, but only the four ports 360 to 363 with the auto attendant.
      m_startExtMB = QStringLiteral("0168");
      m_endExtMB = builtIn ? QStringLiteral("016b") : QStringLiteral("0187");
      return true;
    }
    field = m_mb.fields[2];
    prog = QStringLiteral("1317");
  } else if (m_mb.kinds[Grid::System]->isChecked()) {
    const bool announce = m_mb.announce->isChecked();
    const bool moh = m_mb.moh->isChecked();
    // Port 400 is moh and port 408 is announce. With both checked the range runs from 0190 to
    // 0198; with one checked, start and end are the same port.
    if (announce || moh) {
      m_startExtMB = moh ? QStringLiteral("0190") : QStringLiteral("0198");
      m_endExtMB = announce ? QStringLiteral("0198") : QStringLiteral("0190");
    }
    return true;
  }
  if (!field) return false;
  const vellora::ExtensionCheck check = vellora::checkExtension(field->text(), {prog}, mapping(), this);
  if (!check.port) return false;
  m_startExtMB = vellora::hex4(*check.port);
  m_endExtMB = m_startExtMB;
  // With the auto attendant a single routing mailbox must be one of the four ports that its All
  // range covers: 363 passes, 364 is refused.
  if (m_mb.kinds[Grid::Routing]->isChecked() && builtIn && (*check.port < 360 || *check.port > 363)) return false;
  return true;
}

// The panel is switched off first, so the choices cannot be changed by the user while the request
// is prepared. Preferences are saved after the file check because that check may rewrite the file
// name.
bool ZVKVelloraBackupCanvas::prepareStart() {
  resetTotalProgressCnt();
  resetTotalProgressBar();
  setPanelEnabled(false);
  beginRequest();
  // Declining to overwrite an existing file ends here as well and is shown as a file error.
  if (!isFileValid()) {
    LOG4CXX_ERROR(logger(), "Invalid backup file");
    setStatusString(QStringLiteral("Failed (File Error)"));
    return false;
  }
  savePrefs();
  return true;
}

// The first byte carries 0x80 for the auto attendant. In the second, outgoing sets two bits (0x05)
// and incoming one (0x02), so the card with both kinds gives 00 07.
QByteArray ZVKVelloraBackupCanvas::requestOptions() const {
  QByteArray options(2, '\0');
  options[0] = static_cast<char>(m_mb.autoAtt->isChecked() ? 0x80 : 0x00);
  options[1] = static_cast<char>((m_mb.outgoing->isChecked() ? 0x05 : 0) | (m_mb.incoming->isChecked() ? 0x02 : 0));
  return options;
}

bool ZVKVelloraBackupCanvas::sendRequest() {
  if (m_bRestore) return app().restoreVellora(m_startExtMB, m_endExtMB, m_optionsMask);
  LOG4CXX_DEBUG(logger(), "Filename: " << m_fileName);
  return app().backupVellora(m_startExtMB, m_endExtMB, m_optionsMask);
}

// The restore transfer is given the range and mask that also went into the request. A backup
// transfer takes only the target file, since the range was already sent with the request.
std::shared_ptr<VelloraProcessing> ZVKVelloraBackupCanvas::makeTransfer() {
  IVelloraHost* host = app().transferHost();
  return m_bRestore ? VelloraProcessing::makeRestore(host, {m_fileName}, m_startExtMB, m_endExtMB, m_optionsMask)
                    : VelloraProcessing::makeBackup(host, m_fileName);
}

// The direction is read from the transfer itself, not from m_bRestore. When followTransfer returns
// false, nothing more is shown for this event.
void ZVKVelloraBackupCanvas::transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) {
  const bool backup = transfer->getOpString().compare(QLatin1String("Backup"), Qt::CaseInsensitive) == 0;
  bool over = false;
  if (!followTransfer(transfer, !backup, over)) return;
  if (over) LOG4CXX_DEBUG(logger(), "Percent received over 100:  " << m_totalItemsCnt);
  if (backup) {
    // Once more has arrived than was announced, the bar starts over instead of sticking at its
    // end: with 100 announced, 250 received shows 50. Exactly 100 still shows 100, because the
    // test is for greater than. The check for a total above zero also guards the remainder from
    // dividing by zero.
    m_backupCnt = m_totalRetrieveCnt > 0 && m_totalItemsCnt > m_totalRetrieveCnt ? m_totalItemsCnt % m_totalRetrieveCnt
                                                                                 : m_totalItemsCnt;
    m_totalProgressBar->setValue(std::min(m_backupCnt, m_totalProgressBar->maximum()));
    // Below 1024 bytes there is not yet one full K to report, so the status is left alone.
    if (m_totalItemsCnt >= 1024)
      setStatusString(QStringLiteral("In Progress (Bytes Received = ") + vellora::kilobytes(m_totalItemsCnt) +
                      QStringLiteral("K)"));
  }
  if (!transfer->isVRBOpComplete()) return;
  QString success = QStringLiteral("Complete");
  if (!backup) {
    // Skipped messages count too: 3 outgoing, 2 submitted and 1 skipped give 6 in the outcome
    // text.
    const int n = transfer->getTotalOutMsg() + transfer->getTotalSubMsg() + transfer->getTotalSkipOutMsg() +
                  transfer->getTotalSkipSubMsg();
    success = n == 0 ? QStringLiteral("Complete (No Messages Restored)")
                     : QStringLiteral("Complete (") + QString::number(n) + QStringLiteral(" Messages Restored)");
  }
  showOutcome(*transfer, success, QStringLiteral("Failed"));
}

}  // namespace zvk
