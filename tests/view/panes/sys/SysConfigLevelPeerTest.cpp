// On line against the scripted system, logged in with a password that is none of the levels
// while the system reports level 01, 02 or 03 in its login answer: the Password and Tones
// pages show and load what that level may see, and an edit of another field of each page,
// saved and applied, sends the system nothing but that edit (the level-3 password and the
// ring tones and ring sets go back as the system holds them, or not at all).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QFile>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/ConfigFields.h"
#include "support/LogCapture.h"
#include "support/OnlineBench.h"
#include "support/PageTestBench.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/sys/SysConfigTestSupport.h"

namespace zvk {
namespace {

using test::FieldMap;
using test::PageTestBench;
using test::PeerProcess;

// Typed at login; none of the levels the system reports.
const QString kTypedPassword = QStringLiteral("4321");

QByteArray pwdHex(const char* text) {
  QByteArray hex = QByteArray(text).toHex();
  return hex + QByteArray(16 - hex.size(), '0');
}

// One program of the held system, every entry given as its fields' hex.
QByteArray item(const char* prog, const QList<QList<QByteArray>>& entries) {
  QByteArray out = QByteArray("<Prog-item name=\"") + prog + "\" length=\"" + QByteArray::number(entries.size(), 16) + "\">";
  for (int e = 0; e < entries.size(); ++e) {
    out += "<Prog-entry name=\"" + QByteArray::number(e, 16).rightJustified(4, '0') + "\" length=\"" +
           QByteArray::number(entries[e].size(), 16) + "\">";
    for (int f = 0; f < entries[e].size(); ++f)
      out += "<Prog-data name=\"" + QByteArray::number(f + 1, 16).rightJustified(2, '0') + "\" length=\"" +
             QByteArray::number(entries[e][f].size() / 2, 16) + "\">" + entries[e][f] + "</Prog-data>";
    out += "</Prog-entry>";
  }
  return out + "</Prog-item>";
}

bool replaceItem(QByteArray& xml, const char* prog, const QByteArray& text) {
  const qsizetype at = xml.indexOf(QByteArray("<Prog-item name=\"") + prog + '"');
  if (at < 0) return false;
  const qsizetype end = xml.indexOf("</Prog-item>", at) + qsizetype(sizeof("</Prog-item>") - 1);
  xml.replace(at, end - at, text);
  return true;
}

struct LevelCase {
  const char* level;
  bool level3Open;  // the level-3 password shown, editable and written from the page
  bool ringsShown;  // ring tones and ring sets shown, loaded and written from the page
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

const LevelCase kLevels[] = {
    {"01", false, false},
    {"02", true, false},
    {"03", true, true},
};

class SysConfigLevelPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
    bench = std::make_unique<PageTestBench>(QStringLiteral("ZVK-80/160"), false);
    QByteArray system = test::builtTemplate(QStringLiteral("ZVKDefaultTemplate.zvt"));
    ASSERT_FALSE(system.isEmpty());
    // Passwords, times, tones and chimes a page shows as something other than its defaults,
    // and what it cannot show: DTMF times of 5 and 4095 ms, ring set 2's cadence 0.
    ASSERT_TRUE(replaceItem(system, "1031", item("1031", {{pwdHex("1111")}, {pwdHex("2222")}, {pwdHex("3333#*")}})));
    ASSERT_TRUE(replaceItem(system, "1111", item("1111", {{"0064", "0005", "0fff", "012c"}})));
    ASSERT_TRUE(replaceItem(system, "1112", item("1112", {{"05", "07", "02"}, {"02", "03", "01"}, {"04", "06", "02"},
                                                         {"07", "01", "01"}})));
    QList<QList<QByteArray>> sets{{"00", "01"}, {"00", "00"}, {"03", "03"}};
    while (sets.size() < 10) sets.append(QList<QByteArray>{"01", "02"});
    ASSERT_TRUE(replaceItem(system, "1113", item("1113", sets)));
    ASSERT_TRUE(replaceItem(system, "1114", item("1114", {{"02", "03", "01"}})));
    held = test::fieldsOf(system);
    dir.write(QStringLiteral("system.zvk"), system);
    systemFile = dir.file(QStringLiteral("system.zvk"));
  }
  void TearDown() override {
    if (bench) bench->app().disconnectZVKNoTerminate();
    enabler.reset();
  }

