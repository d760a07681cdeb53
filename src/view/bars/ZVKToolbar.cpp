/*
 * Builds a row of six buttons, each carrying its command as an "actionCommand" property that a
 * click reads and passes to actionPerformed, which calls the matching menu handler. One button
 * changes roles: updateDisconnectBtn rewrites its property, tool tip and picture together, so what
 * it shows and what it runs stay in step. applyState sets the five fixed buttons directly and goes
 * through updateDisconnectBtn for the sixth. Clicks do nothing until setMenu has supplied a menu,
 * which is held as a plain pointer.
 */
#include "view/bars/ZVKToolbar.h"

#include <QIcon>
#include <QToolButton>

#include "utils/Log.h"
#include "view/Pictures.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKToolbar")

namespace {
struct Role {
  const char* name;
  const char* picture;
  const char* toolTip;
  const char* altText;
};
// Looks for the multi-purpose button, keyed by command. Pictures are named without extension
// because gifName appends it: "stop3" loads "stop3.gif". The constructor writes the values of the
// first row out again, so change both together.
constexpr Role kRoles[] = {
    {"SystemDisconnectBtn", "Stop24", "Disconnect", "Disconnect ZVK"},
    {"StopBtn", "stop3", "Stop", "Stop Retrieve/Send"},
    {"ExitEditorBtn", "Exit24", "Exit Editor", "Exit Editor"},
};

QString gifName(const QString& picture) { return picture + QStringLiteral(".gif"); }
}  // namespace

// The order of these calls is the order of the buttons on screen, since each one appends to the
// bar.
ZVKToolbar::ZVKToolbar(QWidget* parent) : QToolBar(parent) {
  setFloatable(false);
  setMovable(false);
  setIconSize(QSize(24, 24));
  setContentsMargins(0, 0, 0, 0);
  m_save = makeNavigationButton(QStringLiteral("Save24"), QStringLiteral("Save_Disabled24"),
                                QStringLiteral("FileSaveBtn"), QStringLiteral("Save"), QStringLiteral("Save"));
  m_saveAs = makeNavigationButton(QStringLiteral("SaveAs24"), QStringLiteral("SaveAs_Disabled24"),
                                  QStringLiteral("FileSaveAsBtn"), QStringLiteral("Save As..."), QStringLiteral("SaveAs"));
  m_import = makeNavigationButton(QStringLiteral("Import24"), QStringLiteral("Import_Disabled24"),
                                  QStringLiteral("FileImportBtn"), QStringLiteral("Import..."), QStringLiteral("Import"));
  addSeparator();
  m_multi = makeNavigationButton(QStringLiteral("Stop24"), QString(), QStringLiteral("SystemDisconnectBtn"),
                                 QStringLiteral("Disconnect"), QStringLiteral("Disconnect ZVK"));
  // The constructor does not go through updateDisconnectBtn, so the picture name has to be
  // recorded here for multiPurposePicture to be right from the start.
  m_multiPicture = QStringLiteral("Stop24");
  m_apply = makeNavigationButton(QStringLiteral("Up24"), QStringLiteral("Up_Disabled24"),
                                 QStringLiteral("SystemSendBtn"), QStringLiteral("Apply"), QStringLiteral("Apply"));
  m_retrieve = makeNavigationButton(QStringLiteral("Down24"), QStringLiteral("Down_Disabled24"),
                                    QStringLiteral("SystemRetrieveBtn"), QStringLiteral("Retrieve"),
                                    QStringLiteral("Retrieve"));
}

// Creates a button, wires it and appends it to the bar. An empty disabledPicture skips the second
// load, and Qt then derives the greyed look from the normal picture. If the normal picture is
// missing, the alternative text becomes the label, so the button stays usable.
QToolButton* ZVKToolbar::makeNavigationButton(const QString& picture, const QString& disabledPicture,
                                              const QString& actionCommand, const QString& toolTip,
                                              const QString& altText) {
  const QPixmap image = Pictures::load(gifName(picture));
  const QPixmap disabled = disabledPicture.isEmpty() ? QPixmap() : Pictures::load(gifName(disabledPicture));
  auto* b = new QToolButton(this);
  b->setObjectName(actionCommand);
  b->setProperty("actionCommand", actionCommand);
  b->setToolTip(toolTip);
  b->setAutoRaise(true);
  if (!image.isNull()) {
    QIcon icon(image);
    if (!disabled.isNull()) icon.addPixmap(disabled, QIcon::Disabled);
    b->setIcon(icon);
    b->setAccessibleName(altText);
  } else {
    b->setText(altText);
    LOG4CXX_ERROR(logger(), "Resource not found: " << gifName(picture));
  }
  // The property is read at the click, not captured here, so a role change on the multi-purpose
  // button takes effect without a new connection.
  connect(b, &QToolButton::clicked, this, [this, b]() { actionPerformed(b->property("actionCommand").toString()); });
  addWidget(b);
  return b;
}

