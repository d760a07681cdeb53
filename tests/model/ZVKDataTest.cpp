// The configuration database: maps, queries on the tree, system type, failure lists, data
// states, entry copies, file names and the forwarding seams.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <thread>

#include "support/TreeTestDoubles.h"
#include "model/IZVKCommEngine.h"
#include "model/session/SyncQueue.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "model/session/CommThread.h"
#include "support/LinkTestSupport.h"
#include "support/LogCapture.h"
#include "support/ScriptedLink.h"
#include "support/SessionDoubles.h"
#include "support/TempDir.h"
#include "model/link/IVelloraProcessing.h"
#include "model/transport/PlainLinkTransport.h"

namespace zvk {
namespace {

using test::LogCapture;
using treetest::CountingListener;
using treetest::RecordingAppState;
using treetest::RecordingController;

// Runs the database without a real link, on small trees built by put(). The doubles record what
// the database asks of its controller and application state, so calls and notifications can be
// counted.
class ZVKDataTest : public ::testing::Test {
 protected:
  ZVKDataTest() {
    controller.appState = &appState;
    data.setAppState(&appState);
  }

  // Adds (or finds) the group and puts an item with the given entries and fields in it.
  ZVKProgItemPtr put(const QString& groupName, const QString& prog, const QStringList& entries,
                     const std::vector<std::pair<QString, QByteArray>>& fields) {
    // A group is made only when the name is new, so several calls can fill the same group. It
    // joins the database before it gets items, and the tests then find those items through the
    // database as well as through the group.
    ZVKProgGroupPtr g = data.getProgGroup(groupName);
    if (!g) {
      g = ZVKProgGroup::create(groupName);
      data.addProgGroup(g);
    }
    // A new item on each call: putting the same program again replaces the earlier one with all
    // its entries. Tests use this to change a program's content halfway through.
    auto item = ZVKProgItem::create(prog);
    for (const QString& e : entries) {
      auto entry = ZVKProgEntry::create(e);
      for (const auto& [number, hex] : fields) {
        // The length text is the same 01 for each field, whatever data follows; the number of
        // bytes comes from the hex text alone.
        auto f = ZVKDataField::create(number, QStringLiteral("01"));
        // The text is hex, two digits to a byte, and is appended to what the field holds: 07
        // followed by 99 gives the bytes 07 99.
        f->addData(QString::fromLatin1(hex));
        entry->addDataField(f);
      }
      item->addProgEntry(entry);
    }
    // Added last, when its entries and fields are complete, so nothing that reacts to the addition
    // sees a half-filled item.
    g->addProgItem(item);
    return item;
  }

