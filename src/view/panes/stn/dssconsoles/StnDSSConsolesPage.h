#pragma once
// One DSS console of the "DSS Consoles" group: its owner station (program 2401) and the
// function of each of its 60 keys (program 2402), in the entry of the console (the tab's
// number minus 1). The user picks a function and its data, then presses keys; the data
// steps on after each key. Keys are read and written with the station feature-key codec;
// an extension key keeps the logical port it was given, so a renumbering changes what it
// shows, never whom it reaches, and a stored key the page cannot read is written back as
// it was.
#include <QString>
#include <QStringList>
#include <optional>

#include "view/panes/ZVKPage.h"
#include "view/panes/stn/config/StnKeyAssignment.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace zvk {

class StnDSSConsolesPage : public ZVKPage {
  Q_OBJECT
 public:
  static constexpr int KEYS = 60;

  // title: "DSS 1" ... "DSS 4"; the console is the number from its fifth character on, minus 1.
  StnDSSConsolesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, const QString& title);

  int consoleIndex() const { return m_console; }
  // The names the Function Type list offers, in code order.
  static const QStringList& functionNames();
  // The numbering programs an extension of the function is looked up in, in search order.
  static QStringList extensionGroup(int code);

  void loadDefaults() override;
  void changeEntryIndex(int index) override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

  StnKeyGrid* keyGrid() const { return m_assign.grid; }
  const StnFeatureKey& keyAt(int number) const { return m_assign.keyAt(number); }
  QLineEdit* ownerField() const { return m_owner; }
  QComboBox* functionBox() const { return m_assign.function; }
  QLabel* dataLabel() const { return m_assign.dataLabel; }
  QLineEdit* dataField() const { return m_assign.data; }
  QCheckBox* mailboxBox() const { return m_assign.mailbox; }
  QComboBox* scheduleBox() const { return m_assign.schedule; }
  int highestLine() const { return m_lines; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  // Only the owner or data field holding the focus is checked: the others were checked when
  // they lost it, and a hidden data field is no part of the save.
  bool verifyFields() override;
  void clearControls() override;

 private:
  void setUpDataEditor();
  void showFunctionRow(bool schedule);
  void stepData(int code);
  void refreshFromNumbering();
  QString ownerText(const QString& portHex) const;
  QString ownerHex() const;
  int lowestStation() const;

  int m_console;
  int m_lines = 64;
  StnKeyAssignment m_assign;
  std::optional<QString> m_ownerPort;  // 2401 field 01 as last loaded
  QLineEdit* m_owner = nullptr;
};

}  // namespace zvk
