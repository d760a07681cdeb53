// The initialise and reset screens of the main window against the scripted telephone-system
// peer: what each screen shows for the system's answer, and the request bytes that reached
// the system (operation, argument, the session password where the operation needs it).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "support/PeerTranscript.h"
#include "view/MainWindowFixture.h"
#include "view/canvas/maint/ZVKMaintRequestCanvas.h"
#include "view/canvas/maint/ZVKSystemResetCanvas.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {
namespace {

// The operations in the order the test asks for them, each with the system's answer.
QString scenario() {
  return QStringLiteral(
      R"({"options": {"idle": 30, "linger": 5, "time_limit": 180}, "steps": [)"
      R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
      R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},)"
      R"({"name": "toll", "match": {"op": 3}, "then": [{"answer": {"exec": "FF"}}]},)"
      R"({"name": "cid", "match": {"op": 4}, "then": [{"answer": {"exec": "01"}}]},)"
      R"({"name": "init refused", "match": {"op": 0}, "then": [{"answer": {"exec": "03"}}]},)"
      R"({"name": "schedule refused", "match": {"op": 0}, "then": [{"answer": {"exec": "02"}}]},)"
      R"({"name": "schedule", "match": {"op": 0}, "then": [{"answer": {"exec": "FF"}}]},)"
      R"({"name": "reset", "match": {"op": 0}, "then": [{"answer": {"exec": "FF"}}]}],)"
      R"("always": [)"
      R"({"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "2A"}}}}]},)"
      R"({"match": "terminate"},)"
      R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})");
}

class ZVKMaintRequestCanvasPeerTest : public test::MainWindowPeerFixture {
 protected:
  template <class Screen>
  Screen* show(ZVK_GUI& gui, const QString& key) {
    gui.getMenu()->handlerOnlineOperation(key);
    gui.drainForTest();
    // The request screens share one meta-object: find the exact class.
    for (ZVKMaintCanvas* c : gui.findChildren<ZVKMaintCanvas*>())
      if (auto* s = dynamic_cast<Screen*>(c)) return s;
    return nullptr;
  }
  // The operation requests the peer received, oldest first.
  QList<QByteArray> operations() const {
    QList<QByteArray> out;
    for (const test::PeerRequestRecord& r : test::peerRequests(dir.path(), QStringLiteral("op")))
      if (r.message.size() > 7 && static_cast<quint8>(r.message[7]) != 14 && static_cast<quint8>(r.message[7]) != 255)
        out << r.message;
    return out;
  }
  bool waitForStatus(ZVK_GUI& gui, ZVKMaintCanvas& s, const QString& status, int ms = 30000) {
    return waitFor(
        [&] {
          gui.drainForTest();
          return s.statusText() == status;
        },
        ms);
  }
  // An operation request: header, "O", session 3a, the operation and its argument bytes
  // (hex), then the end marker.
  static QByteArray request(int op, const QByteArray& argsHex) {
    const QByteArray args = QByteArray::fromHex(argsHex);
    QByteArray m = QByteArray::fromHex("00000000");
    m[3] = static_cast<char>(4 + args.size());
    m += QByteArray::fromHex("4f3a00");
    m += static_cast<char>(op);
    return m + args + QByteArray::fromHex("ffff");
  }
  // The password field of the login "1234": eight bytes.
  QByteArray passwordHex() const {
    QByteArray field = QByteArrayLiteral("1234");
    const QByteArray sent = operations().isEmpty() ? QByteArray() : operations().back().mid(9, 8);
    // The padding after the digits is the system's convention; the digits must be there.
    EXPECT_TRUE(sent.startsWith(field)) << sent.toHex().toStdString();
    return sent.toHex();
  }
};

