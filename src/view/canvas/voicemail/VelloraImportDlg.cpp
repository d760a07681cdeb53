/*
 * Lets the user pick a recording type and a target mailbox, then checks a WAV file and asks the
 * system to accept its import. Clicks and typing keep the Import button in step with the
 * selection. Pressing it runs the file choice, the option bytes, the mailbox range and the request
 * in that order, and a failure leaves the dialog open for another try. An accepted request closes
 * the dialog, and the path, mailbox and entry name it kept are what makeTransfer later builds the
 * transfer from.
 */
#include "view/canvas/voicemail/VelloraImportDlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/WavHdrUtil.h"
#include "utils/Log.h"
#include "view/FileFilters.h"
#include "view/canvas/voicemail/VelloraDialogSupport.h"

namespace zvk {

ZVK_DEFINE_LOGGER(importLogger, "VelloraImportDlg")

VelloraImportDlg::VelloraImportDlg(QWidget* owner, const QString& title, const VelloraContext& context)
    : QDialog(owner), m_parentFrame(owner), m_ctx(context) {
  setWindowTitle(title);
  setModal(true);
  create();
}

void VelloraImportDlg::create() {
  auto* column = new QVBoxLayout(this);
  column->addWidget(m_grid.buildMedia(QStringLiteral(" Media Selection "), this));
  column->addWidget(m_grid.buildTargets(QStringLiteral(" Input Location "),
                                        {QStringLiteral(" Extension Mailbox "), QStringLiteral(" Group Mailbox "),
                                         QStringLiteral(" Routing Mailbox "), QStringLiteral(" System Mailbox ")},
                                        this));
  // The row number is cast to a Kind, so the fields must stay in the enum's order. The System
  // mailbox has no field and is left out.
  for (int row = 0; row < 3; ++row) {
    vellora::installExtensionRule(m_grid.fields[row], {VelloraImportGrid::programOf(static_cast<VelloraImportGrid::Kind>(row))},
                         m_ctx.mapping);
    m_grid.fields[row]->installEventFilter(this);
    connect(m_grid.fields[row], &QLineEdit::returnPressed, this, [this, row] {
      if (!vellora::verifyField(m_grid.fields[row])) m_importBtn->setEnabled(false);
      else updateReadiness();
    });
    connect(m_grid.fields[row], &QLineEdit::textEdited, this, &VelloraImportDlg::updateReadiness);
  }
  m_grid.reset();
  // updateReadiness and the field handlers use this button without a null check, so nothing before
  // this point may call them.
  m_importBtn = new QPushButton(QStringLiteral("Import"), this);
  m_importBtn->setEnabled(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  column->addLayout(vellora::buttonRow(m_importBtn, cancel));
  for (QRadioButton* b : m_grid.buttons()) {
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      // The recording type moves the target first, so that enableMBSelection applies its rules to
      // the new target. setChecked emits no clicked signal, so this handler does not run again for
      // it.
      if (b == m_grid.autoAtt) m_grid.kinds[VelloraImportGrid::Routing]->setChecked(true);
      else if (b == m_grid.card) m_grid.kinds[VelloraImportGrid::Station]->setChecked(true);
      enableMBSelection();
      updateReadiness();
    });
  }
  connect(m_importBtn, &QPushButton::clicked, this, &VelloraImportDlg::importPressed);
  connect(cancel, &QPushButton::clicked, this, [this] {
    m_type = -1;
    reject();
  });
  enableMBSelection();
  // 600 x 440 unless the recording choices' texts need more width.
  setFixedSize(QSize(600, 440).expandedTo(minimumSizeHint()));
}

void VelloraImportDlg::closeEvent(QCloseEvent* event) {
  // Closing and Cancel both put m_type back to -1, wiping a -2 left by a failed file choice. An
  // accepted request also ends with -1; isAccepted tells the two apart.
  m_type = -1;
  QDialog::closeEvent(event);
}

bool VelloraImportDlg::eventFilter(QObject* watched, QEvent* event) {
  // Leaving a field with an invalid text turns Import off, while a valid one has readiness worked
  // out again from the selected target. The event is still passed on to the base class.
  if (event->type() == QEvent::FocusOut) {
    if (auto* field = qobject_cast<QLineEdit*>(watched); field && !vellora::verifyField(field)) m_importBtn->setEnabled(false);
    else updateReadiness();
  }
  return QDialog::eventFilter(watched, event);
}

