#pragma once
// The per-mailbox counts of a voice-mail transfer, as a table. No command or screen of the
// main window opens it: a transfer shows its outcome in the screen's status line.
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

namespace zvk {

class VelloraBackupData;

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

}  // namespace zvk
