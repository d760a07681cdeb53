// On line without "Retrieve All", each tab set whose pages read other groups is opened first:
// the scripted system must be asked for those groups, in order, before the tab set's own,
// and an edit of one field of the first page must save every other field as the system
// holds it (no blank, FFFF or first-of-list written over data the page never showed).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/tree/ChangeListener.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/ConfigFields.h"
#include "support/OnlineBench.h"
#include "support/PageTestBench.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"
#include "view/dialogs/ScheduleEntryDlg.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/lines/LinesScheduleTestSupport.h"
#include "view/panes/lines/schedules/LinesSchedulesPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::PeerProcess;
using test::FieldMap;  // "prog/entry/field" -> hex
using test::fieldsOf;
using test::setField;

// A text of four bytes or more compares without its zero filling: a page writes some names
// without it (the department group's own copy of its name).
QString comparable(const QString& hex) {
  if (hex.size() < 8) return hex;
  QString out = hex;
  while (out.endsWith(QLatin1String("00"))) out.chop(2);
  return out;
}

// Programs of each read request, in the order the system received them.
QList<QStringList> readRequests(const QString& folder) {
  QList<QStringList> out;
  for (const test::PeerRequestRecord& r : test::peerRequests(folder, QStringLiteral("read"))) {
    QStringList progs;
    const QByteArray& m = r.message;
    for (qsizetype at = 0; at + 4 <= m.size();) {
      if (static_cast<unsigned char>(m[at]) == 0xff && static_cast<unsigned char>(m[at + 1]) == 0xff) break;
      const int length = (static_cast<unsigned char>(m[at + 2]) << 8) | static_cast<unsigned char>(m[at + 3]);
      const QByteArray payload = m.mid(at + 4, length);
      if (payload.size() >= 4 && payload[0] == 'R') progs << QString::fromLatin1(payload.mid(2, 2).toHex());
      at += 4 + length;
    }
    out << progs;
  }
  return out;
}

// Each first page's edit: the one field a user changes.
using Edit = std::function<void(ZVKPage*)>;

Edit typeInto(const char* objectName, const char* text) {
  return [=](ZVKPage* page) {
    auto* field = page->findChild<QLineEdit*>(QLatin1String(objectName));
    ASSERT_NE(field, nullptr) << objectName;
    ASSERT_TRUE(field->isEnabled()) << objectName;
    PageTestBench::typeInto(field, QLatin1String(text));
    PageTestBench::tabAway(field);
  };
}

Edit chooseNext(const char* objectName) {
  return [=](ZVKPage* page) {
    auto* box = page->findChild<QComboBox*>(QLatin1String(objectName));
    ASSERT_NE(box, nullptr) << objectName;
    ASSERT_TRUE(box->isEnabled()) << objectName;
    ASSERT_GT(box->count(), 1);
    PageTestBench::choose(box, box->itemText((box->currentIndex() + 1) % box->count()));
  };
}

struct TabSetCase {
  const char* group;
  QStringList prerequisites;  // in the order they must be read, before the group itself
  Edit edit;                  // none: the first text or number field that takes a value
  // Fields the edit changes besides the one it makes ("prog/entry/" prefixes); none: the
  // edit changes exactly one field.
  QStringList touched = {};
};

void PrintTo(const TabSetCase& c, std::ostream* os) { *os << c.group; }

const TabSetCase kCases[] = {
    {"Station Config", {"System Numbering", "Voice Mail", "Vellora Config", "System VoIP", "Automation"}, {}},
    {"System Options", {"System Numbering"}, chooseNext("NameFormat")},
    {"System Config", {"System Slots", "System VoIP", "Automation"}, {}},
    {"Line Config", {"System Numbering"}, {}},
    {"Schedules", {"System Numbering"}, test::renameFirstSchedule},
    // A card in slot 1 assigns its ports.
    {"System Slots", {"System Numbering"}, chooseNext("CardTypeOps"), {"1201/0000/", "1202/0000/", "1203/0000/"}},
    {"Voice Mail", {"System Numbering", "System Slots"}, typeInto("Name", "Front Desk")},
    {"Department Groups", {"System Numbering", "Voice Mail", "Vellora Config"}, chooseNext("RingType")},
    {"DSS Consoles", {"System Numbering"}, typeInto("DSSOwner", "101")},
    {"Routing Mailboxes", {"System Numbering"}, typeInto("Name", "Sales")},
};

