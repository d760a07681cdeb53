#pragma once
// The sixteen display text messages of the system (program 2501, one entry per message, 18
// bytes of ASCII each), messages 1-8 down the left half and 9-16 down the right.
#include <QList>

#include "view/panes/ZVKPage.h"

class QLineEdit;

namespace zvk {

class StnTextMessagesSetupPage : public ZVKPage {
  Q_OBJECT
 public:
  static constexpr int MESSAGES = 16;

  StnTextMessagesSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void enablePage(bool enable) override;
  void clearPage() override;
  // The field of message 1 to 16.
  QLineEdit* messageField(int message) const { return m_fields.value(message - 1); }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  // The documents let only valid text in; the save checks nothing.
  bool verifyFields() override { return true; }

 private:
  QList<QLineEdit*> m_fields;
};

}  // namespace zvk
