// The system status screen on line: shown by the main window once the session is open, it
// asks the scripted telephone system for its groups and fills itself from the answers.
#include <gtest/gtest.h>

#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "support/PeerProcess.h"
#include "support/Screenshot.h"
#include "view/MainWindowFixture.h"
#include "view/ZVKSplashArea.h"
#include "view/canvas/sys/ZVKSystemStatusCanvas.h"

namespace zvk {
namespace {

using test::PeerProcess;

// Adds nothing to its base; app, peer, dir and makeWindow() used below are inherited from the
// fixture.
class ZVKSystemStatusCanvasPeerTest : public test::MainWindowPeerFixture {};

// Numbers the fields from 1, so entry("0001", {"02", "06"}) gives {"entry": "0001", "fields":
// {"01": "02","02": "06"}}. Values go in unescaped and must stay plain hexadecimal digits.
QString entry(const char* number, const QStringList& fields) {
  QStringList parts;
  for (int i = 0; i < fields.size(); ++i)
    parts << QStringLiteral("\"%1\": \"%2\"").arg(i + 1, 2, 10, QLatin1Char('0')).arg(fields[i]);
  return QStringLiteral(R"({"entry": "%1", "fields": {%2}})").arg(QString::fromLatin1(number), parts.join(u','));
}

// The program number fills both %1 places, the one matched and the one answered, so an answer
// cannot name another program than its request. The entries must already be JSON, as entry()
// returns them.
QString readRule(const char* prog, const QStringList& entries) {
  return QStringLiteral(R"({"match": {"kind": "read", "prog": "%1"}, "then": [{"answer": {"items": [)"
                        R"({"prog": "%1", "entries": [%2]}]}}]})")
      .arg(QString::fromLatin1(prog), entries.join(u','));
}

// The test never calls loadValues() itself: the values checked below can only come over the
// connection.
TEST_F(ZVKSystemStatusCanvasPeerTest, FilledFromTheSystemsAnswers) {
  ZVK_GUI& gui = makeWindow();
  quietEngine();
  // Texts travel as the hexadecimal digits of their bytes: "Head Office" becomes
  // 48656164204f6666696365.
  const QString name = QString::fromLatin1(QByteArray("Head Office").toHex());
  const QString phone = QString::fromLatin1(QByteArray("555-0100").toHex());
  // Index n is field n + 1. Fields 4 and 5, "0200" and "08", become "Vellora Pro, 8-Port", and
  // field 9, "0105", becomes prompt version 1.5.
  QStringList vm(13, QStringLiteral("00"));
  vm[0] = QStringLiteral("01");
  vm[3] = QStringLiteral("0200");
  vm[4] = QStringLiteral("08");
  vm[8] = QStringLiteral("0105");
  // The last rule names no program and so covers reads beyond these four; the screen also asks for
  // 1300.
  const QStringList rules{
      readRule("1011", {entry("0000", {name, phone, QStringLiteral("03051409")})}),
      readRule("1200", {entry("0000", {"01", "01", "1a", "12", "01", "08"}),
                        entry("0001", {"02", "06", "05", "21", "ff", "18"}),
                        entry("0002", {"01", "0c", "07", "10", "00", "02"})}),
      readRule("4200", {entry("0000", vm)}),
      readRule("1800", {entry("0000", {"01", "08", "00", "03", "02", "01"})}),
      QStringLiteral(R"({"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "00"}}}}]})"),
  };
  // Must run before the connection is opened, which takes its port number from the peer.
  peer = std::make_unique<PeerProcess>(dir.path());
  ASSERT_TRUE(peer->startTcp(
      QStringLiteral(R"({"options": {"idle": 8, "linger": 1}, "steps": [)"
                     R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
                     R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},)"
                     R"({"name": "terminate", "match": "terminate"}], "always": [)") +
      rules.join(u',') + QStringLiteral("]}")))
      << peer->output().toStdString();
  // What the connect screen records before it connects.
  app->setConnectionType(2);
  app->setConnectionIPAddr(QStringLiteral("127.0.0.1"));
  ASSERT_TRUE(app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN));
  // connectZVK() runs only if openConnection() succeeded, and the error text is read only when one
  // of them failed.
  ASSERT_TRUE(app->openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())) &&
              app->connectZVK(QStringLiteral("1234"), QString()))
      << app->getZVKData()->getSerialErrorMsg().toStdString();

  auto* status = qobject_cast<ZVKSystemStatusCanvas*>(
      gui.getSplashArea()->getDialogArea()->getDlg(ZVKSystemStatusCanvas::KEY));
  ASSERT_NE(status, nullptr);
  auto shown = [&](const char* caption) { return status->valueText(QString::fromLatin1(caption)); };
  // The four values come from programs 1011, 4200, 1800 and 1200, so the wait ends only when each
  // has been answered and shown. The slot label is tested for null before its text is read.
  ASSERT_TRUE(waitFor([&] {
    gui.drainForTest();
    status->drainForTest();
    return shown("Installation Date: ") == u"March 5, 2009" && shown("Voice Mail: ") == u"Vellora Pro, 8-Port" &&
           shown("VoIP Gateway: ") == u"8-Port" && status->slotCardTypeLabel(1) &&
           status->slotCardTypeLabel(1)->text() == u"T1/PRI";
  }, 30000)) << shown("Installation Date: ").toStdString() << " / " << shown("Voice Mail: ").toStdString();
  // These values belong to the same four programs as those waited for, so they need no wait of
  // their own.
  EXPECT_EQ(shown("Name: "), QStringLiteral("Head Office"));
  EXPECT_EQ(shown("Phone Number: "), QStringLiteral("555-0100"));
  EXPECT_EQ(shown("Prompt Version: "), QStringLiteral("1.5"));
  EXPECT_EQ(shown("Registered IP Phones: "), QStringLiteral("3"));
  EXPECT_EQ(status->slotCardTypeLabel(0)->text(), QStringLiteral("8 KSPB"));
  EXPECT_EQ(status->slotStatusLabel(0)->text(), QStringLiteral("Busy"));
  EXPECT_EQ(status->slotCardTypeLabel(2)->text(), QStringLiteral(" -- "));  // code 12 on this model
  EXPECT_EQ(status->connectionLabel()->text(), QStringLiteral("Connected over Ethernet:  127.0.0.1"));
  test::saveScreenshot(&gui, QStringLiteral("system-status-online"));

  // The script's last step matches the terminate request, so the session is closed before the peer
  // is expected to end with code 0.
  ASSERT_TRUE(app->disconnectZVK(false));
  gui.drainForTest();
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

}  // namespace
}  // namespace zvk
