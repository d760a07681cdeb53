// Partial imports: page fragments, programs, entries and fields from another file, and the
// completion of a configuration from an older release.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <chrono>
#include <functional>
#include <future>

#include "support/TreeTestDoubles.h"
#include "model/files/XMLData.h"
#include "model/tree/ZVK1104Mask.h"
#include "support/XMLTestTree.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

using test::entryOf;
using test::fieldOf;
using test::hexAt;
using test::itemOf;
using S = ZVKDataState;

// Programs and entries each carry a state of their own, so the tests read both levels. An import
// can mark one entry changed and leave its neighbour as it was.
int stateOf(const ZVKProgItemPtr& item) { return item->getDataState().getDataState(); }
int stateOf(const ZVKProgEntryPtr& entry) { return entry->getDataState().getDataState(); }

// A fragment as the pages build it, with the tag builders.
QString dataTag(const QString& field, const QString& hex) {
  // Two hexadecimal digits make one byte, and the length is written in decimal without padding:
  // the 16 digits of "4e6577204e616d65" give "8", not "08".
  return XMLData::startTag("Prog-data", field, QString::number(hex.size() / 2)) + hex + XMLData::endTag("Prog-data");
}
QString entryTag(const QString& entry, const QString& content) {
  // The count is always "1", whatever the content. The import takes two fields from such an entry
  // all the same, so the tests do not depend on the count being right.
  return XMLData::startTag("Prog-entry", entry, "1") + content + XMLData::endTag("Prog-entry");
}
QString itemTag(const QString& prog, const QString& content) {
  return XMLData::startTag("Prog-item", prog, "1") + content + XMLData::endTag("Prog-item");
}
QString groupTag(const QString& group, const QString& items) {
  return XMLData::startTag("Prog-group", group, "1") + items + XMLData::endTag("Prog-group");
}
QString document(const QString& content) {
  return XMLData::startTag("Data-file", "ZVK-80/160") + content + XMLData::endTag("Data-file");
}
QString fragment(const QString& group, const QString& items) { return document(groupTag(group, items)); }

// Hands the text to the database as a page's save does.
bool importFragment(ZVKData& db, const QStringList& progs, const QString& text) {
  // QBuffer works on this array through the pointer and keeps no copy, so the array must outlive
  // the stream. Both are locals here and last until the import has returned.
  QByteArray bytes = text.toUtf8();
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  return db.importData(progs, &stream);
}

class XMLImportTest : public ::testing::Test {
 protected:
  // 1011 has two entries and several fields in the first, so that a partial import has neighbours
  // to leave alone. 1021 is the clock program, 2101 and 2318 have entries whose listeners are
  // told, and 4203 has an entry with two fields to empty.
  void SetUp() override {
    fieldOf(db, "System Config", "1011", "0000", "01", "4f6c64");
    fieldOf(db, "System Config", "1011", "0000", "02", "3131");
    fieldOf(db, "System Config", "1011", "0000", "03", "07");
    fieldOf(db, "System Config", "1011", "0001", "01", "09");
    fieldOf(db, "System Config", "1021", "0000", "01", "01");
    fieldOf(db, "Station Config", "2101", "0000", "01", "01");
    fieldOf(db, "Department Groups", "2318", "0000", "04", "00");
    fieldOf(db, "Station Config", "2101", "0000", "02", "02");
    fieldOf(db, "Vellora Config", "4203", "0003", "01", "05");
    fieldOf(db, "Vellora Config", "4203", "0003", "02", "06");
    // Both levels are set back after the tree is filled, so a DATA_CHANGED seen later can come
    // from nothing but the import under test. A test that adds a program of its own has to do the
    // same for it.
    for (const ZVKProgItemPtr& item : db.getProgItems()) {
      item->setDataState(S::DATA_UNCHANGED);
      for (const ZVKProgEntryPtr& e : item->getProgEntries()) e->setDataState(S::DATA_UNCHANGED);
    }
  }
  bool update(const QStringList& progs, const QString& text) { return importFragment(db, progs, text); }

