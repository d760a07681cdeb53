// Configuration files: the exact text the writer produces, reading it back over a
// template, files written by other tools, bad input and failed saves.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <log4cxx/logger.h>
#include <optional>

#include "model/files/XMLData.h"
#include "support/XMLTestTree.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TreeTestDoubles.h"

namespace zvk {
namespace {

using test::dataPath;
using test::entryOf;
using test::fieldOf;
using test::hexAt;
using test::itemOf;
using test::readAll;

class XMLDataFileTest : public ::testing::Test {
 protected:
  QByteArray golden() const { return readAll(dataPath("config-golden.zvk")); }
  // Opens the text as the controller opens a file (its system type first) in a new
  // database, and saves that again.
  QByteArray reloaded(const QByteArray& text) {
    dir.write("in.zvk", text);
    ZVKData fresh(nullptr);
    fresh.setSystemType(fresh.loadSystemType(dir.file("in.zvk")));
    if (!fresh.loadData(dir.file("in.zvk"))) return QByteArray("<load failed>");
    return test::savedBytes(fresh, dir, "out.zvk");
  }
  // The file rewritten on disk with one text replaced, and stamped later than it was.
  void changeOnDisk(const char* name, const char* from, const char* to) {
    QByteArray text = readAll(dir.file(name));
    ASSERT_TRUE(text.contains(from));
    text.replace(from, to);
    dir.write(name, text);
    QFile touched(dir.file(name));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  }
  // What a database holds and shows of a load: each group's count of loaded programs, each
  // program's and entry's state, and the text it saves.
  QStringList loadedState(ZVKData& of) {
    QStringList states;
    for (const ZVKProgGroupPtr& group : of.getProgGroups()) {
      states << group->getGroupName() + QStringLiteral(" loaded %1").arg(group->getProgLoadedCnt());
      for (const ZVKProgItemPtr& item : group->getProgItems()) {
        EXPECT_EQ(group->getZVKData(), &of);
        states << item->getProgItemNumber() + QStringLiteral(" %1").arg(item->getDataState().getDataState());
        for (const ZVKProgEntryPtr& entry : item->getProgEntries())
          states << entry->getEntryNumber() + QStringLiteral(" %1").arg(entry->getDataState().getDataState());
      }
    }
    states << QString::fromLatin1(test::savedBytes(of, dir, "out.zvk"));
    return states;
  }

  test::TempDir dir;
  ZVKData db{nullptr};
};

TEST_F(XMLDataFileTest, SavesTheGoldenTextByteForByte) {
  ASSERT_FALSE(golden().isEmpty());
  test::buildGoldenConfig(db);
  EXPECT_EQ(test::savedBytes(db, dir).toStdString(), golden().toStdString());
  EXPECT_EQ(db.getDataFileName(), dir.file("saved.zvk"));
  EXPECT_EQ(db.getLocalDataFileName(), QStringLiteral("saved.zvk"));
  // Items are written in number order, but the group's own program order (the retrieval
  // order, where 2133 precedes 2132) is left as it was.
  const QStringList order = db.getProgGroup("Station Config")->getProgNumbers();
  EXPECT_LT(order.indexOf("2133"), order.indexOf("2132"));
}

TEST_F(XMLDataFileTest, GoldenFileReadsBackToTheSameText) {
  // The counts of the golden text include what was not written (an item without entries,
  // a field without bytes, a program outside the group's catalogue); the file read back
  // holds only what was written.
  QByteArray expected = golden();
  expected.replace("<Prog-group name=\"System Config\" length=\"03\">", "<Prog-group name=\"System Config\" length=\"02\">")
      .replace("<Prog-entry name=\"0000\" length=\"03\">", "<Prog-entry name=\"0000\" length=\"02\">")
      .replace("<Prog-group name=\"Line Config\" length=\"02\">", "<Prog-group name=\"Line Config\" length=\"01\">");
  const QByteArray once = reloaded(golden());
  EXPECT_EQ(once.toStdString(), expected.toStdString());
  EXPECT_EQ(reloaded(once).toStdString(), once.toStdString());
}

TEST_F(XMLDataFileTest, LoadingOverATemplateReplacesOnlyWhatTheFileHolds) {
  // A template with longer and additional values.
  ZVKData tmpl(nullptr);
  tmpl.setSystemType("ZVK-80/160");
  fieldOf(tmpl, "System Config", "1011", "0000", "01", QString::fromLatin1(QByteArray("Default System Name").toHex()));
  fieldOf(tmpl, "System Config", "1011", "0000", "02", "35353531323334");
  fieldOf(tmpl, "System Config", "1011", "0000", "03", "00");
  fieldOf(tmpl, "System Config", "1021", "0000", "01", "09");
  fieldOf(tmpl, "System Config", "1022", "0000", "01", "05");
  fieldOf(tmpl, "Station Config", "2132", "0000", "01", "00");
  fieldOf(tmpl, "Station Config", "2132", "0000", "02", "07");
  fieldOf(tmpl, "Station Config", "2132", "0001", "01", "03");
  ASSERT_TRUE(tmpl.saveData(dir.file("model.zvt")));

  ASSERT_TRUE(db.loadTemplateData(dir.file("model.zvt")));
  EXPECT_TRUE(db.getDataFileName().isEmpty());  // a template is not the data file
  ASSERT_TRUE(db.loadData(dataPath("config-golden.zvk")));
  EXPECT_EQ(db.getDataFileName(), dataPath("config-golden.zvk"));
  EXPECT_EQ(db.getLocalDataFileName(), QStringLiteral("config-golden.zvk"));

  // The file's field is shorter than the template's: only the file's bytes remain.
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), QString::fromLatin1(QByteArray("ZVK Office").toHex()));
  EXPECT_EQ(db.getProgItem("1011")->getProgEntry("0000")->getDataField("01")->getFieldLength(), "0a");
  EXPECT_EQ(hexAt(db, "1011", "0000", "02"), "35353531323334");  // not in the file: kept
  EXPECT_EQ(hexAt(db, "1011", "0000", "03"), "0aff");
  ASSERT_TRUE(db.getProgItem("1011")->getProgEntry("0001"));  // the file's empty entry
  EXPECT_EQ(db.getProgItem("1011")->getProgEntry("0001")->getNumDataFields(), 0);
  EXPECT_EQ(hexAt(db, "1021", "0000", "01"), "09");
  EXPECT_EQ(hexAt(db, "1022", "0000", "01"), "05");
  EXPECT_EQ(hexAt(db, "1104", "0000", "01"), "c0a801fa");
  EXPECT_EQ(hexAt(db, "2132", "0000", "01"), "01");
  EXPECT_EQ(hexAt(db, "2132", "0000", "02"), "07");
  EXPECT_EQ(hexAt(db, "2132", "0001", "01"), "03");
  EXPECT_EQ(hexAt(db, "2133", "0000", "02"), "00");
  EXPECT_EQ(hexAt(db, "3101", "0001", "01"), "00");
  // Loaded items count as changed and not yet sent, in the weighted groups every entry too.
  EXPECT_EQ(db.getProgItem("1011")->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_EQ(db.getProgItem("2133")->getProgEntry("0000")->getDataState().getDataState(),
            ZVKDataState::DATA_CHANGED);
  EXPECT_EQ(db.loadSystemType(dataPath("config-golden.zvk")), "ZVK-80/160");
}

// Text that another tool wrote: indented, CRLF line ends, attributes in another order,
// upper-case hexadecimal, a value split by a comment, no declaration.
QByteArray foreignForm(const QByteArray& ours) {
  QString text = QString::fromUtf8(ours);
  text.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*>\\n")));
  text.replace(QRegularExpression(QStringLiteral("<(Prog-[a-z]+) name=\"([^\"]*)\" length=\"([^\"]*)\">")),
               QStringLiteral("<\\1 length=\"\\3\"   name='\\2' >"));
  text.replace(QRegularExpression(QStringLiteral(">([0-9a-f]+)</Prog-data>")), QStringLiteral(">\n    \\1\n  </Prog-data>"));
  text = text.toUpper().replace("<PROG-", "<Prog-").replace("</PROG-", "</Prog-").replace(" NAME=", " name=")
             .replace(" LENGTH=", " length=").replace("<DATA-FILE SYSTYPE=", "<Data-file SysType=")
             .replace("</DATA-FILE>", "</Data-file>").replace("-GROUP", "-group").replace("-ITEM", "-item")
             .replace("-ENTRY", "-entry").replace("-DATA", "-data").replace("SYSTEM CONFIG", "System Config")
             .replace("STATION CONFIG", "Station Config").replace("LINE CONFIG", "Line Config");
  text.replace(QStringLiteral("5A564B204F"), QStringLiteral("5A564B<!-- split -->204F"));
  QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) lines[i] = QString(int(i % 4) * 2, u' ') + lines[i];
  return lines.join(QStringLiteral("\r\n")).toUtf8();
}

