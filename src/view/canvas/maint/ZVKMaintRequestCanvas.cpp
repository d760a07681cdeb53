/*
 * Drives the maintenance screens that send a single request. The entry that
 * MaintRequestLogic::member() gives for the screen's kind decides its picture and whether it has a
 * confirmation box or an extension field. create() fetches, builds the panel on first use, resets
 * the logic and renders; user input then goes into the logic, and the logic's changes come back
 * through render(). The small subclasses supply a kind and description lines, and
 * installMaintScreens() registers them with the other maintenance screens.
 */
#include "view/canvas/maint/ZVKMaintRequestCanvas.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"
#include "view/ZVKSplashArea.h"
#include "view/ZVK_GUI.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/canvas/maint/ZVKDBBackupCanvas.h"
#include "view/canvas/maint/ZVKSystemResetCanvas.h"
#include "view/canvas/maint/ZVKSystemUpdateCanvas.h"

namespace zvk {

namespace {
// The station-port reset's check: an extension 0 to 999 that the main window's station
// mapping lists in program 1311.
MaintRequestLogic::ExtensionCheck extensionCheck(ZVKAdminApp* owner) {
  // Only the owner pointer is captured and the view is looked up on each call, so the check can be
  // handed to the logic in the constructor and still uses the view present when it runs. The
  // application must outlive the check.
  return [owner](const QString& text, QString& error) {
    IAppUi* ui = owner ? owner->getGUI() : nullptr;
    auto* gui = dynamic_cast<ZVK_GUI*>(ui);
    if (!gui) {
      // A view other than the main window answers through the view interface alone.
      bool number = false;
      // An empty text fails here because toInt() reports no number. "0042" would convert to 42 but
      // is refused by the length limit of 3, and "42" passes only if the view also returns a
      // mapping of 0 or more for it.
      const int ext = text.toInt(&number);
      const bool valid = number && text.size() <= 3 && ext >= 0 && ext <= 999 && ui &&
                         ui->getStationMappingByExtProgItem(ext, QStringLiteral("1311")) >= 0;
      if (!valid) error = QStringLiteral("Extension ") + text + QStringLiteral(" is not valid");
      return valid;
    }
    // The document is made afresh for each check, so it works with the station mapping the main
    // window has at that moment. It lives on the stack and therefore gets no parent.
    StationExtensionDocument document(
        FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"), QStringLiteral("Extension "),
                  false),
        nullptr, {QStringLiteral("1311")}, 0, 999, gui ? gui->getStationMapping() : nullptr);
    const bool valid = document.validateInput(text);
    // On this path the error is overwritten on success as well, while the path above sets it only
    // on failure. Callers should go by the returned value.
    error = document.getErrorMsg();
    return valid;
  };
}
}  // namespace

// The base is built first and takes the requests, so the logic can refer to them through
// this->requests(). The parameter of the same name hides that method and has already been moved
// from, hence the explicit this.
ZVKMaintRequestCanvas::ZVKMaintRequestCanvas(ZVKAdminApp* owner, MaintRequestLogic::Kind kind, QStringList description,
                                             std::unique_ptr<IMaintenanceRequests> requests, QWidget* parent)
    : ZVKMaintCanvas(owner, requestsOrAdapter(owner, std::move(requests)), parent),
      m_logic(this->requests(), kind, extensionCheck(owner)),
      m_description(std::move(description)) {
  setLogic(&m_logic);
}

// The base clears the shared widgets, then the pointers to this screen's own controls are dropped.
// render(), create() and eventFilter() take a null pointer to mean that the control is not there.
void ZVKMaintRequestCanvas::clearCanvas() {
  ZVKMaintCanvas::clearCanvas();
  m_confirmChkBox = nullptr;
  m_stnExtFld = nullptr;
}

