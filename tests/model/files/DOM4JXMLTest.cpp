/*
 * Checks DOM4JXML from parsing to output: a file or an open device is parsed into a document,
 * which is then walked into the log or pretty-printed to XMLDump.xml. Most tests feed the same
 * small configuration and compare exact messages or bytes, so the input and its expected printed
 * form must be changed together. Unreadable input is expected to throw DocumentError, while a
 * failed dump only returns false and logs. The dump goes to the current folder, so those tests
 * first switch the process to a temporary one.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

#include "model/files/DOM4JXML.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace zvk;

namespace {

// Mixes a comment, a CRLF with indentation between elements, padded text and a childless element,
// so one input exercises each case of the walk and the printer.
const QByteArray kConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Data-file SysType=\"10\"><!-- saved by hand -->"
    "<Prog-group name=\"System Config\" length=\"1\">\r\n"
    "    <Prog-item name=\"1031\" length=\"1\"><Prog-entry name=\"0001\" length=\"1\">"
    "<Prog-data name=\"01\" length=\"4\">  31323334  </Prog-data></Prog-entry></Prog-item>"
    "</Prog-group><Empty/></Data-file>";

// Differs from the input in layout only: blank text between elements is gone, the data is trimmed
// of its padding, each level indents by two spaces, and the comment keeps its inner spaces.
const QByteArray kPretty =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Data-file SysType=\"10\">\n"
    "  <!-- saved by hand -->\n"
    "  <Prog-group name=\"System Config\" length=\"1\">\n"
    "    <Prog-item name=\"1031\" length=\"1\">\n"
    "      <Prog-entry name=\"0001\" length=\"1\">\n"
    "        <Prog-data name=\"01\" length=\"4\">31323334</Prog-data>\n"
    "      </Prog-entry>\n"
    "    </Prog-item>\n"
    "  </Prog-group>\n"
    "  <Empty />\n"
    "</Data-file>\n";

// Runs the test body in a temporary working folder.
class InTempFolder {
 public:
  // m_old takes the current path in the initializer list, before the body changes it.
  InTempFolder() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
  // Runs before the members are destroyed, so the process has left the temporary folder by the
  // time m_dir goes.
  ~InTempFolder() { QDir::setCurrent(m_old); }
  const test::TempDir& dir() const { return m_dir; }

 private:
  test::TempDir m_dir;
  QString m_old;
};

}  // namespace

TEST(DOM4JXMLTest, ParsesAFileAndNamesItsSource) {
  test::TempDir dir;
  dir.write("a.zvk", kConfig);
  const DOM4JXML tool;
  const DOM4JXML::Document doc = tool.parse(dir.file("a.zvk"));
  EXPECT_STREQ(doc.xml.document_element().name(), "Data-file");
  EXPECT_EQ(doc.systemId, "file://" + QFileInfo(dir.file("a.zvk")).absoluteFilePath());
  EXPECT_TRUE(doc.systemId.startsWith("file:///"));

  InTempFolder here;
  here.dir().write("rel.xml", "<a/>");
  EXPECT_EQ(DOM4JXML::systemIdOf("rel.xml"), "file://" + QDir::current().absoluteFilePath("rel.xml"));
}

TEST(DOM4JXMLTest, RefusesWhatItCannotRead) {
  test::TempDir dir;
  const DOM4JXML tool;
  try {
    tool.parse(dir.file("missing.zvk"));
    FAIL() << "a missing file was read";
  } catch (const DocumentError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.zvk"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
  }
  dir.write("bad.zvk", "<Data-file><Prog-group></Data-file>");
  EXPECT_THROW(tool.parse(dir.file("bad.zvk")), DocumentError);
  dir.write("empty.zvk", "");
  EXPECT_THROW(tool.parse(dir.file("empty.zvk")), DocumentError);
  // Never opened, so reading from it fails.
  QBuffer closed;
  EXPECT_THROW(tool.parse(closed), DocumentError);
}

TEST(DOM4JXMLTest, WalkLogsElementsAndDescribesOtherNodesWithoutTheirContent) {
  QBuffer in;
  in.setData(kConfig);
  in.open(QIODevice::ReadOnly);
  const DOM4JXML tool;
  const DOM4JXML::Document doc = tool.parse(in);
  // A device has no path to name as the source.
  EXPECT_TRUE(doc.systemId.isEmpty());

  test::LogCapture cap;
  tool.treeWalk(doc);
  // The counts include padding: two spaces, eight digits and two spaces make 12. The line break
  // after Prog-group yields no message.
  EXPECT_EQ(cap.messages(), (QStringList{
                                "TreeWalk: element Data-file",
                                "TreeWalk: node comment, 15 characters",
                                "TreeWalk:  element Prog-group name= System Config",
                                "TreeWalk:  element Prog-item name= 1031",
                                "TreeWalk:  element Prog-entry name= 0001",
                                "TreeWalk:  element Prog-data name= 01",
                                "TreeWalk: node text, 12 characters",
                                "TreeWalk: element Empty",
                            }));
  EXPECT_TRUE(cap.lines().front().startsWith("DEBUG DOM4JXML"));
  // The data (a password here) never reaches the log.
  EXPECT_FALSE(cap.all().contains("31323334"));

  cap.clear();
  // Starting from a node logs that node itself but not its ancestors.
  tool.treeWalk(doc.xml.document_element().child("Empty"));
  EXPECT_EQ(cap.messages(), QStringList{"TreeWalk: element Empty"});
}

TEST(DOM4JXMLTest, DumpWritesThePrettyPrintedDocumentToTheWorkingFolder) {
  InTempFolder here;
  // Existing content must be replaced, not appended to.
  here.dir().write("XMLDump.xml", "old content");
  QBuffer in;
  in.setData(kConfig);
  in.open(QIODevice::ReadOnly);
  const DOM4JXML tool;
  const DOM4JXML::Document doc = tool.parse(in);
  EXPECT_TRUE(tool.dumpDocument(doc));
  EXPECT_EQ(here.dir().read("XMLDump.xml"), kPretty);
  // The document itself is left as it was.
  EXPECT_STREQ(doc.xml.document_element()
                   .child("Prog-group")
                   .child("Prog-item")
                   .child("Prog-entry")
                   .child("Prog-data")
                   .text()
                   .get(),
               "  31323334  ");
  // And the dump reads back to the same tree.
  const DOM4JXML::Document back = tool.parse(QStringLiteral("XMLDump.xml"));
  // Printing the reparsed dump gives the same bytes, so printing is stable after one pass.
  EXPECT_EQ(DOM4JXML::prettyPrint(back), kPretty);
}

TEST(DOM4JXMLTest, DumpFailureIsLoggedNotPassedOn) {
  InTempFolder here;
  QDir(here.dir().path()).mkdir("XMLDump.xml");  // a folder where the file must go
  QBuffer in;
  in.setData("<a><b name=\"x\">t</b></a>");
  in.open(QIODevice::ReadOnly);
  const DOM4JXML tool;
  const DOM4JXML::Document doc = tool.parse(in);
  test::LogCapture cap;
  EXPECT_FALSE(tool.dumpDocument(doc));
  EXPECT_TRUE(cap.contains("Cannot write")) << cap.all().toStdString();
  EXPECT_TRUE(QFileInfo(here.dir().file("XMLDump.xml")).isDir());
}

namespace {
DOM4JXML::Document nested(int depth) {
  QByteArray xml;
  // Each level takes seven bytes, three for the opening tag and four for the closing one.
  xml.reserve(depth * 7);
  for (int i = 0; i < depth; ++i) xml += "<e>";
  for (int i = 0; i < depth; ++i) xml += "</e>";
  QBuffer in;
  in.setData(xml);
  in.open(QIODevice::ReadOnly);
  return DOM4JXML().parse(in);
}
}  // namespace

TEST(DOM4JXMLTest, DeepNestingIsWalkedAndDumpedWithoutRecursion) {
  constexpr int depth = 100000;
  const DOM4JXML::Document deep = nested(depth);
  test::LogCapture cap;
  DOM4JXML().treeWalk(deep);
  EXPECT_EQ(cap.count("TreeWalk: element e"), depth);

  // The indentation grows with the depth, so the printed copy is checked on a smaller tree.
  constexpr int printed = 2000;
  // Indentation totals about 2 × depth² bytes: some 8 MB at 2000 levels, but about 20 GB at
  // 100000.
  const QByteArray pretty = DOM4JXML::prettyPrint(nested(printed));
  // The innermost element has no children and prints as "<e />", leaving 1999 opening tags.
  EXPECT_EQ(pretty.count("<e>"), printed - 1);
  EXPECT_EQ(pretty.count("<e />"), 1);
  // The innermost element sits below 1999 others, so 3998 spaces precede it; the leading newline
  // makes that count exact.
  EXPECT_TRUE(pretty.contains("\n" + QByteArray(2 * (printed - 1), ' ') + "<e />\n"));
}