TEST_F(XMLDataFileTest, AFileFromAnotherToolReadsTheSameAsOurs) {
  const QByteArray foreign = foreignForm(golden());
  ASSERT_TRUE(foreign.contains("\r\n  <Prog-group length=\"03\"   name='System Config' >"));
  ASSERT_TRUE(foreign.contains("0AFF"));
  EXPECT_EQ(reloaded(foreign).toStdString(), reloaded(golden()).toStdString());
}

TEST_F(XMLDataFileTest, AValueInPiecesOrBesideMarkupReadsWhole) {
  // How a field's value may stand in the text, and the bytes it gives (or the fault).
  struct Case {
    const char* content;  // of <Prog-data name="01">, or of its entry when `inEntry`
    const char* bytes;
    bool inEntry = false;
  };
  const Case cases[] = {
      {"0a0b", "0a0b"},
      {" \n 0a0b \t", "0a0b"},
      {"0a<!-- c -->0b<!-- d -->0c", "0a0b0c"},
      {"0a<![CDATA[0b]]>", "0a0b"},
      {"<![CDATA[0a]]>0b", "0a0b"},
      {"<!-- c -->0a", "0a"},
      {"&#x30;a", "0a"},
      {"<?pi x?>0a", "0a"},
      {"", "<none>"},  // a field without a value is not made
      {"stray text<Prog-data name=\"01\">0c</Prog-data>", "0c", true},
      {"<Prog-data name=\"01\">0c</Prog-data>stray text", "0c", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const QString entry = c.inEntry ? QString::fromUtf8(c.content)
                                    : QStringLiteral("<Prog-data name=\"01\" length=\"02\">%1</Prog-data>")
                                          .arg(QString::fromUtf8(c.content));
    dir.write("v.zvk", QStringLiteral("<Data-file SysType=\"ZVK-80/160\"><Prog-group name=\"System Config\">"
                                      "<Prog-item name=\"1011\"><Prog-entry name=\"0000\">%1</Prog-entry>"
                                      "</Prog-item></Prog-group></Data-file>")
                           .arg(entry)
                           .toUtf8());
    ZVKData fresh(nullptr);
    fresh.setSystemType(QStringLiteral("ZVK-80/160"));
    ASSERT_TRUE(fresh.loadData(dir.file("v.zvk")));
    EXPECT_EQ(hexAt(fresh, "1011", "0000", "01").toStdString(), c.bytes);
  }
}

TEST_F(XMLDataFileTest, OrderCaseAndRepeatsInTheFileDoNotMatter) {
  for (const char* entry : {"0000", "0001", "0002"})
    for (const char* field : {"01", "02"}) fieldOf(db, "System Config", "1011", entry, field, "00");
  fieldOf(db, "System Config", "1011", "000a", "0b", "00");
  dir.write("o.zvk",
            "<Data-file><Prog-group name=\"System Config\"><Prog-item name=\"1011\">"
            "<Prog-entry name=\"0002\"><Prog-data name=\"02\">22</Prog-data><Prog-data name=\"01\">21</Prog-data>"
            "</Prog-entry>"
            "<Prog-entry name=\"0000\"><Prog-data name=\"01\">01</Prog-data></Prog-entry>"
            "<Prog-entry name=\"000A\"><Prog-data name=\"0B\">AA</Prog-data></Prog-entry>"
            "<Prog-entry name=\"0002\"><Prog-data name=\"01\">31</Prog-data><Prog-data name=\"03\">33</Prog-data>"
            "</Prog-entry>"
            "<Prog-entry name=\"0005\"><Prog-data name=\"01\">51</Prog-data><Prog-data name=\"01\">52</Prog-data>"
            "</Prog-entry></Prog-item></Prog-group></Data-file>");
  ASSERT_TRUE(db.loadData(dir.file("o.zvk")));
  const ZVKProgItemPtr item = db.getProgItem("1011");
  EXPECT_EQ(item->getNumProgEntries(), 5);  // 0000 0001 0002 0005 000a
  EXPECT_EQ(hexAt(db, "1011", "0002", "01"), "31");  // the later element wins
  EXPECT_EQ(hexAt(db, "1011", "0002", "02"), "22");
  EXPECT_EQ(hexAt(db, "1011", "0002", "03"), "33");
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "01");
  EXPECT_EQ(hexAt(db, "1011", "0000", "02"), "00");
  EXPECT_EQ(hexAt(db, "1011", "0001", "01"), "00");
  EXPECT_EQ(hexAt(db, "1011", "000a", "0b"), "aa");
  EXPECT_EQ(item->getProgEntry("000a")->getNumDataFields(), 1);
  EXPECT_EQ(hexAt(db, "1011", "0005", "01"), "52");
  EXPECT_EQ(item->getProgEntry("0005")->getNumDataFields(), 1);
}

// A file that names a program in two groups opens it as one object, kept in the group
// whose catalogue lists it and in the database's map alike: the second occurrence's data
// is loaded into it (and logged), and an edit made through the map is what is saved.
TEST_F(XMLDataFileTest, AProgramNamedInTwoGroupsIsOneObject) {
  const QByteArray inConfig =
      "<Prog-group name=\"System Config\"><Prog-item name=\"1011\">"
      "<Prog-entry name=\"0000\"><Prog-data name=\"01\">41</Prog-data></Prog-entry></Prog-item></Prog-group>";
  const QByteArray inTimers =
      "<Prog-group name=\"System Timers\"><Prog-item name=\"1011\">"
      "<Prog-entry name=\"0001\"><Prog-data name=\"01\">42</Prog-data></Prog-entry></Prog-item></Prog-group>";
  for (bool catalogueGroupFirst : {true, false}) {
    SCOPED_TRACE(catalogueGroupFirst);
    const QByteArray groups = catalogueGroupFirst ? inConfig + inTimers : inTimers + inConfig;
    dir.write("twice.zvk", "<Data-file>" + groups + "</Data-file>");
    ZVKData fresh(nullptr);
    test::LogCapture cap;
    ASSERT_TRUE(fresh.loadData(dir.file("twice.zvk")));
    const ZVKProgItemPtr item = fresh.getProgItem("1011");
    ASSERT_TRUE(item);
    EXPECT_EQ(fresh.getProgGroup("System Config")->getProgItem("1011"), item);
    EXPECT_EQ(item->getGroup(), fresh.getProgGroup("System Config"));
    EXPECT_FALSE(fresh.getProgGroup("System Timers")->getProgItem("1011"));
    EXPECT_EQ(hexAt(fresh, "1011", "0000", "01"), "41");
    EXPECT_EQ(hexAt(fresh, "1011", "0001", "01"), "42");
    EXPECT_TRUE(cap.contains("Program 1011 of group "));

    const ZVKDataFieldPtr edited = item->getProgEntry("0000")->getDataField("01");
    edited->clearData();
    edited->addData(QStringLiteral("7e"));
    EXPECT_TRUE(test::savedBytes(fresh, dir, "twice-out.zvk").contains(">7e</Prog-data>"));
  }
}