  ZVKData db{nullptr};
  test::TempDir dir;
};

TEST_F(XMLImportTest, AFragmentUpdatesTheFieldsItHoldsAndMarksThemChanged) {
  // The listener is a local while the tree belongs to the fixture and outlives it. It has to be
  // removed at the end of the test, or the tree would keep a pointer to a dead object.
  treetest::CountingListener itemListener;
  db.getProgItem("1011")->addChangeListener(&itemListener);
  const QString text = fragment("System Config", itemTag("1011", entryTag("0000", dataTag("01", "4e6577204e616d65") +
                                                                                  dataTag("02", "3232"))));
  EXPECT_TRUE(update({"1011"}, text));
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "4e6577204e616d65");
  EXPECT_EQ(hexAt(db, "1011", "0000", "02"), "3232");
  EXPECT_EQ(hexAt(db, "1011", "0000", "03"), "07");  // not in the fragment
  // The length follows the new value: 16 digits are 8 bytes, where the old value had 3.
  EXPECT_EQ(db.getProgItem("1011")->getProgEntry("0000")->getDataField("01")->getFieldLength(), "8");
  EXPECT_EQ(stateOf(db.getProgItem("1011")), S::DATA_CHANGED);
  EXPECT_EQ(stateOf(db.getProgItem("1011")->getProgEntry("0000")), S::DATA_CHANGED);
  // The other entry is untouched.
  EXPECT_EQ(hexAt(db, "1011", "0001", "01"), "09");
  EXPECT_EQ(stateOf(db.getProgItem("1011")->getProgEntry("0001")), S::DATA_UNCHANGED);
  // One call or more is accepted; how often a program's listeners hear of a single import is not
  // fixed here.
  EXPECT_GE(itemListener.count.load(), 1);  // pages registered for the item reload it
  EXPECT_TRUE(db.getImportProgramFailed().isEmpty());
  db.getProgItem("1011")->removeChangeListener(&itemListener);
}

TEST_F(XMLImportTest, TheClockProgramStaysInStepWithTheSystem) {
  // The fixture leaves the program unchanged already. Another state is set first, so that
  // DATA_UNCHANGED afterwards shows that the import itself put it there.
  db.getProgItem("1021")->setDataState(S::DATA_INCOMPLETE);
  EXPECT_TRUE(update({"1021"}, fragment("System Config", itemTag("1021", entryTag("0000", dataTag("01", "02"))))));
  EXPECT_EQ(hexAt(db, "1021", "0000", "01"), "02");
  EXPECT_EQ(stateOf(db.getProgItem("1021")), S::DATA_UNCHANGED);
  // The exception holds for the program's state alone; its entry is marked like any other.
  EXPECT_EQ(stateOf(db.getProgItem("1021")->getProgEntry("0000")), S::DATA_CHANGED);
}

