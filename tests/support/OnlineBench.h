#pragma once
// A page test bench on line: connected to the scripted system as the connect screen does,
// its pages enabled again whenever the session is back on line.
#include <gtest/gtest.h>

#include <QFile>
#include <QMetaObject>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/tree/ChangeListener.h"
#include "support/PageTestBench.h"
#include "support/PeerProcess.h"
#include "view/panes/ZVKConfigurationArea.h"

namespace zvk::test {

// As the main window's splash area does: every tab set's pages are enabled again whenever the
// session is back on line (the retrieves disable the pages of the groups they read).
class OnlinePageEnabler : public ChangeListener {
 public:
  OnlinePageEnabler(ZVKAppState* state, PageTestBench* bench) : m_state(state), m_bench(bench) {
    m_state->addChangeListener(this);
  }
  ~OnlinePageEnabler() override { m_state->removeAppStateListener(this); }
  OnlinePageEnabler(const OnlinePageEnabler&) = delete;
  OnlinePageEnabler& operator=(const OnlinePageEnabler&) = delete;
  void stateChanged(const ChangeEvent&) override {
    const int state = m_state->getAppState();
    if (state != ZVKAppState::APP_ONLINE_NODATA && state != ZVKAppState::APP_ONLINE_PARTDATA &&
        state != ZVKAppState::APP_ONLINE_ALLDATA)
      return;
    // Told on the thread that moved the state; the pages are the window's.
    PageTestBench* bench = m_bench;
    QMetaObject::invokeMethod(&bench->window(), [bench] { bench->area().enableAllPages(true); }, Qt::QueuedConnection);
  }

 private:
  ZVKAppState* m_state;
  PageTestBench* m_bench;
};

// A template the build put into its install folder ("ZVKDefaultTemplate.zvt"): what a
// scripted system holds before a test changes it. Empty when it cannot be read.
inline QByteArray builtTemplate(const QString& name) {
  QFile f(QStringLiteral(ZVK_TEST_BUILD_INSTALL_DIR) + u'/' + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the link to the peer (listening on loopback) and logs in with the typed password;
// success once the session is on line without data.
inline ::testing::AssertionResult connectToPeer(PageTestBench& bench, const PeerProcess& peer, const QString& password) {
  ZVKAdminApp& app = bench.app();
  if (app.getZVKAppState()->getAppState() == ZVKAppState::APP_NOACTIVE)
    app.getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN);
  if (!app.openConnection(QStringLiteral("127.0.0.1"), QString::number(peer.port())) ||
      !app.connectZVK(password, QString()))
    return ::testing::AssertionFailure() << app.getZVKData()->getSerialErrorMsg().toStdString();
  if (!bench.waitFor([&] { return app.getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_NODATA; }))
    return ::testing::AssertionFailure() << "not on line; state " << app.getZVKAppState()->getAppState();
  return ::testing::AssertionSuccess();
}

}  // namespace zvk::test