// A System target also fixes the recording: moh for the built-in type, announce otherwise.
// getExtMBRange and getLogicalPortInExtensionFld read that choice to find the mailbox.
void VelloraImportDlg::enableMBSelection() {
  m_grid.applyRules();
  if (m_grid.kinds[VelloraImportGrid::System]->isChecked())
    (m_grid.builtIn() ? m_grid.moh : m_grid.announce)->setChecked(true);
}

void VelloraImportDlg::updateReadiness() {
  const VelloraImportGrid::Kind kind = m_grid.selectedKind();
  // Asks just for a non-empty field; whether the number belongs to a mailbox is settled in
  // getExtMBRange when Import is pressed.
  m_importBtn->setEnabled(kind == VelloraImportGrid::System || !m_grid.fields[kind]->text().isEmpty());
}

bool VelloraImportDlg::getExtMBRange() {
  const VelloraImportGrid::Kind kind = m_grid.selectedKind();
  // A target can be checked and yet disabled; it is refused before its field is read.
  if (!m_grid.kinds[kind]->isEnabled()) return false;
  if (kind == VelloraImportGrid::System) {
    // Hexadecimal 0190 is 400 and 0198 is 408, the decimal numbers getLogicalPortInExtensionFld
    // returns for the same choices. The two methods must be changed together.
    m_startExtMB = m_endExtMB = m_grid.moh->isChecked() ? QStringLiteral("0190") : QStringLiteral("0198");
    return true;
  }
  const QString text = m_grid.fields[kind]->text();
  // toInt gives 0 for a text that is not a number, so such a text is looked up as extension 0.
  // Without a mapping the port stays empty and the mailbox is refused below.
  const std::optional<int> port = m_ctx.mapping ? m_ctx.mapping->logicalPortOfExtension(text.toInt()) : std::nullopt;
  // An unknown number would go out as "FFFF", every mailbox: it is refused instead.
  if (!port) {
    LOG4CXX_ERROR(importLogger(), "Mapping not found for StartMB: " << text);
    VelloraUi::information(m_parentFrame, QStringLiteral("Invalid Mailbox: ") + text);
    return false;
  }
  // The built-in type accepts ports 360 to 363: 363 passes and 364 is refused. Other types skip
  // this test.
  if (kind == VelloraImportGrid::Routing && m_grid.builtIn() && (*port < 360 || *port > 363)) {
    VelloraUi::information(m_parentFrame, QStringLiteral("Invalid Routing Mailbox: ") + text +
                                              QStringLiteral("\nAuto-Attendant can only use first 4 Routing Mailboxes."));
    return false;
  }
  // Start and end are equal because an import goes to a single mailbox. Port 360 becomes "0168".
  m_startExtMB = m_endExtMB = vellora::hex4(*port);
  return true;
}

// Gives the port in decimal for the entry name, where getExtMBRange gives it in hexadecimal for
// the request. importPressed calls it after getExtMBRange has resolved the same field; "-1" stands
// for a number without a mapping.
QString VelloraImportDlg::getLogicalPortInExtensionFld() {
  const VelloraImportGrid::Kind kind = m_grid.selectedKind();
  if (kind == VelloraImportGrid::System) return m_grid.moh->isChecked() ? QStringLiteral("400") : QStringLiteral("408");
  const QString text = m_grid.fields[kind]->text();
  const std::optional<int> port = m_ctx.mapping ? m_ctx.mapping->logicalPortOfExtension(text.toInt()) : std::nullopt;
  if (!port) {
    LOG4CXX_ERROR(importLogger(), "Mapping not found for StartMB: " << text);
    return QStringLiteral("-1");
  }
  return QString::number(*port);
}