  ::testing::AssertionResult connect(const char* level) {
    ZVKAdminApp& app = bench->app();
    test::quietEngine(*app.getZVKData());
    enabler = std::make_unique<test::OnlinePageEnabler>(app.getZVKAppState(), bench.get());
    const QString scenario =
        QStringLiteral(R"({"options": {"idle": 20, "linger": 1}, "system": "%1", "steps": [)"
                       R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "level": "%2", "version": "031243"}}]},)"
                       R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},)"
                       // Waited for: the peer stays until the session ends.
                       R"({"name": "terminate", "match": "terminate"}],)"
                       R"("always": [{"match": "read", "then": [{"answer": {"system": "read"}}]},)"
                       R"({"match": "write", "then": [{"answer": {"system": "write"}}]},)"
                       R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
            .arg(systemFile, QLatin1String(level));
    peer = std::make_unique<PeerProcess>(dir.path());
    if (!peer->startTcp(scenario)) return ::testing::AssertionFailure() << peer->output().toStdString();
    return test::connectToPeer(*bench, *peer, kTypedPassword);
  }
  // Opens the tab of "System Config" and waits until its group is read and its pages enabled.
  ZVKPage* openTab(const char* tab) {
    ZVKPage* page = bench->navigate(QStringLiteral("System Config"), QLatin1String(tab));
    if (!page) return nullptr;
    const bool settled = bench->waitFor(
        [&] {
          ZVKProgGroupPtr group = bench->app().getProgGroup(QStringLiteral("System Config"));
          return group && !group->isReceivePending() && bench->app().getZVKData()->getReceiveQ()->isQueueEmpty() &&
                 bench->area().getPane(QStringLiteral("System Config"))->isPagesEnabled();
        },
        20000);
    EXPECT_TRUE(settled) << "System Config was not read; state " << bench->app().getZVKAppState()->getAppState()
                         << "; " << bench->app().getZVKData()->getSerialErrorMsg().toStdString() << "; peer "
                         << peer->output().toStdString();
    return settled ? page : nullptr;
  }
  ::testing::AssertionResult applyAndWait() {
    ZVKAdminApp& app = bench->app();
    if (!app.sendData()) return ::testing::AssertionFailure() << "Apply refused";
    if (!bench->waitFor(
            [&] {
              const std::shared_ptr<ZVKBuildSendMsgThread> batch = app.getSendThread();
              return (!batch || !batch->isRunning()) && app.getZVKData()->getSendQ()->isQueueEmpty() &&
                     app.isZVKup2date() && app.getZVKAppState()->getAppState() != ZVKAppState::APP_ONLINE_SENDING;
            },
            30000))
      return ::testing::AssertionFailure() << "apply did not end; state " << app.getZVKAppState()->getAppState();
    return ::testing::AssertionSuccess();
  }
  // The fields that differ from what the system held, as "key=hex ...".
  std::string changed(const FieldMap& fields) const {
    QStringList out;
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (held.value(it.key()) != it.value()) out << it.key() + u'=' + it.value();
    return out.join(u' ').toStdString();
  }
  static bool anyOf(const FieldMap& fields, const QStringList& prefixes) {
    for (auto it = fields.begin(); it != fields.end(); ++it)
      for (const QString& p : prefixes)
        if (it.key().startsWith(p)) return true;
    return false;
  }

  test::TempDir dir;
  QString systemFile;
  FieldMap held;
  std::unique_ptr<PageTestBench> bench;
  std::unique_ptr<PeerProcess> peer;
  std::unique_ptr<test::OnlinePageEnabler> enabler;
};

class SysConfigLevelCasePeerTest : public SysConfigLevelPeerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SysConfigLevelCasePeerTest, PasswordAndTonesFollowTheReportedLevelAndAnEditSendsOnlyItself) {
  const LevelCase& c = GetParam();
  ASSERT_TRUE(connect(c.level));
  EXPECT_EQ(bench->app().getPwdLevel(), QLatin1String(c.level));

