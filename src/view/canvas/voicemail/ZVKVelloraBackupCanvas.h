#pragma once
// The voice-mail backup screen and, in restore mode, the restore screen: a backup file on
// the PC, the media, the message kinds and the range of mailboxes; Start sends the backup
// (or restore) request and, once the system accepts it, runs the transfer and shows its
// progress and outcome.
#include "view/canvas/voicemail/VelloraFileScreen.h"
#include "view/canvas/voicemail/VelloraMailboxGrid.h"

namespace zvk {

class ZVKVelloraBackupCanvas : public VelloraFileScreen {
  Q_OBJECT
 public:
  ZVKVelloraBackupCanvas(const VelloraContext& context, bool restore, QWidget* parent = nullptr);

  bool isRestore() const { return m_bRestore; }

  // What the screen shows and holds (tests).
  QPushButton* fileButton() const { return m_fileBrowseBtn; }
  QString getBackupFileName() const { return m_fileName; }
  QString getBackupDirectory() const { return m_fileFolder; }

  // The media, message and mailbox choices.
  VelloraMailboxGrid m_mb;

  void enableMBSelection();
  bool qualifyFileField(const QString& text) override;
  bool getExtMBRange() override;

 protected:
  void transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) override;

 private:
  void createForegroundBox() override;
  void resetSelection() override {
    m_mb.reset();
    m_overwriteConfirmed.clear();
  }
  void setSelectionEnabled(bool on) override;
  bool selectionReady() const override;
  void selectionChanged(QObject* source) override;
  void fileButtonPressed() override;
  bool prepareStart() override;
  QByteArray requestOptions() const override;
  bool sendRequest() override;
  std::shared_ptr<VelloraProcessing> makeTransfer() override;
  std::optional<QString> chooseBackupFileOpen();
  std::optional<QString> chooseRestoreFileOpen();
  bool isFileValid();

  const bool m_bRestore;
  int m_backupCnt = 0;
  // The existing file the user agreed to overwrite in the Save As chooser: Start does not ask
  // again for it. The old file stays until a backup has succeeded and replaces it.
  QString m_overwriteConfirmed;
};

}  // namespace zvk
