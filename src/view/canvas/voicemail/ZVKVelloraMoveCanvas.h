#pragma once
// The mailbox maintenance screen: copy, move, erase or initialise one mailbox. Systems from
// software 3.10.00 on do it themselves on one request; older ones only copy, which the
// program does as a backup of the source mailbox into a temporary file followed by a restore
// of that file into the destination mailbox.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "view/canvas/voicemail/VelloraScreen.h"

namespace zvk {

class ZVKVelloraMoveCanvas : public VelloraScreen {
  Q_OBJECT
 public:
  static constexpr int kMaintVersion = 0x31000;
  static constexpr int kInitializeVersion = 0x34205;
  // The temporary backups of a copy are named with this prefix in the documents folder.
  static QString tempPrefix() { return QStringLiteral("tempBackup-"); }
  // Removes temporary backups a copy left behind (start-up).
  static void sweepTempFiles(const QString& documentsFolder);

  explicit ZVKVelloraMoveCanvas(const VelloraContext& context, QWidget* parent = nullptr);
  ~ZVKVelloraMoveCanvas() override;

  void create() override;
  using ZVKCanvas::enableSelection;
  void enableSelection();
  void setPanelEnabled(bool on);

  bool isCopyOnly() const { return m_copyOnly; }
  QString getStartExtMB() const { return m_startExtMB; }
  QString getEndExtMB() const { return m_endExtMB; }
  QByteArray getOptionsMask() const { return m_optionsMask; }
  QString getTempFilename() const { return m_tmpFileName; }

  QRadioButton *m_copyBtn = nullptr, *m_moveBtn = nullptr, *m_eraseBtn = nullptr, *m_initializeBtn = nullptr;
  QCheckBox *m_outgoingMsgsChkBox = nullptr, *m_subscriberMsgsChkBox = nullptr, *m_passwordChkBox = nullptr;
  QLineEdit *m_srcExtFld = nullptr, *m_destExtFld = nullptr;
  QCheckBox* m_cleanChkBox = nullptr;

 protected:
  void appStateEvent(int state) override;
  void transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) override;
  void clearTimerDone() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createForegroundBox();
  void resetInputs();
  void actionButtonPressed();
  void start();
  void startMaintenance();
  void startBackupPhase();
  void startRestorePhase();
  void mainTick();
  void maintTick();
  void copyTick();
  void stopMainTimer();
  void removeTempFile();
  std::optional<QString> mailboxOf(QLineEdit* field);

  bool m_copyOnly = true;
  QString m_opType;
  QString m_startExtMB, m_endExtMB;
  QByteArray m_optionsMask{2, '\0'};
  bool m_bCleanBox = false;
  QString m_tmpFileName;
  bool m_restorePhase = false;
  bool m_backupSucceeded = false;
  // The screen stopped the backup after m_timeout ticks without data.
  bool m_backupTimedOut = false;
  QPointer<QTimer> m_timer;
  int m_timerCnt = 0;
  int m_timeout = 20;
  int m_backupCnt = 0;
};

}  // namespace zvk