// Programs that no group of the catalogue lists are neither shown, retrieved nor saved: a
// file full of them loads what it knows, and drops the rest with one line giving the count.
TEST_F(XMLDataFileTest, ProgramsNoGroupListsAreCountedLoggedOnceAndDropped) {
  QByteArray text = "<Data-file SysType=\"ZVK-80/160\"><Prog-group name=\"System Config\">";
  for (const char* number : {"9999", "1011", "abcd", "A0001", "9999"})
    text += QByteArray("<Prog-item name=\"") + number +
            "\"><Prog-entry name=\"0000\"><Prog-data name=\"01\">41</Prog-data></Prog-entry>"
            "<Prog-entry name=\"0001\"/></Prog-item>";
  dir.write("unknown.zvk", text + "</Prog-group></Data-file>");
  test::LogCapture cap;
  ASSERT_TRUE(db.loadData(dir.file("unknown.zvk")));
  EXPECT_EQ(cap.count("Programs not in the catalogue, not loaded: 4"), 1);
  EXPECT_EQ(cap.count("Programs not in the catalogue"), 1);
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "41");
  EXPECT_EQ(db.getProgItems().size(), 1u);
  EXPECT_EQ(db.getProgGroup("System Config")->getNumProgItems(), 1);
  for (const char* number : {"9999", "abcd", "ABCD", "A0001"}) EXPECT_FALSE(db.getProgItem(number)) << number;
}

// A template is read and walked once: later loads copy its tree, which is the tree the
// walk builds (same bytes, states and progress counts), shares nothing with the copies,
// follows the database's model, and is built again when the file changes on disk.
TEST_F(XMLDataFileTest, ATemplateIsReadOnceAndCopiedUntilItChangesOnDisk) {
  ZVKData tmpl(nullptr);
  fieldOf(tmpl, "System Config", "1011", "0000", "01", "41");
  fieldOf(tmpl, "System Config", "1104", "0000", "01", "c0a80101");
  fieldOf(tmpl, "System Numbering", "1313", "000f", "01", "0f");
  fieldOf(tmpl, "System Numbering", "1313", "0010", "01", "10");
  for (const char* entry : {"0000", "0001"}) fieldOf(tmpl, "Station Config", "2101", entry, "01", "05");
  ASSERT_TRUE(tmpl.saveData(dir.file("model.zvt")));

  ZVKData parsed(nullptr);  // the reference: the template read as a file
  ASSERT_TRUE(parsed.loadData(dir.file("model.zvt")));
  const QByteArray expected = test::savedBytes(parsed, dir, "expected.zvk");
  const auto sameAsParsed = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(test::savedBytes(db, dir, "copy.zvk").toStdString(), expected.toStdString());
    EXPECT_EQ(db.getProgItem("2101")->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
    EXPECT_EQ(db.getProgItem("2101")->getProgEntry("0001")->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
    EXPECT_EQ(db.getProgItem("1011")->getProgEntry("0000")->getDataState().getDataState(),
              ZVKDataState::DATA_INCOMPLETE);
    for (const char* group : {"System Config", "Station Config"})
      EXPECT_EQ(db.getProgGroup(group)->getProgLoadedCnt(), parsed.getProgGroup(group)->getProgLoadedCnt());
  };
  {
    test::LogCapture cap;
    ASSERT_TRUE(db.loadTemplateData(dir.file("model.zvt")));
    EXPECT_EQ(cap.count("Begin Parse of XML"), 1);
    sameAsParsed("first load");
  }
  // An edit of the copy does not reach the template's tree.
  db.getProgItem("1011")->getProgEntry("0000")->getDataField("01")->addData(QStringLiteral("42"));
  db.closeData();
  {
    test::LogCapture cap;
    ASSERT_TRUE(db.loadTemplateData(dir.file("model.zvt")));
    EXPECT_EQ(cap.count("Begin Parse of XML"), 0);
    sameAsParsed("copied");
  }
  // Loaded over a tree that holds more: the template's values overlay it as a read would.
  fieldOf(db, "System Config", "1011", "0000", "01", "77");
  fieldOf(db, "System Config", "1011", "0000", "02", "78");
  ASSERT_TRUE(db.loadTemplateData(dir.file("model.zvt")));
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "41");
  EXPECT_EQ(hexAt(db, "1011", "0000", "02"), "78");

  // A ZVK-40 database leaves out 1313's high entries, from a tree of its own.
  db.closeData();
  db.setSystemType("ZVK-40");
  ASSERT_TRUE(db.loadTemplateData(dir.file("model.zvt")));
  EXPECT_TRUE(db.getProgItem("1313")->getProgEntry("000f"));
  EXPECT_FALSE(db.getProgItem("1313")->getProgEntry("0010"));
  db.closeData();
  db.setSystemType("ZVK-80/160");
  ASSERT_TRUE(db.loadTemplateData(dir.file("model.zvt")));
  EXPECT_TRUE(db.getProgItem("1313")->getProgEntry("0010"));

  // The file changes on disk (same size, a later time): it is read again.
  ASSERT_NO_FATAL_FAILURE(changeOnDisk("model.zvt", ">41</Prog-data>", ">43</Prog-data>"));
  db.closeData();
  test::LogCapture cap;
  ASSERT_TRUE(db.loadTemplateData(dir.file("model.zvt")));
  EXPECT_EQ(cap.count("Begin Parse of XML"), 1);
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "43");
}

// A tree built ahead of the template's first load (the open of the command line's file) is
// taken whole by that load, into an empty database: what the database then holds and tells
// is what a copy gives. The next load builds the shared tree again; a template changed on
// disk after its tree was built ahead is read anew.
TEST_F(XMLDataFileTest, ATreeBuiltAheadIsTakenByTheFirstLoadAsACopyWouldLeaveIt) {
  dir.write("model.zvt", golden());
  const QString model = dir.file("model.zvt");
  struct Counter : ChangeListener {
    int events = 0;
    void stateChanged(const ChangeEvent&) override { ++events; }
  };
  const auto loaded = [&](ZVKData& into, bool ahead) {
    Counter heard;
    into.addChangeListener(&heard);
    if (ahead) into.prepareTemplate(model);
    test::LogCapture cap;
    EXPECT_TRUE(into.loadTemplateData(model));
    into.removeChangeListener(&heard);
    EXPECT_EQ(cap.count("Begin Parse of XML"), 0);
    EXPECT_GT(heard.events, 0);
    return loadedState(into)
           << QStringLiteral("newest ") + (into.getNewestItem() ? into.getNewestItem()->getProgItemNumber() : "none");
  };
  ZVKData copied(nullptr);
  ASSERT_TRUE(copied.loadTemplateData(model));  // the shared tree built; what follows copies it
  copied.closeData();
  const QStringList copy = loaded(copied, false);
  EXPECT_EQ(loaded(db, true), copy);

  db.closeData();
  {
    test::LogCapture cap;
    ASSERT_TRUE(db.loadTemplateData(model));
    EXPECT_EQ(cap.count("Begin Parse of XML"), 1);
  }
  db.closeData();
  EXPECT_EQ(loaded(db, false), copy);

  // Built ahead, then the template changes on disk before the load.
  ZVKData fresh(nullptr);
  fresh.prepareTemplate(model);
  ASSERT_NO_FATAL_FAILURE(changeOnDisk("model.zvt", "5a564b204f6666696365", "5a564b204f6666696366"));
  ASSERT_TRUE(fresh.loadTemplateData(model));
  EXPECT_EQ(hexAt(fresh, "1011", "0000", "01"), "5a564b204f6666696366");
}

