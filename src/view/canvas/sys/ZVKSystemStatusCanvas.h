#pragma once
// The system status screen: what the connected telephone system is and holds (name,
// number, installation date, software version, voice mail, VoIP gateway, digital phones,
// lines and the cards in its slots). When shown it asks for the programs behind these
// values, follows the retrieval with a progress bar and fills itself as each program item
// arrives. It also shows the progress of sending changes, and warns once when a modem
// link is used with a VoIP gateway installed.
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

#include "model/tree/ZVKFwd.h"
#include "view/UiQueue.h"
#include "view/canvas/ZVKCanvas.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zvk {

class ZVKData;

class ZVKSystemStatusCanvas : public ZVKCanvas {
  Q_OBJECT
 public:
  static inline const QString KEY = QStringLiteral("SystemStatus");
  static inline const QString NONE = QStringLiteral(" -- ");
  static inline const QString MODEM_WARNING = QStringLiteral(
      "Modem Connection is not recommended when VoIP Gateway is installed.\nOperation may become unstable, "
      "confirm if you would like to continue.");

  // One card slot as the system reports it (program 1200).
  struct Slot {
    int kind = 0;  // 0 empty, 1 station card, 2 line card
    int code = 0;  // index in the card list of its kind
    bool unknown = false;  // the system reported a kind or code this program does not know
    QString name;
    QString id;
    QString version;
    QString status;
  };

  explicit ZVKSystemStatusCanvas(ZVKAdminApp* owner, QWidget* parent = nullptr);
  ~ZVKSystemStatusCanvas() override;

  void create() override;
  void clearCanvas() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void resetTotalProgressCnt() override;
  void retrieveData() override;
  void setStatusString(const QString& text) override;
  void setTotalProgressBarMax(int max) override;
  void setTotalProgressBarToMax() override;
  void stateChanged(const ChangeEvent& event) override;

  void createForegroundBox(const QString& systemType);
  void onCancel();
  void resetTotalProgressBar();
  void resetTotalSendMsgCnt();
  void setCancelBtnVisibility(bool enabled);
  void setConnectionString();
  void setTotalProgressBarVisibility(bool enabled);
  void updateTotalItemsCnt(int count);

  // The progress weight of retrieving a group: its factor (128 "Station Config", 64 "Line
  // Config", else 1) times its programs plus 20.
  static int groupProgressWeight(const QString& groupName);
  // The percentage shown for received of total units (truncated just under and above 100).
  static int percentOf(double received, double total, bool* over100 = nullptr);

  // What the screen shows, for tests and the hardware panel.
  QString valueText(const QString& caption) const;
  const Slot& slot(int index) const { return m_slots.at(static_cast<size_t>(index)); }
  QLabel* slotCardTypeLabel(int index) const { return m_cardTypeLbls.at(static_cast<size_t>(index)); }
  QLabel* slotStatusLabel(int index) const { return m_statusLbls.at(static_cast<size_t>(index)); }
  QLabel* slotPortsLabel(int index) const { return m_portsLbls.at(static_cast<size_t>(index)); }
  QLabel* slotIdLabel(int index) const { return m_idLbls.at(static_cast<size_t>(index)); }
  QLabel* slotVersionLabel(int index) const { return m_versionLbls.at(static_cast<size_t>(index)); }
  QLabel* statusLabel() const { return m_statusLbl; }
  QLabel* connectionLabel() const { return m_connectionLbl; }
  QProgressBar* progressBar() const { return m_progressBar; }
  QPushButton* cancelButton() const { return m_cancelBtn; }
  QTimer* disconnectTimer() const { return m_disconnectTimer; }
  QString builtForType() const { return m_builtForType; }
  int toRetrieve() const { return m_toRetrieve; }
  int received() const { return m_received; }
  bool isModemWarningShown() const { return m_modemWarningShown; }
  // What the data model and the link layer tell of a retrieval or a send, as read when the
  // event came: the progress tracking works on it on the user-interface thread.
  struct DataSnapshot {
    int state = 0;
    bool editOnline = false;
    ZVKProgGroupPtr group;  // being received
    int sendTotal = 0;
    int sent = -1;
  };
  void dataProgress(const DataSnapshot& snapshot);
  void lexerProgress(const DataSnapshot& snapshot);
  // The reaction to a state of the application.
  void applyState(int state);
  // Runs what listeners posted from other threads (tests).
  void drainForTest() { m_ui.drain(); }

 protected:
  // The modem warning box; true when the user chose "Disconnect".
  virtual bool askModemWarning();
  // Ends the programming session through the menu's disconnect command.
  virtual void disconnectSession();

 private:
  void actionPerformed(QObject* source);
  void showPercent();
  void startGroup(const QString& name);
  void load1011(const ZVKProgItemPtr& item);
  void load1200(const ZVKProgItemPtr& item);
  void load4200(const ZVKProgItemPtr& item);
  void load1800(const ZVKProgItemPtr& item);
  void showSlot(int index);
  void setValue(const QString& caption, const QString& text);
  QString buildVM() const;
  QString getCardType(int index) const;
  QString getPortCnt(int index) const;
  QString installationDate(const QByteArray& bytes) const;
  DataSnapshot snapshot() const;
  void resetValues();

  std::array<Slot, 8> m_slots;
  QString m_sysName, m_sysPhone, m_installDate, m_swVersion;
  bool m_vmInstalled = false;
  QString m_vmEdition, m_vmPortCount, m_promptVersion;
  bool m_voipInstalled = false;
  bool m_modemWarningShown = false;
  QString m_builtForType;
  QString m_connectionText = QStringLiteral(" ");

  // Retrieval progress.
  int m_toRetrieve = 0;
  int m_received = 0;
  int m_percent = 0;
  double m_groupTotal = 0;
  double m_groupCount = 0;
  double m_lexerUnits = 0;
  double m_lastSentCount = -1.0;
  QString m_currentGroup;
  QString m_lexerGroup;
  int m_lexerUnitWeight = 1;
  bool m_haveDataModel = false;

  // Controls.
  QMap<QString, QLabel*> m_values;  // value label by caption
  std::array<QLabel*, 8> m_cardTypeLbls{};
  std::array<QLabel*, 8> m_idLbls{};
  std::array<QLabel*, 8> m_versionLbls{};
  std::array<QLabel*, 8> m_statusLbls{};
  std::array<QLabel*, 8> m_portsLbls{};
  QLabel* m_connectionLbl = nullptr;
  QLabel* m_statusLbl = nullptr;
  QProgressBar* m_progressBar = nullptr;
  QPushButton* m_cancelBtn = nullptr;
  QTimer* m_disconnectTimer = nullptr;
  UiQueue m_ui{this};
};

}  // namespace zvk
