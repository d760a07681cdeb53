/*
 * Runs a modal form that turns the ticked media, mailboxes and messages into a start mailbox, an
 * end mailbox and a two-byte option mask, and sends them to the controller. For a restore the
 * source file is picked in the constructor, and the form is built only if that succeeds; for a
 * backup the file is picked after the action button is pressed. Clicks in the grid reapply its
 * rules, and both clicks and edits recompute whether the action button may be pressed. The stored
 * path, range and mask then feed makeTransfer.
 */
#include "view/canvas/voicemail/VelloraBackupDlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "model/voicemail/VelloraProcessing.h"
#include "utils/Log.h"
#include "view/FileFilters.h"
#include "view/canvas/voicemail/VelloraDialogSupport.h"

namespace zvk {

ZVK_DEFINE_LOGGER(backupLogger, "VelloraBackupDlg")

VelloraBackupDlg::VelloraBackupDlg(QWidget* owner, const QString& title, const VelloraContext& context, bool restore)
    : QDialog(owner), m_parentFrame(owner), m_ctx(context), m_bRestore(restore) {
  setWindowTitle(title);
  setModal(true);
  // Without a mapping both calls are skipped, and getExtMBRange then finds no port for a typed
  // extension and refuses it.
  if (m_ctx.mapping) {
    m_ctx.controller->getNumberingPlan();
    m_ctx.mapping->refresh();
  }
  // If no usable file is picked, the type becomes -2 and create() does not run, so m_actionBtn
  // stays null and isBuilt() returns false.
  if (m_bRestore) {
    if (!chooseFileOpen()) {
      m_backupType = -2;
      return;
    }
    m_backupType = -1;
    LOG4CXX_DEBUG(backupLogger(), "Filename: " << m_filePath);
  }
  create();
}

void VelloraBackupDlg::create() {
  auto* column = new QVBoxLayout(this);
  column->addWidget(m_mb.buildMedia(QStringLiteral(" Media Selection "), this));
  column->addWidget(m_mb.buildMailboxes(QStringLiteral(" Mailbox Selection "), QStringLiteral("Extension Mailboxes "),
                                        QStringLiteral("All Extensions"), this));
  column->addWidget(m_mb.buildMessages(QStringLiteral(" Message Selection "), this));
  const std::array<QString, 3> programs{QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1317")};
  for (int row = 0; row < 3; ++row) {
    vellora::installExtensionRule(m_mb.fields[row], {programs[row]}, m_ctx.mapping);
    // The dialog watches its own fields so that eventFilter can verify a text when the field loses
    // focus; textEdited only leads to a test for emptiness.
    m_mb.fields[row]->installEventFilter(this);
    connect(m_mb.fields[row], &QLineEdit::returnPressed, this, [this, row] {
      if (!vellora::verifyField(m_mb.fields[row])) m_actionBtn->setEnabled(false);
      else updateReadiness();
    });
    connect(m_mb.fields[row], &QLineEdit::textEdited, this, &VelloraBackupDlg::updateReadiness);
  }
  m_mb.reset();
  m_actionBtn = new QPushButton(m_bRestore ? QStringLiteral("Restore") : QStringLiteral("Backup"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  column->addLayout(vellora::buttonRow(m_actionBtn, cancel));
  // QAbstractButton emits clicked for a click but not for setChecked, so moving the tick to
  // Station below does not run this handler a second time.
  for (QAbstractButton* b : m_mb.buttons()) {
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      if (b == m_mb.card) {
        m_backupType = 1;
        if (m_mb.selected(VelloraMailboxGrid::Routing) && !m_mb.all->isChecked())
          m_mb.kinds[VelloraMailboxGrid::Station]->setChecked(true);
      } else if (b == m_mb.autoAtt) {
        m_backupType = 2;
      }
      enableMBSelection();
      updateReadiness();
    });
  }
  connect(m_actionBtn, &QPushButton::clicked, this, &VelloraBackupDlg::actionPressed);
  // reject() does not pass through closeEvent, so this path has to store the -1 itself.
  connect(cancel, &QPushButton::clicked, this, [this] {
    m_backupType = -1;
    reject();
  });
  enableMBSelection();
  updateReadiness();
  setFixedSize(550, 430);
}

void VelloraBackupDlg::closeEvent(QCloseEvent* event) {
  m_backupType = -1;
  QDialog::closeEvent(event);
}

// Leaving a field verifies its text and disables the action button on failure. The base class
// result is returned, so the line edit still gets its own focus event.
bool VelloraBackupDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (auto* field = qobject_cast<QLineEdit*>(watched); field && !vellora::verifyField(field)) m_actionBtn->setEnabled(false);
    else updateReadiness();
  }
  return QDialog::eventFilter(watched, event);
}

