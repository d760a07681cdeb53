#pragma once
// The strip of picture buttons under the menu bar: Save, Save As, Import, the multi-purpose
// button (Disconnect, Stop or Exit Editor), Apply and Retrieve. It decides nothing itself:
// the menu bar's evaluation enables the buttons and picks the multi-purpose role
// (`applyState` holds that evaluation's table for the buttons), and a click runs the menu
// bar's handler for the command.
#include <QString>
#include <QToolBar>

class QToolButton;

namespace zvk {

// The menu bar's handlers that the buttons run.
class IToolbarMenu {
 public:
  virtual ~IToolbarMenu() = default;
  virtual void handlerFileSave() = 0;
  virtual void handlerFileSaveAs() = 0;
  virtual void handlerFileImport() = 0;
  virtual void handlerConnectSend() = 0;
  virtual void handlerConnectRetrieve() = 0;
  virtual void handlerDisconnect() = 0;
  virtual void handlerStopEdit() = 0;
  virtual void handlerStopRetrieveSend() = 0;
};

class ZVKToolbar : public QToolBar {
  Q_OBJECT
 public:
  explicit ZVKToolbar(QWidget* parent = nullptr);

  void setMenu(IToolbarMenu* menu) { m_menu = menu; }
  // One of "FileSaveBtn", "FileSaveAsBtn", "FileImportBtn", "SystemSendBtn",
  // "SystemRetrieveBtn"; other names are ignored.
  void updateBtnDisplay(const QString& buttonName, bool enabled);
  // "SystemDisconnectBtn", "StopBtn" or "ExitEditorBtn": the role is taken only when the
  // button is enabled; an unknown role leaves it as it was.
  void updateDisconnectBtn(const QString& role, bool enabled);
  void actionPerformed(const QString& actionCommand);

  // The buttons by state. D: unsaved changes; E: online editing; A: E and something
  // changed not yet sent; U: an update connection. States 3 and outside 3..23 touch nothing.
  void applyState(int state, bool d, bool e, bool a, bool u);

  QToolButton* button(const QString& actionCommand) const;
  QToolButton* multiPurposeButton() const { return m_multi; }
  // The role's picture name now shown on the multi-purpose button.
  QString multiPurposePicture() const { return m_multiPicture; }

 private:
  QToolButton* makeNavigationButton(const QString& picture, const QString& disabledPicture,
                                    const QString& actionCommand, const QString& toolTip, const QString& altText);

  IToolbarMenu* m_menu = nullptr;
  QToolButton* m_save;
  QToolButton* m_saveAs;
  QToolButton* m_import;
  QToolButton* m_multi;
  QToolButton* m_apply;
  QToolButton* m_retrieve;
  QString m_multiPicture;
};

}  // namespace zvk
