/*
 * Implements four modal voice-mail dialogs: a report table, the backup and restore form, the WAV
 * import form and the mailbox copy form. The last three share the helpers at the top for extension
 * fields, refusals and button rows, and they turn typed extensions into ports through the
 * context's mapping. Each sends its request through the controller and records the outcome in
 * members for its opener to read. The backup and import forms can then build the transfer object
 * from the stored path and range.
 */
#include "view/canvas/voicemail/VelloraDialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/WavHdrUtil.h"
#include "utils/Log.h"
#include "view/FileFilters.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

ZVK_DEFINE_LOGGER(backupLogger, "VelloraBackupDlg")
ZVK_DEFINE_LOGGER(importLogger, "VelloraImportDlg")
ZVK_DEFINE_LOGGER(moveLogger, "VelloraMoveDlg")

namespace {

// The extension fields of the dialogs check what is typed against their row's programs.
void installExtensionRule(QLineEdit* field, const QStringList& programs, VelloraStationMapping* mapping,
                          const QString& label = QStringLiteral("Extension ")) {
  // The pattern allows digits only and, through the star, an empty text; the upper bound 999 is
  // the largest number three digits can express.
  installFieldRule(field, new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                                 QStringLiteral(" numeric characters"), label),
                                                       field, programs, 0, 999, mapping));
}

// A refused mailbox request of a dialog: the reason for the two codes the system explains,
// else the bare failure with the code logged.
void showRefusal(QWidget* frame, IVelloraController& controller, const log4cxx::LoggerPtr& log,
                 const QString& failedText, const char* notInstalled, const char* invalidMailbox) {
  // Reads the result of the controller's operation, so nothing else should be requested between
  // the refusal and this call.
  const QString code = controller.getOperationResultCode();
  QString text = failedText;
  if (code.isEmpty()) {
    LOG4CXX_ERROR(log, text << "ResCode missing");
  } else if (vellora::sameCode(code, "00")) {
    // Both parts bring their own space, so a backup refused with 00 reads "Vellora Backup failed:
    // Vellora folder not installed."
    text += QString::fromLatin1(notInstalled);
  } else if (vellora::sameCode(code, "0F")) {
    text += QString::fromLatin1(invalidMailbox);
  } else {
    LOG4CXX_ERROR(log, text << "  Rescode = " << code);
  }
  VelloraUi::information(frame, text);
}

// Runs the rule attached to the field against its present text. A field whose validator is absent
// or not a TextFieldDocument counts as valid, because the cast then yields null.
bool verifyField(QLineEdit* field) {
  auto* document = qobject_cast<TextFieldDocument*>(const_cast<QValidator*>(field->validator()));
  if (!document) return true;
  TextFieldInputVerifier verifier(document);
  return verifier.verify(field);
}

// Stretches on both sides centre the buttons. The row has no parent yet, so the caller must add it
// to a layout, which then owns it.
QHBoxLayout* buttonRow(QPushButton* action, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : {action, cancel}) {
    b->setFixedSize(std::max(60, b->sizeHint().width()), 22);
    row->addWidget(b);
  }
  row->addStretch();
  return row;
}

}  // namespace

// ---------------------------------------------------------------- report

VelloraBackupReportDlg::VelloraBackupReportDlg(QWidget* owner, const QString& title,
                                               const std::vector<VelloraBackupData>& records)
    : QDialog(owner) {
  setWindowTitle(title);
  setModal(true);
  // The count fixes the number of rows up front; setItem needs the row to exist already.
  m_numMailboxes = static_cast<int>(records.size());
  m_rtTable = new QTableWidget(m_numMailboxes, 3, this);
  m_rtTable->setHorizontalHeaderLabels(
      {QStringLiteral("Mailbox"), QStringLiteral("Outgoing Messages"), QStringLiteral("Incoming Messages")});
  m_rtTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int row = 0; row < m_numMailboxes; ++row) {
    const VelloraBackupData& r = records[static_cast<size_t>(row)];
    m_rtTable->setItem(row, 0, new QTableWidgetItem(r.getMailboxName()));
    m_rtTable->setItem(row, 1, new QTableWidgetItem(r.getOutMsgs()));
    m_rtTable->setItem(row, 2, new QTableWidgetItem(r.getSubMsgs()));
    m_rtTable->setRowHeight(row, 23);
  }
  m_rtTable->setColumnWidth(0, 110);
  m_rtTable->setColumnWidth(1, 150);
  m_rtTable->setColumnWidth(2, 150);
  // Fixed mode stops the user from dragging the columns, while the widths set in code still hold.
  m_rtTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_closeBtn = new QPushButton(QStringLiteral("Close"), this);
  // hide() leaves the dialog and its table alive, so it can be shown again with the same rows.
  connect(m_closeBtn, &QPushButton::clicked, this, &QDialog::hide);
  auto* column = new QVBoxLayout(this);
  column->addWidget(m_rtTable);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(m_closeBtn);
  row->addStretch();
  column->addLayout(row);
  setFixedSize(410, 475);
}