  RecordingAppState appState;
  RecordingController controller;
  // Declared after the two doubles it points to, so it is destroyed before them.
  ZVKData data{&controller};
};

TEST_F(ZVKDataTest, SystemTypeCodesBecomeNamesAndChooseTheTemplate) {
  // Two codes are translated; a text that is a name already and an unknown code such as 11 pass
  // through unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"10", "ZVK-80/160"}, {"00", "ZVK-40"}, {"ZVK-40", "ZVK-40"}, {"11", "11"}};
  int calls = 0;
  for (const auto& [given, expected] : cases) {
    data.setSystemType(QString::fromLatin1(given));
    EXPECT_EQ(data.getSystemType(), QString::fromLatin1(expected));
    // The template is chosen again on each set, even in the third case, where the type is the same
    // as before. Hence the count goes up by one per case.
    EXPECT_EQ(controller.templateCalls, ++calls);
  }
  // A null type stays null and is not turned into a name or an empty text.
  data.setSystemType(QString());
  EXPECT_TRUE(data.getSystemType().isNull());
}

TEST_F(ZVKDataTest, NameAndPhoneComeFromProgram1011) {
  EXPECT_EQ(data.getSystemName(), QStringLiteral(""));
  EXPECT_TRUE(data.getSystemPhone().isNull());
  // The name is given with two zero bytes behind it, as padding. They must not show up in the text
  // read back.
  put(QStringLiteral("System Config"), QStringLiteral("1011"), {"0000"},
      {{"01", QByteArray("Main Office").toHex() + "0000"}, {"02", QByteArray("5551234").toHex()}});
  EXPECT_EQ(data.getSystemName(), QStringLiteral("Main Office"));
  EXPECT_EQ(data.getSystemPhone(), QStringLiteral("5551234"));
  // The name is a cache: it stays when the field goes away.
  LogCapture cap;
  // The test removes the field behind the database's back. The query then logs that the field is
  // missing and falls back on the name it read before.
  data.getProgItem(QStringLiteral("1011"))->getProgEntry(QStringLiteral("0000"))->releaseFieldMemory(QStringLiteral("01"));
  EXPECT_EQ(data.getSystemName(), QStringLiteral("Main Office"));
  EXPECT_TRUE(cap.contains("ProgItem 1011:  not enough data fields"));
}

TEST_F(ZVKDataTest, IPAddressIsTheFourBytesOfProgram1104InDecimal) {
  EXPECT_TRUE(data.getIPAddress().isNull());
  // The bytes c0, a8, 01 and fa are 192, 168, 1 and 250 in decimal.
  put(QStringLiteral("System Config"), QStringLiteral("1104"), {"0000"}, {{"01", "c0a801fa"}});
  LogCapture cap;
  EXPECT_EQ(data.getIPAddress(), QStringLiteral("192.168.1.250"));
  EXPECT_TRUE(cap.contains("Get IPAddress: 192.168.1.250"));
  // Two bytes are too few for an address. The result is null and not a partial 192.168, nor the
  // address read before, so unlike the name this value is not cached.
  put(QStringLiteral("System Config"), QStringLiteral("1104"), {"0000"}, {{"01", "c0a8"}});
  EXPECT_TRUE(data.getIPAddress().isNull());
}

TEST_F(ZVKDataTest, VoiceMailStatusReadsTheFourVersionFields) {
  LogCapture cap;
  auto none = data.getVoiceMailStatus();
  // Without the program there is no status at all, which null texts express; an empty text has
  // another meaning further down.
  EXPECT_TRUE(none[0].isNull() && none[3].isNull());
  EXPECT_TRUE(cap.contains("progitem 4200 doesn't exist"));

  // Each field holds a major and a minor byte: 03 and 2b give 3.43, since 2b is 43 in decimal, and
  // 04 and 05 give 4.05, the minor part filled up to two digits. Two zero bytes mean that the part
  // is not installed. One field is left out, and one number has an upper-case digit.
  put(QStringLiteral("VM4200only"), QStringLiteral("4200"), {"0000"},
      {{"0a", "032b"}, {"0b", "0000"}, {"0D", "0405"}});
  const auto status = data.getVoiceMailStatus();
  EXPECT_EQ(status[0], QStringLiteral("3.43"));
  EXPECT_EQ(status[1], QStringLiteral("Not Installed"));
  EXPECT_EQ(status[2], QStringLiteral(""));
  // A field that is missing from an existing entry gives an empty text, not a null one, so a
  // caller can tell it from a missing program. QString compares null and empty as equal, so this
  // needs a check of its own.
  EXPECT_FALSE(status[2].isNull());
  EXPECT_EQ(status[3], QStringLiteral("4.05"));
  EXPECT_TRUE(cap.contains("field 12 in 4200 entry 0000 doesn't exist"));

  // The replacement holds only entry 0001. The fields are looked for in entry 0000 alone, so no
  // other entry takes its place.
  put(QStringLiteral("VM4200only"), QStringLiteral("4200"), {"0001"}, {});
  EXPECT_TRUE(data.getVoiceMailStatus()[0].isNull());
  EXPECT_TRUE(cap.contains("4200 entry 0000 doesn't exist"));
}

TEST_F(ZVKDataTest, FailureListsNotifyOnEveryChange) {
  CountingListener statusBar;
  data.addChangeListener(&statusBar);
  // Pointers to member functions let the same checks run on the three lists, so a list that forgot
  // to notify or to clear would fail on its own.
  struct Lists {
    void (ZVKData::*add)(const QString&);
    void (ZVKData::*clear)();
    QStringList (ZVKData::*get)() const;
  };
  const Lists lists[] = {{&ZVKData::addSendMsgFailed, &ZVKData::clearSendMsgFailed, &ZVKData::getSendMsgFailed},
                         {&ZVKData::addReceiveGroupFailed, &ZVKData::clearReceiveGroupFailed,
                          &ZVKData::getReceiveGroupFailed},
                         {&ZVKData::addImportProgramFailed, &ZVKData::clearImportProgramFailed,
                          &ZVKData::getImportProgramFailed}};
  // Each list adds two to the count, one for the add and one for the clear, which makes six at the
  // end.
  int expected = 0;
  for (const Lists& l : lists) {
    // Also checks the turn before: a list that was not really emptied would still count as an
    // error here.
    EXPECT_FALSE(data.hasErrors());
    (data.*l.add)(QStringLiteral("System Slots"));
    EXPECT_EQ(statusBar.count.load(), ++expected);
    EXPECT_TRUE(data.hasErrors());
    EXPECT_EQ((data.*l.get)(), QStringList{QStringLiteral("System Slots")});
    (data.*l.clear)();
    EXPECT_EQ(statusBar.count.load(), ++expected);
    EXPECT_FALSE(data.hasErrors());
  }
  data.removeChangeListener(&statusBar);
}

// The status bar reads the lists on the UI thread while the engine adds to them: a list
// handed out must never share its array with the one the next failure grows.
TEST_F(ZVKDataTest, FailureListsHandOutListsOfTheirOwn) {
  using Get = QStringList (ZVKData::*)() const;
  // Each turn adds one text to each of the three lists, so the send list holds three when the loop
  // ends. The final count below builds on that.
  for (Get get : {&ZVKData::getSendMsgFailed, &ZVKData::getReceiveGroupFailed, &ZVKData::getImportProgramFailed}) {
    data.addSendMsgFailed(QStringLiteral("a"));
    data.addReceiveGroupFailed(QStringLiteral("a"));
    data.addImportProgramFailed(QStringLiteral("a"));
    const QStringList first = (data.*get)();
    const QStringList second = (data.*get)();
    // QStringList shares its array between copies until one is changed. Two results without a
    // common array show that the getter makes a real copy for each caller.
    EXPECT_FALSE(first.isSharedWith(second));
  }
  constexpr int kAdds = 200;
  // Plays the engine and adds while the test's thread reads. It uses the fixture's database, so it
  // has to be joined before the test ends; the checks in between are EXPECTs, which do not return
  // early and skip the join.
  std::thread engine([this] {
    for (int i = 0; i < kAdds; ++i) data.addSendMsgFailed(QString::number(i));
  });
  qsizetype seen = 0;
  for (int i = 0; i < kAdds; ++i) {
    const QStringList now = data.getSendMsgFailed();
    // Nothing clears the list meanwhile, so its size may stay or grow but not shrink. A smaller
    // one would mean a torn or outdated copy.
    EXPECT_GE(now.size(), seen);
    seen = now.size();
  }
  engine.join();
  // 200 from the thread and 3 from the loop above make 203, so no add was lost between the two
  // threads.
  EXPECT_EQ(data.getSendMsgFailed().size(), kAdds + 3);
}

TEST_F(ZVKDataTest, MapsRefuseMissingNodesAndReplaceItemsSilently) {
  LogCapture cap;
  // A missing node and a node with a null name are refused with false and a log line, so the maps
  // hold no entry that could not be found by its key.
  EXPECT_FALSE(data.addProgGroup(nullptr));
  EXPECT_TRUE(cap.contains("Must have a Group to add."));
  EXPECT_FALSE(data.addProgGroup(ZVKProgGroup::create(QString())));
  EXPECT_TRUE(cap.contains("New Group must have a name."));
  EXPECT_FALSE(data.addProgItem(nullptr));
  EXPECT_FALSE(data.addProgItem(ZVKProgItem::create(QString())));
  EXPECT_TRUE(cap.contains("New Item must have a Program Number."));
  // Emptied so that the check for silence below covers just the two adds that follow.
  cap.clear();
  auto a = ZVKProgItem::create(QStringLiteral("1011"));
  auto b = ZVKProgItem::create(QStringLiteral("1011"));
  EXPECT_TRUE(data.addProgItem(a));
  // The second item has the same number and takes the first one's place. That counts as success:
  // true, no log line, and still one item in the map.
  EXPECT_TRUE(data.addProgItem(b));
  EXPECT_EQ(data.getProgItem(QStringLiteral("1011")), b);
  EXPECT_EQ(data.getProgItems().size(), 1u);
  EXPECT_TRUE(cap.lines().isEmpty());
  EXPECT_EQ(data.getProgGroup(QStringLiteral("Nope")), nullptr);
}

TEST_F(ZVKDataTest, RemovingAnItemTakesItOutOfBothMapsAndReleasesIt) {
  auto item = put(QStringLiteral("System Config"), QStringLiteral("1011"), {"0000"}, {{"01", "01"}});
  CountingListener page;
  item->addChangeListener(&page);
  LogCapture cap;
  // One call has to take the item out of the database's map and its group's map, empty it and tell
  // its listeners. The test's own handle keeps the item alive, so the effects can be seen
  // afterwards.
  data.removeProgItem(QStringLiteral("1011"));
  EXPECT_EQ(data.getProgItem(QStringLiteral("1011")), nullptr);
  EXPECT_EQ(data.getProgGroup(QStringLiteral("System Config"))->getProgItem(QStringLiteral("1011")), nullptr);
  EXPECT_FALSE(item->hasProgEntries());
  EXPECT_EQ(page.count.load(), 1);
  EXPECT_TRUE(cap.contains("Remove prog-item 1011"));
  // A second removal finds nothing and only leaves a log line.
  data.removeProgItem(QStringLiteral("1011"));
  EXPECT_TRUE(cap.contains("Removed failed"));
  item->removeChangeListener(&page);
}

TEST_F(ZVKDataTest, AllDataStateMarksEveryStationEntryAndEveryItem) {
  QStringList entries;
  // 130 entries run from 0000 to 0081 in hex, two more than the 128 stations, so the loop below
  // meets both sides of the limit.
  for (int i = 0; i < 130; ++i) entries << ZVKProgGroup::entryNumberText(i);
  auto station = put(QStringLiteral("Station Config"), QStringLiteral("2101"), entries, {{"01", "01"}});
  auto system = put(QStringLiteral("System Config"), QStringLiteral("1011"), {"0000"}, {{"01", "01"}});
  EXPECT_TRUE(data.setAllDataState(ZVKDataState::DATA_CHANGED));
  for (const auto& e : station->getProgEntries()) {
    // Comparing texts works here because the numbers have four digits in lower-case hex, which
    // puts them in numeric order. 0080 and 0081 are beyond 007f and must keep their first state.
    const bool inRange = e->getEntryNumber() <= QStringLiteral("007f");
    EXPECT_EQ(e->getDataState().getDataState(),
              inRange ? ZVKDataState::DATA_CHANGED : ZVKDataState::DATA_INCOMPLETE)
        << e->getEntryNumber().toStdString();
  }
  EXPECT_EQ(station->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_EQ(system->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  // Only station entries are marked one by one. For another group the mark stays on the item and
  // its entries are left as they were.
  EXPECT_EQ(system->getProgEntries().front()->getDataState().getDataState(), ZVKDataState::DATA_INCOMPLETE);

  ZVKData empty(&controller);
  // With nothing to mark the call returns false, so true means that something was reached.
  EXPECT_FALSE(empty.setAllDataState(ZVKDataState::DATA_CHANGED));
}

TEST_F(ZVKDataTest, ItemDataStateByEntryIndexMatchesEntryNumbersIgnoringCase) {
  auto item = put(QStringLiteral("Station Config"), QStringLiteral("2101"), {"000A", "000b"}, {});
  // The index 10 becomes entry 000a, which must find the entry stored as 000A. The unknown program
  // 9999 is passed over and does not stop the work on the list.
  data.setItemDataState({QStringLiteral("2101"), QStringLiteral("9999")}, 10, ZVKDataState::DATA_SENDQ);
  EXPECT_EQ(item->getProgEntry(QStringLiteral("000a"))->getDataState().getDataState(), ZVKDataState::DATA_SENDQ);
  EXPECT_EQ(item->getProgEntry(QStringLiteral("000b"))->getDataState().getDataState(), ZVKDataState::DATA_INCOMPLETE);
  // Without an index the state goes to the item itself and not to an entry.
  data.setItemDataState({QStringLiteral("2101")}, ZVKDataState::DATA_UNCHANGED);
  EXPECT_EQ(item->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
  LogCapture cap;
  data.setItemDataState(QStringList(), ZVKDataState::DATA_CHANGED);
  EXPECT_TRUE(cap.contains("Must have a list of progNumbers to mark"));
}

TEST_F(ZVKDataTest, CopyProgEntriesCopiesTheSourceIntoEachListedEntry) {
  auto a = put(QStringLiteral("Station Config"), QStringLiteral("2101"), {"0000", "0001", "0002"}, {{"01", "07"}});
  auto b = put(QStringLiteral("Station Config"), QStringLiteral("2102"), {"0000", "0001", "0002"}, {{"01", "07"}});
  // Makes the source differ from its destinations: entry 0000 now holds 07 99 while the others
  // hold 07. Without this a copy that did nothing would pass.
  for (const auto& item : {a, b}) item->getProgEntry(QStringLiteral("0000"))->getDataField(QStringLiteral("01"))->addData(QStringLiteral("99"));
  CountingListener page;
  a->addChangeListener(&page);
  EXPECT_TRUE(data.copyProgEntries(QStringLiteral("0000"), {QStringLiteral("0001"), QStringLiteral("0002")},
                                   {QStringLiteral("2101"), QStringLiteral("2102")}));
  for (const auto& item : {a, b})
    for (const char* e : {"0001", "0002"})
      EXPECT_EQ(item->getProgEntry(QString::fromLatin1(e))->getDataField(QStringLiteral("01"))->getData().toHex(),
                QByteArray("0799"));
  // Two entries were copied into this item but its listeners hear of it once, so a page redraws a
  // single time per copy.
  EXPECT_EQ(page.count.load(), 1);
  // A copy is a local change, so the item no longer counts as sent to the system.
  EXPECT_FALSE(a->isSentToZVK());
  a->removeChangeListener(&page);

  LogCapture cap;
  // The refusals go from the arguments to the tree: no source number, no destinations, an unknown
  // program, then a source entry the item lacks.
  EXPECT_FALSE(data.copyProgEntries(QString(), {QStringLiteral("0001")}, {QStringLiteral("2101")}));
  EXPECT_FALSE(data.copyProgEntries(QStringLiteral("0000"), {}, {QStringLiteral("2101")}));
  EXPECT_FALSE(data.copyProgEntries(QStringLiteral("0000"), {QStringLiteral("0001")}, {QStringLiteral("2199")}));
  EXPECT_TRUE(cap.contains("Couldn't find the progItem for the chosenProg to copy: 2199"));
  EXPECT_FALSE(data.copyProgEntries(QStringLiteral("0009"), {QStringLiteral("0001")}, {QStringLiteral("2101")}));
  EXPECT_TRUE(cap.contains("Source entry to copy not found: 2101"));
  // A destination entry the item does not hold ends the copy with false.
  EXPECT_FALSE(data.copyProgEntries(QStringLiteral("0000"), {QStringLiteral("0077")}, {QStringLiteral("2101")}));
  EXPECT_TRUE(cap.contains("Dest entry is null"));
}

TEST_F(ZVKDataTest, ClearsForwardToTheNamedGroup) {
  auto a = put(QStringLiteral("System Config"), QStringLiteral("1011"), {"0000"}, {});
  auto b = put(QStringLiteral("System Config"), QStringLiteral("1021"), {"0000"}, {});
  data.clearEntriesInGroup(QStringLiteral("Nope"));
  // Clears the listed program only. The call before names an unknown group and must have no
  // effect.
  data.clearEntriesProgItems(QStringLiteral("System Config"), {QStringLiteral("1021")});
  EXPECT_TRUE(a->hasProgEntries());
  EXPECT_FALSE(b->hasProgEntries());
  // The reverse choice: the listed program is spared and the rest of the group is cleared. Program
  // 1021 was emptied already, so only 1011 shows the effect.
  data.clearEntriesInGroupExcept(QStringLiteral("System Config"), {QStringLiteral("1021")});
  EXPECT_FALSE(a->hasProgEntries());
}

TEST_F(ZVKDataTest, CloseDataEmptiesTheTreeButKeepsTypeAndFailures) {
  put(QStringLiteral("System Config"), QStringLiteral("1011"), {"0000"}, {});
  data.setSystemType(QStringLiteral("10"));
  data.addSendMsgFailed(QStringLiteral("x"));
  data.setDataFileName(QStringLiteral("/tmp/a.zvk"));
  data.setLocalDataFileName(QStringLiteral("a.zvk"));
  data.setPwdLevel(QStringLiteral("03"));
  data.setMsgSentCount(4);
  CountingListener statusBar;
  // Added after the setters above, some of which notify too, so the count covers closeData()
  // alone.
  data.addChangeListener(&statusBar);
  data.closeData();
  EXPECT_EQ(data.getNumProgGroups(), 0);
  EXPECT_TRUE(data.getProgItems().empty());
  EXPECT_TRUE(data.getDataFileName().isNull());
  EXPECT_TRUE(data.getLocalDataFileName().isNull());
  EXPECT_EQ(data.getPwdLevel(), QStringLiteral(""));
  // No value is not the same as a count of 0: the optional tells "nothing counted yet" from "none
  // sent".
  EXPECT_FALSE(data.getMsgSentCount().has_value());
  // The type and the failure list belong to the system and to the last transfer rather than to the
  // file, so closing the file leaves them alone.
  EXPECT_EQ(data.getSystemType(), QStringLiteral("ZVK-80/160"));
  EXPECT_TRUE(data.hasErrors());
  EXPECT_EQ(appState.actions, std::vector<int>{IZVKAppState::ACTION_DATA_CLEARED});
  EXPECT_EQ(appState.allDataFlags, std::vector<bool>{false});
  EXPECT_EQ(statusBar.count.load(), 1);  // the file name went away
  data.removeChangeListener(&statusBar);
}

TEST_F(ZVKDataTest, GoingOfflineCompletesTheConfigurationAndRefreshes) {
  // The version has to be known before the lists of missing and new programs can be made from it.
  // The ASSERT below makes sure there is something to complete, or the rest of the test would show
  // nothing.
  data.getSoftwareSupport().setSystemVersion(QStringLiteral("033000"));
  data.getSoftwareSupport().createProgsNotSupported(QStringLiteral("033000"));
  ASSERT_GT(data.getNumNewProgs(), 0);
  // 1401 exists: it gets its missing field 0f, empty.
  auto cos = put(QStringLiteral("Class of Service"), QStringLiteral("1401"), {"0000"}, {{"01", "01"}});
  // This state must not start the completion; only the move to offline does. The empty list of
  // refreshes is checked in between to pin that down.
  appState.enter(IZVKAppState::APP_ONLINE_WAITING_ALL);
  EXPECT_TRUE(controller.refreshes.empty());
  appState.enter(IZVKAppState::APP_OFFLINE);
  EXPECT_EQ(controller.refreshes, std::vector<bool>{true});
  // The missing programs are asked for in one import from the template, whose record holds the
  // file name, a colon and the programs. 1114 is among them because the tree does not contain it.
  ASSERT_EQ(controller.imports.size(), 1);
  EXPECT_TRUE(controller.imports.front().startsWith(QStringLiteral("template.zvt:")));
  EXPECT_TRUE(controller.imports.front().contains(QStringLiteral("1114")));
  auto added = cos->getProgEntry(QStringLiteral("0000"))->getDataField(QStringLiteral("0f"));
  ASSERT_NE(added, nullptr);
  // The field is there with its length but holds no bytes, so a reader finds the field and must
  // still expect it to be empty.
  EXPECT_EQ(added->getFieldLength(), QStringLiteral("01"));
  EXPECT_EQ(added->getDataSize(), 0);
  EXPECT_EQ(data.getNumNewProgs(), 0);  // lists cleared
}

TEST_F(ZVKDataTest, GroupsLeaveOutProgramsTheSoftwareLacks) {
  auto g = ZVKProgGroup::create(QStringLiteral("System Config"));
  data.addProgGroup(g);
  EXPECT_TRUE(g->getProgNumbers().contains(QStringLiteral("1114")));
  // The group was made and added before the version was known. Its answer changes all the same, so
  // the filter works when the group is asked and not when it is created.
  data.getSoftwareSupport().setSystemVersion(QStringLiteral("030042"));
  data.getSoftwareSupport().createProgsNotSupported(QStringLiteral("030042"));
  EXPECT_FALSE(g->getProgNumbers().contains(QStringLiteral("1114")));
  // The count follows the same filter as the list, so both describe what this software version
  // offers.
  EXPECT_EQ(g->getGroupItemCnt(), 15);
}

TEST_F(ZVKDataTest, DataFileNameChangesNotifyTheDataListeners) {
  CountingListener statusBar;
  data.addChangeListener(&statusBar);
  LogCapture cap;
  data.setDataFileName(QStringLiteral("/home/u/site.zvk"));
  EXPECT_EQ(data.getDataFileName(), QStringLiteral("/home/u/site.zvk"));
  // The status bar shows the file name, so a change of it must reach the data listeners like any
  // other change.
  EXPECT_EQ(statusBar.count.load(), 1);
  EXPECT_TRUE(cap.contains("ChangeListener is the StatusBar"));
  data.removeChangeListener(&statusBar);
}

TEST_F(ZVKDataTest, QueuesAreBoundedAndSessionValuesStartAsGiven) {
  // The five queues must exist from the start with the same limits, because a front end may push
  // before there is an engine.
  for (SyncQueue* q : {data.getSendQ(), data.getReceiveQ(), data.getSubMsgQ(), data.getL3MsgQ(), data.getXferQ()}) {
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getMaxSize(), 500);
    EXPECT_EQ(q->getTimeout(), 5000);
  }
  EXPECT_EQ(data.getConnectResultCode(), QStringLiteral("0F"));
  EXPECT_EQ(data.getReceiveEntry(), -1);
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral(""));
  // Null until a session sets it, so it cannot be mistaken for a session that has sent nothing.
  EXPECT_FALSE(data.getMsgSentCount().has_value());
  // The request is only put into the queue. No engine exists here, so nothing takes it out again
  // and the queue stays filled.
  EXPECT_TRUE(data.queueXferData(QStringLiteral("pkg.zip"), true, nullptr));
  EXPECT_FALSE(data.getXferQ()->isQueueEmpty());
  data.getReceiveQ()->push(TextQData::create(QStringLiteral("System Config")));
  data.clearReceiveQ();
  EXPECT_TRUE(data.getReceiveQ()->isQueueEmpty());
}

// An engine without thread or link. It counts the calls that matter and lets a test choose how the
// terminate exchange ends and after how many looks a result appears.
class FakeEngine : public IZVKCommEngine {
 public:
  bool isConnected() const override { return connected; }
  bool hasModemConnection() const override { return false; }
  QString getOperationResultCode() const override { return QStringLiteral("FF"); }
  QString getZVKModemError() const override { return QString(); }
  void addL2ChangeListener(ChangeListener*) override {}
  void removeL2ChangeListener(ChangeListener*) override {}
  void startParsing() override { ++starts; }
  void stopParsing() override {}
  void stopAndWaitParser() override {}
  void stopHeartbeatTimer() override {}
  void stopReceiveZVK() override {}
  void stopSendZVK() override {}
  // Counted apart from the engine's own end in disconnectZVK(), so a test can tell who closed the
  // link.
  void closeConnection() override {
    ++closes;
    linkOpen = false;
  }
  bool sendTarMsg(const QByteArray&) override { return true; }
  void setUpdateCheckCnt(int) override {}
  // Gives no value until the number of looks reaches answerAfter. With 2, the first look counts to
  // 1 and gets nothing, the second counts to 2 and gets FF.
  std::optional<QString> getInitTollRestResultCode() const override {
    if (++polls < answerAfter) return std::nullopt;
    return QStringLiteral("FF");
  }
  bool isOpenConnection() const override { return linkOpen; }
  // The engine closes the link itself only when the system answered the terminate message.
  void disconnectZVK() override {
    ++disconnects;
    if (terminateAnswered) linkOpen = false;
  }
  bool connected = true;
  bool linkOpen = true;
  bool terminateAnswered = true;
  int closes = 0;
  int disconnects = 0;
  int starts = 0;
  int answerAfter = 0;
  // Mutable because the look that counts it is a const method.
  mutable int polls = 0;
};

TEST_F(ZVKDataTest, EngineOperationsForwardOnlyWhileAnEngineExists) {
  // Without an engine the calls give a neutral answer: false, a null text or no value. None of
  // them may fail on the missing engine.
  EXPECT_FALSE(data.isConnected());
  EXPECT_FALSE(data.sendTarMsg("\x01\x02"));
  EXPECT_TRUE(data.getOperationResultCode().isNull());
  EXPECT_FALSE(data.waitInitTollRestResultCode().has_value());
  data.startParsing();  // nothing to forward to

  auto engine = std::make_shared<FakeEngine>();
  data.setCommEngine(engine);
  EXPECT_TRUE(data.isConnected());
  data.startParsing();
  EXPECT_EQ(engine->starts, 1);
  EXPECT_TRUE(data.sendTarMsg("\x01\x02"));
  // The wait is a bound on the clock, 3 pauses: its second look always comes (the one after
  // its first pause), more only when the pauses do not overrun.
  engine->answerAfter = 2;
  // Compares an optional with a text, so it also fails if the wait ended without a value.
  EXPECT_EQ(data.waitInitTollRestResultCode(), QStringLiteral("FF"));
  // The count starts again, or the looks of the first wait would be added to those of the second.
  engine->polls = 0;
  engine->answerAfter = 100;  // never within the controller's 3 retries
  EXPECT_FALSE(data.waitInitTollRestResultCode().has_value());
  // At most one look before the first pause and one after each of the 3 pauses. A slow machine may
  // make fewer, hence the upper bound instead of an exact number.
  EXPECT_LE(engine->polls, 4);

  // The last answer is kept once the engine is gone.
  data.setCommEngine(nullptr);
  EXPECT_TRUE(data.isConnected());
}

// An engine with a link, a registered voice-mail transfer and the updater's first prompt seen.
class LinkedEngine : public FakeEngine {
 public:
  // The input, the output and the port are the same scripted link here, so one address is enough
  // to check that the database hands out the engine's own objects.
  ILinkDevice* getInputStream() const override { return &link; }
  ILinkDevice* getOutputStream() const override { return &link; }
  ILinkDevice* getCommPort() const override { return &link; }
  std::shared_ptr<IVelloraProcessing> getVRBProcessDlg() const override { return transfer; }
  void setVRBProcessDlg(std::shared_ptr<IVelloraProcessing> t) override { transfer = std::move(t); }
  bool isZVKUpdateMode() const override { return true; }
  // Mutable because the const getters above hand it out as a device that can be changed.
  mutable test::ScriptedLink link;
  std::shared_ptr<IVelloraProcessing> transfer;
};

// A transfer that does nothing; only its identity matters to the test.
class NoTransfer : public IVelloraProcessing {
 public:
  void setStarted(bool) override {}
  void setStatus(int) override {}
};

TEST_F(ZVKDataTest, LinkTransferAndUpdaterFlagsComeFromTheEngine) {
  const auto transfer = std::make_shared<NoTransfer>();
  data.setVRBProcessDlg(transfer);  // dropped: nothing to register with
  EXPECT_EQ(data.getInputStream(), nullptr);
  EXPECT_EQ(data.getCommPort(), nullptr);
  EXPECT_EQ(data.getVRBProcessDlg(), nullptr);
  EXPECT_FALSE(data.isZVKUpdateMode());

  auto engine = std::make_shared<LinkedEngine>();
  data.setCommEngine(engine);
  EXPECT_EQ(data.getInputStream(), &engine->link);
  EXPECT_EQ(data.getOutputStream(), &engine->link);
  EXPECT_EQ(data.getCommPort(), &engine->link);
  data.setVRBProcessDlg(transfer);
  // Looks into the engine itself to show that the database passes the transfer on instead of
  // keeping it.
  EXPECT_EQ(engine->transfer, transfer);
  EXPECT_EQ(data.getVRBProcessDlg(), transfer);
  EXPECT_TRUE(data.isZVKUpdateMode());
  // LinkedEngine answers only the first of the three flags with true. The other two must stay
  // false, which shows that each has a question of its own to the engine.
  EXPECT_FALSE(data.isZVKUpdate2Mode());
  EXPECT_FALSE(data.isUpdaterCheck());
  data.setCommEngine(nullptr);
}

TEST_F(ZVKDataTest, SaveWithoutANameWritesTheCurrentDataFile) {
  put(QStringLiteral("System Config"), QStringLiteral("1011"), {"0000"}, {{"01", QByteArray("Office").toHex()}});
  {
    LogCapture cap;
    // Without a name and without a current file there is nowhere to write, so the save fails and
    // says so in the log.
    EXPECT_FALSE(data.saveData());  // no current file yet
    EXPECT_TRUE(cap.all().contains(QStringLiteral("No filename given")));
  }
  test::TempDir dir;
  const QString file = dir.file(QStringLiteral("current.zvk"));
  // Setting the name makes this the current file but writes nothing. The save without an argument
  // then has to pick it up.
  data.setDataFileName(file);
  ASSERT_TRUE(data.saveData());
  EXPECT_GT(QFileInfo(file).size(), 0);
}

TEST_F(ZVKDataTest, DisconnectClosesTheLinkEvenWhenTheTerminateExchangeFails) {
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered);
    auto engine = std::make_shared<FakeEngine>();
    engine->terminateAnswered = answered;
    data.setCommEngine(engine);
    // True in both cases: an unanswered terminate message does not make the disconnect fail,
    // because the link is closed either way. The argument keeps the wait for the answer short.
    EXPECT_TRUE(data.disconnectZVK(1));
    EXPECT_EQ(engine->disconnects, 1);
    EXPECT_FALSE(engine->linkOpen);
    // When the system answered, the engine has closed the link itself and the database must not
    // close it again. When it did not, the database closes it, exactly once.
    EXPECT_EQ(engine->closes, answered ? 0 : 1);
    EXPECT_EQ(data.getCommEngine(), nullptr);
    EXPECT_FALSE(data.isConnected());
  }
}

TEST_F(ZVKDataTest, RequestsWithoutASessionFail) {
  LogCapture cap;
  // There is no engine to log in with, so this fails at once and leaves the error text empty.
  EXPECT_FALSE(data.connectZVK(QStringLiteral("secret"), QString()));
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral(""));
  EXPECT_FALSE(data.receiveDataNext(QStringLiteral("System Slots")));
  EXPECT_FALSE(data.loadData(QStringLiteral("/tmp/x.zvk")));
  // The password was passed to a call that failed, and it must not appear in the log even then.
  EXPECT_FALSE(cap.all().contains(QStringLiteral("secret")));
}

