/*
 * Shared saving and numbering support for pages that show one line record. A save checks the
 * focused field, has the page's writeValues fill a fragment, hands that to the configuration area
 * and clears the modified mark only when it is accepted. Numbering events take a separate path
 * that renews the displayed numbers on the page's own thread and leaves the record alone.
 */
#include "view/panes/lines/config/LinesRecordPage.h"

#include <QApplication>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/OwnerThread.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/lines/LinesListSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesRecordPage")

bool LinesRecordPage::saveLinePrograms(const QString& groupLength, const QStringList& programs) {
  return savePrograms(QLatin1String(PageCatalogue::PROG_GROUP_LINESCONFIG), groupLength, programs);
}

bool LinesRecordPage::verifyFocusedField() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!field || !field->isEnabled() || !isAncestorOf(field)) return true;
  // The verifier is looked up as a direct child of its field. A field without one passes.
  auto* verifier = field->findChild<TextFieldInputVerifier*>(QString(), Qt::FindDirectChildrenOnly);
  return !verifier || verifier->shouldYieldFocus(field);
}

// With nothing to save the answer is true, so the caller may move on. False means that the focused
// field or the configuration area refused; the page then stays modified and a later save tries
// again.
bool LinesRecordPage::savePrograms(const QString& group, const QString& groupLength, const QStringList& programs,
                                   const QString& logName, bool verify) {
  const QString name = logName.isEmpty() ? className() : logName;
  bool taken = true;
  if (wantsSave()) {
    taken = !verify || verifyFocusedField();
    if (taken) {
      PageFragment fragment(group, groupLength);
      writeValues(fragment);
      LOG4CXX_DEBUG(logger(), "Save XML: " << fragment.toLogText());
      taken = configArea() && configArea()->updateProgItem(programs, fragment.toBytes());
      if (taken) {
        LOG4CXX_DEBUG(logger(), "Saved values on " << name);
        setModified(false);
      } else {
        LOG4CXX_DEBUG(logger(), "Values did not get saved from " << name);
      }
    }
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  return taken;
}

void LinesRecordPage::setListTexts(const QList<QLineEdit*>& fields, const QStringList& texts) {
  if (lines::setFieldTexts(fields, texts)) setModified(true);
  if (undoMediator()) undoMediator()->discardAllEdits();
}

FieldWriter LinesRecordPage::writeLineRecord(PageFragment& out, const QString& prog, const QString& entryLength) const {
  out.item(prog, QStringLiteral("1")).entry(entryNumber(), entryLength);
  return FieldWriter(out, prog);
}

bool LinesRecordPage::numberingChanged(const ChangeEvent& event, const QStringList& numberingProgs) {
  auto* source = dynamic_cast<ZVKProgItem*>(event.getSource());
  if (!source || !numberingProgs.contains(source->getProgItemNumber())) return false;
  // Takes shared ownership before the work is passed on, so the item lives until the lambda has
  // run. If no owner is found the item is null and only the table update is skipped.
  ZVKProgItemPtr item = source->weak_from_this().lock();
  runOnOwnerThread(this, [this, item] {
    // Tested inside the lambda, since the page may have been cleared or edited by the time it
    // runs.
    if (!isBuilt() || isModified()) return;
    // The window's table may hear of the new numbering after this page: read it in first.
    if (StationMappingTable* table = stationMappingTable(); table && item) table->updateStationMappings(item);
    setLoading(true);
    refreshNumbers();
    setLoading(false);
  });
  return true;
}

}  // namespace zvk
