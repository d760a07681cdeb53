#pragma once
// The "System Numbering" tab set: the dial plan and the six extension and name tables. It
// keeps one owner per extension across its tables: an extension typed on one row while
// another row holds it is taken only after the user chooses "Override" in the warning,
// which blanks the other row and saves that page at once. "Default" reloads every page of
// the group after one question.
#include <functional>

#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/IStationMapping.h"

namespace zvk {

class SysNumberingTablePage;

class SysNumberingTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysNumberingTabbedPane(ZVKConfigurationArea* area);

  // The warning that names the extension's owner; true when the caller may take it.
  bool checkExtensionExists(const StationMappingRef& owner);
  // The warning's text for an owner.
  static QString ownerMessage(const StationMappingRef& owner);
  // Empties the station-mapping table and loads the defaults of every page, in tab order.
  void defaultAllPages();

  // Tests answer the Cancel/Override warning (title, text → Override). Empty: a real box.
  using OverridePresenter = std::function<bool(QWidget* parent, const QString& title, const QString& text)>;
  static void setOverridePresenter(OverridePresenter presenter);

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;

 private:
  SysNumberingTablePage* pageOf(const QString& prog) const;
};

}  // namespace zvk