// Runs once per build: create() skips it while isBuilt() holds. The optional controls are added
// between buildContent() and finishContent(), which places them between the description and the
// bottom panel.
void ZVKMaintRequestCanvas::createForegroundBox() {
  const MaintRequestLogic::Member& m = MaintRequestLogic::member(m_logic.kind());
  QVBoxLayout* layout = buildContent(m_description);
  QWidget* panel = layout->parentWidget();
  if (m.confirmation) {
    m_confirmChkBox = new QCheckBox(QStringLiteral("Check here to enable this function"), panel);
    m_confirmChkBox->setFont(boldFont());
    // clicked comes only from the user, not from setChecked(), so render() can set the box from
    // the logic without calling back into it.
    connect(m_confirmChkBox, &QCheckBox::clicked, this, [this](bool on) { m_logic.setConfirmChecked(on); });
    layout->addWidget(m_confirmChkBox);
  }
  if (m.extension) {
    auto* box = new QGroupBox(QStringLiteral("Station Selection"), panel);
    box->setFont(boldFont());
    auto* row = new QHBoxLayout(box);
    auto* label = new QLabel(QStringLiteral("Extension"), box);
    label->setFont(plainFont());
    m_stnExtFld = new QLineEdit(box);
    m_stnExtFld->setFixedSize(32, 22);
    m_stnExtFld->setMaxLength(3);
    // This rule only limits typing to at most three digits. Whether the extension exists is
    // decided by the check given to the logic.
    installFieldRule(m_stnExtFld, new TextFieldDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                                  QStringLiteral(" numeric characters"),
                                                                  QStringLiteral("Extension "), false),
                                                        this));
    m_stnExtFld->installEventFilter(this);
    // textEdited is not sent for clear() or setText(), so a text changed by code reaches the logic
    // through eventFilter() when the field gets the focus.
    connect(m_stnExtFld, &QLineEdit::textEdited, this, [this](const QString& t) { m_logic.setExtensionText(t); });
    row->addWidget(label);
    row->addWidget(m_stnExtFld);
    row->addStretch(1);
    layout->addWidget(box);
  }
  finishContent();
  setBuilt(true);
}

// On focus in, the logic gets the field's current text before it hears of the focus change, so it
// does not act on an outdated one. The event is then passed to the base and not swallowed here, so
// the field can still handle its focus.
bool ZVKMaintRequestCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_stnExtFld && event->type() == QEvent::FocusIn) m_logic.setExtensionText(m_stnExtFld->text());
  if (watched == m_stnExtFld && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    m_logic.extensionFocusChanged();
  }
  return ZVKMaintCanvas::eventFilter(watched, event);
}

// Called each time the screen is to be shown. The picture is set before the panel is built because
// finishContent() reads it. The logic is reset before the controls are rendered from it.
void ZVKMaintRequestCanvas::create() {
  const MaintRequestLogic::Member& m = MaintRequestLogic::member(m_logic.kind());
  // Only a screen with an extension field asks for the numbering plan, and it does so before the
  // main frame is fetched.
  if (m.extension && getOwner()) getOwner()->getNumberingPlan();
  fetchMainFrame();
  setImage(QString::fromLatin1(m.image));
  if (!isBuilt()) createForegroundBox();
  m_logic.create();
  if (m_stnExtFld) {
    m_stnExtFld->clear();
    m_stnExtFld->setFocus();
  }
  // Rendered explicitly so that the widgets match the logic whether or not its create() reported a
  // change.
  render();
}

// The logic holds the state of the confirmation box, so it can also untick it. Each control is
// tested because a kind may have neither of them.
void ZVKMaintRequestCanvas::render() {
  renderCommon();
  if (m_confirmChkBox) {
    m_confirmChkBox->setChecked(m_logic.confirmChecked());
    m_confirmChkBox->setEnabled(m_logic.view().inputsEnabled);
  }
  if (m_stnExtFld) m_stnExtFld->setEnabled(m_logic.view().inputsEnabled);
  syncTimers();
}

// The constructors from here on differ only in kind and text. The kind selects the request, so it
// and the description must be changed together. The last line holds a single space, which makes an
// empty row below the text.
ZVKDBInitCanvas::ZVKDBInitCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests, QWidget* parent)
    : ZVKMaintRequestCanvas(
          owner, MaintRequestLogic::DBInit,
          {QStringLiteral("Database Initialize is used to initialize the connected ZVK system's configuration."),
           QStringLiteral("This operation erases all currently programmed entries and replaces them with the "
                          "factory-installed default values."),
           QStringLiteral("Following Database Initialize, the ZVK system will be reset, terminating the current "
                          "programming session."),
           QStringLiteral(" ")},
          std::move(requests), parent) {}

