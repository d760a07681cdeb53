// A configuration read in pieces (its programs parsed a run at a time as the walk reaches
// them) walks into the tree exactly as the whole document does: the same tree, the same
// result and the same reason. A text of any other shape is parsed whole; a run that does not
// parse, or nests too deep for the walk, is told as such, for the caller to parse the text
// whole and meet it there.
#include <gtest/gtest.h>

#include <functional>
#include <log4cxx/level.h>
#include <log4cxx/logger.h>

#include "fixtures/FileWalk.h"
#include "fixtures/FullConfigBuilder.h"
#include "model/ZVKData.h"
#include "model/files/ParseMemory.h"
#include "model/files/XMLData.h"
#include "support/TempDir.h"
#include "support/XMLTestTree.h"

namespace zvk {
namespace {

struct Walked {
  fixtures::FileWalk walk;
  QByteArray saved;
  std::size_t keptPageBytes = 0;  // the parser's memory given back once the walk was done
};

struct Shape {
  const char* name;
  std::function<void(QByteArray&)> change;
  bool inPieces;  // planned in pieces
  bool unparsed;  // a run did not parse, or nests too deep for a walk in pieces
  bool parses;    // a whole parse takes it
  bool loads;     // and its walk succeeds
};

// The last program's start in the text, and a place inside its first value.
qsizetype lastProgram(const QByteArray& text) { return text.lastIndexOf("<Prog-item "); }
qsizetype valueAfter(const QByteArray& text, qsizetype from) {
  const qsizetype data = text.indexOf("<Prog-data ", from);
  return text.indexOf('>', data) + 1;
}

class XMLDataPiecesTest : public ::testing::TestWithParam<Shape> {
 protected:
  static void SetUpTestSuite() {
    auto full = fixtures::FullConfigBuilder::makeFull();
    full->setSystemType(QStringLiteral("ZVK-80/160"));
    test::TempDir dir;
    s_text = new QByteArray(test::savedBytes(*full, dir));
  }
  static void TearDownTestSuite() {
    delete s_text;
    s_text = nullptr;
  }
  // The reads in pieces are for a program that logs below debug; a debug trace asks for the
  // whole walk, which tells of every element.
  void SetUp() override {
    m_root = ::log4cxx::Logger::getRootLogger();
    m_level = m_root->getLevel();
    m_root->setLevel(::log4cxx::Level::getInfo());
  }
  void TearDown() override { m_root->setLevel(m_level); }

  Walked walk(const QByteArray& text, bool inPieces) {
    dir.write(QStringLiteral("in.zvk"), text);
    ZVKData db(nullptr);
    db.setSystemType(QStringLiteral("ZVK-80/160"));
    parsememory::releaseKept();
    Walked w;
    w.walk = fixtures::walkFile(db, dir.file(QStringLiteral("in.zvk")), inPieces);
    w.keptPageBytes = parsememory::keptPageBytes();
    if (w.walk.parsed) w.saved = test::savedBytes(db, dir, QStringLiteral("out.zvk"));
    return w;
  }