TEST_F(XMLImportTest, ANewProgramNeedsItsGroupInTheFragment) {
  // The program, its entry and its field are the same in all three cases. What differs is the
  // elements around them, so the result depends on the group being there.
  const QString item = itemTag("1022", entryTag("0000", dataTag("01", "05")));
  struct Case {
    const char* what;
    QString text;
    bool created;
  } const cases[] = {
      {"under its group", fragment("System Config", item), true},
      {"under the root only", document(item), false},
      {"as the root", item, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A tree of its own for each case: the program created by the first case would otherwise be
    // found by the next two, which must not create it.
    ZVKData fresh(nullptr);
    EXPECT_EQ(importFragment(fresh, {"1022"}, c.text), c.created);
    const ZVKProgGroupPtr group = fresh.getProgGroup("System Config");
    // The group itself can be missing when nothing was created, so it is tested before it is asked
    // for the program.
    EXPECT_EQ(group && group->getProgItem("1022") != nullptr, c.created);
    EXPECT_EQ(hexAt(fresh, "1022", "0000", "01"), c.created ? "05" : "<none>");
    EXPECT_EQ(fresh.getImportProgramFailed(), c.created ? QStringList() : QStringList{"1022"});
  }
}

TEST_F(XMLImportTest, AnEmptyEntryInAFragmentEmptiesTheEntry) {
  treetest::CountingListener entryListener;
  // The entry is fetched before the import and looked at again after it. That it then has no
  // fields shows that the tree's own entry object was emptied, not swapped for a new one, so
  // listeners registered on it stay valid.
  const ZVKProgEntryPtr entry = db.getProgItem("4203")->getProgEntry("0003");
  entry->addChangeListener(&entryListener);
  // Two ways to write an empty entry: 0003 with a count of "0", and 0004 with a count of "1" but
  // nothing inside. The first had fields 01 and 02 and loses both, the second is not in the tree
  // yet and is created.
  const QString text = fragment("Vellora Config", itemTag("4203", XMLData::startTag("Prog-entry", "0003", "0") +
                                                                      XMLData::endTag("Prog-entry") +
                                                                      entryTag("0004", QString())));
  EXPECT_TRUE(update({"4203"}, text));
  EXPECT_EQ(entry->getNumDataFields(), 0);
  EXPECT_GE(entryListener.count.load(), 1);
  ASSERT_TRUE(db.getProgItem("4203")->getProgEntry("0004"));  // created, empty
  EXPECT_EQ(db.getProgItem("4203")->getProgEntry("0004")->getNumDataFields(), 0);
  entry->removeChangeListener(&entryListener);
}

TEST_F(XMLImportTest, PerPortEntriesTellTheirListeners) {
  // The three listeners sit on entries, not on programs, one for each group in the fragment.
  treetest::CountingListener station;
  treetest::CountingListener group;
  treetest::CountingListener system;
  const ZVKProgEntryPtr stationEntry = db.getProgItem("2101")->getProgEntry("0000");
  const ZVKProgEntryPtr groupEntry = db.getProgItem("2318")->getProgEntry("0000");
  const ZVKProgEntryPtr systemEntry = db.getProgItem("1011")->getProgEntry("0000");
  stationEntry->addChangeListener(&station);
  groupEntry->addChangeListener(&group);
  systemEntry->addChangeListener(&system);
  EXPECT_TRUE(update({"2101", "2318", "1011"},
                     document(groupTag("Station Config", itemTag("2101", entryTag("0000", dataTag("01", "03")))) +
                              groupTag("Department Groups", itemTag("2318", entryTag("0000", dataTag("04", "01")))) +
                              groupTag("System Config", itemTag("1011", entryTag("0000", dataTag("03", "08")))))));
  EXPECT_EQ(hexAt(db, "2101", "0000", "01"), "03");
  EXPECT_EQ(hexAt(db, "2318", "0000", "04"), "01");
  EXPECT_EQ(hexAt(db, "1011", "0000", "03"), "08");
  // All three values were taken, as checked above, so the zero for 1011 does not come from a
  // skipped import: its entry changes without a call to the entry's listener, while 2101 and 2318
  // make exactly one call each.
  EXPECT_EQ(station.count.load(), 1);
  EXPECT_EQ(group.count.load(), 1);
  EXPECT_EQ(system.count.load(), 0);
  stationEntry->removeChangeListener(&station);
  groupEntry->removeChangeListener(&group);
  systemEntry->removeChangeListener(&system);
}

// A listener that checks, from another thread, that the tree is not locked while it runs.
class LockProbe : public ChangeListener {
 public:
  explicit LockProbe(ZVKData* db) : m_db(db) {}
  // Runs on the thread that does the import. If that thread still held either map, the second
  // thread would be stuck in the lambda, the two seconds would pass and the call would count as
  // locked.
  void stateChanged(const ChangeEvent&) override {
    // The async policy forces a real thread. A deferred task would not start until waited for
    // without a limit, and wait_for would never report it ready, so each call would count as
    // locked.
    auto other = std::async(std::launch::async, [this] {
      const auto groups = m_db->lockGroupMap();
      const auto items = m_db->lockItemMap();
      return true;
    });
    if (other.wait_for(std::chrono::seconds(2)) == std::future_status::ready)
      ++free;
    else
      ++locked;
    // Kept, not waited for here: a locked tree would never be released while we wait.
    pending.push_back(std::move(other));
  }
  // Plain integers are enough, since the probing thread touches nothing but the tree; the counts
  // are changed by the thread that calls the listener.
  int free = 0;
  int locked = 0;
  // The destructor of a future from std::async blocks until its task has ended. Kept here, the
  // future outlives the callback, which can then return and let the import release its locks.
  std::vector<std::future<bool>> pending;

 private:
  ZVKData* m_db;
};

TEST_F(XMLImportTest, ListenersRunAfterTheTreeLocksAreReleased) {
  LockProbe probe(&db);
  db.getProgItem("2101")->addChangeListener(&probe);
  EXPECT_TRUE(update({"2101"}, fragment("Station Config", itemTag("2101", entryTag("0000", dataTag("01", "04"))))));
  db.getProgItem("2101")->removeChangeListener(&probe);
  for (auto& f : probe.pending) f.wait();  // the update is over: the tree is free again
  // Without this check a listener that was never called would pass the test, as the locked count
  // would be 0 then too.
  EXPECT_GE(probe.free, 1);
  EXPECT_EQ(probe.locked, 0);
}

TEST_F(XMLImportTest, AnUnparsableFragmentChangesNothing) {
  test::LogCapture cap;
  // With the closing tag taken out, the end of the program meets an entry that is still open, so
  // the text is not well-formed XML and is refused before any program is looked at.
  EXPECT_FALSE(update({"1011"}, fragment("System Config", itemTag("1011", entryTag("0000", dataTag("01", "41"))))
                                    .replace("</Prog-entry>", "")));
  EXPECT_TRUE(cap.messages().contains("Invalid import stream"));
  // No program can be blamed for text that does not parse, so the list holds a message in place of
  // a program number.
  EXPECT_EQ(db.getImportProgramFailed(), QStringList{"Invalid data"});
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "4f6c64");
  EXPECT_EQ(stateOf(db.getProgItem("1011")), S::DATA_UNCHANGED);
  // A null stream is refused both with a list of programs and with a single string as the first
  // argument.
  EXPECT_FALSE(db.importData(QStringList{"1011"}, nullptr));
  EXPECT_FALSE(db.importData(QString(), nullptr));
  EXPECT_TRUE(cap.messages().contains("No xml stream given"));
}

