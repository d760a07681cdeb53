#pragma once
// The "Password" page of the System Config group: the three programming passwords of
// program 1031, one entry per level. The level-3 password is only loaded, shown and written
// when the programming session's own level allows it (or off line, before any login), so a
// lower-level session neither sees it nor overwrites it.
#include <QString>

#include "view/panes/ZVKPage.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace zvk {

class SysConfigPasswordPage : public ZVKPage {
  Q_OBJECT
 public:
  static constexpr const char* PWD_LEVEL3 = "02";
  static constexpr const char* PWD_LEVEL4 = "03";

  SysConfigPasswordPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void enablePage(bool enable) override;
  void clearPage() override;
  // The password level the system reported at login ("" off line).
  QString sessionPwdLevel() const;
  // Whether the session may see and change the level-3 password.
  bool level3Allowed() const;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  bool importPageDefaults() override;

 private:
  QLineEdit* makePasswordField(QGroupBox* box, const QString& label, const QString& name, QLabel** labelOut = nullptr);
  void applyLevel3Rule(bool enable);

  QLineEdit* m_password1 = nullptr;
  QLineEdit* m_password2 = nullptr;
  QLineEdit* m_password3 = nullptr;
  QLabel* m_pass3Lbl = nullptr;
  QGroupBox* m_level3Group = nullptr;
  QString m_pwdLevel;
};

}  // namespace zvk