// An engine thread still inside a slow write when the database goes, with the disconnect's
// own wait far shorter than that write: the database's end waits for the thread, so
// nothing the thread does afterwards (failing its login, emptying the queues, dropping the
// engine) reaches freed memory. Also for an engine an earlier disconnect already let go.
TEST(ZVKDataEngineEndTest, NoEngineThreadOutlivesTheDatabase) {
  // Holds the engine's thread inside a write for 300 ms, longer than the disconnect is told to
  // wait, and does not react when the link is closed.
  class SlowLink : public test::ScriptedLink {
   public:
    std::atomic<bool> writing{false};

   protected:
    bool writeBytes(const QByteArray& bytes, const SecretMask& secret) override {
      // Raised before the sleep, so the test knows that the thread is inside the write and not
      // just about to enter it.
      writing.store(true);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));  // deaf to the close
      return ScriptedLink::writeBytes(bytes, secret);
    }
  };
  for (const bool disconnectFirst : {false, true}) {
    SCOPED_TRACE(disconnectFirst ? "let go by a disconnect first" : "still the session's engine");
    test::SessionAppState appState;
    test::SessionController controller;
    controller.appState = &appState;
    // One pause of 1 and one retry end the front end's own waits long before the 300 ms write, so
    // only the database's end can be what waits for the thread.
    controller.pause = 1;
    controller.retryCount = 1;
    auto data = std::make_unique<ZVKData>(&controller);
    data->setAppState(&appState);
    auto link = std::make_shared<SlowLink>();
    auto engine = std::make_shared<CommThread>(QStringLiteral("ZVKCommThread"), data.get(), std::make_shared<PlainLinkTransport>(link));
    // The database must know the engine before the thread starts, since the thread works on the
    // database from then on.
    data->setCommEngine(engine);
    ASSERT_TRUE(engine->openConnection());
    engine->start();
    // Watches the engine without keeping it alive. A shared pointer here would stop it from
    // expiring and spoil the last check.
    std::weak_ptr<CommThread> watched = engine;
    engine.reset();  // from here on only the thread and the database hold it
    // Ends the race with the starting thread: from here on the write is under way when the
    // database goes.
    ASSERT_TRUE(test::waitUntil([&] { return link->writing.load(); }));
    if (disconnectFirst) {
      data->disconnectZVK(1);
      // The disconnect has given up waiting and the database no longer names an engine, but the
      // object still lives because its thread is running. That is the case the destructor must
      // also cover.
      EXPECT_EQ(data->getCommEngine(), nullptr);
      EXPECT_FALSE(watched.expired());
    }
    // Has to block until the thread has left its write and ended. An expired pointer right after
    // it shows that the thread's share is gone too, not only the database's.
    data.reset();
    EXPECT_TRUE(watched.expired());
  }
}

}  // namespace
}  // namespace zvk

namespace {

// The engine reads the generation, finds the send queue empty and clears the send-ready
// flag; a request that raised the flag in between must keep it raised.
TEST(SendReadyFlag, ARaiseBetweenLookAndClearIsKept) {
  zvk::treetest::RecordingController controller;
  zvk::ZVKData data{&controller};
  // Stands for the engine's look at the queue. The number has to be read before the queue is
  // examined, so that a request arriving later changes it.
  const quint64 seen = data.sendMsgQueueLoadedGeneration();
  data.setSendMsgQueueLoaded(true);  // a front end queued a request and raised the flag
  // The raise has moved the generation on, so the number read earlier no longer fits and the clear
  // is refused. A plain clear would drop the flag here and leave the queued request waiting.
  EXPECT_FALSE(data.clearSendMsgQueueLoadedIfUnchanged(seen));
  EXPECT_TRUE(data.isSendMsgQueueLoaded());

  // Read again after the raise. Nothing happens in between this time, so the same call succeeds
  // and lowers the flag.
  const quint64 now = data.sendMsgQueueLoadedGeneration();
  EXPECT_TRUE(data.clearSendMsgQueueLoadedIfUnchanged(now));
  EXPECT_FALSE(data.isSendMsgQueueLoaded());
}

}  // namespace