class TabSetPrerequisitesPeerTest : public ::testing::TestWithParam<TabSetCase> {
 protected:
  void SetUp() override {
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
    bench = std::make_unique<PageTestBench>(QStringLiteral("ZVK-80/160"), false);
    // The system holds the template with ports and names a page can only show through the
    // numbering: the voice-mail master and operator, department group 1's name and overflow.
    QByteArray system = test::builtTemplate(QStringLiteral("ZVKDefaultTemplate.zvt"));
    ASSERT_FALSE(system.isEmpty());
    const QByteArray sales = QByteArray("Sales").toHex() + QByteArray(26, '0');
    ASSERT_TRUE(setField(system, "4101", "0000", "02", "0166"));  // the master: 1318's first entry
    ASSERT_TRUE(setField(system, "1318", "0000", "01", "01f4"));  // extension 500
    ASSERT_TRUE(setField(system, "4112", "0000", "02", "0005"));  // the operator: station 6
    ASSERT_TRUE(setField(system, "1315", "0000", "02", sales));
    ASSERT_TRUE(setField(system, "2301", "0000", "01", sales));
    ASSERT_TRUE(setField(system, "2302", "0000", "01", "0005"));
    ASSERT_TRUE(setField(system, "1311", "0001", "01", "0065"));  // station 2 answers at 101
    held = fieldsOf(system);
    ASSERT_FALSE(held.isEmpty());
    dir.write(QStringLiteral("system.zvk"), system);
    systemFile = dir.file(QStringLiteral("system.zvk"));
  }
  void TearDown() override {
    if (bench) bench->app().disconnectZVKNoTerminate();
    enabler.reset();
  }
  QString scenario() const {
    return QStringLiteral(R"({"options": {"idle": 20, "linger": 1}, "system": "%1", "steps": [)"
                          R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
                          R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]}],)"
                          R"("always": [{"match": "read", "then": [{"answer": {"system": "read"}}]},)"
                          R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
        .arg(systemFile);
  }
  ::testing::AssertionResult connect() {
    ZVKAdminApp& app = bench->app();
    test::quietEngine(*app.getZVKData());
    enabler = std::make_unique<test::OnlinePageEnabler>(app.getZVKAppState(), bench.get());
    peer = std::make_unique<PeerProcess>(dir.path());
    if (!peer->startTcp(scenario())) return ::testing::AssertionFailure() << peer->output().toStdString();
    return test::connectToPeer(*bench, *peer, QStringLiteral("1234"));
  }
  // The group a read asked for: the one whose programs it named.
  QString groupOf(const QStringList& progs) const {
    for (const QString& name : bench->area().getReceiveList()) {
      ZVKProgGroupPtr group = bench->app().getProgGroup(name);
      if (!group) continue;
      QStringList own = group->getProgNumbers();
      for (QString& p : own) p = p.toLower();
      if (own == progs) return name;
    }
    return progs.join(u',');
  }
  bool allReadsAnswered() const {
    const int state = bench->app().getZVKAppState()->getAppState();
    return state == ZVKAppState::APP_ONLINE_NODATA || state == ZVKAppState::APP_ONLINE_PARTDATA ||
           state == ZVKAppState::APP_ONLINE_ALLDATA;
  }

  test::TempDir dir;
  QString systemFile;
  FieldMap held;
  std::unique_ptr<PageTestBench> bench;
  std::unique_ptr<PeerProcess> peer;
  std::unique_ptr<test::OnlinePageEnabler> enabler;
};

TEST_P(TabSetPrerequisitesPeerTest, PrerequisitesAreReadFirstAndAnEditKeepsEveryOtherField) {
  const TabSetCase& c = GetParam();
  ASSERT_TRUE(connect());
  const QString group = QString::fromLatin1(c.group);
  ZVKPage* page = bench->navigate(group);
  ASSERT_NE(page, nullptr);

  // The system has been asked for the group itself (its prerequisites go out ahead of it in
  // one batch), every answer is loaded and the pages are enabled again before the user acts.
  QStringList groups;
  const auto settled = [&] {
    groups.clear();
    for (const QStringList& progs : readRequests(dir.path())) groups << groupOf(progs);
    if (!groups.contains(group)) return false;
    if (!bench->app().getZVKData()->getReceiveQ()->isQueueEmpty() || !allReadsAnswered()) return false;
    for (const QString& name : bench->area().getReceiveList())
      if (ZVKProgGroupPtr g = bench->app().getProgGroup(name); g && g->isReceivePending()) return false;
    return bench->area().getPane(group)->isPagesEnabled();
  };
  ASSERT_TRUE(bench->waitFor(settled, 20000))
      << "asked for " << groups.join(u'|').toStdString() << "; state " << bench->app().getZVKAppState()->getAppState()
      << "; pages enabled " << bench->area().getPane(group)->isPagesEnabled();

  // The requests the system received: each prerequisite, in order, before the group.
  const qsizetype own = groups.indexOf(group);
  qsizetype previous = -1;
  for (const QString& prerequisite : c.prerequisites) {
    const qsizetype at = groups.indexOf(prerequisite);
    EXPECT_GT(at, previous) << prerequisite.toStdString() << " in " << groups.join(u'|').toStdString();
    EXPECT_LT(at, own) << prerequisite.toStdString() << " in " << groups.join(u'|').toStdString();
    previous = std::max(previous, at);
  }

  // One edit on the first page; leaving it saves.
  bench->clearFragments();
  if (c.edit)
    c.edit(page);
  else
    ASSERT_NE(bench->editFirstTextField(page), nullptr) << "no field takes a value";
  ASSERT_TRUE(page->isModified());
  bench->navigate(QStringLiteral("Caller ID"));
  ASSERT_FALSE(bench->fragments().isEmpty());
  QStringList changed, untouched;
  for (const PageTestBench::Fragment& f : bench->fragments()) {
    const FieldMap saved = fieldsOf(f.text);
    for (auto it = saved.begin(); it != saved.end(); ++it) {
      if (comparable(held.value(it.key())) == comparable(it.value())) continue;
      const QString line = it.key() + u'=' + it.value() + QStringLiteral(" held ") + held.value(it.key());
      changed << line;
      if (std::none_of(c.touched.begin(), c.touched.end(), [&](const QString& p) { return it.key().startsWith(p); }))
        untouched << line;
    }
  }
  if (c.touched.isEmpty())
    EXPECT_EQ(changed.size(), 1) << changed.join(u'\n').toStdString();
  else
    EXPECT_TRUE(untouched.isEmpty() && !changed.isEmpty()) << changed.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryTabSet, TabSetPrerequisitesPeerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TabSetCase>& info) {
                           QString name = QString::fromLatin1(info.param.group);
                           name.remove(u' ');
                           return name.toStdString();
                         });

}  // namespace
}  // namespace zvk