  // Password: levels 1 and 2 always; level 3 only from level 02 up.
  ZVKPage* password = openTab("Password");
  ASSERT_NE(password, nullptr);
  auto* pwd1 = password->findChild<QLineEdit*>(QStringLiteral("Password1"));
  auto* pwd3 = password->findChild<QLineEdit*>(QStringLiteral("Password3"));
  ASSERT_TRUE(pwd1 && pwd3);
  EXPECT_EQ(pwd1->text(), "1111");
  EXPECT_EQ(password->findChild<QLineEdit*>(QStringLiteral("Password2"))->text(), "2222");
  EXPECT_EQ(pwd3->isEnabled(), c.level3Open);
  EXPECT_EQ(pwd3->text(), c.level3Open ? QStringLiteral("3333#*") : QString());

  test::LogCapture log;
  bench->clearFragments();
  PageTestBench::typeInto(pwd1, QStringLiteral("9876"));
  PageTestBench::tabAway(pwd1);

  // Tones: DTMF and chimes always; ring tones and ring sets at level 03 only. Opening it
  // saves the Password page.
  ZVKPage* tones = openTab("Tones");
  ASSERT_NE(tones, nullptr);
  auto* dtmf1 = tones->findChild<QLineEdit*>(QStringLiteral("DTMF1"));
  ASSERT_NE(dtmf1, nullptr);
  EXPECT_EQ(dtmf1->text(), "100");
  // Times outside 10-2550 leave the field as it was.
  EXPECT_EQ(tones->findChild<QLineEdit*>(QStringLiteral("DTMF2"))->text(), "10");
  EXPECT_EQ(tones->findChild<QLineEdit*>(QStringLiteral("DTMF3"))->text(), "10");
  EXPECT_EQ(tones->findChild<QLineEdit*>(QStringLiteral("DTMF4"))->text(), "300");
  EXPECT_EQ(tones->findChild<QComboBox*>(QStringLiteral("Chime2"))->currentText(), "Triple");
  auto* freq1 = tones->findChild<QComboBox*>(QStringLiteral("Tone1Freq1"));
  auto* setTone = tones->findChild<QComboBox*>(QStringLiteral("RingSet3Tone"));
  ASSERT_TRUE(freq1 && setTone);
  EXPECT_EQ(freq1->isVisibleTo(tones), c.ringsShown);
  EXPECT_EQ(setTone->isVisibleTo(tones), c.ringsShown);
  test::shoot(tones, c.ringsShown ? "sysconfig-tones-online-level03" : "sysconfig-tones-online");
  if (c.ringsShown) {
    EXPECT_EQ(freq1->currentText(), "1100 Hz");
    EXPECT_EQ(tones->findChild<QComboBox*>(QStringLiteral("Tone1Freq2"))->currentText(), "2000 Hz");
    EXPECT_EQ(tones->findChild<QComboBox*>(QStringLiteral("Tone1Mod"))->currentText(), "16 Hz");
    EXPECT_EQ(setTone->currentText(), "4");
    EXPECT_EQ(tones->findChild<QComboBox*>(QStringLiteral("RingSet3Cadence"))->currentText(), "Triple");
    // The one choice counted from 0: tone byte 0 is "1".
    EXPECT_EQ(tones->findChild<QComboBox*>(QStringLiteral("RingSet2Tone"))->currentText(), "1");
  }
  PageTestBench::typeInto(dtmf1, QStringLiteral("150"));
  PageTestBench::tabAway(dtmf1);
  bench->navigate(QStringLiteral("System Config"), QStringLiteral("Setup"));

  // What the pages saved: the two edits, nothing else changed; the level-3 password and the
  // ring programs are in a fragment only where the level lets the page show them.
  const std::string edits = "1031/0000/01=" + pwdHex("9876").toStdString() + " 1111/0000/01=0096";
  FieldMap saved;
  for (const PageTestBench::Fragment& f : bench->fragments()) saved.insert(test::fieldsOf(f.text));
  EXPECT_EQ(changed(saved), edits);
  EXPECT_EQ(saved.contains(QStringLiteral("1031/0002/01")), c.level3Open);
  EXPECT_EQ(anyOf(saved, {QStringLiteral("1112/"), QStringLiteral("1113/")}), c.ringsShown);
  const QByteArray tonesSaved = bench->lastFragment();
  EXPECT_TRUE(tonesSaved.contains(c.ringsShown ? R"(<Prog-group name="System Config" length="4">)"
                                               : R"(<Prog-group name="System Config" length="2">)"));
  EXPECT_EQ(tonesSaved.contains(R"(<Prog-item name="1113" length="a">)"), c.ringsShown);