ZVKBackupCFCanvas::ZVKBackupCFCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests,
                                     QWidget* parent)
    : ZVKMaintRequestCanvas(
          owner, MaintRequestLogic::CFBackup,
          {QStringLiteral("CF Backup is used to save the ZVK system's database onto a CompactFlash card plugged into "
                          "the system's CF Slot."),
           QStringLiteral("If required, CF Restore can later be used to re-install the saved database."),
           QStringLiteral("The database can be saved onto the Vellora CompactFlash, or onto any standard "
                          "FAT16/FAT32 formatted card.")},
          std::move(requests), parent) {}

// The first two lines are one sentence split over two labels, so they must stay together and in
// this order.
ZVKRestoreCFCanvas::ZVKRestoreCFCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests,
                                       QWidget* parent)
    : ZVKMaintRequestCanvas(
          owner, MaintRequestLogic::CFRestore,
          {QStringLiteral("If CF Backup was previously used to store the ZVK system database onto a CompactFlash "
                          "card plugged into the system's CF Slot,"),
           QStringLiteral("CF Restore is used to re-install the saved database back into the system."),
           QStringLiteral("This operation erases all currently programmed entries and replaces them with values "
                          "from the previously saved database."),
           QStringLiteral("Following CF Restore, the ZVK system will be reset, terminating the current programming "
                          "session."),
           QStringLiteral(" ")},
          std::move(requests), parent) {}

ZVKInitTollRestCanvas::ZVKInitTollRestCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests,
                                             QWidget* parent)
    : ZVKMaintRequestCanvas(
          owner, MaintRequestLogic::InitTollRest,
          {QStringLiteral("Initialize Toll Restrictions is used to erase the contents of all Toll Restriction "
                          "tables."),
           QStringLiteral("Toll Restrictions should be initialized before using them for the first time."),
           QStringLiteral("This option will also initialize Caller ID Tables 3711 through 3715.")},
          std::move(requests), parent) {}

ZVKInitCIDLogCanvas::ZVKInitCIDLogCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests,
                                         QWidget* parent)
    : ZVKMaintRequestCanvas(
          owner, MaintRequestLogic::InitCIDLog,
          {QStringLiteral("Initialize Caller-ID Logs is used to erase all personal and group Caller ID logs "
                          "system-wide."),
           QStringLiteral("It has no effect on any other Caller ID programming.")},
          std::move(requests), parent) {}

ZVKResetStationPortCanvas::ZVKResetStationPortCanvas(ZVKAdminApp* owner,
                                                     std::unique_ptr<IMaintenanceRequests> requests, QWidget* parent)
    : ZVKMaintRequestCanvas(
          owner, MaintRequestLogic::ResetStnPort,
          {QStringLiteral("Reset Station Port is used to reset and restart a specific station."),
           QStringLiteral("After the port is reset, the associated extension will restart with all programming "
                          "intact.")},
          std::move(requests), parent) {}

// The strings are the keys under which the dialog area files the screens. No requests are passed,
// so the one-request screens each get their own adapter over the application, which must outlive
// them. Backup and restore share one class and differ in the flag.
void installMaintScreens(ZVKDialogArea& area, ZVKAdminApp& app) {
  area.setDlg(QStringLiteral("SystemReset"), new ZVKSystemResetCanvas(&app));
  area.setDlg(QStringLiteral("DBInit"), new ZVKDBInitCanvas(&app));
  area.setDlg(QStringLiteral("BackupCF"), new ZVKBackupCFCanvas(&app));
  area.setDlg(QStringLiteral("RestoreCF"), new ZVKRestoreCFCanvas(&app));
  area.setDlg(QStringLiteral("InitTollRest"), new ZVKInitTollRestCanvas(&app));
  area.setDlg(QStringLiteral("InitCIDLog"), new ZVKInitCIDLogCanvas(&app));
  area.setDlg(QStringLiteral("ResetStnPort"), new ZVKResetStationPortCanvas(&app));
  area.setDlg(QStringLiteral("DBBackup"), new ZVKDBBackupCanvas(&app, false));
  area.setDlg(QStringLiteral("DBRestore"), new ZVKDBBackupCanvas(&app, true));
  area.setDlg(QStringLiteral("SystemUpdate"), new ZVKSystemUpdateCanvas(&app));
}

}  // namespace zvk