// Matches the current command, so the multi-purpose button is found only under the role it has
// now: "StopBtn" gives null while it shows Disconnect.
QToolButton* ZVKToolbar::button(const QString& actionCommand) const {
  for (QToolButton* b : {m_save, m_saveAs, m_import, m_multi, m_apply, m_retrieve}) {
    if (b->property("actionCommand").toString() == actionCommand) return b;
  }
  return nullptr;
}

void ZVKToolbar::updateBtnDisplay(const QString& buttonName, bool enabled) {
  if (buttonName == u"FileSaveBtn") m_save->setEnabled(enabled);
  else if (buttonName == u"FileSaveAsBtn") m_saveAs->setEnabled(enabled);
  else if (buttonName == u"FileImportBtn") m_import->setEnabled(enabled);
  else if (buttonName == u"SystemSendBtn") m_apply->setEnabled(enabled);
  else if (buttonName == u"SystemRetrieveBtn") m_retrieve->setEnabled(enabled);
}

// With enabled false only the last line has an effect: the button greys out but keeps its previous
// command, tool tip and picture, which is why callers may pass an empty role then.
void ZVKToolbar::updateDisconnectBtn(const QString& role, bool enabled) {
  if (enabled) {
    for (const Role& r : kRoles) {
      if (role != QLatin1String(r.name)) continue;
      m_multi->setProperty("actionCommand", role);
      m_multi->setToolTip(QString::fromLatin1(r.toolTip));
      const QString picture = QString::fromLatin1(r.picture);
      const QPixmap image = Pictures::load(gifName(picture));
      if (!image.isNull()) {
        m_multi->setIcon(QIcon(image));
        m_multi->setText(QString());
        m_multi->setAccessibleName(QString::fromLatin1(r.altText));
      } else {
        // The icon is cleared because an icon-only tool button shows its text only when it has no
        // icon.
        m_multi->setIcon(QIcon());
        m_multi->setText(QString::fromLatin1(r.altText));
        LOG4CXX_ERROR(logger(), "Resource not found: " << gifName(picture));
      }
      m_multiPicture = picture;
    }
  }
  m_multi->setEnabled(enabled);
}

void ZVKToolbar::actionPerformed(const QString& command) {
  if (!m_menu) return;
  if (command == u"FileSaveBtn") m_menu->handlerFileSave();
  else if (command == u"FileSaveAsBtn") m_menu->handlerFileSaveAs();
  else if (command == u"FileImportBtn") m_menu->handlerFileImport();
  else if (command == u"SystemSendBtn") m_menu->handlerConnectSend();
  else if (command == u"SystemRetrieveBtn") m_menu->handlerConnectRetrieve();
  else if (command == u"SystemDisconnectBtn") m_menu->handlerDisconnect();
  else if (command == u"ExitEditorBtn") m_menu->handlerStopEdit();
  else if (command == u"StopBtn") m_menu->handlerStopRetrieveSend();
}

// The five flags of `set` follow the order save, save as, import, apply, retrieve. For example,
// state 11 with d true and e and a false enables Save and Save As only, and the sixth button
// becomes Disconnect.
void ZVKToolbar::applyState(int state, bool d, bool e, bool a, bool u) {
  const QString disconnect = QStringLiteral("SystemDisconnectBtn");
  const QString stop = QStringLiteral("StopBtn");
  const QString exitEditor = QStringLiteral("ExitEditorBtn");
  // save, saveAs, import, apply, retrieve; then the multi-purpose role and whether it is on.
  auto set = [this](bool save, bool saveAs, bool import, bool apply, bool retrieve) {
    m_save->setEnabled(save);
    m_saveAs->setEnabled(saveAs);
    m_import->setEnabled(import);
    m_apply->setEnabled(apply);
    m_retrieve->setEnabled(retrieve);
  };
  switch (state) {
    case 4: case 13: case 14: case 15: case 16: case 17: case 18: case 21: case 22:
    case 6: case 7: case 23:
      set(false, false, false, false, false);
      updateDisconnectBtn(QString(), false);
      break;
    case 5:
      set(d, true, true, false, false);
      updateDisconnectBtn(exitEditor, true);
      break;
    case 8: case 20:
      set(false, false, false, false, false);
      // State 8 can always disconnect; state 20 needs e or u. In state 20 with both false the
      // button is disabled and keeps its earlier role.
      updateDisconnectBtn(disconnect, state == 8 || e || u);
      break;
    case 9: case 10:
      set(false, false, false, a, false);
      // While e holds, the button is always enabled, and u chooses Exit Editor over Stop. Without
      // e it is Disconnect, enabled only when u holds.
      if (e) updateDisconnectBtn(u ? exitEditor : stop, true);
      else updateDisconnectBtn(disconnect, u);
      break;
    case 11:
      set(d, true, e, a, false);
      updateDisconnectBtn(e ? exitEditor : disconnect, true);
      break;
    case 12:
      set(false, false, false, false, false);
      if (e) updateDisconnectBtn(stop, true);
      else updateDisconnectBtn(disconnect, u);
      break;
    case 19:
      set(false, false, false, a, e);
      updateDisconnectBtn(e ? exitEditor : disconnect, true);
      break;
    default:
      break;
  }
}

}  // namespace zvk