  // What the system took: the same two edits; program 1031 goes whole, so the level-3
  // password goes back as held; the ring programs go only in a level-03 session.
  ASSERT_TRUE(applyAndWait());
  FieldMap written;
  for (const FieldMap& request : test::peerWrites(dir.path())) written.insert(request);
  EXPECT_EQ(changed(written), edits);
  EXPECT_EQ(written.value(QStringLiteral("1031/0002/01")), held.value(QStringLiteral("1031/0002/01")));
  if (!c.ringsShown) EXPECT_FALSE(anyOf(written, {QStringLiteral("1112/"), QStringLiteral("1113/")}));

  // No password, typed or stored, reached the log.
  for (const QString& secret : {QString::fromLatin1(kTypedPassword.toLatin1().toHex()), QStringLiteral("3333#*"),
                                QString::fromLatin1(pwdHex("9876")).left(8), QString::fromLatin1(pwdHex("3333#*")).left(12)})
    EXPECT_FALSE(log.all().contains(secret, Qt::CaseInsensitive)) << secret.toStdString();
}

// "Default" fills what the page shows from the template; what the level keeps out of the page
// stays as the system holds it, in the configuration and in what the system is sent.
TEST_P(SysConfigLevelCasePeerTest, DefaultLeavesWhatTheLevelDoesNotShow) {
  const LevelCase& c = GetParam();
  ASSERT_TRUE(connect(c.level));
  bench->answerQuestions(true);
  for (const char* tab : {"Password", "Tones"}) {
    ASSERT_NE(openTab(tab), nullptr) << tab;
    PageTestBench::click(bench->area().getActionArea()->button(QStringLiteral("DefaultBtn")));
    bench->settle();
  }
  bench->navigate(QStringLiteral("System Config"), QStringLiteral("Setup"));

  // The template holds no passwords and its own DTMF times.
  EXPECT_EQ(bench->fieldHex("1031", "0000", "01"), QStringLiteral("0000000000000000"));
  EXPECT_EQ(bench->fieldHex("1111", "0000", "01"), QStringLiteral("000a"));
  const QString level3 = bench->fieldHex("1031", "0002", "01");
  EXPECT_EQ(level3 == held.value(QStringLiteral("1031/0002/01")), !c.level3Open) << level3.toStdString();
  for (const char* prog : {"1112", "1113"}) {
    const QString key = QLatin1String(prog) + QStringLiteral("/0002/01");
    EXPECT_EQ(bench->fieldHex(QLatin1String(prog), "0002", "01") == held.value(key), !c.ringsShown) << prog;
  }

  ASSERT_TRUE(applyAndWait());
  FieldMap written;
  for (const FieldMap& request : test::peerWrites(dir.path())) written.insert(request);
  EXPECT_EQ(written.value(QStringLiteral("1031/0002/01")) == held.value(QStringLiteral("1031/0002/01")), !c.level3Open);
  if (!c.ringsShown) EXPECT_FALSE(anyOf(written, {QStringLiteral("1112/"), QStringLiteral("1113/")}));
}

INSTANTIATE_TEST_SUITE_P(ReportedLevels, SysConfigLevelCasePeerTest, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                           return std::string("Level") + info.param.level;
                         });

// The reported level lives as long as the session: empty before the login and again after
// the disconnect, whatever password was typed.
TEST_F(SysConfigLevelPeerTest, TheLevelIsEmptyBeforeTheLoginAndAfterTheDisconnect) {
  EXPECT_EQ(bench->app().getPwdLevel(), QString());
  ASSERT_TRUE(connect("02"));
  EXPECT_EQ(bench->app().getPwdLevel(), QStringLiteral("02"));
  EXPECT_EQ(bench->app().getZVKData()->getSessionPassword(), kTypedPassword);
  ASSERT_TRUE(bench->app().disconnectZVK(false));
  EXPECT_EQ(bench->app().getPwdLevel(), QString());
  EXPECT_EQ(bench->app().getZVKData()->getSessionPassword(), QString());
}

}  // namespace
}  // namespace zvk
