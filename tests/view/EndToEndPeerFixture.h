#pragma once
// The whole program against the scripted telephone system (tests/peer): a fixture that starts
// the peer with a configuration file as the programs the system holds, connects through the
// connect screen and starts editing through the Online panel, and readers of what the system
// received (the fields of each write request).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <initializer_list>
#include <memory>

#include "EndToEndFixture.h"
#include "controller/ZVKAppState.h"
#include "support/ConfigFields.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"
#include "view/ZVKSplashArea.h"
#include "view/bars/ZVKStatusBar.h"
#include "view/bars/ZVKToolButton.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/canvas/connect/ZVKConnectCanvas.h"

namespace zvk::test {

// The transcript's events of one kind.
inline QList<QJsonObject> peerEvents(const QString& folder, const QString& kind) {
  QList<QJsonObject> out;
  QFile f(folder + QStringLiteral("/transcript.jsonl"));
  if (!f.open(QIODevice::ReadOnly)) return out;
  while (!f.atEnd()) {
    const QJsonObject ev = QJsonDocument::fromJson(f.readLine()).object();
    if (ev.value(QStringLiteral("ev")).toString() == kind) out << ev;
  }
  return out;
}

// Every field of a configuration file.
inline FieldMap fieldsOfFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? fieldsOf(f.readAll()) : FieldMap();
}

// The written fields whose values differ from the ones the system held, as "key=hex".
inline QStringList changedFields(const FieldMap& written, const FieldMap& held) {
  QStringList out;
  for (auto it = written.begin(); it != written.end(); ++it)
    if (held.value(it.key()) != it.value()) out << it.key() + u'=' + it.value();
  return out;
}

// The login answer: the ZVK-80/160 ("10") unless another system type is given.
inline QString peerLogin(const char* name = "login", const char* systype = "10") {
  return QStringLiteral(
             R"({"name": "%1", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243", "systype": "%2"}}]})")
      .arg(QLatin1String(name), QLatin1String(systype));
}
inline QString peerSubscribe(const char* name = "subscribe") {
  return QStringLiteral(R"({"name": "%1", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]})")
      .arg(QLatin1String(name));
}
// Required: with every step done the peer would end after its linger.
inline const QString kPeerTerminate = QStringLiteral(R"({"name": "terminate", "match": "terminate"})");