void VelloraBackupDlg::enableMBSelection() { m_mb.applyRules(); }

// A mailbox row is satisfied by its ticked "all" button or by some text, and at least one message
// direction must be ticked as well. Only emptiness is tested here, not whether the extension
// exists. The null check matters because the fields are connected before the button is created.
void VelloraBackupDlg::updateReadiness() {
  if (!m_actionBtn) return;
  const auto ticked = [](QAbstractButton* b) { return b->isEnabled() && b->isChecked(); };
  bool ready = true;
  for (int row = 0; row < 3; ++row) {
    if (m_mb.active(static_cast<VelloraMailboxGrid::Kind>(row)))
      ready = ticked(m_mb.rowAll[row]) || !m_mb.fields[row]->text().isEmpty();
  }
  if (m_mb.active(VelloraMailboxGrid::System)) ready = ticked(m_mb.announce) || m_mb.moh->isChecked();
  ready = ready && (ticked(m_mb.outgoing) || ticked(m_mb.incoming));
  m_actionBtn->setEnabled(ready);
}

// Writes m_startExtMB and m_endExtMB as hexadecimal port numbers, taking the first active row.
// False means a typed extension has no port or is outside the built-in limit; the caller then
// sends nothing and the dialog stays open.
bool VelloraBackupDlg::getExtMBRange() {
  if (m_mb.all->isChecked()) {
    m_startExtMB = m_endExtMB = QStringLiteral("FFFF");
    return true;
  }
  const auto ticked = [](QAbstractButton* b) { return b->isEnabled() && b->isChecked(); };
  static const std::array<std::pair<const char*, const char*>, 3> fixed{
      {{"0000", "007f"}, {"0148", "0165"}, {"0168", "0187"}}};
  for (int row = 0; row < 3; ++row) {
    if (!m_mb.active(static_cast<VelloraMailboxGrid::Kind>(row))) continue;
    if (ticked(m_mb.rowAll[row])) {
      m_startExtMB = QString::fromLatin1(fixed[row].first);
      // The built-in system stops at 016b, which is 363, so "all" covers ports 360 to 363: the
      // same four that the check on a typed routing mailbox allows.
      m_endExtMB = row == 2 && m_mb.builtIn() ? QStringLiteral("016b") : QString::fromLatin1(fixed[row].second);
      return true;
    }
    const QString text = m_mb.fields[row]->text();
    const std::optional<int> port = m_ctx.mapping ? m_ctx.mapping->logicalPortOfExtension(text.toInt()) : std::nullopt;
    if (!port) {
      LOG4CXX_ERROR(backupLogger(), "Mapping not found for StartMB: " << text);
      return false;
    }
    if (row == 2 && m_mb.builtIn() && (*port < 360 || *port > 363)) {
      VelloraUi::information(m_parentFrame, QStringLiteral("Invalid Routing Mailbox: ") + text +
                                                QStringLiteral("\nAuto-Attendant can only use first 4 Routing Mailboxes."));
      return false;
    }
    m_startExtMB = m_endExtMB = vellora::hex4(*port);
    return true;
  }
  if (m_mb.active(VelloraMailboxGrid::System)) {
    const bool announce = ticked(m_mb.announce);
    const bool moh = m_mb.moh->isChecked();
    if (announce || moh) {
      // With both ticked the range runs from 0190 to 0198; with only one ticked, start and end are
      // both that mailbox.
      m_startExtMB = moh ? QStringLiteral("0190") : QStringLiteral("0198");
      m_endExtMB = announce ? QStringLiteral("0198") : QStringLiteral("0190");
    }
  }
  return true;
}

void VelloraBackupDlg::refused(const QString& failedText, const char* notInstalled, const char* invalidMailbox) {
  vellora::showRefusal(m_parentFrame, *m_ctx.controller, backupLogger(), failedText, notInstalled, invalidMailbox);
}

