#pragma once
// What the application object needs of the user interface: its boxes, the main window and
// the parts of it the controller drives (configuration area, dialog area, station mapping
// table, menus). The controller layer has no widgets; the view implements this and tests
// use a recording double. Everything but the boxes has a do-nothing default, so a window
// without a configuration area (or a test) implements only what it has.
#include <QString>
#include <array>
#include <chrono>
#include <functional>

#include "model/tree/ZVKFwd.h"

namespace zvk {

class ChangeListener;
class ZVKAdminApp;

class IAppUi {
 public:
  virtual ~IAppUi() = default;
  // A modal error box; `withMainFrame` false means the box has no owner window.
  virtual void showErrorBox(const QString& title, const QString& message, bool withMainFrame) = 0;
  // Builds and shows the main window for the application object; the window raises the
  // state machine's ACTION_DATA_CLOSED once it is shown.
  virtual void createMainWindow(ZVKAdminApp& app) = 0;
  // The application object is going: the window leaves its listener lists now.
  virtual void applicationClosing() {}
  // Waits, on the user-interface thread, for work running on another thread (the read of a
  // file being opened): `done(t)` tells whether the work is done, waiting up to t for it. A
  // window keeps painting meanwhile and shows `what` with its busy bar once the wait has
  // lasted about half a second (a window not yet painted at all first waits a moment
  // unpainted, so that a short read's file is in its first picture); without one the wait
  // simply blocks.
  using WorkDone = std::function<bool(std::chrono::milliseconds)>;
  virtual void waitForWork(const QString& what, const WorkDone& done) {
    (void)what;
    while (!done(std::chrono::milliseconds(100))) {
    }
  }
  // May be called from any thread once the work a waitForWork waits for is done: the wait
  // then ends at once, not at its next look (a look every 10 ms would add half that to
  // every wait, on average).
  virtual void workDone() {}

  // The Apply question (Yes, No, Cancel; closing the box is Cancel).
  enum class Answer { Yes, No, Cancel };
  virtual Answer askQuestion(const QString& text) { (void)text; return Answer::Yes; }
  // A warning box with the one button "OK"; false when it was closed without OK.
  virtual bool showWarningOk(const QString& title, const QString& text) {
    (void)title;
    (void)text;
    return true;
  }

  // --- Configuration area ---
  virtual bool hasConfigArea() const { return false; }
  virtual void navigateTo(const QString& groupName, const QString& pageName) {
    (void)groupName;
    (void)pageName;
  }
  // True when every page group has been retrieved.
  virtual bool isAllGroupsRetrieved() const { return false; }
  // Close off line: tab sets marked unrequested, the action bar on "System Config" with the
  // pages' program listeners unregistered, port assignments released, no current group, the
  // action bar without listeners and titled "No group", every tab set's pages cleared.
  virtual void resetConfigAreaOnClose() {}
  // After a disconnect (before the data is dropped): every pane cleared.
  virtual void clearAllPanes() {}
  // After the data is dropped: page listeners unregistered, port assignments released, no
  // current group, the action bar's listeners removed (on disconnect only), tab sets cleared.
  virtual void resetConfigAreaAfterDataClosed(bool removeActionBarListeners) { (void)removeActionBarListeners; }
  virtual void resetProgToolPanel() {}
  virtual void refreshConfigArea(bool flag) { (void)flag; }
  virtual void enablePagesInPane(const QString& groupName, bool enable) {
    (void)groupName;
    (void)enable;
  }
  virtual void enableAllPages(bool enable) { (void)enable; }
  // The record-navigation bar, a listener of program 3501 once that item arrives.
  virtual ChangeListener* getActionArea() { return nullptr; }
  virtual void updateRetrieveProgress(const QString& groupName, int loaded, int total) {
    (void)groupName;
    (void)loaded;
    (void)total;
  }

  // --- Dialog area and menus ---
  virtual void closeDialogs() {}
  virtual void setCanvasState(bool reset, bool busy, const QString& screenName) {
    (void)reset;
    (void)busy;
    (void)screenName;
  }
  virtual void setCanvasStatusText(const QString& screenName, const QString& text) {
    (void)screenName;
    (void)text;
  }
  virtual bool connectUpdate() { return false; }
  virtual void updateMenus() {}

  // --- Station mapping table ---
  virtual void releaseAllStationMappings() {}
  virtual void updateStationMappings(const ZVKProgItemPtr& item) { (void)item; }
  virtual void removeStationMappingByProgItemNum(const QString& progNumber) { (void)progNumber; }
  // The mapping-table index of the extension's record in the program (none: -1), and of
  // the record after the given index (stations by extension; lines by number, wrapping).
  virtual int getStationMappingByExtProgItem(int extension, const QString& progNumber) {
    (void)extension;
    (void)progNumber;
    return -1;
  }
  virtual int getNextStationByExtProgItem(int index, const QString& progNumber) {
    (void)index;
    (void)progNumber;
    return -1;
  }
  // The extension (stations) or number (lines) of a mapping-table index.
  virtual int getMappingNumber(int index) { return index; }
  // The number of the program's record after the record of `number`, in number order and
  // wrapping after the last (lines of program 1313); -1 when `number` has no record.
  virtual int getNextMappingNumber(int number, const QString& progNumber) {
    (void)number;
    (void)progNumber;
    return -1;
  }
  // The slots tab set's port swap (mode 1 stations, 2 lines; ports + 1); -1 without one.
  virtual int swapPorts(int mode, int sourcePort, int destinationPort) {
    (void)mode;
    (void)sourcePort;
    (void)destinationPort;
    return -1;
  }

  // --- Hardware compatibility dialog ---
  struct SlotReport {
    std::array<int, 8> lineNumbers{};
    std::array<int, 8> stationNumbers{};
    std::array<int, 8> reportedNumbers{};
    std::array<int, 8> cardTypes{};
  };
  virtual void showHardwareCompatibility(bool showAlways, const SlotReport& report, const QString& mode) {
    (void)showAlways;
    (void)report;
    (void)mode;
  }
};

}  // namespace zvk