TEST_F(XMLImportTest, ProgramNumbersAreNeverPartOfTheQueryText) {
  const QString text = fragment("System Config", itemTag("1011", entryTag("0000", dataTag("01", "41"))));
  // Each text has quotes that would end a string literal in a query and go on with a condition or
  // path of their own; the first would then match on '1'='1' whatever the number. Here each is a
  // number that no program has, and 1011 keeps its value.
  for (const char* number : {"1011' or '1'='1", "1011\"]|//*|x[\"", "') or (1=1"}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(update({QString::fromLatin1(number)}, text));
    EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "4f6c64");
    EXPECT_EQ(stateOf(db.getProgItem("1011")), S::DATA_UNCHANGED);
  }
  // A program the fragment does not hold is no failure; the fragment's own is updated.
  EXPECT_TRUE(update({"1104", "1011"}, text));
  EXPECT_TRUE(db.getImportProgramFailed().isEmpty());
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "41");
}

// ---------------------------------------------------------------- imports from a file

class XMLFileImportTest : public XMLImportTest {
 protected:
  // The file overlaps the tree in part. It adds field 04 to 1011, entry 0005 to 2101 and the whole
  // of 1022, and it lacks field 03 and entry 0001 of 1011 and field 02 of 2101. The tests use
  // these differences to tell what is created, replaced or left alone.
  void SetUp() override {
    XMLImportTest::SetUp();
    ZVKData source(nullptr);
    fieldOf(source, "System Config", "1011", "0000", "01", "536f75726365");
    fieldOf(source, "System Config", "1011", "0000", "02", "3939");
    fieldOf(source, "System Config", "1011", "0000", "04", "01");
    fieldOf(source, "System Config", "1022", "0000", "01", "0a");
    fieldOf(source, "System Config", "1022", "0001", "01", "0b");
    fieldOf(source, "Station Config", "2101", "0000", "01", "11");
    fieldOf(source, "Station Config", "2101", "0005", "01", "15");
    ASSERT_TRUE(source.saveData(dir.file("source.zvk")));
    file = dir.file("source.zvk");
  }
  QString file;
};

