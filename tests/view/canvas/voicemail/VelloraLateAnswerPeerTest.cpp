// The voice-mail screens on line against the scripted system when the result of a mailbox
// erase comes after its screen stopped waiting for it: the system, still busy with the erase
// when the next request arrives, sends the erase's result first and answers that request
// after it. The next request is a voice-mail backup, or the read of the installed prompt
// versions as the prompt update screen opens.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "view/EndToEndPeerFixture.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/canvas/voicemail/VelloraScreen.h"
#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraMoveCanvas.h"
#include "view/canvas/voicemail/ZVKVelloraUpdateCanvas.h"

namespace zvk {
namespace {

using test::kPeerTerminate;
using test::peerEvents;
using test::peerLogin;
using test::peerSubscribe;

// The erase's result, as late as it comes: the execute answer to operation 17 with the code.
QString lateEraseResult(const char* code) {
  return QStringLiteral(R"({"answer": {"exec": "%1", "op": 17}})").arg(QLatin1String(code));
}

class VelloraLateAnswerPeerTest : public test::EndToEndPeerFixture {
 protected:
  void SetUp() override {
    EndToEndPeerFixture::SetUp();
    // The screens' waits in ticks of 100 ms: the erase is given up after 2 s rather than 10.
    VelloraScreen::setDefaultTickMs(100);
  }
  void TearDown() override {
    EndToEndPeerFixture::TearDown();
    VelloraScreen::setDefaultTickMs(VelloraScreen::kTickMs);
  }

  // The login, the subscription, the erase of mailbox 101 that the system takes on ("F0")
  // and whose result it does not send while the screen waits, then the given steps.
  ::testing::AssertionResult startSystem(const QStringList& after) {
    QStringList steps{peerLogin(), peerSubscribe(),
                      QStringLiteral(R"({"name": "erase", "match": {"op": 17}, "then": [{"answer": {"exec": "F0"}}]})")};
    steps << after << kPeerTerminate;
    return startPeer(install.file(QStringLiteral("ZVKDefaultTemplate.zvt")), steps);
  }

  // The Online panel's button of a voice-mail screen, pressed once it is offered: the screen shown.
  template <class Screen>
  Screen* open(const char* button) {
    ZVKToolPanelButton* b = gui->getZVKToolPanel()->onlinePanel()->button(QString::fromLatin1(button));
    if (!b || !waitFor([&] { return b->isEnabled() && b->isVisible(); })) return nullptr;
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
    for (auto* s : gui->findChildren<Screen*>())
      if (s->isVisible()) return s;
    return nullptr;
  }

  // On line, Vellora Mailbox Maintenance: Erase Mailbox 101, Start, and the screen gives the
  // erase up as timed out.
  void eraseTimesOut() {
    startProgram();
    ASSERT_TRUE(connectThroughTheScreen(false));
    auto* move = open<ZVKVelloraMoveCanvas>("MoveVRB");
    ASSERT_NE(move, nullptr);
    QTest::mouseClick(move->m_eraseBtn, Qt::LeftButton);
    QTest::keyClicks(move->m_destExtFld, QStringLiteral("101"));
    ASSERT_TRUE(move->actionButton()->isEnabled());
    QTest::mouseClick(move->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !move->getStatusString().endsWith(u"in Progress"); }, 20000))
        << move->getStatusString().toStdString();
    ASSERT_EQ(move->getStatusString().toStdString(), "Vellora Mailbox Maintenance:  Erase Failed (Timed Out)");
    // The stopped fetch of the result leaves the session as it was before the erase.
    auto state = [&] { return app->getZVKAppState()->getAppState(); };
    ASSERT_TRUE(waitFor([&] { return state() != ZVKAppState::APP_ONLINE_SENDING; })) << state();
    idleState = state();
  }

  void finish() {
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
    if (app && app->isConnected()) ASSERT_TRUE(disconnectThroughTheMenu());
    EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  }

  int idleState = -1;
};

