#pragma once
// The voice-mail backup screen and, in restore mode, the restore screen: a backup file on
// the PC, the media, the message kinds and the range of mailboxes; Start sends the backup
// (or restore) request and, once the system accepts it, runs the transfer and shows its
// progress and outcome.
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "utils/JavaProperties.h"
#include "view/canvas/voicemail/VelloraMailboxGrid.h"
#include "view/canvas/voicemail/VelloraScreen.h"

namespace zvk {

class ZVKVelloraBackupCanvas : public VelloraScreen {
  Q_OBJECT
 public:
  ZVKVelloraBackupCanvas(const VelloraContext& context, bool restore, QWidget* parent = nullptr);

  void create() override;
  bool isRestore() const { return m_bRestore; }

  // What the screen shows and holds (tests).
  QLineEdit* fileField() const { return m_fileFld; }
  QPushButton* fileButton() const { return m_fileBrowseBtn; }
  QString getBackupFileName() const { return m_backupFileName; }
  QString getBackupDirectory() const { return m_backupDirectory; }
  QString getStartExtMB() const { return m_startExtMB; }
  QString getEndExtMB() const { return m_endExtMB; }
  QByteArray getOptionsMask() const { return m_optionsMask; }

  // The media, message and mailbox choices.
  VelloraMailboxGrid m_mb;

  void enableMBSelection();
  void enableCancelBtn();
  void setPanelEnabled(bool on);
  bool qualifyFileField(const QString& text);
  bool getExtMBRange();

 protected:
  void transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) override;
  void clearTimerDone() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createForegroundBox();
  void resetInputs();
  void selectionChanged(QObject* source);
  void fileButtonPressed();
  void actionButtonPressed();
  void start();
  std::optional<QString> chooseBackupFileOpen();
  std::optional<QString> chooseRestoreFileOpen();
  bool isFileValid();
  void showRefusal();
  void savePrefs();

  const bool m_bRestore;
  QLineEdit* m_fileFld = nullptr;
  QPushButton* m_fileBrowseBtn = nullptr;
  QString m_backupDirectory;
  QString m_backupFileName;
  bool m_manualFileEntry = false;
  JavaProperties m_appProps;
  QString m_startExtMB, m_endExtMB;
  QByteArray m_optionsMask{2, '\0'};
  int m_backupCnt = 0;
};

}  // namespace zvk