TEST_F(XMLFileImportTest, WholePrograms) {
  // Opening and importing are two steps here: the file is parsed first and the tree is still as it
  // was until importData is given the result.
  const std::shared_ptr<XMLData> xml = db.importFile(file);
  ASSERT_TRUE(xml);
  EXPECT_TRUE(db.importData(xml, {"2101", "1022"}));
  // The import uses up the opened file, so the object cannot serve for a second import.
  EXPECT_FALSE(xml->hasDocument());  // closed by the import
  EXPECT_EQ(hexAt(db, "2101", "0000", "01"), "11");
  EXPECT_EQ(hexAt(db, "2101", "0000", "02"), "02");  // a field the file lacks stays
  // Importing a whole program creates the entries the tree lacks. The import of a single entry
  // does not, and fails for this same entry 0005.
  EXPECT_EQ(hexAt(db, "2101", "0005", "01"), "15");
  EXPECT_EQ(stateOf(db.getProgItem("2101")->getProgEntry("0005")), S::DATA_CHANGED);
  EXPECT_EQ(hexAt(db, "1022", "0001", "01"), "0b");  // a new program, in its group
  EXPECT_TRUE(db.getProgGroup("System Config")->getProgItem("1022"));
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "4f6c64");  // not listed
}

TEST_F(XMLFileImportTest, OneEntry) {
  // This form takes the path and opens the file itself. The entry number applies to each program
  // in the list.
  EXPECT_TRUE(db.importData(file, {"1011"}, "0000"));
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "536f75726365");
  // Field 04 is new to the tree: an entry import creates missing fields within an entry that
  // exists, while a field import refuses to.
  EXPECT_EQ(hexAt(db, "1011", "0000", "04"), "01");
  EXPECT_EQ(hexAt(db, "1011", "0001", "01"), "09");
  EXPECT_EQ(stateOf(db.getProgItem("1011")), S::DATA_CHANGED);
  EXPECT_EQ(stateOf(db.getProgItem("1011")->getProgEntry("0000")), S::DATA_CHANGED);
  EXPECT_EQ(stateOf(db.getProgItem("1011")->getProgEntry("0001")), S::DATA_UNCHANGED);

  // A program the tree lacks comes whole, every entry of it.
  EXPECT_TRUE(db.importData(file, {"1022"}, "0000"));
  // Entry 0000 was asked for, yet 0001 arrived too, because the entry number does not narrow a
  // program that is new to the tree.
  EXPECT_EQ(hexAt(db, "1022", "0001", "01"), "0b");
}

TEST_F(XMLFileImportTest, AnEntryTheTreeLacksIsAFailure) {
  test::LogCapture cap;
  // The program is in both the tree and the file, and the entry in the file alone, so the entry is
  // the one thing missing.
  EXPECT_FALSE(db.importData(file, {"2101"}, "0005"));
  EXPECT_TRUE(cap.messages().contains("ProgEntry: 0005 not found to update."));
  EXPECT_EQ(db.getImportProgramFailed(), QStringList{"2101"});
  EXPECT_FALSE(db.getProgItem("2101")->getProgEntry("0005"));
}