// ---------------------------------------------------------------- backup and restore

VelloraBackupDlg::VelloraBackupDlg(QWidget* owner, const QString& title, const VelloraContext& context, bool restore)
    : QDialog(owner), m_parentFrame(owner), m_ctx(context), m_bRestore(restore) {
  setWindowTitle(title);
  setModal(true);
  // The extension lookups depend on this mapping, so it is refreshed before the form opens. A null
  // mapping is allowed: "all" choices still work, but a typed extension finds no port.
  if (m_ctx.mapping) {
    m_ctx.controller->getNumberingPlan();
    m_ctx.mapping->refresh();
  }
  // The file dialog comes before any widget is built. A failed pick leaves type -2 and an unbuilt
  // form, which the opener can detect through getBackupType() or isBuilt().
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
  // The order of these programs matches the row order of the grid's fields and of the fixed ranges
  // in getExtMBRange, so all three must change together.
  const std::array<QString, 3> programs{QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1317")};
  for (int row = 0; row < 3; ++row) {
    installExtensionRule(m_mb.fields[row], {programs[row]}, m_ctx.mapping);
    m_mb.fields[row]->installEventFilter(this);
    connect(m_mb.fields[row], &QLineEdit::returnPressed, this, [this, row] {
      // A text that fails its rule disables the button even though it is not empty, which
      // updateReadiness alone would not do.
      if (!verifyField(m_mb.fields[row])) m_actionBtn->setEnabled(false);
      else updateReadiness();
    });
    connect(m_mb.fields[row], &QLineEdit::textEdited, this, &VelloraBackupDlg::updateReadiness);
  }
  m_mb.reset();
  m_actionBtn = new QPushButton(m_bRestore ? QStringLiteral("Restore") : QStringLiteral("Backup"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  column->addLayout(buttonRow(m_actionBtn, cancel));
  // The pointer b is captured by value, so each button's handler compares its own button, not the
  // last one in the loop.
  for (QAbstractButton* b : m_mb.buttons()) {
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      if (b == m_mb.card) {
        m_backupType = 1;
        // Switching to the card with Routing selected falls back to Station, except when all
        // mailboxes are ticked and the kind does not matter to the range.
        if (m_mb.selected(VelloraMailboxGrid::Routing) && !m_mb.all->isChecked())
          m_mb.kinds[VelloraMailboxGrid::Station]->setChecked(true);
      } else if (b == m_mb.autoAtt) {
        m_backupType = 2;
      }
      // Rules first, readiness second: updateReadiness looks at enabled states, which the rules
      // may have just changed.
      enableMBSelection();
      updateReadiness();
    });
  }
  connect(m_actionBtn, &QPushButton::clicked, this, &VelloraBackupDlg::actionPressed);
  connect(cancel, &QPushButton::clicked, this, [this] {
    m_backupType = -1;
    reject();
  });
  enableMBSelection();
  updateReadiness();
  setFixedSize(550, 430);
}

// Closing by the window frame counts as a cancel, so it stores the same -1 as the Cancel button.
void VelloraBackupDlg::closeEvent(QCloseEvent* event) {
  m_backupType = -1;
  QDialog::closeEvent(event);
}

// Only focus loss is acted on; other events go straight to the base class. A watched object that
// is not a line edit merely triggers the readiness check.
bool VelloraBackupDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (auto* field = qobject_cast<QLineEdit*>(watched); field && !verifyField(field)) m_actionBtn->setEnabled(false);
    else updateReadiness();
  }
  return QDialog::eventFilter(watched, event);
}

