#pragma once
// The dialog forms of the voice-mail backup, restore, import and copy. No command or screen of
// the main window opens them: the screens do the same work themselves, and a transfer shows
// its outcome in the screen's status line, not as a per-mailbox list.
// - VelloraBackupReportDlg: the per-mailbox counts of a transfer, as a table;
// - VelloraBackupDlg: the backup and restore selection as a modal dialog that sends the
//   request itself; it starts no transfer (an opener may, with makeTransfer);
// - VelloraImportDlg: the WAV import as a modal dialog that checks the file and the mailbox
//   and sends the request; it too starts no transfer (makeTransfer);
// - VelloraMoveDlg: the first half of a mailbox copy as a modal dialog: the source mailbox's
//   backup request, with the destination and the clean-first choice kept for the caller.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>
#include <vector>

#include "view/canvas/voicemail/VelloraImportGrid.h"
#include "view/canvas/voicemail/VelloraMailboxGrid.h"
#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

class VelloraBackupData;
class VelloraProcessing;

class VelloraBackupReportDlg : public QDialog {
  Q_OBJECT
 public:
  VelloraBackupReportDlg(QWidget* owner, const QString& title, const std::vector<VelloraBackupData>& records);
  QTableWidget* table() const { return m_rtTable; }
  int getNumMailboxes() const { return m_numMailboxes; }

 private:
  QTableWidget* m_rtTable = nullptr;
  QPushButton* m_closeBtn = nullptr;
  int m_numMailboxes = 0;
};

class VelloraBackupDlg : public QDialog {
  Q_OBJECT
 public:
  VelloraBackupDlg(QWidget* owner, const QString& title, const VelloraContext& context, bool restore);

  int getBackupType() const { return m_backupType; }
  void setBackupType(int type) { m_backupType = type; }
  QString getFilePath() const { return m_filePath; }
  void setFilePath(const QString& path) { m_filePath = path; }
  QString getStartExtMB() const { return m_startExtMB; }
  QString getEndExtMB() const { return m_endExtMB; }
  QByteArray getOptionsMask() const { return m_optionsMask; }
  // True once the system accepted the request.
  bool isAccepted() const { return m_accepted; }
  // The transfer of the accepted request.
  std::shared_ptr<VelloraProcessing> makeTransfer() const;
  QPushButton* actionButton() const { return m_actionBtn; }
  VelloraMailboxGrid& grid() { return m_mb; }
  bool isBuilt() const { return m_actionBtn != nullptr; }

  void enableMBSelection();
  bool getExtMBRange();
  void actionPressed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create();
  bool chooseBackupFile();
  bool chooseFileOpen();
  void updateReadiness();
  void refused(const QString& failedText, const char* notInstalled, const char* invalidMailbox);

  QWidget* m_parentFrame;
  VelloraContext m_ctx;
  const bool m_bRestore;
  QString m_filePath;
  int m_backupType = 0;
  QString m_startExtMB, m_endExtMB;
  QByteArray m_optionsMask{2, '\0'};
  bool m_accepted = false;
  VelloraMailboxGrid m_mb;
  QPushButton* m_actionBtn = nullptr;
};

class VelloraImportDlg : public QDialog {
  Q_OBJECT
 public:
  VelloraImportDlg(QWidget* owner, const QString& title, const VelloraContext& context);

  int getType() const { return m_type; }
  QString getFilePath() const { return m_filePath; }
  void setFilePath(const QString& path) { m_filePath = path; }
  QString getStartExtMB() const { return m_startExtMB; }
  QString getEndExtMB() const { return m_endExtMB; }
  QByteArray getOptionsMask() const { return m_optionsMask; }
  QString getEntryName() const { return m_entryName; }
  bool isAccepted() const { return m_accepted; }
  std::shared_ptr<VelloraProcessing> makeTransfer() const;
  QPushButton* importButton() const { return m_importBtn; }
  VelloraImportGrid& grid() { return m_grid; }

  void enableMBSelection();
  bool getExtMBRange();
  QString getLogicalPortInExtensionFld();
  void importPressed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create();
  bool chooseFileOpen();
  void updateReadiness();

  QWidget* m_parentFrame;
  VelloraContext m_ctx;
  QString m_filePath;
  int m_type = -1;
  QString m_startExtMB, m_endExtMB;
  QByteArray m_optionsMask{2, '\0'};
  QString m_entryName;
  bool m_accepted = false;
  VelloraImportGrid m_grid;
  QPushButton* m_importBtn = nullptr;
};

class VelloraMoveDlg : public QDialog {
  Q_OBJECT
 public:
  // What the dialog ended with: -1 closed (its value when made), -2 cancelled, 1 the system
  // accepted the source mailbox's backup.
  static constexpr int kClosed = -1, kCancelled = -2, kAccepted = 1;
  VelloraMoveDlg(const VelloraContext& context, const QString& title, QWidget* owner);

  int getOutcome() const { return m_outcome; }
  // The mailboxes as four lower-case hexadecimal digits of their logical port ("FFFF": none).
  QString getStartMB() const { return m_startMB; }
  QString getEndMB() const { return m_endMB; }
  // Where the caller keeps the source mailbox's backup.
  QString getTempFilename() const;
  bool isCleanBox() const { return m_bCleanBox; }

  QLineEdit* sourceField() const { return m_srcFld; }
  QLineEdit* destinationField() const { return m_destFld; }
  QCheckBox* cleanBox() const { return m_cleanChkBox; }
  QPushButton* copyButton() const { return m_copyBtn; }
  QPushButton* cancelButton() const { return m_cancelBtn; }

  void copyPressed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Copy is offered while the field that last acted or lost the focus holds a valid text.
  void fieldActed(QLineEdit* field);
  QString mailboxOf(QLineEdit* field) const;

  QWidget* m_parentFrame;
  VelloraContext m_ctx;
  int m_outcome = kClosed;
  QString m_startMB, m_endMB;
  bool m_bCleanBox = false;
  QLineEdit* m_srcFld = nullptr;
  QLineEdit* m_destFld = nullptr;
  QCheckBox* m_cleanChkBox = nullptr;
  QPushButton* m_copyBtn = nullptr;
  QPushButton* m_cancelBtn = nullptr;
};

}  // namespace zvk
