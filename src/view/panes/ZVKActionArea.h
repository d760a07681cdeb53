#pragma once
// The strip along the top of the configuration area: the group's title, the record
// selector of the groups whose pages show one record at a time (station, line, department
// group, toll level, routing mailbox, dial-action table) and the group's command buttons.
// A button press stores its command text and tells the listeners (the tab set on show runs
// it on its selected page). The selector follows the numbering program of the record shown
// (1311, 1313, 1315, 1317) and, for toll restriction, edits program 3501 itself.
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "model/tree/ChangeListener.h"
#include "model/tree/ZVKFwd.h"
#include "view/UiQueue.h"
#include "view/panes/ZVKTabbedPane.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zvk {

class TextFieldDocument;
class ZVKAdminApp;
class ZVKAppState;
class ZVKConfigurationArea;
class ZVKPage;
class ZVKTabbedPane;

class ZVKActionArea : public QWidget, public ChangeListener, public ChangeNotifier {
  Q_OBJECT
 public:
  explicit ZVKActionArea(ZVKConfigurationArea* area);
  ~ZVKActionArea() override;

  // Lays the bar out for a group; the same group twice changes nothing.
  void setGroup(const QString& groupName);
  QString getGroup() const { return m_group; }

  void stateChanged(const ChangeEvent& event) override;
  void invokeLoadItem(const ZVKProgItemPtr& item);
  void loadItem(const ZVKProgItemPtr& item);
  void registerItemListeners();
  void unregisterItemListeners();

  // The pending command: the pressed button's command text until the tab set handled it.
  QString getCommand() const { return m_command; }
  void setCommand(const QString& command) { m_command = command; }
  // The tab set on show selected a page: enable the buttons that fit it.
  void setPage(ZVKTabbedPane* tabSet, ZVKPage* page);
  void updateButtonDisplay(ZVKTabbedPane* tabSet, ZVKPage* page);

  // --- Records (1-based) ---
  int getStnIndex() const { return m_stnIndex; }
  int getLineIndex() const { return m_lineIndex; }
  int getUCDGrpIndex() const { return m_ucdIndex; }
  int getTollLevelIndex() const { return m_tollLevelIndex; }
  int getRoutingMBoxIndex() const { return m_routingIndex; }
  int getDATableIndex() const { return m_daTableIndex; }
  int getOtherIndex() const { return m_otherIndex; }
  void setOtherIndex(int n) { m_otherIndex = n; }
  void setStnIndex(int n);
  void setLineIndex(int n);
  void setUCDGrpIndex(int n);
  void setTollLevelIndex(int n);
  void setRoutingMBoxIndex(int n);
  void setDATableIndex(int n);
  // The current extension (0 or -1 when the record has none) and name.
  int getExtension() const { return m_extension; }
  QString getName() const { return m_name; }
  // Reads the extension field: -1 when empty.
  int getExtIndex();
  // Selects the record of the current group that owns the extension.
  bool setNewExtField(int extension);
  QString getEmergencyField() const;
  void setEmergencyField(const QString& text);
  // The record of the group shown (-1 for a group without records), and its setter
  // (false for a group without records).
  int getCurrentRecord() const;
  bool setCurrentRecord(int number);
  // What a state event does, on the user-interface thread.
  void applyState(int state);
  int getLineCount() const { return m_lineCount; }
  int getRoutingMBoxCount() const { return m_routingCount; }
  int getDATableCount() const { return m_daTableCount; }
  int getExtMin() const { return m_extMin; }
  int getExtMax() const { return m_extMax; }

  // Writes program 3501 (toll-restriction type and emergency number).
  bool saveValues();
  // Writes program 3501 when an emergency number was typed since it was last loaded or
  // written, as leaving its field does: a command from the menu or the window's close box
  // leaves the focus in the field.
  bool commitTypedEmergencyNumber();
  // Enables Prev and Next at the ends of a range (number -1: a station without extension,
  // judged by its port `current`).
  void updateNavButtons(int number, int first, int last, int current);

  // --- Widgets, for the configuration area and tests ---
  QPushButton* button(const QString& command) const { return m_buttons.value(command, nullptr); }
  QLabel* titleLabel() const { return m_title; }
  QLabel* numberLabel() const { return m_numberLabel; }
  QLineEdit* numberField() const { return m_numberField; }
  QLineEdit* extensionField() const { return m_extField; }
  QLineEdit* nameField() const { return m_nameField; }
  QLineEdit* emergencyField() const { return m_emergencyField; }
  QComboBox* tollTypeBox() const { return m_tollType; }
  // The widgets shown in the selector and command boxes, left to right (blank labels as " ").
  QList<QWidget*> selectorWidgets() const;
  QList<QWidget*> commandWidgets() const;
  void drainForTest() { m_ui.drain(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* makeButton(const QString& text, const QString& tip, const QString& command);
  void buttonPressed(const QString& command);
  void moveRecord(bool next);
  void stepStation(bool next);
  void numberEntered(bool fromFocus);
  void extensionEntered(bool fromFocus);
  void tollTypeChosen();
  void refreshLimits();
  void readExtRange(const QString& prog);
  void setNumberDocument(const QString& label, int min, int max, int maxLength, const QString& pattern);
  void setExtensionDocument(const QString& prog);
  void showRecord(int number, const QString& prog, int first, int last);
  void setExtField(const QString& prog, int number);
  void setNameField(const QString& prog, int number);
  void fieldError(QLineEdit* field, const QString& label, const QString& message);
  void clearBox(QHBoxLayout* box);
  void layoutGroup();
  // The record selector of the group shown (None for a group without records).
  ZVKTabbedPane::RecordSelector shownKind() const;

  ZVKConfigurationArea* m_area;
  ZVKAdminApp* m_app = nullptr;
  ZVKAppState* m_appState = nullptr;
  QWidget* m_frame = nullptr;

  QString m_command = QStringLiteral("None");
  QString m_group = QStringLiteral("no group");
  int m_stnIndex = 1;
  int m_extension = 300;
  QString m_name;
  int m_ucdIndex = 1;
  int m_lineIndex = 1;
  int m_tollLevelIndex = 1;
  int m_routingIndex = 1;
  int m_daTableIndex = 1;
  int m_otherIndex = 1;
  int m_extMin = 0;
  int m_extMax = 0;
  int m_lineCount = 64;
  int m_routingCount = 32;
  int m_daTableCount = 32;
  bool m_loadingTollType = false;

  QLabel* m_title = nullptr;
  QLabel* m_numberLabel = nullptr;
  QLabel* m_extLabel = nullptr;
  QLabel* m_nameLabel = nullptr;
  QLabel* m_typeLabel = nullptr;
  QLabel* m_emrgLabel = nullptr;
  QLineEdit* m_numberField = nullptr;
  QLineEdit* m_extField = nullptr;
  QLineEdit* m_nameField = nullptr;
  QLineEdit* m_emergencyField = nullptr;
  QComboBox* m_tollType = nullptr;
  QPointer<TextFieldDocument> m_numberDoc;
  QPointer<TextFieldDocument> m_extDoc;
  QWidget* m_titleBox = nullptr;
  QWidget* m_selectorBox = nullptr;
  QWidget* m_commandBox = nullptr;
  QHBoxLayout* m_selectorLayout = nullptr;
  QHBoxLayout* m_commandLayout = nullptr;
  QMap<QString, QPushButton*> m_buttons;
  QList<QWidget*> m_blanks;
  bool m_inError = false;
  bool m_emergencyTyped = false;
  UiQueue m_ui{this};
};

}  // namespace zvk
