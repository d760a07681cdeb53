#pragma once
// The six one-request maintenance screens: database initialise, compact-flash backup and
// restore, toll-restriction and caller-ID log initialise, and station-port reset. Each sends
// one request, waits for its outcome as its member says, shows the outcome for the settle
// time (10 ticks) and then gives the controls back.
#include <functional>

#include "controller/maintenance/MaintScreenLogic.h"

namespace zvk {

class MaintRequestLogic : public MaintScreenLogic {
 public:
  enum Kind { DBInit, CFBackup, CFRestore, InitTollRest, InitCIDLog, ResetStnPort, KindCount };
  struct Member {
    const char* cardName;
    const char* image;
    const char* prefix;
    bool confirmation;  // a "Check here to enable this function" box
    bool extension;     // an extension field
    int timeout;        // ticks of the wait timer (bar maximum for the others)
  };
  static const Member& member(Kind kind);

  // The station-port reset's full check of the field's text: true when it names an extension
  // of program 1311, else false with the reason in error.
  using ExtensionCheck = std::function<bool(const QString& text, QString& error)>;
  MaintRequestLogic(IMaintenanceRequests& app, Kind kind, ExtensionCheck checkExtension = {});

  Kind kind() const { return m_kind; }
  bool confirmChecked() const { return m_confirm; }
  const QString& extensionText() const { return m_extension; }
  bool isImmediateReset() const { return m_immReset; }

  // The idle state, each time the screen is shown.
  void create();
  // The confirmation box was clicked into this state.
  void setConfirmChecked(bool checked);
  // The extension field's text after a key or on focus.
  void setExtensionText(const QString& text);
  // The extension field gained or lost the focus: the status reads "Ready" again (not while a
  // request or its outcome holds the field disabled).
  void extensionFocusChanged();
  // The action button.
  void start();

  // The port text of an extension: lower-case hexadecimal, four digits ("0065" for 101).
  static QString portText(int extension);

 protected:
  void onTick(Timer t, int count) override;

 private:
  void enableCancelBtn();
  void resetTotalProgressBar();
  void setTotalProgressBarToMax();
  void startSettle();
  // The end of the settle time: bar cleared, button and inputs back.
  void giveControlsBack();
  void requestRestore();
  void pollBackup(int count);

  const Kind m_kind;
  const Member& m_member;
  ExtensionCheck m_checkExtension;
  bool m_confirm = false;
  QString m_extension;
  bool m_immReset = false;
};

}  // namespace zvk