TEST_F(XMLFileImportTest, OneField) {
  EXPECT_TRUE(db.importData(file, {"1011"}, "0000", "02"));
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "4f6c64");
  EXPECT_EQ(hexAt(db, "1011", "0000", "02"), "3939");
  EXPECT_EQ(stateOf(db.getProgItem("1011")->getProgEntry("0000")), S::DATA_CHANGED);

  // A field the entry lacks is never created; the program is a failure, and a failed import
  // changes nothing, its state neither.
  db.getProgItem("1011")->setDataState(S::DATA_UNCHANGED);
  test::LogCapture cap;
  // The file does hold field 04 of this entry; it is the tree that lacks it.
  EXPECT_FALSE(db.importData(file, {"1011"}, "0000", "04"));
  EXPECT_EQ(hexAt(db, "1011", "0000", "04"), "<none>");
  EXPECT_TRUE(cap.messages().contains("DataField: 04 not found to update."));
  EXPECT_EQ(db.getImportProgramFailed(), QStringList{"1011"});
  EXPECT_EQ(stateOf(db.getProgItem("1011")), S::DATA_UNCHANGED);
}

TEST_F(XMLFileImportTest, RefusedArgumentsAndBadFiles) {
  // One capture gathers the log of the whole test. This works because each check looks for a
  // different message, so an earlier one cannot stand in for a later one.
  test::LogCapture cap;
  EXPECT_FALSE(db.importData(QString(), {"1011"}, "0000"));
  EXPECT_TRUE(cap.messages().contains("No filename given"));
  EXPECT_FALSE(db.importData(file, {}, "0000"));
  EXPECT_TRUE(cap.messages().contains("Must have progNumbers vector"));
  EXPECT_FALSE(db.importData(file, {"1011"}, QString()));
  EXPECT_TRUE(cap.messages().contains("Must have entry number"));
  EXPECT_FALSE(db.importData(std::shared_ptr<XMLData>(), {"1011"}));
  EXPECT_TRUE(cap.messages().contains("No datafile given"));
  // Refused arguments leave the list of failed programs empty. A file that cannot be parsed puts a
  // message in it, as the next checks show.
  EXPECT_TRUE(db.getImportProgramFailed().isEmpty());

  dir.write("bad.zvk", "<Data-file><Prog-group");
  EXPECT_FALSE(db.importFile(dir.file("bad.zvk")));
  EXPECT_TRUE(cap.messages().contains("Invalid import file"));
  EXPECT_EQ(db.getImportProgramFailed(), QStringList{"Invalid data file"});
  EXPECT_FALSE(db.importData(dir.file("bad.zvk"), {"1011"}, "0000"));
  EXPECT_FALSE(db.importFile(dir.file("missing.zvk")));
  EXPECT_TRUE(cap.messages().contains("Error finding or creating the file: " + dir.file("missing.zvk")));
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "4f6c64");
}

// Program 1104's field "00" is the mask of the exchange with the system, never a setting.
// An entry import from a file that holds it treats it as a whole load does (restores the
// masked addresses when it is the mask, and drops it), so that the save does not write it
// and the next load cannot lose or misread it: save, reload and save give the same file.
TEST_F(XMLImportTest, AnEntryImportOfTheEthernetProgramDropsTheMaskField) {
  // The mask is shared by the whole process, so the value found is kept and put back at the end,
  // for the sake of the tests that run afterwards.
  const quint32 savedMask = ZVK1104Mask::value();
  ZVK1104Mask::set(0x5ac3963c);
  struct Case {
    const char* field00;
    const char* field01InFile;
    const char* field01After;
  };
  // c0a801fa xor 5ac3963c = 9a6b97c6
  const Case cases[] = {{"5ac3963c", "9a6b97c6", "c0a801fa"}, {"c0a801fa", "c0a80102", "c0a80102"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field00);
    // The tree must hold 1104 before the import. A program it lacks would come whole, as 1022
    // does, and the import of a single entry would not be what is tested.
    fieldOf(db, "System Config", "1104", "0000", "01", "0a000001");
    ZVKData source(nullptr);
    fieldOf(source, "System Config", "1104", "0000", "00", c.field00);
    fieldOf(source, "System Config", "1104", "0000", "01", c.field01InFile);
    ASSERT_TRUE(source.saveData(dir.file("ethernet.zvk")));

    EXPECT_TRUE(db.importData(dir.file("ethernet.zvk"), {"1104"}, "0000"));
    // In the first case field 00 equals the mask, so 9a6b97c6 is turned back into c0a801fa. In the
    // second it holds another value, so field 01 is taken as it stands.
    EXPECT_EQ(hexAt(db, "1104", "0000", "01"), c.field01After);
    EXPECT_EQ(hexAt(db, "1104", "0000", "00"), "<none>");

    ASSERT_TRUE(db.saveData(dir.file("first.zvk")));
    ZVKData back(nullptr);
    // The system type is read from the file and set before the data is loaded, so the reloaded
    // tree has the type the file names when it is saved again.
    back.setSystemType(back.loadSystemType(dir.file("first.zvk")));
    ASSERT_TRUE(back.loadData(dir.file("first.zvk")));
    EXPECT_EQ(hexAt(back, "1104", "0000", "01"), c.field01After);
    ASSERT_TRUE(back.saveData(dir.file("second.zvk")));
    EXPECT_EQ(dir.read("second.zvk").toStdString(), dir.read("first.zvk").toStdString());
  }
  ZVK1104Mask::set(savedMask);
}

