/*
 * Asks for a source and a destination mailbox and requests the backup of the source. Leaving a
 * field or pressing Return in it checks that field and switches the Copy button; Copy turns both
 * extensions into logical ports and sends the request. The result stays in members that the caller
 * reads once the dialog is hidden, starting with the outcome. Restoring into the destination is
 * left to the caller.
 */
#include "view/canvas/voicemail/VelloraMoveDlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "utils/Log.h"
#include "view/canvas/voicemail/VelloraDialogSupport.h"

namespace zvk {

ZVK_DEFINE_LOGGER(moveLogger, "VelloraMoveDlg")

VelloraMoveDlg::VelloraMoveDlg(const VelloraContext& context, const QString& title, QWidget* owner)
    : QDialog(owner), m_parentFrame(owner), m_ctx(context) {
  setWindowTitle(title);
  setModal(true);
  auto* column = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto field = [this, grid](const QString& label, int row) {
    grid->addWidget(new QLabel(label, this), row, 0);
    auto* f = new QLineEdit(this);
    f->setFixedSize(40, 22);
    vellora::installExtensionRule(f, {QStringLiteral("1311"), QStringLiteral("1315")}, m_ctx.mapping, label);
    f->installEventFilter(this);
    // fieldActed uses m_copyBtn, which is made further down, so a field must not act before the
    // constructor is done.
    connect(f, &QLineEdit::returnPressed, this, [this, f] { fieldActed(f); });
    grid->addWidget(f, row, 1, Qt::AlignLeft);
    return f;
  };
  m_srcFld = field(QStringLiteral("Source Mailbox "), 0);
  m_destFld = field(QStringLiteral("Destination Mailbox "), 1);
  grid->setColumnStretch(1, 1);
  column->addLayout(grid);
  m_cleanChkBox = new QCheckBox(QStringLiteral("Clean Destination before Copy"), this);
  column->addWidget(m_cleanChkBox);
  column->addStretch(1);
  m_copyBtn = new QPushButton(QStringLiteral("Copy"), this);
  m_cancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  // Return in a field checks that field; it never presses a button.
  for (QPushButton* b : {m_copyBtn, m_cancelBtn}) b->setAutoDefault(false);
  column->addLayout(vellora::buttonRow(m_copyBtn, m_cancelBtn));
  connect(m_copyBtn, &QPushButton::clicked, this, &VelloraMoveDlg::copyPressed);
  connect(m_cancelBtn, &QPushButton::clicked, this, [this] {
    m_outcome = kCancelled;
    // hide() ends the modal loop without a close event; close() would run closeEvent, which
    // replaces kCancelled with kClosed.
    hide();
  });
  setFixedSize(350, 200);
}

QString VelloraMoveDlg::getTempFilename() const {
  const QString folder = m_ctx.controller ? m_ctx.controller->getAppDataDir() : QString();
  // Without a controller or a data folder the file falls in the current working directory.
  return folder.isEmpty() ? QStringLiteral("./tempBackup.vrb") : QDir::cleanPath(folder + QStringLiteral("/tempBackup.vrb"));
}

void VelloraMoveDlg::fieldActed(QLineEdit* field) { m_copyBtn->setEnabled(vellora::verifyField(field)); }

bool VelloraMoveDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == m_srcFld || watched == m_destFld))
    fieldActed(static_cast<QLineEdit*>(watched));
  // The event is only watched, so it goes on to the base class and the field handles its focus
  // loss as usual.
  return QDialog::eventFilter(watched, event);
}

// Gives "FFFF" for an empty or non-numeric text, for an extension with no port and when there is
// no mapping. toInt returns 0 on failure, so the flag is what tells a bad text from a real 0. Port
// 300 gives "012c".
QString VelloraMoveDlg::mailboxOf(QLineEdit* field) const {
  const QString text = field->text();
  bool number = false;
  const int extension = text.toInt(&number);
  const std::optional<int> port =
      number && m_ctx.mapping ? m_ctx.mapping->logicalPortOfExtension(extension) : std::nullopt;
  return port ? vellora::hex4(*port) : QStringLiteral("FFFF");
}

void VelloraMoveDlg::copyPressed() {
  m_startMB = mailboxOf(m_srcFld);
  m_endMB = mailboxOf(m_destFld);
  if (!m_ctx.controller) return;
  // The source is passed as both ends of the range, so just that one mailbox is backed up. The
  // destination isn't part of this request.
  if (m_ctx.controller->backupVellora(m_startMB, m_startMB, QByteArray::fromHex("0003"))) {
    m_outcome = kAccepted;
    m_bCleanBox = m_cleanChkBox->isChecked();
    hide();
    return;
  }
  // After a refusal the dialog stays open with its outcome unchanged, so the user can correct the
  // number and press Copy again.
  vellora::showRefusal(m_parentFrame, *m_ctx.controller, moveLogger(), QStringLiteral("Vellora Copy failed: "),
              " Vellora folder not installed.", " Invalid Mailbox number.");
}

void VelloraMoveDlg::closeEvent(QCloseEvent* event) {
  m_outcome = kClosed;
  QDialog::closeEvent(event);
}

}  // namespace zvk
