#pragma once
// The connect screen, in one of three fixed modes: a new connection typed into the form,
// the ten most recent connections, or the system directory (address book) with its table
// and editing. Connect runs the link opening and login on the worker "ZVKConnectThread",
// watched by a half-second timer that reports success, the link's error or the time-out.
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "model/addressbook/AddressBookColumnData.h"
#include "model/addressbook/AddressBookEntry.h"
#include "model/addressbook/IAddressBookView.h"
#include "model/session/ModemConnectionThread.h"
#include "model/session/ZVKConnectProcessingThread.h"
#include "utils/JavaProperties.h"
#include "view/UiQueue.h"
#include "view/canvas/ZVKCanvas.h"
#include "view/canvas/connect/ConnectPrompts.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace zvk {

class AddressBookData;
class AddressTableModel;
class TextFieldDocument;
class XTableColumnModel;
class ZVKAdminApp;

class ZVKConnectCanvas : public ZVKCanvas,
                         public IConnectProcessor,
                         public IAddressBookView,
                         private IModemConnector {
  Q_OBJECT
 public:
  static constexpr int CANVASTYPE_NEW = 1;
  static constexpr int CANVASTYPE_RECENT = 2;
  static constexpr int CANVASTYPE_ADDR = 3;
  static inline const QString DEFAULT_ADDRESS = QStringLiteral("192.168.1.250");
  static inline const QString STATUS_READY = QStringLiteral("Ready to Connect");
  static inline const QString STATUS_MODIFYING = QStringLiteral("Address Book Modification in Progress");

  ZVKConnectCanvas(ZVKAdminApp* owner, int mode, QWidget* parent = nullptr);
  ~ZVKConnectCanvas() override;

  int mode() const { return m_mode; }

  // Puts the screen into its idle state; the dialog area runs it each time the card shows.
  void create() override;
  // Takes the screen down; the next create builds the controls again.
  void clearCanvas() override;
  int getTimerCnt() override;
  void setTimerCnt(int count) override;
  // The detail line: the text and one blank.
  void setStatusString(const QString& text) override;
  void setTotalProgressBarToMax() override;
  // Ends a running connect as timed out at the next tick.
  void stopTimer() override;
  void stateChanged(const ChangeEvent& event) override;
  // "Action Not Undoable" question; true only for Yes.
  bool confirmNotUndoable();

  // The address book's view: the first column data of that model position.
  std::optional<AddressBookColumnData> findColumnData(int modelIndex) const override;
  // The connect operation, run by the connect worker.
  void connectProcessing() override;

  // The password as it went to the login (keypad-converted, or empty).
  QString getLoginPassword() const;
  int getProgressLimit() const { return m_progressLimit; }
  // Time-outs are counted in half-second ticks; tests shorten the limit.
  void setProgressLimit(int ticks) { m_progressLimit = ticks; }
  bool isConnectInProgress() const { return m_bConnectInProgress.load(); }
  bool isEditing() const { return m_bEditEntryMode; }
  bool isListShown() const { return m_listShown; }
  QString getSelectedSystem() const { return m_selectedSystem; }
  QString getRecentSelection() const { return m_recentSelection; }
  int getConnectType() const { return m_connectType; }
  const QStringList& recentConnections() const { return m_recentConnections; }
  const QStringList& ipHistory() const { return m_ipHistory; }
  const QStringList& dialHistory() const { return m_dialHistory; }
  const std::vector<AddressBookColumnData>& columnDatas() const { return m_columnDatas; }
  // The address book's entries as the table model shows them.
  std::vector<AddressBookEntryPtr> getSelectedEntries() const;
  void setPrompts(std::unique_ptr<ConnectPrompts> prompts);
  // The text of the status line and of the detail line, without their trailing blank.
  QString statusText() const;
  QString detailText() const;
  // Runs what the worker posted (tests).
  void drainForTest() { m_ui.drain(); }

  // The controls, for the tool panel's hand-overs and for tests.
  QComboBox* selectionBox() const { return m_selectionBox; }
  QLineEdit* systemNameField() const { return m_systemNameField; }
  QLineEdit* contactNameField() const { return m_contactNameField; }
  QLineEdit* contactPhoneField() const { return m_contactPhoneField; }
  QLineEdit* contactEmailField() const { return m_contactEmailField; }
  QPlainTextEdit* notesArea() const { return m_notesArea; }
  QLineEdit* addressField() const { return m_addressField; }
  QLineEdit* portField() const { return m_portField; }
  QLineEdit* dialField() const { return m_dialField; }
  QLineEdit* passwordField() const { return m_passwordField; }
  QRadioButton* usbButton() const { return m_usbRadio; }
  QRadioButton* ethernetButton() const { return m_ethernetRadio; }
  QRadioButton* modemButton() const { return m_modemRadio; }
  QCheckBox* showTextBox() const { return m_showTextBox; }
  QCheckBox* rememberBox() const { return m_rememberBox; }
  QPushButton* connectButton() const { return m_connectButton; }
  QPushButton* setupButton() const { return m_setupButton; }
  // "Edit", "Add", "Save", "Delete", "Remove", "Save As", "New", "Cancel", "Show List", "Folder".
  QPushButton* button(const QString& text) const;
  QTableView* table() const { return m_table; }
  QProgressBar* progressBar() const { return m_progressBar; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // IModemConnector: the controller's modem connect.
  bool openModemConnection(ModemConnectionThread* thread, const QString& portName,
                           const QString& phoneNumber) override;

  // --- building ---
  void buildControls();
  QWidget* buildSelectionArea();
  QWidget* buildForm();
  void buildTable();
  QWidget* buildStatusArea();
  QLineEdit* makeField(TextFieldDocument* document, int width);

  // --- status ---
  void setStatus(const QString& text);
  void postStatus(const QString& text);
  void postDetail(const QString& text);
  void resetProgressBar();

  // --- form ---
  void formLoad(bool useDefaultAddress);
  void formRefresh();
  void selectConnectType(bool moveFocus, int type);
  void controlStateRefresh();
  void enableAll(bool on);
  void clearChangeFlags();
  // The form refresh without the control-state refresh its focus moves would run.
  void quietFormRefresh();
  // The form loaded again from the directory and the recent selection, into the controls.
  void reloadForm();
  // Opens the directory edit on the form as it stands.
  void openEdit();
  void userAction();

  // --- connect ---
  void connectPressed();
  bool handlerConnectUSB();
  bool handlerConnectEthernet();
  bool handlerConnectModem();
  void connectTick();
  // At the time-out of a modem dial: shows the failure once the dial has let go of the
  // port, or at the deadline.
  void awaitModemRelease(const QDeadlineTimer& deadline);
  void showConnectFailure(const QString& error);
  void statusResetTick();
  void setupPressed();
  // False when the preferences file could not be written.
  bool savePrefs();
  // Tells that a choice the installer made (a folder, a remove) is not in the preferences file.
  void tellPrefsNotWritten();

  // --- directory table ---
  void loadColumnLayout();
  void applyColumnLayout();
  void readColumnLayout();
  void storeColumnLayout();
  void fillTable(const std::vector<AddressBookEntryPtr>& entries);
  void selectSystemRow();
  void tableSelectionChanged();
  void tableActivated();
  void columnChanged();
  void columnChangeTick();
  void showListPressed();
  void fillDirectoryBox(const QString& placeholder);
  void directoryBoxChosen();
  void folderPressed();

  // --- directory editing ---
  void storeDirectory();
  void finishAction();
  void endEdit();
  void newPressed();
  void editPressed();
  void savePressed(bool saveAs);
  void cancelPressed();
  void deletePressed();

  // --- recent connections ---
  void readRecentList();
  void writeRecentList();
  void fillRecentBox();
  void recentSelection();
  void recentBoxChosen();
  void updateRecentConnectionList(const QString& address);
  void removePressed();
  void addPressed();
  void handOver(const QString& text);
  void receiveHandOver(const QString& text);
  void selectToolPanelButton(const QString& which);

  // Where a Connect stands; the control-state refresh leaves the controls alone unless ready.
  enum class ConnectState { Ready, Connecting, Connected, Failed };
  // The form's values as Connect took them, for the worker.
  struct ConnectRequest {
    int type = 1;
    QString typeWord;
    QString selectedSystem;
    bool systemListed = false;
    QString address, port, dialString, modemPort;
    QString password;
    std::optional<QString> code;
    int prefConnType = 1;
  };

  ZVKAdminApp* const m_owner;
  const int m_mode;
  QPointer<QWidget> m_mainFrame;
  AddressBookData* m_addressBookData = nullptr;
  JavaProperties m_prefs;
  JavaProperties m_addressBookProps;
  std::unique_ptr<ConnectPrompts> m_prompts;

  int m_prefConnType = 1;
  int m_connectType = 1;
  QString m_connectTypeStr;
  QString m_selectedSystem;
  QString m_recentSelection;
  AddressBookEntryPtr m_selectedEntry;
  QString m_previousSystem;
  QString m_systemName, m_contactName, m_contactPhone, m_contactEmail, m_notes;
  QString m_address, m_port, m_dialString, m_password;
  bool m_rememberedPassword = false;
  QString m_modemPort;
  QString m_modemTimeout = QStringLiteral("60");
  QString m_usbTimeout = QStringLiteral("30");
  QString m_ethernetTimeout = QStringLiteral("30");
  bool m_bUsbInstalled = false;
  bool m_bEditEntryMode = false;
  bool m_bEditRecentMode = false;
  bool m_bMultipleSelections = false;
  bool m_listShown = false;
  bool m_nameChanged = false, m_bDataChanged = false, m_connectionChanged = false;
  std::atomic<bool> m_bConnectInProgress{false};
  std::atomic<int> m_progressLimit{60};
  mutable std::mutex m_timerCntMutex;
  int m_elapsedTicks = 0;  // guarded by m_timerCntMutex
  int m_statusResetCount = 0;
  int m_statusResetLimit = 10;
  int m_columnChangeTimerCount = 0;
  int m_columnChangeTimeout = 10;
  bool m_built = false;
  ConnectState m_connectState = ConnectState::Ready;
  ConnectRequest m_request;  // written before the worker starts, read by it only
  bool m_createdForShowing = false;
  bool m_adjustingSelection = false;
  bool m_refreshing = false;

  mutable std::mutex m_loginMutex;
  QString m_loginPassword;  // guarded by m_loginMutex

  std::vector<AddressBookColumnData> m_columnDatas;
  QStringList m_recentConnections;
  QList<int> m_recentIndex;  // per box item: its index in m_recentConnections
  QStringList m_recentConnType, m_recentConnIPPort, m_recentConnPassword, m_recentAddrBookName;
  QStringList m_ipHistory, m_dialHistory;

  std::shared_ptr<ZVKConnectProcessingThread> m_connectWorker;
  std::shared_ptr<ModemConnectionThread> m_modemWorker;  // guarded by m_modemMutex
  mutable std::mutex m_modemMutex;

  QTimer m_tableSelectionTimer, m_connectTimer, m_statusResetTimer, m_columnChangeTimer;

  // controls
  QGroupBox* m_selectionGroup = nullptr;
  QComboBox* m_selectionBox = nullptr;
  QGroupBox* m_infoGroup = nullptr;
  QStackedWidget* m_infoStack = nullptr;
  QWidget* m_form = nullptr;
  QLineEdit *m_systemNameField = nullptr, *m_contactNameField = nullptr, *m_contactPhoneField = nullptr,
            *m_contactEmailField = nullptr, *m_addressField = nullptr, *m_portField = nullptr,
            *m_dialField = nullptr, *m_passwordField = nullptr;
  TextFieldDocument *m_addressDoc = nullptr, *m_portDoc = nullptr, *m_dialDoc = nullptr;
  QPlainTextEdit* m_notesArea = nullptr;
  QRadioButton *m_usbRadio = nullptr, *m_ethernetRadio = nullptr, *m_modemRadio = nullptr;
  QPushButton* m_setupButton = nullptr;
  QCheckBox *m_showTextBox = nullptr, *m_rememberBox = nullptr;
  QList<QPushButton*> m_buttons;
  QTableView* m_table = nullptr;
  AddressTableModel* m_tableModel = nullptr;
  XTableColumnModel* m_columnModel = nullptr;
  QLabel *m_statusLabel = nullptr, *m_detailLabel = nullptr;
  QProgressBar* m_progressBar = nullptr;
  QPushButton* m_connectButton = nullptr;

  UiQueue m_ui{this};
};

}  // namespace zvk