void VelloraBackupDlg::enableMBSelection() { m_mb.applyRules(); }

// Decides whether the action button can be pressed. It returns at once while the button is not yet
// created, since the field connections are made earlier in create().
void VelloraBackupDlg::updateReadiness() {
  if (!m_actionBtn) return;
  // A button can stay checked while disabled, so both states are needed for a tick to count.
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

// Turns the selection into the two mailbox strings of the request. "FFFF" in both stands for every
// mailbox and skips the rows; otherwise the first active row decides. A false return tells
// actionPressed to stop before sending.
bool VelloraBackupDlg::getExtMBRange() {
  if (m_mb.all->isChecked()) {
    m_startExtMB = m_endExtMB = QStringLiteral("FFFF");
    return true;
  }
  const auto ticked = [](QAbstractButton* b) { return b->isEnabled() && b->isChecked(); };
  // One pair per row, first and last port in hexadecimal: 0000 to 007f is 0 to 127, 0148 to 0165
  // is 328 to 357, and 0168 to 0187 is 360 to 391.
  static const std::array<std::pair<const char*, const char*>, 3> fixed{
      {{"0000", "007f"}, {"0148", "0165"}, {"0168", "0187"}}};
  for (int row = 0; row < 3; ++row) {
    if (!m_mb.active(static_cast<VelloraMailboxGrid::Kind>(row))) continue;
    if (ticked(m_mb.rowAll[row])) {
      m_startExtMB = QString::fromLatin1(fixed[row].first);
      m_endExtMB = row == 2 && m_mb.builtIn() ? QStringLiteral("016b") : QString::fromLatin1(fixed[row].second);
      return true;
    }
    const QString text = m_mb.fields[row]->text();
    // A missing mapping and an unknown extension both end as an empty optional, so the single test
    // below handles the two cases.
    const std::optional<int> port = m_ctx.mapping ? m_ctx.mapping->logicalPortOfExtension(text.toInt()) : std::nullopt;
    if (!port) {
      LOG4CXX_ERROR(backupLogger(), "Mapping not found for StartMB: " << text);
      return false;
    }
    // The bounds are decimal here: 360 is 0168 and 363 is 016b. Port 364 is refused on the
    // built-in system but passes on the card.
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
      // Music alone gives 0190 to 0190, announcements alone 0198 to 0198, and both together 0190
      // to 0198.
      m_startExtMB = moh ? QStringLiteral("0190") : QStringLiteral("0198");
      m_endExtMB = announce ? QStringLiteral("0198") : QStringLiteral("0190");
    }
  }
  return true;
}

void VelloraBackupDlg::refused(const QString& failedText, const char* notInstalled, const char* invalidMailbox) {
  showRefusal(m_parentFrame, *m_ctx.controller, backupLogger(), failedText, notInstalled, invalidMailbox);
}

