#pragma once
// The "DSS Keys" page: the 24 direct-station-selection keys of the station shown (program
// 2123). The user types an extension and clicks keys; each key takes that station and the
// field moves to the next extension. A key keeps the logical port of its station from the
// moment it is assigned (a renumbering changes what it shows, not whom it reaches), and a
// stored value the page cannot read is written back unchanged.
#include <QList>
#include <QString>
#include <optional>

#include "view/panes/stn/config/StnKeyPage.h"

class QLineEdit;

namespace zvk {

class StnConfigDSSKeysPage : public StnKeyPage {
  Q_OBJECT
 public:
  static constexpr int KEYS = 24;
  struct Key {
    int port = -1;     // logical port of the station; -1 unassigned
    QString text;      // the extension shown
    QString keptHex;   // stored digits the page could not read
  };

  StnConfigDSSKeysPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  void clearPage() override;

  QLineEdit* extensionField() const { return m_extension; }
  const Key& keyAt(int number) const { return m_keys.at(number - 1); }

 protected:
  void forgetKeys() override { m_keys = QList<Key>(KEYS); }
  void enableKeyControls(bool enable) override;
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  void keyPressed(int number);
  bool setNextExtension();
  void showKey(int number);
  std::optional<QString> extensionOf(int port) const;

  QList<Key> m_keys;
  QLineEdit* m_extension = nullptr;
  int m_fieldPort = -1;
};

}  // namespace zvk
