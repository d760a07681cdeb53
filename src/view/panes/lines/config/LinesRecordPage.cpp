#include "view/panes/lines/config/LinesRecordPage.h"

#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesRecordPage")

bool LinesRecordPage::saveLinePrograms(const QString& groupLength, const QStringList& programs) {
  bool taken = true;
  if (wantsSave()) {
    taken = verifyFields();
    if (taken) {
      PageFragment fragment(QStringLiteral("Line Config"), groupLength);
      writeValues(fragment);
      LOG4CXX_DEBUG(logger(), "Save XML: " << fragment.toLogText());
      taken = configArea() && configArea()->updateProgItem(programs, fragment.toBytes());
      if (taken) {
        LOG4CXX_DEBUG(logger(), "Saved values on " << className());
        setModified(false);
      } else {
        LOG4CXX_DEBUG(logger(), "Values did not get saved from " << className());
      }
    }
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  return taken;
}

}  // namespace zvk