// An import is all or nothing. Files that stop the walk inside program 1104 after its
// exchange mask field "00" (a field without a name, a bad hexadecimal value; reduced from
// inputs of the configuration-file fuzzer) once left that field, and the programs imported
// before 1104, in the tree; the next save wrote the mask and the 1104 write carried two
// field-00 items. Now no form of import takes anything of such a file: the save after it
// is the save before it, every program keeps its state, and the program that failed is
// named.
TEST_F(XMLImportTest, AnImportThatFailsAnywhereTakesNothing) {
  fieldOf(db, "System Config", "1104", "0000", "01", "0a000001");
  // 1104 was added after the fixture had set its states back, so program and entry are set to
  // unchanged here; the loop below expects that state after each failure.
  db.getProgItem("1104")->setDataState(S::DATA_UNCHANGED);
  db.getProgItem("1104")->getProgEntry("0000")->setDataState(S::DATA_UNCHANGED);
  ASSERT_TRUE(db.saveData(dir.file("before.zvk")));
  const QByteArray before = dir.read("before.zvk");
  // 1104, where both files fail, stands between two others: 1011 shows that what was read before
  // the fault is not kept, and 2101 that nothing after it is taken.
  const QStringList progs{"1011", "1104", "2101"};
  using Import = std::function<bool(const QString&)>;
  const std::pair<const char*, Import> imports[] = {
      {"whole programs", [&](const QString& file) { return db.importData(db.importFile(file), progs); }},
      {"one entry", [&](const QString& file) { return db.importData(file, progs, "0000"); }},
      {"one field", [&](const QString& file) { return db.importData(file, {"1104"}, "0000", "01"); }},
      {"a page's fragment",
       [&](const QString& file) {
         // The file is opened anew for each call and closed when f goes out of scope. A file that
         // failed to open would also give false, but then the check that 1104 is named as failed
         // would not hold.
         QFile f(file);
         return f.open(QIODevice::ReadOnly) && db.importData(progs, &f);
       }},
  };
  for (const char* fixture : {"ethernet-field-without-name.zvk", "ethernet-bad-hexadecimal.zvk"}) {
    const QString file = QStringLiteral(ZVK_TEST_DATA_DIR "/import/") + fixture;
    for (const auto& [form, import] : imports) {
      SCOPED_TRACE(std::string(fixture) + ", " + form);
      // The field form asks for field 01 by its name, and the fault in this file is a field that
      // has none, so the pair is left out.
      if (std::string(form) == "one field" && std::string(fixture) == "ethernet-field-without-name.zvk") continue;
      // The list is emptied before each round, or the 1104 left by the round before would satisfy
      // the check. The tree is not rebuilt, so anything a failed import left behind would show in
      // the later rounds as well.
      db.clearImportProgramFailed();
      EXPECT_FALSE(import(file));
      EXPECT_EQ(db.getImportProgramFailed(), QStringList{"1104"});
      EXPECT_EQ(hexAt(db, "1104", "0000", "00"), "<none>");
      for (const char* prog : {"1011", "1104", "2101"}) EXPECT_EQ(stateOf(db.getProgItem(prog)), S::DATA_UNCHANGED) << prog;
      ASSERT_TRUE(db.saveData(dir.file("after.zvk")));
      EXPECT_EQ(dir.read("after.zvk").toStdString(), before.toStdString());
    }
  }
  // The same file with its fault mended is taken whole.
  QFile bad(QStringLiteral(ZVK_TEST_DATA_DIR "/import/ethernet-bad-hexadecimal.zvk"));
  ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
  // The one bad value is replaced, so the difference between refusal and success comes down to
  // these digits.
  dir.write("mended.zvk", bad.readAll().replace("c0a8zz02", "c0a80102"));
  EXPECT_TRUE(db.importData(dir.file("mended.zvk"), progs, "0000"));
  // The fixture had 07 here and 01 in 2101, so the new values show that the programs on both sides
  // of 1104 were taken this time.
  EXPECT_EQ(hexAt(db, "1011", "0000", "03"), "0a");
  EXPECT_EQ(hexAt(db, "2101", "0000", "01"), "07");
  EXPECT_EQ(hexAt(db, "1104", "0000", "00"), "<none>");
}

