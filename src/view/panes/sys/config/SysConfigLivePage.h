#pragma once
// The base of the System Config pages that run commands on the connected system (clock,
// DHCP, SMTP test): they follow the application state, ask the controller for programs
// again after a command, and enable their controls by the program-modification records.
#include <QIcon>
#include <QString>
#include <optional>

#include "model/tree/ModProgInfo.h"
#include "view/panes/ZVKPage.h"

namespace zvk {

class SysConfigCommandUi;

class SysConfigLivePage : public ZVKPage {
  Q_OBJECT
 public:
  SysConfigLivePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  // Leaves the application state first, so no state change reaches a page being destroyed.
  ~SysConfigLivePage() override;

  // Program items load as on every page; state changes reach appStateChanged on the
  // user-interface thread.
  void stateChanged(const ChangeEvent& event) override;
  void clearPage() override;

  // A picture of the program's resources ("/checkicon.gif" is looked up as checkicon.png);
  // a missing one is reported on the standard error stream and gives no picture.
  static QIcon createImageIcon(const QString& path);

  // Online states in which the system takes commands: with none, all or part of the data.
  static bool isCommandState(int state) { return state == 8 || state == 11 || state == 19; }
  // States the pages know nothing about: logged, nothing changed.
  static bool isUnknownState(int state) { return state < 3 || state > 20 || (state >= 16 && state <= 18); }

 protected:
  // Registers the page with the application state (buildControls calls it once).
  void followAppState();
  virtual void appStateChanged(int state) { (void)state; }
  int currentAppState() const;
  bool pagesEnabled() const;
  bool isConnected() const;
  SysConfigCommandUi& commandUi() const;
  // Whether the connected software lacks the program altogether, and its record of missing
  // fields.
  bool progNotSupported(const QString& prog) const;
  std::optional<ModProgInfo> modRecord(const QString& prog) const;
  // "By the record": enabled unless the record lists the field as missing.
  static bool byMod(const std::optional<ModProgInfo>& mod, const char* field) {
    return !mod || !mod->isFldNotSupported(QLatin1String(field));
  }
  // Reads the program from the system again: its entries dropped, a read queued at the head
  // of the receive queue that gives them back should it fail; a refused read is logged with
  // the page's logger.
  void fetchAgain(const QString& prog, const char* loggerName);
  // Sends all entries of the program to the system now, with the "Send <prog> request
  // succeeded" / "... failed" log lines (edited or not: the controller marks it changed).
  bool sendNow(const QString& prog, const char* loggerName);

 private:
  void leaveAppState();
  bool m_following = false;
};

}  // namespace zvk
