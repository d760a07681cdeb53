#pragma once
// The base of every operation screen (connect, system status, maintenance, voice mail).
// The dialog area makes each screen once, keeps it under its key and, each time it shows
// it, attaches it to the application's listener lists and calls `create`; when it leaves
// the screen it detaches it and calls `unRegisterEvents`. The screen keeps its controls in
// between; `clearCanvas` takes it down completely so the next `create` builds it again.
//
// A screen is a change listener of the state machine, the data model, the link layer and
// of the program items it names in its listened programs. Those events arrive on whatever
// thread raised them, so a screen touches no widget in `stateChanged`: it hands items over
// with `safeLoadValues` and posts other widget work to the user-interface thread.
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <mutex>
#include <optional>

#include "model/tree/ChangeListener.h"
#include "model/tree/ZVKFwd.h"

class QGridLayout;

namespace zvk {

class ZVKAdminApp;

class ZVKCanvas : public QWidget, public ChangeListener {
  Q_OBJECT
 public:
  // The picture a screen shows when it names none.
  static inline const QString DEFAULT_IMAGE = QStringLiteral("/ZVK-40 Connect Screen 3.png");

  explicit ZVKCanvas(ZVKAdminApp* owner, QWidget* parent = nullptr);
  ~ZVKCanvas() override;

  // Takes the screen down: built flag cleared, off every listener list, items
  // unregistered, every child removed.
  virtual void clearCanvas();
  // Removes every child component of the screen.
  virtual void clearComponents();
  // Puts the screen into its idle state when it is shown; builds the controls once.
  virtual void create() = 0;
  // A cell editor of the screen reports the value picked in a row.
  virtual void enableSelection(const QString& value, int row);
  // "Connected over " and the link: "USB", "Ethernet:  <address>", the modem text or
  // "Unknown".
  QString getConnectionString() const;
  virtual int getTimerCnt();
  // Fills the screen from a retrieved program item (user-interface thread).
  virtual void loadValues(const ZVKProgItemPtr& item);
  // Registers the screen as listener of each listened program (also of items that arrive
  // later); nothing when the screen listens to none.
  void registerEvents();
  virtual void reset();
  virtual void resetTotalProgressCnt();
  // Asks the telephone system for the programs the screen shows.
  virtual void retrieveData();
  // Any thread: runs `loadValues` at once on the user-interface thread, else posts it there.
  void safeLoadValues(const ZVKProgItemPtr& item);
  // Loads the background picture ("" or none: DEFAULT_IMAGE) and shows it when the picture
  // label exists.
  void setImage(const QString& path);
  // Shows the operation's status.
  virtual void setStatusString(const QString& text);
  virtual void setTimerCnt(int count);
  virtual void setTotalProgressBarMax(int max);
  virtual void setTotalProgressBarToMax();
  virtual void stopTimer();
  void unRegisterEvents();
  // Lays the content over the picture, the picture anchored at the top leading corner.
  void wrapInBackgroundImage(QWidget* content, const QPixmap& picture);
  void wrapInBackgroundImage(QWidget* content, const QPixmap& picture, Qt::Alignment vertical,
                             Qt::Alignment horizontal);
  void stateChanged(const ChangeEvent& event) override = 0;

  // What the controller drives through the dialog area: `setBusy` (locked on the screen;
  // the connect screen overrides it) and the restore of a screen's saved step after a
  // failed connection (empty here).
  virtual void setBusy(bool busy);
  virtual void restoreState();
  // A table model of the screen reports a written cell.
  virtual void rowTypeChanged(int row, int column, const QString& value, int tableId);

  bool isBuilt() const { return m_built; }
  void setBuilt(bool built) { m_built = built; }
  ZVKAdminApp* getOwner() const { return m_owner; }
  // The main window, parent of the screen's dialogs and boxes (null before `create`
  // fetched it).
  QWidget* getMainFrame() const { return m_mainFrame; }
  QLabel* getPictureLabel() const { return m_pictureLabel; }
  QString getImageAddress() const { return m_imageAddress; }
  const QPixmap& getImage() const { return m_image; }
  const QFont& boldFont() const { return m_boldFont; }
  const QFont& plainFont() const { return m_plainFont; }
  const std::optional<QStringList>& getListenedPrograms() const { return m_listenedPrograms; }
  QGridLayout* gridLayout() const { return m_grid; }

 protected:
  // Screens that follow program items name them in their constructor.
  void setListenedPrograms(const QStringList& programs) { m_listenedPrograms = programs; }
  // Fetches the main window that holds the screen (screens call it from `create`).
  QWidget* fetchMainFrame();
  // Adds a content panel with the shared constraints alone (no picture was loaded).
  void addContent(QWidget* content);
  // Guards what a worker thread and the user-interface thread share on a screen.
  std::recursive_mutex& screenLock() const { return m_screenLock; }

 private:
  ZVKAdminApp* const m_owner;
  bool m_built = false;
  QFont m_boldFont;
  QFont m_plainFont;
  std::optional<QStringList> m_listenedPrograms;
  QPointer<QLabel> m_pictureLabel;
  QString m_imageAddress;
  QPixmap m_image;
  QPointer<QWidget> m_mainFrame;
  QGridLayout* m_grid;
  mutable std::recursive_mutex m_screenLock;
};

}  // namespace zvk