// The mask and range must be ready before the request, as both go out with it. A refused request
// leaves the dialog open for another try, while giving up on the backup file closes it.
void VelloraBackupDlg::actionPressed() {
  m_optionsMask = QByteArray(2, '\0');
  m_optionsMask[0] = static_cast<char>(m_mb.builtIn() ? 0x80 : 0x00);
  // Bit 0x01 stands for outgoing and 0x02 for incoming messages, so both on the built-in system
  // give the bytes 80 03.
  m_optionsMask[1] = static_cast<char>((m_mb.outgoing->isChecked() ? 0x01 : 0) | (m_mb.incoming->isChecked() ? 0x02 : 0));
  if (!getExtMBRange()) return;
  if (m_bRestore) {
    if (m_ctx.controller->restoreVellora(m_startExtMB, m_endExtMB, m_optionsMask)) {
      m_accepted = true;
      accept();
    } else {
      refused(QStringLiteral("Vellora Restore failed: "), " Vellora Card not installed.",
              " Invalid Vellora Mailbox number.");
    }
    return;
  }
  if (!chooseBackupFile()) {
    m_backupType = -1;
    reject();
    return;
  }
  LOG4CXX_DEBUG(backupLogger(), "Filename: " << m_filePath);
  if (m_ctx.controller->backupVellora(m_startExtMB, m_endExtMB, m_optionsMask)) {
    m_accepted = true;
    accept();
  } else {
    refused(QStringLiteral("Vellora Backup failed: "), " Vellora folder not installed.", " Invalid Mailbox number.");
  }
}

bool VelloraBackupDlg::chooseBackupFile() {
  const VelloraUi::Choice c =
      VelloraUi::chooseFile(m_parentFrame, true, m_ctx.controller->getAppDataDir(), VRBFileFilter.nameFilter());
  if (!c.chosen) {
    LOG4CXX_DEBUG(backupLogger(), "Save file selection cancelled by user.\n");
    return false;
  }
  if (c.path.isEmpty()) {
    LOG4CXX_ERROR(backupLogger(), "Chosen file in SaveAs was null");
    return false;
  }
  QString path = c.path;
  // "night" becomes "night.vrb", while "night.bak" keeps its name because a dot is among its last
  // four characters. This comes before the existence test so that the overwrite question concerns
  // the final name.
  if (!path.right(4).contains(u'.')) path += QStringLiteral(".vrb");
  LOG4CXX_DEBUG(backupLogger(), "Save File: " << path << ".\n");
  if (QFileInfo::exists(path)) {
    LOG4CXX_DEBUG(backupLogger(), "File already exists: " << path);
    if (VelloraUi::question(m_parentFrame, QStringLiteral("Overwrite file?"),
                            QStringLiteral("This file already exits.  Overwrite?")) != VelloraUi::Answer::Yes) {
      LOG4CXX_DEBUG(backupLogger(), "No: don't overwrite the file on SaveAs.");
      return false;
    }
  }
  m_filePath = path;
  return true;
}

// m_filePath is set only after every test has passed. The tests cover the name and the file's
// existence; its contents are not read here.
bool VelloraBackupDlg::chooseFileOpen() {
  const VelloraUi::Choice c =
      VelloraUi::chooseFile(m_parentFrame, false, m_ctx.controller->getAppDataDir(), VRBFileFilter.nameFilter());
  if (!c.chosen) {
    LOG4CXX_ERROR(backupLogger(), "Open file selection cancelled by user.\n");
    return false;
  }
  if (c.path.isEmpty()) {
    LOG4CXX_ERROR(backupLogger(), "Chosen file to open was null");
    return false;
  }
  if (!c.path.right(4).contains(u'.')) {
    LOG4CXX_ERROR(backupLogger(), "Invalid VRB Backup file: missing vrb extension " << c.path);
    return false;
  }
  if (!QFileInfo::exists(c.path)) {
    LOG4CXX_ERROR(backupLogger(), "Invalid VRB Backup file: file does not exist " << c.path);
    return false;
  }
  m_filePath = c.path;
  return true;
}

// A restore carries range and mask into the transfer, while a backup needs just the path here, its
// range having gone out with backupVellora. Call it after acceptance, when these fields hold the
// values that were sent.
std::shared_ptr<VelloraProcessing> VelloraBackupDlg::makeTransfer() const {
  IVelloraHost* host = m_ctx.controller->transferHost();
  if (m_bRestore) return VelloraProcessing::makeRestore(host, {m_filePath}, m_startExtMB, m_endExtMB, m_optionsMask);
  return VelloraProcessing::makeBackup(host, m_filePath);
}

}  // namespace zvk