// ---------------------------------------------------------------- completion of an old configuration

TEST(ProgsNotSupportedCompletion, MissingProgramsComeFromTheTemplateAndMissingFieldsAreAdded) {
  test::TempDir dir;
  ZVKData tmpl(nullptr);
  fieldOf(tmpl, "System Config", "1114", "0000", "01", "01");
  fieldOf(tmpl, "System Config", "1108", "0000", "01", "02");
  fieldOf(tmpl, "System VoIP", "1803", "0000", "01", "03");
  fieldOf(tmpl, "Class of Service", "1401", "0000", "0f", "01");
  ASSERT_TRUE(tmpl.saveData(dir.file("model.zvt")));

  // Controller and database refer to each other. The controller comes first, so that the database
  // can be given its address, and then learns of the database and the template before the
  // completion asks for either.
  test::ImportingController controller;
  ZVKData db(&controller);
  controller.db = &db;
  controller.templateFile = dir.file("model.zvt");
  fieldOf(db, "Class of Service", "1401", "0000", "01", "05");
  fieldOf(db, "Class of Service", "1401", "0001", "01", "05");
  db.getSoftwareSupport().setSystemVersion("038531");  // 3.31.85, 0x33185: steps 1 to 7
  // The order matters: the version is set, the list of what that version does not support is built
  // for it, and then the completion works from that list.
  db.getSoftwareSupport().createProgsNotSupported("038531");

  EXPECT_TRUE(db.importProgsNotSupported());
  EXPECT_EQ(hexAt(db, "1114", "0000", "01"), "01");
  EXPECT_EQ(hexAt(db, "1108", "0000", "01"), "02");
  EXPECT_EQ(hexAt(db, "1803", "0000", "01"), "03");
  // Field 0f of 1401 is added to every entry, empty, with its listed length.
  for (const char* entry : {"0000", "0001"}) {
    // The template has 01 in this field of entry 0000, but the field arrives with a length of "01"
    // and no data: a program that exists is given the missing field, not the template's value.
    const ZVKDataFieldPtr f = db.getProgItem("1401")->getProgEntry(entry)->getDataField("0f");
    ASSERT_TRUE(f) << entry;
    EXPECT_EQ(f->getFieldLength(), "01");
    EXPECT_EQ(f->getDataSize(), 0);
  }
  // Empty fields are not written.
  EXPECT_FALSE(test::savedBytes(db, dir).contains("<Prog-data name=\"0f\""));

  // The capture starts after the first completion, so the messages below belong to the second run,
  // which finds everything in place and reports it as already there.
  test::LogCapture cap;
  db.importProgsNotSupported();
  EXPECT_TRUE(cap.messages().contains("Datafield for: 1401 entry: 0000 field: 0f already exists."));
  EXPECT_TRUE(cap.messages().contains("ProgItem already exists: 1114"));
}

}  // namespace
}  // namespace zvk
