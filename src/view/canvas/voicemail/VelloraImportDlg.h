#pragma once
// The WAV import as a modal dialog that checks the file and the mailbox and sends the
// request; it starts no transfer (an opener may, with makeTransfer). No command or screen of
// the main window opens it: the import screen does the same work itself.
#include <QDialog>
#include <QPushButton>
#include <memory>

#include "view/canvas/voicemail/VelloraImportGrid.h"
#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

class VelloraProcessing;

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

}  // namespace zvk
