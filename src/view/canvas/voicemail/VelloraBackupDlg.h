#pragma once
// The voice-mail backup and restore selection as a modal dialog that sends the request
// itself; it starts no transfer (an opener may, with makeTransfer). No command or screen of
// the main window opens it: the screens do the same work themselves.
#include <QDialog>
#include <QPushButton>
#include <memory>

#include "view/canvas/voicemail/VelloraMailboxGrid.h"
#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

class VelloraProcessing;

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

}  // namespace zvk
