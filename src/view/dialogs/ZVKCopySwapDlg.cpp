/*
 * Gives the copy and swap dialogs their common parts: the modal window, the lookup of the station
 * mapping and port owner through the main window, the line limit, the error box and the two kinds
 * of field document.
 */
#include "view/dialogs/ZVKCopySwapDlg.h"

#include "controller/ZVKAdminApp.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/ZVK_GUI.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"

namespace zvk {

ZVKCopySwapDlg::ZVKCopySwapDlg(QWidget* owner, const QString& title) : QDialog(owner), m_owner(owner) {
  setWindowTitle(title);
  setModal(true);
}

// window() climbs from an inner widget to its top-level window, so the owner need not be the main
// window itself. A null owner, or a top-level window of another class, gives null.
IStationMapping* ZVKCopySwapDlg::mappingOf(QWidget* owner) {
  auto* gui = qobject_cast<ZVK_GUI*>(owner ? owner->window() : nullptr);
  return gui ? gui->getStationMapping() : nullptr;
}

IPortOwner* ZVKCopySwapDlg::portOwnerOf(QWidget* owner) {
  auto* gui = qobject_cast<ZVK_GUI*>(owner ? owner->window() : nullptr);
  return gui ? slotsPortOwnerOf(gui->getConfigArea()) : nullptr;
}

// A null application counts as the larger system and gives 64.
int ZVKCopySwapDlg::largestLine(const ZVKAdminApp* app) {
  return app && app->getSystemType() == QLatin1String("ZVK-40") ? 16 : 64;
}

void ZVKCopySwapDlg::showError(const QString& message) const {
  DisplayMessage::showError(m_owner, QStringLiteral("Error"), message);
}

// Each call makes a new document, so two fields can have different labels and required flags.
TextFieldDocument* ZVKCopySwapDlg::stationDocument(const QString& label, bool required, IStationMapping* mapping) {
  return new StationExtensionDocument(
      FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"), label, required), this,
      {QStringLiteral("1311")}, 0, 999, mapping);
}

TextFieldDocument* ZVKCopySwapDlg::lineDocument(const QString& label, bool required, int largestLine) {
  return new NumericFieldDocument(
      FieldRule(0, 2, QStringLiteral("[0-9]*"), QStringLiteral(" Numeric Characters"), label, required), this, 1,
      largestLine);
}

}  // namespace zvk
