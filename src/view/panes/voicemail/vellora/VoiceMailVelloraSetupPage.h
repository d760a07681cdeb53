#pragma once
// The "Setup" page of the built-in voice mail: message lengths (4201), message notification
// (4202) and the defaults new mailboxes start with (4203).
#include <QList>

#include "view/panes/ZVKPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class VoiceMailVelloraSetupPage : public ZVKPage {
  Q_OBJECT
 public:
  VoiceMailVelloraSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  // One numeric field: where it is stored and what an empty field is written as.
  struct Number {
    const char* prog;
    const char* field;
    int emptyValue;
    QLineEdit* edit = nullptr;
  };
  QLineEdit* numberField(const char* prog, const char* field) const;

  QList<Number> m_numbers;
  QCheckBox* m_pagerRetryUntilAckChkBox = nullptr;
  QLineEdit* m_pagerCallbackNumberFld = nullptr;
  QComboBox* m_interfaceCoBox = nullptr;
  QComboBox* m_languageCoBox = nullptr;
  QCheckBox* m_firstTimeSetupChkBox = nullptr;
};

}  // namespace zvk
