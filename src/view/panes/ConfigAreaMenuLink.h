#pragma once
// What the menu bar asks of the configuration area (open a page, the start page, retrieve
// the rest), answered by the area of the main window. Without this link the menu's Retrieve
// and Start Edit had nothing to act on.
#include <QObject>
#include <QPointer>

#include "view/menus/IMenuConfigArea.h"

namespace zvk {

class ZVKConfigurationArea;

// A child of the area, so it lives exactly as long as the area the menu points at.
class ConfigAreaMenuLink : public QObject, public IMenuConfigArea {
  Q_OBJECT
 public:
  explicit ConfigAreaMenuLink(ZVKConfigurationArea* area);

  void navigate(const QString& group, const QString& page) override;
  void showStartPage() override;
  QString currentGroup() const override;
  QString currentPaneTitle() const override;
  void clearCurrentGroup() override;
  bool isCurrentPaneUnrequested() const override;
  void retrieveRemainingGroups() override;
  void unregisterAllPageListeners() override;
  void commitActionBarEdits() override;

  // The pause between reloading the slots group and showing the set-up page, so the slot
  // pages' requests go out first.
  static constexpr int kStartPageDelayMs = 150;

 private:
  QPointer<ZVKConfigurationArea> m_area;
};

}  // namespace zvk
