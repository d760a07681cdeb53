#include "view/panes/stn/config/StnStationPage.h"

#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"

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

}  // namespace zvk