// A file walked ahead into the template's tree built ahead (the open of the command line's
// file, off the user-interface thread) and then taken by the open leaves what the template's
// load and the file's load leave, with the same states; a walk that failed ahead is the
// open's failure; a template changed on disk since is read anew, the file walked again.
TEST_F(XMLDataFileTest, AFileLoadedAheadIsTakenAsItsLoadOverTheTemplateWouldLeaveIt) {
  dir.write("model.zvt", golden());
  const QString model = dir.file("model.zvt");
  dir.write("site.zvk",
            "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
            "<Prog-group name=\"System Config\" length=\"01\">\n"
            "<Prog-item name=\"1011\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
            "<Prog-data name=\"01\" length=\"02\">1234</Prog-data></Prog-entry></Prog-item>\n"
            "</Prog-group>\n</Data-file>\n");
  dir.write("damaged.zvk", "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\">"
                           "<Prog-data name=\"01\" length=\"01\">00</Prog-data></Data-file>\n");
  const QString site = dir.file("site.zvk");
  const auto state = [&](ZVKData& of) { return loadedState(of) << of.getDataFileName(); };
  const auto dropEntry = [](ZVKData& tree) { tree.getProgItem("3101")->removeProgEntry(QStringLiteral("0001")); };

  ZVKData usual(nullptr);
  ASSERT_TRUE(usual.loadTemplateData(model));
  dropEntry(usual);
  ASSERT_TRUE(usual.loadParsedData(usual.importFile(site), site));
  const QStringList expected = state(usual);
  ASSERT_TRUE(expected.join(u'\n').contains(QStringLiteral(">1234<")));
  ASSERT_FALSE(usual.getProgItem("3101")->getProgEntry("0001"));

  db.prepareTemplate(model);
  std::shared_ptr<XMLData> parsed = db.importFile(site);
  const std::shared_ptr<LoadedAhead> ahead = db.loadAhead(model, parsed, dropEntry);
  ASSERT_TRUE(ahead);
  EXPECT_EQ(db.getNumProgGroups(), 0);  // nothing reaches the database before the open takes it
  bool loaded = false;
  ASSERT_TRUE(db.takeLoadedAhead(*ahead, model, site, &loaded));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(state(db), expected);

  // A walk that fails ahead: the open takes the tree and its failure.
  ZVKData broken(nullptr);
  broken.prepareTemplate(model);
  {
    test::LogCapture cap;
    const std::shared_ptr<LoadedAhead> failed =
        broken.loadAhead(model, broken.importFile(dir.file("damaged.zvk")), nullptr);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(cap.contains("LoadElement error: Missing Entry"));
    ASSERT_TRUE(broken.takeLoadedAhead(*failed, model, dir.file("damaged.zvk"), &loaded));
    EXPECT_FALSE(loaded);
  }

  // The template changes on disk after the file was walked into its tree.
  ZVKData fresh(nullptr);
  fresh.prepareTemplate(model);
  parsed = fresh.importFile(site);
  const std::shared_ptr<LoadedAhead> stale = fresh.loadAhead(model, parsed, nullptr);
  ASSERT_TRUE(stale);
  ASSERT_NO_FATAL_FAILURE(changeOnDisk("model.zvt", ">0aff</Prog-data>", ">0bff</Prog-data>"));
  EXPECT_FALSE(fresh.takeLoadedAhead(*stale, model, site, &loaded));
  EXPECT_EQ(fresh.getNumProgGroups(), 0);
  ASSERT_TRUE(fresh.loadTemplateData(model));
  ASSERT_TRUE(fresh.loadParsedData(parsed, site));
  EXPECT_EQ(hexAt(fresh, "1011", "0000", "03"), "0bff");
  EXPECT_EQ(hexAt(fresh, "1011", "0000", "01"), "1234");
}

TEST_F(XMLDataFileTest, AFileReindentedByXmllintReadsTheSame) {
  const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
  if (xmllint.isEmpty()) GTEST_SKIP() << "xmllint is not installed";
  QProcess proc;
  proc.start(xmllint, {QStringLiteral("--format"), dataPath("config-golden.zvk")});
  ASSERT_TRUE(proc.waitForFinished(10000)) << "xmllint did not finish";
  ASSERT_EQ(proc.exitCode(), 0);
  const QByteArray formatted = proc.readAllStandardOutput();
  ASSERT_TRUE(formatted.contains("\n  <Prog-group")) << formatted.left(200).toStdString();
  EXPECT_EQ(reloaded(formatted).toStdString(), reloaded(golden()).toStdString());
}

TEST_F(XMLDataFileTest, WriterCountsAndEscapes) {
  db.setSystemType("ZVK-80/160");
  for (int e = 0; e < 256; ++e) fieldOf(db, "Station Config", "2101", ZVKProgGroup::entryNumberText(e), "01", "01");
  // Names from a foreign file may hold any character; they must not become markup.
  fieldOf(db, "System Config", "1011", "00\"/><Prog-data name=\"77\">41</Prog-data><x a=\"&amp;", "01", "41");
  // A short one is written from its own storage, with the same care.
  fieldOf(db, "System Config", "1021", QString::fromUtf8("a<\xc3\xa9"), "01", "41");
  // A field's number takes the same care, in UTF-8; a long field's count has three digits.
  const QString oddNumber = QString::fromUtf8("\xc3\xa9<&");
  fieldOf(db, "Station Config", "2101", "0000", oddNumber, QString(600, u'b'));
  const QByteArray text = test::savedBytes(db, dir);
  EXPECT_TRUE(text.contains("<Prog-data name=\"\xc3\xa9&lt;&amp;\" length=\"12c\">" + QByteArray(600, 'b') +
                            "</Prog-data>\n"));
  EXPECT_TRUE(text.contains("<Prog-item name=\"2101\" length=\"100\">\n"));
  EXPECT_TRUE(text.contains("<Prog-entry name=\"00ff\" length=\"01\">\n"));
  EXPECT_TRUE(text.contains("<Prog-entry name=\"00&quot;/&gt;&lt;Prog-data name=&quot;77&quot;&gt;41&lt;/Prog-data&gt;"
                            "&lt;x a=&quot;&amp;amp;\" length=\"01\">\n"));
  EXPECT_TRUE(text.contains("<Prog-entry name=\"a&lt;\xc3\xa9\" length=\"01\">\n"));
  ZVKData back(nullptr);
  ASSERT_TRUE(back.loadData(dir.file("saved.zvk")));
  const ZVKProgItemPtr item = back.getProgItem("1011");
  ASSERT_TRUE(item);
  ASSERT_EQ(item->getNumProgEntries(), 1);
  const ZVKProgEntryPtr entry = item->getProgEntries().front();
  EXPECT_EQ(entry->getEntryNumber(), "00\"/><Prog-data name=\"77\">41</Prog-data><x a=\"&amp;");
  EXPECT_EQ(entry->getNumDataFields(), 1);  // no injected field
  EXPECT_EQ(back.getProgItem("2101")->getNumProgEntries(), 256);
  EXPECT_EQ(test::hexAt(back, "2101", "0000", oddNumber), QString(600, u'b'));
}

