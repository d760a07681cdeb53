#include "view/panes/stn/config/StnStationPage.h"

#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/OwnerThread.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {
// Logs under the page's own class name, as every page's Default does.
log4cxx::LoggerPtr pageLogger(const QString& className) { return log::get(className.toLatin1().constData()); }
}  // namespace

void StnStationPage::loadDefaults() {
  setModified(false);
  if (importDefaults(defaultPrograms(), entryNumber()))
    LOG4CXX_DEBUG(pageLogger(className()), "Default values loaded on " << className());
  else
    LOG4CXX_ERROR(pageLogger(className()), "Default values NOT loaded on " << className());
}

void StnStationPage::changeEntryIndex(int index) {
  setEntryIndex(index);
  if (!isBuilt() || !app()) return;
  for (const QString& prog : getProgNums()) {
    ZVKProgItemPtr item = app()->getProgItem(prog);
    if (!item) continue;
    if (isStationProgram(prog))
      invokeLoadValues(item);  // a missing entry clears and disables the page
    else
      loadWhole(item);
  }
}

void StnStationPage::stateChanged(const ChangeEvent& event) {
  auto* item = dynamic_cast<ZVKProgItem*>(event.getSource());
  if (item && !isStationProgram(item->getProgItemNumber())) {
    loadWhole(item->weak_from_this().lock());
    return;
  }
  ZVKPage::stateChanged(event);
}

void StnStationPage::loadWhole(const ZVKProgItemPtr& item) {
  if (!item) return;
  runOnOwnerThread(this, [this, item] {
    if (!isBuilt()) return;
    setLoading(true);
    loadValues(item);
    setLoading(false);
    if (undoMediator()) undoMediator()->discardAllEdits();
  });
}

}  // namespace zvk