TEST_F(ZVKMaintRequestCanvasPeerTest, InitialiseAndResetScreensShowTheAnswerOfTheRequestTheySent) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(startPeerAndConnect(scenario()));
  // The status screen shown on line reads its groups first.
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        const int s = app->getZVKAppState()->getAppState();
        return s == ZVKAppState::APP_ONLINE_NODATA || s == ZVKAppState::APP_ONLINE_PARTDATA;
      },
      30000));

  // Toll restrictions: accepted.
  auto* toll = show<ZVKInitTollRestCanvas>(gui, QStringLiteral("InitTollRest"));
  ASSERT_NE(toll, nullptr);
  EXPECT_EQ(toll->statusText(), "Initialize Toll Restrictions:  Ready");
  toll->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *toll, "Initialize Toll Restrictions:  Complete")) << toll->statusText().toStdString();
  ASSERT_EQ(operations().size(), 1);
  EXPECT_EQ(operations()[0].toHex(), request(3, "ff").toHex());

  // Caller-ID logs: refused.
  auto* cid = show<ZVKInitCIDLogCanvas>(gui, QStringLiteral("InitCIDLog"));
  ASSERT_NE(cid, nullptr);
  cid->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *cid, "Initialize Caller ID Logs:  Failed")) << cid->statusText().toStdString();
  ASSERT_EQ(operations().size(), 2);
  EXPECT_EQ(operations()[1].toHex(), request(4, "ff").toHex());

  // Database initialise: only with the box checked; refused with its code.
  auto* init = show<ZVKDBInitCanvas>(gui, QStringLiteral("DBInit"));
  ASSERT_NE(init, nullptr);
  EXPECT_FALSE(init->actionButton()->isEnabled());
  init->confirmBox()->click();
  init->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *init, "Database Initialize:  Failed (resCode = 03)")) << init->statusText().toStdString();
  ASSERT_EQ(operations().size(), 3);
  EXPECT_EQ(operations()[2].toHex(), request(0, "ff" + passwordHex()).toHex());
  EXPECT_TRUE(app->isConnected());

  // A scheduled reset: refused, then accepted; the date goes as the fields show it.
  auto* reset = show<ZVKSystemResetCanvas>(gui, QStringLiteral("SystemReset"));
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->statusText(), "System Reset:  Ready");
  reset->scheduledBox()->click();
  ASSERT_TRUE(reset->actionButton()->isEnabled());
  auto when = [reset] {
    return (reset->timeField()->text().remove(u':') + "00" +
            QString::number(reset->monthBox()->currentIndex() + 1).rightJustified(2, u'0') +
            reset->dayField()->text().rightJustified(2, u'0') + reset->yearField()->text())
        .toLatin1();
  };
  // After each outcome the screen settles, then offers both choices again, unchecked.
  auto settled = [&] {
    return waitFor(
        [&] {
          gui.drainForTest();
          return reset->actionButton()->text() == "Start" && reset->scheduledBox()->isEnabled() &&
                 !reset->scheduledBox()->isChecked();
        },
        20000);
  };
  QByteArray date = when();
  reset->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *reset, "System Reset:  Reset Failed (resCode = 02)")) << reset->statusText().toStdString();
  ASSERT_EQ(operations().size(), 4);
  EXPECT_EQ(operations()[3].toHex(), request(0, "00" + passwordHex() + date).toHex());
  ASSERT_TRUE(settled());
  reset->scheduledBox()->click();
  date = when();
  reset->actionButton()->click();
  EXPECT_TRUE(waitForStatus(gui, *reset, "System Reset:  The System Will Reset at the Scheduled Time"))
      << reset->statusText().toStdString();
  ASSERT_EQ(operations().size(), 5);
  EXPECT_EQ(operations()[4].toHex(), request(0, "00" + passwordHex() + date).toHex());

  // Reset now: the request goes after the countdown, then the session ends.
  ASSERT_TRUE(settled());
  reset->immediateBox()->click();
  ASSERT_TRUE(reset->immediateBox()->isChecked());
  reset->actionButton()->click();
  EXPECT_EQ(reset->statusText(), "System Reset:  The System Will Now Reset");
  EXPECT_EQ(operations().size(), 5);  // nothing before the countdown ends
  ASSERT_TRUE(waitFor(
      [&] {
        gui.drainForTest();
        return !app->isConnected();
      },
      30000));
  EXPECT_EQ(reset->statusText(), "System Reset:  The System Will Now Reset");
  ASSERT_EQ(operations().size(), 6);
  EXPECT_EQ(operations()[5].toHex(), request(0, "00" + passwordHex()).toHex());
}

}  // namespace
}  // namespace zvk