// Works in a fixed order: mask, range, then for a backup the target file, then the request. Since
// the range comes before the file dialog, a bad extension is refused before the user has to pick a
// file.
void VelloraBackupDlg::actionPressed() {
  m_optionsMask = QByteArray(2, '\0');
  // The first byte is 80 for the built-in system and 00 for the card; the second adds 1 for
  // outgoing and 2 for incoming, so incoming only on the card gives 00 02.
  m_optionsMask[0] = static_cast<char>(m_mb.builtIn() ? 0x80 : 0x00);
  m_optionsMask[1] = static_cast<char>((m_mb.outgoing->isChecked() ? 0x01 : 0) | (m_mb.incoming->isChecked() ? 0x02 : 0));
  if (!getExtMBRange()) return;
  if (m_bRestore) {
    if (m_ctx.controller->restoreVellora(m_startExtMB, m_endExtMB, m_optionsMask)) {
      // Set before accept(), because accept() emits its signals at once and a connected slot may
      // already ask isAccepted().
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

// Returns true only with a path the user has agreed to write to. The member m_filePath stays
// untouched on cancel, on an empty path and when overwriting is declined.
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
  // Only the last four characters are searched for a dot, so "plan.backup" is treated as having no
  // extension and becomes "plan.backup.vrb".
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
  // A dot among the last four characters is enough; the extension need not be vrb.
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

// Creates the object but does not start it. The path is wrapped in a list for a restore and passed
// singly for a backup, and range and mask matter only for the restore, because the backup request
// has already delivered them.
std::shared_ptr<VelloraProcessing> VelloraBackupDlg::makeTransfer() const {
  IVelloraHost* host = m_ctx.controller->transferHost();
  if (m_bRestore) return VelloraProcessing::makeRestore(host, {m_filePath}, m_startExtMB, m_endExtMB, m_optionsMask);
  return VelloraProcessing::makeBackup(host, m_filePath);
}

// ---------------------------------------------------------------- import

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
  // Rows 0 to 2 are the kinds with an extension field; System has none here, which is why the
  // methods below treat it apart.
  for (int row = 0; row < 3; ++row) {
    installExtensionRule(m_grid.fields[row], {VelloraImportGrid::programOf(static_cast<VelloraImportGrid::Kind>(row))},
                         m_ctx.mapping);
    m_grid.fields[row]->installEventFilter(this);
    connect(m_grid.fields[row], &QLineEdit::returnPressed, this, [this, row] {
      if (!verifyField(m_grid.fields[row])) m_importBtn->setEnabled(false);
      else updateReadiness();
    });
    connect(m_grid.fields[row], &QLineEdit::textEdited, this, &VelloraImportDlg::updateReadiness);
  }
  m_grid.reset();
  m_importBtn = new QPushButton(QStringLiteral("Import"), this);
  // The button starts disabled and create() does not recompute it, so the first click or edit
  // decides.
  m_importBtn->setEnabled(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  column->addLayout(buttonRow(m_importBtn, cancel));
  for (QRadioButton* b : m_grid.buttons()) {
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      // Changing the media also moves the target: the built-in system starts from Routing, the
      // card from Station. setChecked does not emit clicked, so this does not run the handler
      // again.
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
  m_type = -1;
  QDialog::closeEvent(event);
}

bool VelloraImportDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (auto* field = qobject_cast<QLineEdit*>(watched); field && !verifyField(field)) m_importBtn->setEnabled(false);
    else updateReadiness();
  }
  return QDialog::eventFilter(watched, event);
}

// After the grid's rules are applied, a System target gets a default recording: music on the
// built-in system, the announcement on the card.
void VelloraImportDlg::enableMBSelection() {
  m_grid.applyRules();
  if (m_grid.kinds[VelloraImportGrid::System]->isChecked())
    (m_grid.builtIn() ? m_grid.moh : m_grid.announce)->setChecked(true);
}

void VelloraImportDlg::updateReadiness() {
  const VelloraImportGrid::Kind kind = m_grid.selectedKind();
  // The System test comes first and short-circuits, so fields is not indexed with a kind that has
  // no field.
  m_importBtn->setEnabled(kind == VelloraImportGrid::System || !m_grid.fields[kind]->text().isEmpty());
}

// An import goes to exactly one mailbox, so start and end are equal on each successful path. A
// disabled kind is refused without a message, since there is nothing typed to report.
bool VelloraImportDlg::getExtMBRange() {
  const VelloraImportGrid::Kind kind = m_grid.selectedKind();
  if (!m_grid.kinds[kind]->isEnabled()) return false;
  if (kind == VelloraImportGrid::System) {
    m_startExtMB = m_endExtMB = m_grid.moh->isChecked() ? QStringLiteral("0190") : QStringLiteral("0198");
    return true;
  }
  const QString text = m_grid.fields[kind]->text();
  const std::optional<int> port = m_ctx.mapping ? m_ctx.mapping->logicalPortOfExtension(text.toInt()) : std::nullopt;
  // An unknown number would go out as "FFFF", every mailbox: it is refused instead.
  if (!port) {
    LOG4CXX_ERROR(importLogger(), "Mapping not found for StartMB: " << text);
    VelloraUi::information(m_parentFrame, QStringLiteral("Invalid Mailbox: ") + text);
    return false;
  }
  if (kind == VelloraImportGrid::Routing && m_grid.builtIn() && (*port < 360 || *port > 363)) {
    VelloraUi::information(m_parentFrame, QStringLiteral("Invalid Routing Mailbox: ") + text +
                                              QStringLiteral("\nAuto-Attendant can only use first 4 Routing Mailboxes."));
    return false;
  }
  m_startExtMB = m_endExtMB = vellora::hex4(*port);
  return true;
}

// Gives the same target as getExtMBRange but in decimal, for the entry name: 400 is 0190 and 408
// is 0198. When importPressed calls it, the range lookup has already succeeded for this field;
// "-1" covers an extension without a port.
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

// Checks the name first, then the WAV format, and last the size limits of the built-in system.
// Those limits depend on the target kind, so the kind must be selected before the file is picked.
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
  if (!c.path.right(4).contains(u'.')) {
    LOG4CXX_ERROR(importLogger(), "Invalid WAV file: missing wav extension " << c.path);
    return false;
  }
  if (!QFileInfo::exists(c.path)) {
    LOG4CXX_ERROR(importLogger(), "Invalid WAV file: file does not exist " << c.path);
    return false;
  }
  m_filePath = c.path;
  if (!WavHdrUtil::validateWavFile(m_filePath)) {
    // The format name and description take no path, so they are read directly after
    // validateWavFile; value_or supplies an empty text when there is none.
    LOG4CXX_ERROR(importLogger(), "Invalid WAV file format: " << WavHdrUtil::getWavFormatName().value_or(QString()));
    VelloraUi::information(m_parentFrame, QStringLiteral("Invalid Wav file format: \n") +
                                              WavHdrUtil::getWavFormatDescription().value_or(QString()) +
                                              QStringLiteral("\nValid formats are: 8KHz 16-bit Linear or ") +
                                              QStringLiteral("8KHz 8-bit ulaw/alaw."));
    return false;
  }
  if (!m_grid.builtIn()) return true;
  const std::optional<vellora::WavSize> size = vellora::autoAttendantSize(m_filePath);
  if (!size) return true;
  LOG4CXX_DEBUG(importLogger(), "wFormatTag:  " << size->tag);
  const VelloraImportGrid::Kind kind = m_grid.selectedKind();
  // Stays empty for targets without a limit, such as a System announcement, and the size test is
  // then skipped.
  std::optional<int> limit;
  if (kind == VelloraImportGrid::Routing) limit = VelloraImportGrid::AA_ROUTING_FSIZEMAX;
  else if (kind == VelloraImportGrid::System && m_grid.moh->isChecked()) limit = VelloraImportGrid::AA_SYSTEM_FSIZEMAX;
  // A file exactly at the limit passes; one byte more is refused with both sizes shown.
  if (limit && size->size > *limit) {
    VelloraUi::information(m_parentFrame, QStringLiteral("Wav file is too large for AutoAttendant: ") +
                                              QString::number(size->size) + QStringLiteral(" bytes.\nMaximum file size: ") +
                                              QString::number(*limit) + QStringLiteral(" bytes."));
    return false;
  }
  return true;
}

// Unlike a backup, the file comes first and the mailbox range second, and only then is the request
// sent as a restore. A failed pick leaves type -2 with the dialog still open; from then on the
// type is -1, and success is told by m_accepted.
void VelloraImportDlg::importPressed() {
  m_filePath.clear();
  if (!chooseFileOpen()) {
    m_type = -2;
    return;
  }
  m_type = -1;
  LOG4CXX_DEBUG(importLogger(), "Filename: " << m_filePath);
  m_optionsMask = QByteArray(2, '\0');
  m_optionsMask[0] = static_cast<char>(m_grid.builtIn() ? 0x80 : 0x00);
  // An import always sets the 01 bit, the one the backup form uses for outgoing messages, so the
  // built-in system sends 80 01.
  m_optionsMask[1] = 0x01;
  if (!getExtMBRange()) return;
  if (m_ctx.controller->restoreVellora(m_startExtMB, m_endExtMB, m_optionsMask)) {
    // For port 360 the name starts with "360", followed by the ending the grid supplies. It is
    // built only after acceptance, so makeTransfer should not be called before that.
    m_entryName = getLogicalPortInExtensionFld() + m_grid.entryEnd();
    m_accepted = true;
    accept();
    return;
  }
  const QString code = m_ctx.controller->getOperationResultCode();
  QString text = QStringLiteral("Vellora Import failed: ");
  if (code.isEmpty()) LOG4CXX_ERROR(importLogger(), text << "ResCode missing");
  else if (vellora::sameCode(code, "00")) text += QStringLiteral(" Vellora Card not installed.");
  else if (vellora::sameCode(code, "0F")) text += QStringLiteral(" Invalid Vellora Mailbox number.");
  else LOG4CXX_ERROR(importLogger(), text << "  Rescode = " << code);
  VelloraUi::information(m_parentFrame, text);
}

// Only the start mailbox is passed on; that loses nothing, as getExtMBRange sets start and end to
// the same value.
std::shared_ptr<VelloraProcessing> VelloraImportDlg::makeTransfer() const {
  return VelloraProcessing::makeImport(m_ctx.controller->transferHost(), m_filePath, m_startExtMB,
                                       VelloraProcessing::FILETYPE_WAV, m_entryName);
}

// ---------------------------------------------------------------- mailbox copy

VelloraMoveDlg::VelloraMoveDlg(const VelloraContext& context, const QString& title, QWidget* owner)
    : QDialog(owner), m_parentFrame(owner), m_ctx(context) {
  setWindowTitle(title);
  setModal(true);
  auto* column = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  // Builds one labelled row and returns its field, so both fields share the same rule, focus check
  // and Return handling. Both accept extensions of the first two programs used by the backup form,
  // not those of the routing row.
  const auto field = [this, grid](const QString& label, int row) {
    grid->addWidget(new QLabel(label, this), row, 0);
    auto* f = new QLineEdit(this);
    f->setFixedSize(40, 22);
    installExtensionRule(f, {QStringLiteral("1311"), QStringLiteral("1315")}, m_ctx.mapping, label);
    f->installEventFilter(this);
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
  column->addLayout(buttonRow(m_copyBtn, m_cancelBtn));
  connect(m_copyBtn, &QPushButton::clicked, this, &VelloraMoveDlg::copyPressed);
  connect(m_cancelBtn, &QPushButton::clicked, this, [this] {
    // Leaves by hide() instead of reject(), so no rejected signal is emitted and the opener has to
    // look at m_outcome.
    m_outcome = kCancelled;
    hide();
  });
  setFixedSize(350, 200);
}

// Works without a controller too: an empty folder gives a path relative to the working directory.
// cleanPath removes doubled separators, so "/data/" becomes "/data/tempBackup.vrb".
QString VelloraMoveDlg::getTempFilename() const {
  const QString folder = m_ctx.controller ? m_ctx.controller->getAppDataDir() : QString();
  return folder.isEmpty() ? QStringLiteral("./tempBackup.vrb") : QDir::cleanPath(folder + QStringLiteral("/tempBackup.vrb"));
}

void VelloraMoveDlg::fieldActed(QLineEdit* field) { m_copyBtn->setEnabled(verifyField(field)); }

bool VelloraMoveDlg::eventFilter(QObject* watched, QEvent* event) {
  // The comparison with the two fields is what makes the static_cast valid, as both are line
  // edits.
  if (event->type() == QEvent::FocusOut && (watched == m_srcFld || watched == m_destFld))
    fieldActed(static_cast<QLineEdit*>(watched));
  return QDialog::eventFilter(watched, event);
}

// The flag separates a real 0 from a text that is not a number, for which toInt also returns 0;
// without it an empty field would be looked up as extension 0. An extension on port 328 yields
// that number in hexadecimal, 0148.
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
  // The request covers the source alone, as both ends of its range; the destination is only
  // stored. The bytes 00 03 mean the card with outgoing and incoming messages, in the layout the
  // backup form uses.
  if (m_ctx.controller->backupVellora(m_startMB, m_startMB, QByteArray::fromHex("0003"))) {
    m_outcome = kAccepted;
    // The checkbox is read only once the request is accepted, so m_bCleanBox holds the choice that
    // belongs to this copy.
    m_bCleanBox = m_cleanChkBox->isChecked();
    hide();
    return;
  }
  showRefusal(m_parentFrame, *m_ctx.controller, moveLogger(), QStringLiteral("Vellora Copy failed: "),
              " Vellora folder not installed.", " Invalid Mailbox number.");
}

// The window frame's close button leads here, which lets the opener tell it apart from Cancel,
// whose hide() sends no close event.
void VelloraMoveDlg::closeEvent(QCloseEvent* event) {
  m_outcome = kClosed;
  QDialog::closeEvent(event);
}

}  // namespace zvk