bool VelloraImportDlg::chooseFileOpen() {
  const VelloraUi::Choice c =
      VelloraUi::chooseFile(m_parentFrame, false, m_ctx.controller->getAppDataDir(), WAVFileFilter.nameFilter());
  if (!c.chosen) {
    LOG4CXX_ERROR(importLogger(), "Open file selection cancelled by user.\n");
    return false;
  }
  if (c.path.isEmpty()) {
    LOG4CXX_ERROR(importLogger(), "Chosen file to open was null");
    return false;
  }
  // A dot among the last four characters is enough: "a.wav" passes, "a.wave" does not. The content
  // is judged by validateWavFile further down.
  if (!c.path.right(4).contains(u'.')) {
    LOG4CXX_ERROR(importLogger(), "Invalid WAV file: missing wav extension " << c.path);
    return false;
  }
  if (!QFileInfo::exists(c.path)) {
    LOG4CXX_ERROR(importLogger(), "Invalid WAV file: file does not exist " << c.path);
    return false;
  }
  // Set before the format and size checks, so a file they refuse stays here until the next press
  // of Import clears it.
  m_filePath = c.path;
  if (!WavHdrUtil::validateWavFile(m_filePath)) {
    LOG4CXX_ERROR(importLogger(), "Invalid WAV file format: " << WavHdrUtil::getWavFormatName().value_or(QString()));
    VelloraUi::information(m_parentFrame, QStringLiteral("Invalid Wav file format: \n") +
                                              WavHdrUtil::getWavFormatDescription().value_or(QString()) +
                                              QStringLiteral("\nValid formats are: 8KHz 16-bit Linear or ") +
                                              QStringLiteral("8KHz 8-bit ulaw/alaw."));
    return false;
  }
  if (!m_grid.builtIn()) return true;
  const std::optional<vellora::WavSize> size = vellora::autoAttendantSize(m_filePath);
  // Without a size there is nothing to compare, and the file is accepted on its format alone.
  if (!size) return true;
  LOG4CXX_DEBUG(importLogger(), "wFormatTag:  " << size->tag);
  const VelloraImportGrid::Kind kind = m_grid.selectedKind();
  // Stays empty for targets without a limit, which skips the size test. A file of exactly the
  // limit passes.
  std::optional<int> limit;
  if (kind == VelloraImportGrid::Routing) limit = VelloraImportGrid::AA_ROUTING_FSIZEMAX;
  else if (kind == VelloraImportGrid::System && m_grid.moh->isChecked()) limit = VelloraImportGrid::AA_SYSTEM_FSIZEMAX;
  if (limit && size->size > *limit) {
    VelloraUi::information(m_parentFrame, QStringLiteral("Wav file is too large for AutoAttendant: ") +
                                              QString::number(size->size) + QStringLiteral(" bytes.\nMaximum file size: ") +
                                              QString::number(*limit) + QStringLiteral(" bytes."));
    return false;
  }
  return true;
}

void VelloraImportDlg::importPressed() {
  m_filePath.clear();
  if (!chooseFileOpen()) {
    // Marks a press that ended without a usable file; the dialog stays open, and the next press
    // that gets a file sets it back to -1.
    m_type = -2;
    return;
  }
  m_type = -1;
  LOG4CXX_DEBUG(importLogger(), "Filename: " << m_filePath);
  m_optionsMask = QByteArray(2, '\0');
  // The first option byte carries the recording type and the second is fixed, so the request goes
  // out with 80 01 for the built-in type and 00 01 otherwise.
  m_optionsMask[0] = static_cast<char>(m_grid.builtIn() ? 0x80 : 0x00);
  m_optionsMask[1] = 0x01;
  if (!getExtMBRange()) return;
  // An import is requested as a restore of one mailbox. The entry name and m_accepted are set
  // before accept(), so a caller woken by the dialog's end finds them ready.
  if (m_ctx.controller->restoreVellora(m_startExtMB, m_endExtMB, m_optionsMask)) {
    m_entryName = getLogicalPortInExtensionFld() + m_grid.entryEnd();
    m_accepted = true;
    accept();
    return;
  }
  vellora::showRefusal(m_parentFrame, *m_ctx.controller, importLogger(), QStringLiteral("Vellora Import failed: "),
                       " Vellora Card not installed.", " Invalid Vellora Mailbox number.");
}

// Meant for after isAccepted() turns true: m_entryName is filled only on that path, and the file
// and mailbox are those of the last press.
std::shared_ptr<VelloraProcessing> VelloraImportDlg::makeTransfer() const {
  return VelloraProcessing::makeImport(m_ctx.controller->transferHost(), m_filePath, m_startExtMB,
                                       VelloraProcessing::FILETYPE_WAV, m_entryName);
}

}  // namespace zvk
