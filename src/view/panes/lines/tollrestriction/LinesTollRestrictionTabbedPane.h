#pragma once
// The "Toll Restriction" tab set: the options page and the five dial tables of the toll
// level chosen in the action bar. The toll-restriction type ("US" or "Int'l", program 3501,
// kept by the action bar) titles the dial tables and decides which options the options page
// shows.
#include <QList>
#include <QString>

#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesTollRestrictDialPage;
class LinesTollRestrictOptionsPage;

class LinesTollRestrictionTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit LinesTollRestrictionTabbedPane(ZVKConfigurationArea* area);

  void clearPages() override;

  QString getTollRestType() const { return m_tollRestType; }
  void setTollRestType(const QString& type) { m_tollRestType = type; }
  QString getEmergencyNumber() const { return m_emergencyNumber; }
  void setEmergencyNumber(const QString& number) { m_emergencyNumber = number; }
  // Takes the type with all its effects: the dial tables' titles and the options panel.
  void applyTollRestType(const QString& type);
  void tollTypeChanged(const QString& type) override;

  // The title of dial-table tab 1 to 5 for a type.
  static QString dialTableTitle(int tab, const QString& type);
  LinesTollRestrictOptionsPage* optionsPage() const { return m_options; }

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;
  bool changeRecord(int record) override;

 private:
  // The type the action bar shows (it may change while the set is not built).
  QString barType() const;

  QString m_tollRestType = QStringLiteral("US");
  QString m_emergencyNumber = QStringLiteral("911");
  LinesTollRestrictOptionsPage* m_options = nullptr;
  QMetaObject::Connection m_barLink;
};

}  // namespace zvk
