#pragma once
// The program as it runs, over a copy of the build's install folder: the main window with
// its configuration area (offscreen unless another platform is chosen).
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "controller/ZVKAdminApp.h"
#include "view/Startup.h"
#include "view/ZVK_GUI.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ZVKConfigurationArea.h"

namespace zvk::bench {

class Program {
 public:
  Program() {
    const QString built = QStringLiteral(ZVK_BENCH_INSTALL_DIR);
    for (const QString& name : QDir(built).entryList(QDir::Files))
      QFile::copy(QDir(built).filePath(name), m_install.filePath(name));
    qputenv("ZVK_INSTALL_DIR", m_install.path().toLocal8Bit());
    qputenv("HOME", m_home.path().toLocal8Bit());
    QDir::setCurrent(m_home.path());
    m_app = createAndShowGUI(QString(), m_ui);
    m_gui = qobject_cast<ZVK_GUI*>(m_ui.mainFrame());
    // As the program's start-up does once its window is up.
    if (m_app) m_app->readTemplatesAhead();
    settle();
  }
  ~Program() {
    m_app.reset();
    settle();
  }
  bool ok() const { return m_app && m_gui && m_gui->getConfigArea() && m_gui->getMenu(); }
  ZVKConfigurationArea* area() const { return m_gui->getConfigArea(); }
  ZVKAdminApp& app() const { return *m_app; }
  QString installDir() const { return m_install.path(); }

  void fileNew(const QString& systemType) {
    m_gui->getMenu()->handlerFileNew(systemType);
    settle();
  }
  void clearAllPanes() {
    area()->clearAllPanes();
    area()->enableAllPages(true);
    settle();
  }
  // What the Program menu and the tool list run for a page.
  void show(const QString& group, const QString& page) {
    area()->navigate(group, page);
    settle();
  }
  // The window idle, as a user finds it after choosing a file: what start-up and the last
  // open or close left to build ahead is built.
  void idle() {
    while (m_app && m_app->isReadingTemplatesAhead()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    settle();
  }
  static void settle() {
    // Item loads posted to the user-interface thread, the layout and the paint.
    for (int i = 0; i < 2; ++i) QCoreApplication::processEvents();
    // Outside an event loop Qt keeps what deleteLater queued for good; the program's own loop
    // deletes it, so the bench does too, or every later pass would walk the leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  QTemporaryDir m_install;
  QTemporaryDir m_home;
  AppUi m_ui;
  std::unique_ptr<ZVKAdminApp> m_app;
  ZVK_GUI* m_gui = nullptr;
};

}  // namespace zvk::bench