// A backup started after the erase was given up gets the system's answer to the backup, not
// the erase's result (the voice-mail card timed out, "2f"): the whole stream is saved and the
// screen says "Complete".
TEST_F(VelloraLateAnswerPeerTest, BackupAfterAnEraseGivenUpTakesItsOwnAnswer) {
  ASSERT_TRUE(startSystem({QStringLiteral(R"({"name": "vm backup", "match": {"op": 11}, "then": [%1,)"
                                          R"({"answer": {"exec": "FF"}},)"
                                          R"({"vm_backup": {"entries": [{"name": "400/", "type": "V"},)"
                                          R"({"name": "400/G01.VRB", "type": "G", "size": 1500}]}}]})")
                               .arg(lateEraseResult("2f"))}));
  ASSERT_NO_FATAL_FAILURE(eraseTimesOut());

  auto* backup = open<ZVKVelloraBackupCanvas>("BackupVRB");
  ASSERT_NE(backup, nullptr);
  QTest::mouseClick(backup->m_mb.all, Qt::LeftButton);
  QTest::mouseClick(backup->m_mb.kinds[VelloraMailboxGrid::System], Qt::LeftButton);
  modals.chooseFile(dir.file(QStringLiteral("after-erase")));
  QTest::mouseClick(backup->fileButton(), Qt::LeftButton);
  const QString file = dir.file(QStringLiteral("after-erase.vrb"));
  ASSERT_EQ(backup->fileField()->text(), file);
  ASSERT_TRUE(backup->actionButton()->isEnabled());
  QTest::mouseClick(backup->actionButton(), Qt::LeftButton);
  EXPECT_TRUE(waitFor([&] {
    const QString s = backup->getStatusString();
    return s.contains(u"Complete") || s.contains(u"Failed") || s.contains(u"Cancelled");
  }, 30000));
  EXPECT_EQ(backup->getStatusString().toStdString(), "Vellora Backup:  Complete");
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "no backup file";
  // Two headers, the message's three data blocks and the two null headers.
  EXPECT_EQ(saved.size(), 7 * 512);
  // The session is back in the state it had before the erase once the transfer has ended.
  EXPECT_TRUE(waitFor([&] { return app->getZVKAppState()->getAppState() == idleState; }, 10000))
      << app->getZVKAppState()->getAppState() << " against " << idleState;
  ASSERT_NO_FATAL_FAILURE(finish());
  QStringList ends;
  for (const QJsonObject& ev : peerEvents(dir.path(), QStringLiteral("vm_backup_end")))
    ends << ev.value(QStringLiteral("code")).toString();
  EXPECT_EQ(ends.join(u' ').toStdString(), "f0");
}

// The prompt update screen opened after the erase was given up shows the versions the
// system holds, not nothing: the erase's result is no answer to the read of program 4200.
TEST_F(VelloraLateAnswerPeerTest, PromptVersionsReadAfterAnEraseGivenUpAreTheSystems) {
  ASSERT_TRUE(startSystem({QStringLiteral(R"({"name": "4200", "match": {"kind": "read", "prog": "4200"}, "then": [%1,)"
                                          R"({"answer": {"items": [{"prog": "4200", "entries": [{"entry": "0000",)"
                                          R"("fields": {"0a": "0114", "0b": "0216", "0c": "0000", "0d": "0216"}}]}]}}]})")
                               .arg(lateEraseResult("FF"))}));
  ASSERT_NO_FATAL_FAILURE(eraseTimesOut());

  auto* update = open<ZVKVelloraUpdateCanvas>("UpdateVRB");
  ASSERT_NE(update, nullptr);
  QStringList installed;
  for (int row = 0; row < 4; ++row) installed << update->cellText(row, 1);
  EXPECT_EQ(installed.join(u'|').toStdString(), "1.20|2.22|Not Installed|2.22");
  EXPECT_EQ(update->offered(0).join(u'|').toStdString(), "None|Upgrade|Remove");
  EXPECT_EQ(update->offered(2).join(u'|').toStdString(), "None|Install");
  ASSERT_NO_FATAL_FAILURE(finish());
}

}  // namespace
}  // namespace zvk