  static QByteArray* s_text;
  test::TempDir dir;
  ::log4cxx::LoggerPtr m_root;
  ::log4cxx::LevelPtr m_level;
};
QByteArray* XMLDataPiecesTest::s_text = nullptr;

TEST_P(XMLDataPiecesTest, WalksAsTheWholeDocumentOrIsParsedWhole) {
  const Shape& shape = GetParam();
  QByteArray text = *s_text;
  ASSERT_GT(text.size(), 1024 * 1024) << "a text of many runs";
  shape.change(text);
  const Walked whole = walk(text, false);
  const Walked pieces = walk(text, true);
  ASSERT_EQ(whole.walk.parsed, shape.parses) << whole.walk.parseError.toStdString();
  if (shape.parses) EXPECT_EQ(whole.walk.loaded, shape.loads) << whole.walk.walkError.toStdString();
  EXPECT_EQ(pieces.walk.inPieces, shape.inPieces);
  EXPECT_EQ(pieces.walk.unparsed, shape.unparsed);
  if (pieces.walk.unparsed) {
    EXPECT_FALSE(pieces.walk.loaded);
    return;
  }
  EXPECT_EQ(pieces.walk.parsed, whole.walk.parsed);
  EXPECT_EQ(pieces.walk.parseError.toStdString(), whole.walk.parseError.toStdString());
  EXPECT_EQ(pieces.walk.loaded, whole.walk.loaded);
  EXPECT_EQ(pieces.walk.walkError.toStdString(), whole.walk.walkError.toStdString());
  EXPECT_TRUE(pieces.saved == whole.saved) << "the trees differ";
  if (pieces.walk.inPieces && pieces.walk.loaded) {
    // The runs' nodes took the same memory in turn: what the parser gives back is a small
    // part of what the whole document's nodes took.
    EXPECT_LT(pieces.keptPageBytes * 4, whole.keptPageBytes) << pieces.keptPageBytes << " against " << whole.keptPageBytes;
  }
}

// Faults of the text inside the last program, where a plan does not look.
void lateEntryEndMisnamed(QByteArray& t) { t.replace(t.lastIndexOf("</Prog-entry>"), 13, "</Prog-entri>"); }
void lateNestingTooDeep(QByteArray& t) {
  t.insert(valueAfter(t, lastProgram(t)), QByteArray("<a>").repeated(20) + QByteArray("</a>").repeated(20));
}

const Shape kShapes[] = {
    {"AsSaved", [](QByteArray&) {}, true, false, true, true},
    {"CommentsAndBlankLinesBetweenProgramsAndGroups",
     [](QByteArray& t) {
       t.replace("</Prog-item>\n<Prog-item", "</Prog-item>\n<!-- a note -->\r\n\t\n<Prog-item");
       t.replace("</Prog-group>\n", "</Prog-group>\n<!-- <Prog-group name=\"x\"> -->\n");
     },
     true, false, true, true},
    {"AnEmptyGroupAClosedOneAndAProgramNoGroupLists",
     [](QByteArray& t) {
       const qsizetype root = t.indexOf('>', t.indexOf("<Data-file")) + 1;
       t.insert(root, "\n<Prog-group name=\"Empty\" length=\"00\"></Prog-group>\n<Prog-group name=\"Closed\"/>\n");
       t.insert(lastProgram(t),
                "<Prog-item name=\"A0000\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
                "<Prog-data name=\"01\" length=\"01\">00</Prog-data></Prog-entry></Prog-item>\n");
     },
     true, false, true, true},
    {"ACDataSectionInAValue", [](QByteArray& t) { t.insert(valueAfter(t, lastProgram(t)), "<![CDATA[00]]>"); }, true,
     false, true, true},
    {"AProgramsEndTagInACommentWithinIt",
     [](QByteArray& t) { t.insert(t.indexOf('>', lastProgram(t)) + 1, "<!-- </Prog-item> -->"); }, false, false,
     true, true},
    {"AZeroByteInTheDeclaration",
     [](QByteArray& t) { t.insert(t.indexOf("version"), QByteArray("\xff\0", 2)); }, false, false, false, false},
    {"AProcessingInstructionWithABadTarget", [](QByteArray& t) { t.replace("<?xml", "<?\x13ml"); }, false, false,
     false, false},
    {"ARootWithoutGroupsWhoseTagDoesNotParse",
     [](QByteArray& t) { t = "<?xml version=\"1.0\"?>\n<Data-file SysType=\"a\"b\">\n</Data-file>\n"; }, false, false,
     false, false},
    {"ADeclarationOfAnotherEncoding", [](QByteArray& t) { t.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""); },
     false, false, true, true},
    {"TextBetweenPrograms", [](QByteArray& t) { t.insert(lastProgram(t), "stray\n"); }, false, false, true, true},
    {"AGroupsEndTagMisnamed",
     [](QByteArray& t) { t.replace(t.lastIndexOf("</Prog-group>"), 13, "</Prog-grupe>"); }, false, false, false, false},
    {"ALateProgramsEndTagMisnamed",
     [](QByteArray& t) { t.replace(t.lastIndexOf("</Prog-item>"), 12, "</Prog-itme>"); }, false, false, false, false},
    {"ALateEntrysEndTagMisnamed", lateEntryEndMisnamed, true, true, false, false},
    {"ALateValueNotHexadecimal", [](QByteArray& t) { t.insert(valueAfter(t, lastProgram(t)), "zz"); }, true, false,
     true, false},
    {"ALateProgramWithoutAName", [](QByteArray& t) { t.replace(lastProgram(t) + 11, 4, "nom"); }, true, false, true,
     false},
    {"AnEarlyValueNotHexadecimalAndALateFaultOfTheText",
     [](QByteArray& t) {
       t.insert(valueAfter(t, t.indexOf("<Prog-item ")), "zz");
       lateEntryEndMisnamed(t);
     },
     true, true, false, false},
    {"NestingTooDeep", lateNestingTooDeep, true, true, false, false},
    {"AProgramWithoutANameThatNestsTooDeep",
     [](QByteArray& t) {
       lateNestingTooDeep(t);
       t.replace(lastProgram(t) + 11, 4, "nom");
     },
     true, true, false, false},
    {"AnEarlyProgramWithoutANameAndALateOneNestedTooDeep",
     [](QByteArray& t) {
       lateNestingTooDeep(t);
       t.replace(t.indexOf("<Prog-item ") + 11, 4, "nom");
     },
     true, true, false, false},
};

INSTANTIATE_TEST_SUITE_P(Shapes, XMLDataPiecesTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