TEST_F(XMLDataFileTest, WriterOperationsWriteTheLayout) {
  auto xml = XMLData::open(&db, dir.file("w.zvk"), true);
  ASSERT_TRUE(xml);
  EXPECT_TRUE(xml->isForWriting());
  xml->writeXMLPrefix();
  xml->writeXMLStart("Data-file", QString());  // no system type: no attribute
  xml->writeXMLStart("Prog-group");
  xml->writeXMLStart("Prog-entry", QString(), 0);
  xml->writeXMLEnd("Prog-entry");
  xml->writeXMLStart("Prog-data", "0A", 10);
  xml->writeString("0aff");
  xml->writeXMLEnd("Prog-data");
  xml->writeXMLEnd("Prog-group");
  xml->writeXMLEnd("Data-file");
  EXPECT_FALSE(QFile::exists(dir.file("w.zvk")));  // nothing visible before the file is finished
  ASSERT_TRUE(xml->close());
  EXPECT_EQ(readAll(dir.file("w.zvk")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file>\n<Prog-group>\n<Prog-entry>\n</Prog-entry>\n"
            "<Prog-data name=\"0A\" length=\"0a\">0aff</Prog-data>\n</Prog-group>\n</Data-file>\n");
}

TEST(XMLDataTags, BuildersForPageFragments) {
  struct Case {
    QString built;
    const char* expected;
  } const cases[] = {
      {XMLData::startTag("Prog-data", "01", "02"), "<Prog-data name=\"01\" length=\"02\">"},
      {XMLData::startTag("Prog-data", "", "02"), "<Prog-data length=\"02\">"},
      {XMLData::startTag("Prog-data", QString(), "15"), "<Prog-data length=\"15\">"},
      {XMLData::startTag("Prog-entry", "0000", QString()), "<Prog-entry name=\"0000\" length=\"null\">"},
      {XMLData::startTag("Prog-group", "Station Config", "2"), "<Prog-group name=\"Station Config\" length=\"2\">"},
      {XMLData::startTag("Prog-item", "a\"b<c>&", "1"), "<Prog-item name=\"a&quot;b&lt;c&gt;&amp;\" length=\"1\">"},
      {XMLData::startTag("Data-file", "ZVK-40"), "<Data-file SysType=\"ZVK-40\">"},
      {XMLData::startTag("Data-file", QStringLiteral("")), "<Data-file>"},
      {XMLData::startTag("Data-file"), "<Data-file>"},
      {XMLData::startTag(QString()), "<null>"},
      {XMLData::endTag("Prog-data"), "</Prog-data>"},
      {XMLData::endTag(QString()), "</null>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, QString::fromLatin1(c.expected));
}

// ---------------------------------------------------------------- bad input

TEST_F(XMLDataFileTest, UnparsableFilesLeaveTheTreeAsItWas) {
  test::buildGoldenConfig(db);
  const QByteArray before = test::savedBytes(db, dir, "before.zvk");
  struct Case {
    const char* what;
    QByteArray text;
  } const cases[] = {
      {"truncated", golden().left(golden().size() / 2)},
      {"not xml", "this is not a configuration"},
      {"empty", ""},
      {"two roots", "<Data-file></Data-file><Data-file></Data-file>"},
      {"mismatched", "<Data-file><Prog-group name=\"System Config\"></Prog-item></Data-file>"},
      // A good beginning that changes the tree if it were applied while parsing.
      {"late fault", golden().replace("5a564b", "ffffff").replace("</Data-file>", "<")},
      {"deep", QByteArray("<Data-file>") + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) +
                   "</Data-file>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("bad.zvk", c.text);
    test::LogCapture cap;
    EXPECT_FALSE(db.loadData(dir.file("bad.zvk")));
    EXPECT_TRUE(cap.messages().contains("Invalid data file"));
    EXPECT_TRUE(db.getDataFileName().isNull());
    EXPECT_FALSE(db.getXMLData());
    EXPECT_FALSE(db.loadTemplateData(dir.file("bad.zvk")));
    EXPECT_TRUE(cap.messages().contains("Invalid template file"));
    EXPECT_EQ(test::savedBytes(db, dir, "after.zvk").toStdString(), before.toStdString());
  }
}

TEST_F(XMLDataFileTest, InputIsBoundedBeforeParsing) {
  dir.write("big.zvk", golden());
  auto xml = XMLData::open(&db, dir.file("big.zvk"), false);
  ASSERT_TRUE(xml);
  xml->setMaxInputSize(golden().size() - 1);
  EXPECT_FALSE(xml->parse());
  EXPECT_FALSE(xml->hasDocument());
  EXPECT_TRUE(xml->parseError().contains("larger than"));
  xml->setMaxInputSize(golden().size());
  EXPECT_TRUE(xml->parse());
  xml->setMaxDepth(5);  // Data-file, group, item, entry, data: the value's text is one deeper
  EXPECT_FALSE(xml->parse());
  EXPECT_TRUE(xml->parseError().contains("nested deeper"));
  xml->setMaxDepth(6);
  EXPECT_TRUE(xml->parse());
  // The depth of each kind of node, at the bound and past it: a value split from its
  // element (here by a comment) is a node of its own, one level below.
  struct Depth {
    const char* text;
    int deepest;  // the smallest bound the text keeps within
  };
  for (const Depth& d : {Depth{"<a><b/></a>", 2}, Depth{"<a><b>x</b></a>", 3}, Depth{"<!--c--><a><b><!--c-->x</b></a>", 3},
                         Depth{"<a><b><c/></b><d>x</d></a>", 3}, Depth{"<a/><!--t-->", 1}, Depth{"<a>x</a>", 2},
                         Depth{"<a><b/><c><d>x</d></c></a>", 4}, Depth{"<a><b><c/></b></a><!--t-->", 3},
                         // Markup that holds end tags or "/>" without being one: none of it
                         // may make the text look shallower than it is.
                         Depth{"<a><b><!-- </b></a> --><c><d>x</d></c><!-- <a><b> --></b></a>", 5},
                         Depth{"<a><b k=\"/>\"><c><d>x</d></c></b><e l=\"<f>\" m='/>'/></a>", 5},
                         Depth{"<?xml version=\"1.0\"?><a><b><?p </b></a> ?><c><d>x</d></c><?q <a><b> ?></b></a>", 5},
                         Depth{"<a><![CDATA[</a>]]><b><c/></b></a>", 3}}) {
    SCOPED_TRACE(d.text);
    XMLData text(&db);
    text.setMaxDepth(d.deepest);
    EXPECT_TRUE(text.parseText(d.text));
    text.setMaxDepth(d.deepest - 1);
    EXPECT_FALSE(text.parseText(d.text));
  }

  XMLData fragment(&db);
  fragment.setMaxInputSize(100);
  QByteArray long_(200, ' ');
  QBuffer stream(&long_);
  stream.open(QIODevice::ReadOnly);
  EXPECT_FALSE(fragment.parseStream(&stream));
  EXPECT_FALSE(fragment.parseStream(nullptr));
}

#if defined(Q_OS_UNIX)
// A file with no size to read ahead (a device): read in pieces, and refused one byte past
// the bound however much more it would give.
TEST_F(XMLDataFileTest, AFileWithoutASizeIsReadInPiecesAndStillBounded) {
  auto endless = XMLData::open(&db, QStringLiteral("/dev/zero"), false);
  ASSERT_TRUE(endless);
  endless->setMaxInputSize(100000);
  EXPECT_FALSE(endless->parse());
  EXPECT_TRUE(endless->parseError().contains("larger than")) << endless->parseError().toStdString();
  auto empty = XMLData::open(&db, QStringLiteral("/dev/null"), false);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->parse());
  EXPECT_FALSE(empty->parseError().contains("larger than"));
  EXPECT_FALSE(empty->hasDocument());
}
#endif

TEST_F(XMLDataFileTest, StructuralFaultsEndTheWalkKeepingWhatWasBuilt) {
  struct Case {
    const char* text;
    const char* error;   // after "LoadElement error: "
    const char* logged;  // an error line logged before, or null
  } const cases[] = {
      {"<Data-file><Prog-group name=\"System Config\"><Prog-item name=\"1011\"><Prog-entry name=\"0000\">"
       "<Prog-data name=\"01\">41</Prog-data></Prog-entry></Prog-item></Prog-group>"
       "<Prog-item name=\"1021\"><Prog-entry name=\"0000\"/></Prog-item></Data-file>",
       "Missing Prog-group", "Prog-item element needs a Prog-group to attach to."},
      {"<Data-file><Prog-group name=\"System Config\"><Prog-item name=\"1011\"><Prog-entry name=\"0000\">"
       "<Prog-data name=\"01\">41</Prog-data></Prog-entry></Prog-item><Prog-item length=\"01\"><Prog-entry "
       "name=\"0000\"/></Prog-item></Prog-group></Data-file>",
       "Name and length must be specified.", nullptr},
      {"<Data-file><Prog-group name=\"System Config\"><Prog-item name=\"1011\"><Prog-entry name=\"0000\">"
       "<Prog-data name=\"01\">41</Prog-data></Prog-entry></Prog-item><Prog-item name=\"1021\"><Prog-data "
       "name=\"01\">41</Prog-data></Prog-item></Prog-group></Data-file>",
       "Missing Entry", "Missing Entry to add this data field to: 01"},
      {"<Data-file><Prog-group name=\"System Config\"><Prog-item name=\"1011\"><Prog-entry name=\"0000\">"
       "<Prog-data name=\"01\">41</Prog-data></Prog-entry></Prog-item><Prog-item name=\"1021\"/></Prog-group>"
       "</Data-file>",
       "Prog-item without entries: 1021", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ZVKData fresh(nullptr);
    dir.write("s.zvk", c.text);
    test::LogCapture cap;
    EXPECT_FALSE(fresh.loadData(dir.file("s.zvk")));
    EXPECT_TRUE(cap.messages().contains(QStringLiteral("LoadElement error: ") + c.error)) << cap.all().toStdString();
    if (c.logged) {
      EXPECT_TRUE(cap.messages().contains(c.logged));
    }
    EXPECT_EQ(hexAt(fresh, "1011", "0000", "01"), "41");  // built before the fault
    EXPECT_FALSE(fresh.getXMLData());                      // the file was closed
  }
}

TEST_F(XMLDataFileTest, FieldTextThatIsNotHexIsRefusedAndTheWalkGoesOn) {
  dir.write("h.zvk",
            "<Data-file><Prog-group name=\"System Config\"><Prog-item name=\"1011\"><Prog-entry name=\"0000\">"
            "<Prog-data name=\"01\" length=\"02\">4x42</Prog-data><Prog-data name=\"02\">43</Prog-data>"
            "</Prog-entry></Prog-item></Prog-group></Data-file>");
  test::LogCapture cap;
  EXPECT_FALSE(db.loadData(dir.file("h.zvk")));
  EXPECT_TRUE(cap.messages().contains("Prog-data number format exception: 4x42"));
  EXPECT_EQ(hexAt(db, "1011", "0000", "02"), "43");
}

TEST_F(XMLDataFileTest, SecretFieldValuesNeverReachTheLog) {
  dir.write("p.zvk",
            "<Data-file><Prog-group name=\"System Config\"><Prog-item name=\"1031\"><Prog-entry name=\"0000\">"
            "<Prog-data name=\"01\" length=\"04\">31323334</Prog-data><Prog-data name=\"02\">3x</Prog-data>"
            "</Prog-entry></Prog-item></Prog-group></Data-file>");
  test::LogCapture cap;
  db.loadData(dir.file("p.zvk"));
  EXPECT_EQ(hexAt(db, "1031", "0000", "01"), "31323334");
  EXPECT_FALSE(cap.all().contains("31323334"));
  EXPECT_FALSE(cap.all().contains("3x"));
  EXPECT_TRUE(cap.messages().contains("Prog-data number format exception: **"));
}

TEST_F(XMLDataFileTest, ReaderRules) {
  // Declared lengths are kept as given; an empty entry exists after loading.
  dir.write("r.zvk",
            "<Data-file SysType=\"ZVK-40\"><Prog-group name=\"System Numbering\"><Prog-item name=\"1313\">"
            "<Prog-entry name=\"000F\"><Prog-data name=\"01\" length=\"15\">0102</Prog-data></Prog-entry>"
            "<Prog-entry name=\"0010\"><Prog-data name=\"01\">03</Prog-data></Prog-entry>"
            "<Prog-entry name=\"0011\"/></Prog-item></Prog-group></Data-file>");
  db.setSystemType("ZVK-40");
  test::LogCapture cap;
  ASSERT_TRUE(db.loadData(dir.file("r.zvk")));
  const ZVKProgItemPtr item = db.getProgItem("1313");
  ASSERT_TRUE(item);
  EXPECT_EQ(hexAt(db, "1313", "000F", "01"), "0102");
  EXPECT_EQ(item->getProgEntry("000F")->getDataField("01")->getFieldLength(), "15");
  // A ZVK-40 has 16 entries of program 1313: entries above 000F are not loaded.
  EXPECT_FALSE(item->getProgEntry("0010"));
  EXPECT_FALSE(item->getProgEntry("0011"));
  EXPECT_TRUE(cap.messages().contains("Data from ZVK40 file: entry 0010 not loaded."));

  ZVKData large(nullptr);
  large.setSystemType("ZVK-80/160");
  ASSERT_TRUE(large.loadData(dir.file("r.zvk")));
  EXPECT_EQ(hexAt(large, "1313", "0010", "01"), "03");
  ASSERT_TRUE(large.getProgItem("1313")->getProgEntry("0011"));
  EXPECT_EQ(large.getProgItem("1313")->getProgEntry("0011")->getNumDataFields(), 0);
}

TEST_F(XMLDataFileTest, SystemTypeOfAFile) {
  struct Case {
    const char* text;
    const char* type;  // null: none
  } const cases[] = {
      {"<Data-file SysType=\"ZVK-80/160\"/>", "ZVK-80/160"},
      {"<Data-file SysType=\"ZVK-40\"></Data-file>", "ZVK-40"},
      {"<Data-file/>", nullptr},
      {"<Config SysType=\"ZVK-80/160\"/>", "ZVK-40"},
      {"not xml", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dir.write("t.zvk", c.text);
    const QString type = db.loadSystemType(dir.file("t.zvk"));
    if (c.type) {
      EXPECT_EQ(type, QString::fromLatin1(c.type));
    } else {
      EXPECT_TRUE(type.isNull());
    }
    EXPECT_FALSE(db.getXMLData());
  }
  XMLData unparsed(&db);
  test::LogCapture cap;
  EXPECT_TRUE(unparsed.getSysType().isNull());
  EXPECT_TRUE(cap.messages().contains("Must parse the xml file into a Document before calling loadData"));
  EXPECT_FALSE(unparsed.loadData(false));
}

TEST_F(XMLDataFileTest, MissingFilesAndNames) {
  test::LogCapture cap;
  EXPECT_FALSE(db.loadData(QString()));
  EXPECT_TRUE(cap.messages().contains("No filename given"));
  EXPECT_FALSE(db.loadData(dir.file("missing.zvk")));
  EXPECT_TRUE(cap.messages().contains("Error finding or creating the file: " + dir.file("missing.zvk")));
  EXPECT_FALSE(db.loadTemplateData(dir.file("missing.zvt")));
  EXPECT_TRUE(cap.messages().contains("Failed to open the file: Error: FileReader could not access the file."));
  EXPECT_FALSE(db.saveData(dir.file("x.zvk")));
  EXPECT_TRUE(cap.messages().contains("No data to save"));
  // A path with blanks opens like any other.
  test::buildGoldenConfig(db);
  ASSERT_TRUE(db.saveData(dir.file("my config file.zvk")));
  ZVKData back(nullptr);
  EXPECT_TRUE(back.loadData(dir.file("my config file.zvk")));
}

// ---------------------------------------------------------------- failed saves

TEST_F(XMLDataFileTest, ASaveThatCannotOpenItsFileKeepsTheOldName) {
  test::buildGoldenConfig(db);
  ASSERT_TRUE(db.saveData(dir.file("good.zvk")));
  test::LogCapture cap;
  const QString target = dir.file("no-such-folder/x.zvk");
  EXPECT_FALSE(db.saveData(target));
  EXPECT_TRUE(cap.messages().contains("Could not access the file: Error: FileWriter could not access the file."));
  EXPECT_TRUE(cap.messages().contains("Error finding or creating the file: " + target));
  EXPECT_EQ(db.getDataFileName(), dir.file("good.zvk"));
}

using test::FileSizeLimit;  // writes past it fail as on a full disk

TEST_F(XMLDataFileTest, AFailedWriteReturnsFalseAndLeavesTheOldFileWhole) {
  // Big enough that the text goes out in several blocks: 128 bytes a field, about 300
  // characters of text, 5,120 fields.
  const QString value = QString::fromLatin1(QByteArray(128, '\x5a').toHex());
  for (int e = 0; e < 128; ++e)
    for (int f = 1; f <= 40; ++f)
      fieldOf(db, "Station Config", "2101", ZVKProgGroup::entryNumberText(e), QStringLiteral("%1").arg(f, 2, 16, QLatin1Char('0')),
              value);
  const QString path = dir.file("config.zvk");
  dir.write("config.zvk", "old content");
  ASSERT_TRUE(db.saveData(dir.file("other.zvk")));
  ASSERT_GT(QFileInfo(dir.file("other.zvk")).size(), XMLData::kWriteBlock * 5 / 4);
  // Fails in the first block, in a later one.
  for (const rlim_t limit : {rlim_t(100), rlim_t(XMLData::kWriteBlock + XMLData::kWriteBlock / 8)}) {
    SCOPED_TRACE(limit);
    bool saved = true;
    test::LogCapture log;
    {
      FileSizeLimit cap(limit);
      ASSERT_TRUE(cap.ok());
      saved = db.saveData(path);
    }
    EXPECT_FALSE(saved);
    // The system's reason reaches the log, not "Unknown error".
    EXPECT_TRUE(log.contains("Trouble closing the XMLData: " + FileSizeLimit::reason())) << log.all().toStdString();
    EXPECT_EQ(readAll(path), "old content");
    EXPECT_EQ(db.getDataFileName(), dir.file("other.zvk"));  // still the file last written whole
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // no temporaries left
  }
  ASSERT_TRUE(db.saveData(path));
  EXPECT_TRUE(readAll(path).startsWith("<?xml"));
}

// The reader takes a quicker way through an entry's fields when its debug log is off. Both
// ways must build the same tree and log the same faults, for a file opened into an empty
// database and for one opened over a tree that already holds the fields.
class ReaderWithoutDebugLog {
 public:
  ReaderWithoutDebugLog() : m_logger(log4cxx::Logger::getLogger("XMLData")) {
    m_logger->setLevel(log4cxx::Level::getInfo());
  }
  ~ReaderWithoutDebugLog() { m_logger->setLevel(nullptr); }

 private:
  log4cxx::LoggerPtr m_logger;
};

QString treeText(const ZVKData& db) {
  QString out;
  for (const ZVKProgGroupPtr& g : db.getProgGroups())
    for (const ZVKProgItemPtr& item : g->getProgItems()) {
      out += g->getGroupName() + u'/' + item->getProgItemNumber() + u'\n';
      for (const ZVKProgEntryPtr& e : item->getProgEntries()) {
        out += QStringLiteral(" %1 state %2 listeners %3\n")
                   .arg(e->getEntryNumber())
                   .arg(e->getDataState().getDataState())
                   .arg(e->getChangeListenerCount());
        for (const ZVKDataFieldPtr& f : e->getDataFields())
          out += QStringLiteral("  %1 [%2] %3 listeners %4 parent %5\n")
                     .arg(f->getDataFieldNumber(), f->getFieldLength(), QString::fromLatin1(f->getData().toHex()))
                     .arg(f->getChangeListenerCount())
                     .arg(f->getParentEntry() == e ? 1 : 0);
      }
    }
  return out;
}

TEST_F(XMLDataFileTest, FieldsReadTheSameWithTheDebugLogOnAndOff) {
  struct Case {
    const char* item;
    const char* entries;  // the content of the Prog-item
  };
  const Case cases[] = {
      {"1011", "<Prog-entry name=\"0000\"><Prog-data name=\"01\" length=\"02\">0a0B</Prog-data>"
               "<Prog-data name=\"0b\">ff</Prog-data></Prog-entry>"
               "<Prog-entry name=\"0001\"><Prog-data name=\"02\" length=\"\">0c</Prog-data></Prog-entry>"},
      {"1011", "<Prog-entry name=\"0000\"><Prog-data name=\"0B\" length=\"01\">11</Prog-data>"
               "<Prog-data name=\"0b\">22</Prog-data><Prog-data name=\"01\">abc</Prog-data>"
               "<Prog-data name=\"02\">a</Prog-data></Prog-entry>"},
      {"1011", "<Prog-entry name=\"0000\"><Prog-data name=\"01\" length=\"02\">4x42</Prog-data>"
               "<Prog-data name=\"02\">x3</Prog-data><Prog-data name=\"03\">43</Prog-data></Prog-entry>"},
      {"1031", "<Prog-entry name=\"0000\"><Prog-data name=\"01\" length=\"04\">31323334</Prog-data>"
               "<Prog-data name=\"02\">3x</Prog-data></Prog-entry>"},
      {"1011", "<Prog-entry name=\"0000\"><Prog-data name=\"01\"> </Prog-data><Prog-data name=\"02\"/>"
               "<Prog-data name=\"03\">\n 0c \t</Prog-data><Prog-data>  </Prog-data></Prog-entry>"},
      {"1011", "<Prog-entry name=\"0000\"><Prog-data name=\"01\">0a<!-- c -->0b</Prog-data><!-- between -->"
               "<Prog-data name=\"02\">0c</Prog-data>stray<Prog-data name=\"03\">0d</Prog-data>tail"
               "<Prog-data name=\"04\"><![CDATA[0e]]></Prog-data><Other>0f</Other>"
               "<Prog-data name=\"05\">0a<Prog-data name=\"06\">0b</Prog-data></Prog-data></Prog-entry>"},
      {"1011", "<Prog-entry name=\"0000\"><Prog-data name=\"01\" length=\"\xc3\xa9\">0a</Prog-data>"
               "<Prog-data name=\"0\xc3\xa9\">0b</Prog-data><Prog-data name=\"03\">0a\xc3\xa9</Prog-data>"
               "<Prog-data name=\"04\">&#x30;a</Prog-data></Prog-entry>"},
      {"1011", "<Prog-entry name=\"0000\"><Prog-data name=\"01\">0a</Prog-data><Prog-data>0b</Prog-data>"
               "<Prog-data name=\"03\">0c</Prog-data></Prog-entry>"},
      {"1011", "<Prog-entry name=\"0000\"><Prog-data name=\"\">0b</Prog-data></Prog-entry>"},
      {"1313", "<Prog-entry name=\"000F\"><Prog-data name=\"01\">01</Prog-data></Prog-entry>"
               "<Prog-entry name=\"0010\"><Prog-data name=\"01\">02</Prog-data></Prog-entry><Prog-entry name=\"0011\"/>"},
      // An entry's declared count of fields that is short, far too large or no number at all.
      {"1011", "<Prog-entry name=\"0000\" length=\"01\"><Prog-data name=\"01\">0a</Prog-data>"
               "<Prog-data name=\"02\">0b</Prog-data><Prog-data name=\"03\">0c</Prog-data></Prog-entry>"
               "<Prog-entry name=\"0001\" length=\"fff\"><Prog-data name=\"02\">0d</Prog-data></Prog-entry>"
               "<Prog-entry name=\"000F\" length=\"ffffffffff\"><Prog-data name=\"01\">0e</Prog-data></Prog-entry>"
               "<Prog-entry name=\"0010\" length=\"-1\"><Prog-data name=\"03\">0f</Prog-data></Prog-entry>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    dir.write("q.zvk", QByteArray("<Data-file SysType=\"ZVK-40\"><Prog-group name=\"System Config\"><Prog-item name=\"") +
                           c.item + "\">" + c.entries + "</Prog-item></Prog-group></Data-file>");
    for (const bool overATree : {false, true}) {
      SCOPED_TRACE(overATree ? "over a tree" : "into an empty database");
      QString tree[2];
      QStringList errors[2];
      bool loaded[2] = {};
      for (const bool quiet : {false, true}) {
        ZVKData fresh(nullptr);
        fresh.setSystemType(QStringLiteral("ZVK-40"));
        if (overATree)
          for (const char* entry : {"0000", "0001", "000F", "0010"})
            for (const char* field : {"01", "02", "03", "0b"})
              fieldOf(fresh, "System Config", c.item, entry, field, "5555", "09");
        test::LogCapture cap;
        std::optional<ReaderWithoutDebugLog> withoutDebug;
        if (quiet) withoutDebug.emplace();
        loaded[quiet] = fresh.loadData(dir.file("q.zvk"));
        tree[quiet] = treeText(fresh);
        for (const QString& line : cap.lines())
          if (line.startsWith(QLatin1String("ERROR"))) errors[quiet] << line;
      }
      EXPECT_EQ(tree[1].toStdString(), tree[0].toStdString());
      EXPECT_EQ(errors[1], errors[0]);
      EXPECT_EQ(loaded[1], loaded[0]);
    }
  }
}

// The reader makes a new field without the locks an add takes, since nothing else can
// reach it yet; it must still be wired to its entry exactly as an added field is.
TEST_F(XMLDataFileTest, FieldsTheReaderMakesTellTheirEntryOfAChangeOnce) {
  struct Counter : ChangeListener {
    int heard = 0;
    void stateChanged(const ChangeEvent&) override { ++heard; }
  };
  dir.write("q.zvk", "<Data-file SysType=\"ZVK-40\"><Prog-group name=\"System Config\"><Prog-item name=\"1011\">"
                     "<Prog-entry name=\"0000\" length=\"2\"><Prog-data name=\"01\" length=\"01\">0a</Prog-data>"
                     "<Prog-data name=\"02\">0b</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "debug log off" : "debug log on");
    std::optional<ReaderWithoutDebugLog> withoutDebug;
    if (quiet) withoutDebug.emplace();
    ZVKData db(nullptr);
    db.setSystemType(QStringLiteral("ZVK-40"));
    for (const char* pass : {"made by the reader", "read again over the tree"}) {
      SCOPED_TRACE(pass);
      ASSERT_TRUE(db.loadData(dir.file("q.zvk")));
      ZVKProgEntryPtr entry = db.getProgItem("1011")->getProgEntry("0000");
      ASSERT_NE(entry, nullptr);
      Counter counter;
      entry->addChangeListener(&counter);
      for (const char* number : {"01", "02"}) {
        ZVKDataFieldPtr field = entry->getDataField(QLatin1String(number));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getChangeListenerCount(), 1);
        EXPECT_EQ(field->getParentEntry(), entry);
        field->fireStateChanged();
      }
      entry->removeChangeListener(&counter);
      EXPECT_EQ(counter.heard, 2);
      EXPECT_EQ(entry->getDataField(QStringLiteral("01"))->getData(), QByteArray("\x0a"));
      EXPECT_EQ(entry->getDataField(QStringLiteral("02"))->getFieldLength(), "00");
    }
  }
}

// An entry is written straight from its fields into the save's buffer: an entry far larger
// than a write block still goes out whole and in order, a field without bytes is counted
// and not written, and a writer of another kind gets the same elements.
TEST_F(XMLDataFileTest, AnEntryLargerThanAWriteBlockIsSavedWholeAndInOrder) {
  ZVKData big(nullptr);
  // 1,000 bytes a field, 2,000 characters of text: half as much again as a block in the one entry.
  const int fields = static_cast<int>(XMLData::kWriteBlock * 3 / 2 / 2000);
  QByteArray expected = "<Prog-entry name=\"0000\" length=\"" + QByteArray::number(fields + 1, 16) + "\">\n";
  QStringList recorded{QStringLiteral("start Prog-entry 0000 %1").arg(fields + 1)};
  for (int i = 0; i < fields; ++i) {
    const QByteArray bytes(1000, static_cast<char>(i));
    const QString number = QStringLiteral("%1").arg(i, 3, 16, QLatin1Char('0'));
    fieldOf(big, "System Config", "1011", "0000", number, QString::fromLatin1(bytes.toHex()));
    expected += "<Prog-data name=\"" + number.toLatin1() + "\" length=\"3e8\">" + bytes.toHex() + "</Prog-data>\n";
    recorded << QStringLiteral("start Prog-data %1 1000").arg(number) << QStringLiteral("text ") + bytes.toHex()
             << QStringLiteral("end Prog-data");
  }
  fieldOf(big, "System Config", "1011", "0000", "fff", "");  // no bytes: counted, not written
  expected += "</Prog-entry>\n";
  recorded << QStringLiteral("end Prog-entry");
  test::LogCapture cap;
  const QByteArray saved = test::savedBytes(big, dir);
  EXPECT_EQ(cap.count("No data to save"), 1);
  const qsizetype at = saved.indexOf("<Prog-entry name=\"0000\"");
  ASSERT_GE(at, 0);
  EXPECT_TRUE(saved.mid(at, expected.size()) == expected);
  EXPECT_TRUE(saved.endsWith("</Prog-entry>\n</Prog-item>\n</Prog-group>\n</Data-file>\n"));

  treetest::RecordingWriter other;
  ASSERT_TRUE(big.getProgItem("1011")->getProgEntry("0000")->saveData(&other));
  EXPECT_EQ(other.lines, recorded);
  EXPECT_EQ(cap.count("No data to save"), 2);
}

// The programs a load completes tell the database's listeners and the station mappings once
// a load, not once a program: whether the file is read, the template read or its tree
// copied. The newest program and what each group tells stay as a program-by-program load
// leaves them.
TEST_F(XMLDataFileTest, ALoadTellsTheDatabaseListenersAndTheStationMappingsOnce) {
  ZVKData small(nullptr), large(nullptr);
  fieldOf(small, "System Config", "1011", "0000", "01", "41");
  fieldOf(large, "System Config", "1011", "0000", "01", "41");
  fieldOf(large, "System Config", "1104", "0000", "01", "c0a80101");
  for (const char* entry : {"0000", "0001"}) {
    fieldOf(large, "System Numbering", "1311", entry, "01", "0064");
    fieldOf(large, "System Numbering", "1312", entry, "01", "00c8");
  }
  ASSERT_TRUE(small.saveData(dir.file("small.zvt")));
  ASSERT_TRUE(large.saveData(dir.file("large.zvt")));
  treetest::RecordingController controller;
  ZVKData into(&controller);
  treetest::CountingListener onData, onGroup;
  into.addChangeListener(&onData);
  for (const char* how : {"the template read", "its tree copied", "the file read"}) {
    SCOPED_TRACE(how);
    const bool file = QLatin1String(how) == QLatin1String("the file read");
    const auto heard = [&](const char* name) {
      into.closeData();
      onData.count = 0;
      controller.mappedItems.clear();
      EXPECT_TRUE(file ? into.loadData(dir.file(name)) : into.loadTemplateData(dir.file(name)));
      return onData.count.load();
    };
    // A load of one program tells as much as a load of four.
    const int once = heard("small.zvt");
    EXPECT_GE(once, 1);
    EXPECT_LE(once, 2);
    EXPECT_EQ(heard("large.zvt"), once);
    ASSERT_EQ(controller.mappedItems.size(), 2u);
    EXPECT_EQ(controller.mappedItems[0], into.getProgItem("1311"));
    EXPECT_EQ(controller.mappedItems[1], into.getProgItem("1312"));
    ASSERT_NE(into.getNewestItem(), nullptr);
    EXPECT_EQ(into.getNewestItem(), into.getProgGroup("System Numbering")->getNewestItem());
    EXPECT_EQ(into.getProgGroup("System Numbering")->getProgLoadedCnt(), 2);
  }
  // A group's own listeners still hear of each program it completes.
  ZVKProgGroupPtr numbering = into.getProgGroup("System Numbering");
  numbering->addChangeListener(&onGroup);
  ASSERT_TRUE(into.loadData(dir.file("large.zvt")));
  numbering->removeChangeListener(&onGroup);
  EXPECT_GE(onGroup.count.load(), 2);
  // Outside a load each completed program tells as ever: its own notification through its
  // group, then the group's, which maps it.
  onData.count = 0;
  controller.mappedItems.clear();
  numbering->loadItemComplete(into.getProgItem("1311"));
  numbering->loadItemComplete(into.getProgItem("1312"));
  into.removeChangeListener(&onData);
  EXPECT_EQ(onData.count.load(), 4);
  EXPECT_EQ(controller.mappedItems.size(), 2u);
}

}  // namespace
}  // namespace zvk