class EndToEndPeerFixture : public EndToEndFixture {
 protected:
  void SetUp() override {
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
  }
  void TearDown() override {
    if (app) app->disconnectZVKNoTerminate();
  }
  // The scenario's steps, then reads answered from the held system (after readDelay
  // seconds), writes stored in it. The peer's own bound is wide: a sanitizer build runs the
  // program several times slower, and the database backup and restore alone then take over
  // three minutes. The test's waits still bound each phase.
  QString scenario(const QString& systemFile, const QStringList& steps, double readDelay = 0) const {
    const QString delay = readDelay > 0 ? QStringLiteral(R"({"delay": %1},)").arg(readDelay) : QString();
    return QStringLiteral(
               R"({"options": {"idle": 60, "linger": 1, "time_limit": 480}, "system": "%1", "steps": [%2],)"
               R"("always": [{"match": "read", "then": [%3{"answer": {"system": "read"}}]},)"
               R"({"match": "write", "then": [{"answer": {"system": "write"}}]},)"
               R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
        .arg(systemFile, steps.join(u','), delay);
  }
  ::testing::AssertionResult startPeer(const QString& systemFile, const QStringList& steps,
                                       double readDelay = 0) {
    peer = std::make_unique<PeerProcess>(dir.path());
    if (!peer->startTcp(scenario(systemFile, steps, readDelay)))
      return ::testing::AssertionFailure() << peer->output().toStdString();
    return ::testing::AssertionSuccess();
  }

  // The menus follow the application state a moment after the last answer; a loaded machine
  // can get here before Disconnect is offered again. A link that really ended keeps it
  // disabled and fails here.
  ::testing::AssertionResult disconnectThroughTheMenu() {
    if (!waitFor([&] {
          QAction* item = menuItem({"Start", "On Line", "Disconnect"});
          return item && item->isEnabled();
        }, 20000))
      return ::testing::AssertionFailure() << "Disconnect is not offered; connected: " << app->isConnected();
    if (auto r = chooseMenu({"Start", "On Line", "Disconnect"}); !r) return r;
    if (!waitFor([&] { return !app->isConnected(); })) return ::testing::AssertionFailure() << "still connected";
    return ::testing::AssertionSuccess();
  }

  ZVKConnectCanvas* connectScreen() const {
    return qobject_cast<ZVKConnectCanvas*>(gui->getSplashArea()->getDialogArea()->currentCard());
  }
  // Start > On Line > New Connection, then the link chosen on the screen (Ethernet to the
  // peer's port, or USB) with the password typed, and Connect.
  ::testing::AssertionResult connectThroughTheScreen(bool usb) {
    if (auto r = chooseMenu({"Start", "On Line", "New Connection"}); !r) return r;
    ZVKConnectCanvas* s = connectScreen();
    if (!s) return ::testing::AssertionFailure() << "no connect screen";
    // The user sees it: the dialog area is the card on screen.
    if (!waitFor([&] { return s->isVisible(); }, 5000))
      return ::testing::AssertionFailure() << "the connect screen is not shown; the window shows "
                                           << gui->getSplashArea()->visibleCard().toStdString();
    if (usb) {
      if (!s->usbButton()->isEnabled()) return ::testing::AssertionFailure() << "USB is not offered";
      QTest::mouseClick(s->usbButton(), Qt::LeftButton);
    } else {
      QTest::mouseClick(s->ethernetButton(), Qt::LeftButton);
      PageTestBench::typeInto(s->addressField(), QStringLiteral("127.0.0.1"));
      PageTestBench::typeInto(s->portField(), QString::number(peer->port()));
    }
    PageTestBench::typeInto(s->passwordField(), QStringLiteral("ZVKadmin"));
    if (!s->connectButton()->isEnabled()) return ::testing::AssertionFailure() << "Connect is disabled";
    QTest::mouseClick(s->connectButton(), Qt::LeftButton);
    if (!waitFor([&] { return gui->getStatusBar()->stateLabel()->text() == u"Online"; }))
      return ::testing::AssertionFailure()
             << "not on line: " << s->statusText().toStdString() << " / " << s->detailText().toStdString();
    return ::testing::AssertionSuccess();
  }
  // The Online panel's Edit: the configuration is edited on line, nothing read but what the
  // start page asks for.
  ::testing::AssertionResult startEditing() {
    ZVKToolPanelButton* edit = gui->getZVKToolPanel()->onlinePanel()->button(QStringLiteral("EditDB"));
    if (!edit) return ::testing::AssertionFailure() << "no Edit button";
    if (!waitFor([&] { return edit->isEnabled() && edit->isVisible(); }))
      return ::testing::AssertionFailure() << "Edit is not offered";
    QTest::mouseClick(edit, Qt::LeftButton);
    if (!waitFor([&] { return app->isEditOnline(); }))
      return ::testing::AssertionFailure()
             << "Edit did not start editing; state " << app->getZVKAppState()->getAppState();
    // The start page comes a moment later, as the user sees it before choosing another.
    if (!waitFor([&] {
          ZVKConfigurationArea* area = gui->getConfigArea();
          return area->isVisible() && area->getCurrentPane() && area->getCurrentPane()->isVisible();
        }))
      return ::testing::AssertionFailure() << "no page is shown after Edit";
    return ::testing::AssertionSuccess();
  }

  // The install folder's ZVK-80/160 template with the given fields ({prog, entry, field,
  // hex}) set, written to the work folder as the programs a scripted system holds: its path,
  // or an empty one (and a failure) when the template cannot be read or a field is not in it.
  QString systemWith(std::initializer_list<std::array<const char*, 4>> fields) {
    QFile templateFile(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")));
    if (!templateFile.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "the template cannot be read";
      return QString();
    }
    QByteArray system = templateFile.readAll();
    for (const auto& f : fields)
      if (!setField(system, f[0], f[1], f[2], f[3])) {
        ADD_FAILURE() << "no field " << f[0] << "/" << f[1] << "/" << f[2] << " in the template";
        return QString();
      }
    work.write(QStringLiteral("system.zvk"), system);
    return work.file(QStringLiteral("system.zvk"));
  }
  // On line and editing: the system's name typed on its page and left there to apply.
  ::testing::AssertionResult leaveTheNameToApply(const PageEdit& name) {
    if (auto r = chooseMenu(name.menuPath); !r) return r;
    if (!waitFor([&] {
          QLineEdit* field =
              shownPage() ? shownPage()->findChild<QLineEdit*>(QStringLiteral("SystemName")) : nullptr;
          return field && field->isEnabled();
        }))
      return ::testing::AssertionFailure() << "the system's name is not offered";
    name.edit(*this);
    settle();
    return ::testing::AssertionSuccess();
  }

  // A save of the configuration now, to the work folder's "kept.zvk": each field given
  // ({prog, entry, field, hex}) holds that hex in the file.
  void expectSaved(std::initializer_list<std::array<QString, 4>> fields) {
    const QString saved = work.file(QStringLiteral("kept.zvk"));
    if (!app->fileSave(saved)) {
      ADD_FAILURE() << "the configuration was not saved";
      return;
    }
    const FieldMap held = fieldsOfFile(saved);
    for (const auto& f : fields)
      EXPECT_EQ(held.value(fieldKey(f[0], f[1], f[2])).toStdString(), f[3].toStdString())
          << f[0].toStdString() << "/" << f[1].toStdString() << "/" << f[2].toStdString();
  }

  TempDir dir;
  std::unique_ptr<PeerProcess> peer;
};

}  // namespace zvk::test
