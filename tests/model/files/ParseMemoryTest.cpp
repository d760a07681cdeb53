// The memory parses leave for the next: texts handed out again, documents' pages kept within
// their bound, and both shared safely by threads parsing at once.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <pugixml.hpp>
#include <thread>
#include <vector>

#include "model/files/ParseMemory.h"

namespace zvk {
namespace {

using parsememory::Text;

TEST(ParseMemoryTest, ATextGoesToTheNextThatFitsAndTheLargerAreKept) {
  parsememory::releaseKept();
  const char* first = nullptr;
  {
    Text text(4096);
    ASSERT_TRUE(text.ok());
    std::memset(text.data(), 'a', text.size());
    first = text.data();
  }
  EXPECT_EQ(parsememory::keptTextBytes(), 4096u);
  {
    Text smaller(1000);  // fits in the kept block
    EXPECT_EQ(smaller.data(), first);
    EXPECT_EQ(smaller.size(), 1000u);
    Text larger(8192);  // does not: its own block
    EXPECT_NE(larger.data(), first);
    Text moved = std::move(larger);
    EXPECT_EQ(larger.size(), 0u);
    EXPECT_EQ(moved.size(), 8192u);
    moved.truncate(10);
    EXPECT_EQ(moved.size(), 10u);
    moved.truncate(20);  // never longer than it was
    EXPECT_EQ(moved.size(), 10u);
  }
  EXPECT_EQ(parsememory::keptTextBytes(), 4096u + 8192u);
  { Text third(100); }  // takes the smaller kept block, and gives it back
  EXPECT_EQ(parsememory::keptTextBytes(), 4096u + 8192u);
  { Text big(16384); }  // a larger one takes the smallest one's place
  EXPECT_EQ(parsememory::keptTextBytes(), 8192u + 16384u);
  Text empty(0);
  EXPECT_TRUE(empty.ok());
  parsememory::releaseKept();
  EXPECT_EQ(parsememory::keptTextBytes(), 0u);
}

// Documents of many pages each, parsed and dropped by several threads at once: every one
// reads back whole, and the pages kept stay within the bound however many were freed.
TEST(ParseMemoryTest, ThreadsParsingAtOnceShareTheKeptPagesWithinTheirBound) {
  parsememory::install();
  parsememory::releaseKept();
  QByteArray text("<Data-file>");
  for (int i = 0; i < 40000; ++i) text += "<Prog-data name=\"" + QByteArray::number(i) + "\">" + QByteArray::number(i * 7) + "</Prog-data>";
  text += "</Data-file>";
  std::vector<std::thread> threads;
  std::vector<int> faults(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 6; ++round) {
        std::vector<pugi::xml_document> docs(2);  // two alive at once, then both freed
        for (pugi::xml_document& doc : docs) {
          if (!doc.load_buffer(text.constData(), static_cast<size_t>(text.size()))) ++faults[t];
          int n = 0;
          for (pugi::xml_node data : doc.document_element().children()) {
            if (data.attribute("name").as_int() != n || QByteArray(data.child_value()) != QByteArray::number(n * 7))
              ++faults[t];
            ++n;
          }
          if (n != 40000) ++faults[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(faults[t], 0) << "thread " << t;
  EXPECT_GT(parsememory::keptPageBytes(), 0u);
  EXPECT_LE(parsememory::keptPageBytes(), 48u << 20);
  parsememory::releaseKept();
}

}  // namespace
}  // namespace zvk
