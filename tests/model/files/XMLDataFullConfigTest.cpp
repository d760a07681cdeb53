// The full-size configuration through the file writer and reader: the saved text is pinned
// (its size and digest), so that work on the writer's speed cannot change a byte of it, and
// reading it back, over its template or into an empty database, saves the same text again.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "fixtures/FullConfigBuilder.h"
#include "model/ZVKData.h"
#include "model/files/XMLData.h"
#include "support/TempDir.h"
#include "support/XMLTestTree.h"

namespace zvk {
namespace {

using fixtures::FullConfigBuilder;

struct PinnedText {
  int scale;
  qint64 size;
  const char* sha256;
};

class XMLDataFullConfigTest : public ::testing::TestWithParam<PinnedText> {
 protected:
  static std::unique_ptr<ZVKData> full(int scale) {
    FullConfigBuilder::Options options;
    options.scale = scale;
    auto data = FullConfigBuilder::makeFull(options);
    data->setSystemType(QStringLiteral("ZVK-80/160"));
    return data;
  }
  static QByteArray digest(const QByteArray& text) {
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
  }

  test::TempDir dir;
};

TEST_P(XMLDataFullConfigTest, SavedTextIsUnchangedAndReadsBackToItself) {
  const PinnedText pinned = GetParam();
  auto data = full(pinned.scale);
  const QByteArray text = test::savedBytes(*data, dir, QStringLiteral("full.zvk"));
  ASSERT_EQ(text.size(), pinned.size);
  EXPECT_EQ(digest(text).toStdString(), pinned.sha256);

  // Over its template: every node exists and every field's bytes are replaced.
  auto overTemplate = full(pinned.scale);
  ASSERT_TRUE(overTemplate->loadData(dir.file(QStringLiteral("full.zvk"))));
  EXPECT_TRUE(test::savedBytes(*overTemplate, dir, QStringLiteral("again.zvk")) == text);

  // Into an empty database: every node is built from the text.
  ZVKData fresh(nullptr);
  fresh.setSystemType(fresh.loadSystemType(dir.file(QStringLiteral("full.zvk"))));
  ASSERT_TRUE(fresh.loadData(dir.file(QStringLiteral("full.zvk"))));
  EXPECT_TRUE(test::savedBytes(fresh, dir, QStringLiteral("fresh.zvk")) == text);
}

INSTANTIATE_TEST_SUITE_P(Sizes, XMLDataFullConfigTest,
                         ::testing::Values(
                             PinnedText{1, 2757988, "1669e2e883cd7bbae4950980149432f83036de4ee0be8b461a1367d6300b058e"},
                             PinnedText{2, 5505262, "ee2f8681e3ec11c95996619ad02b1139c8b5f99f0ee849d2f20beeba57e08f65"}));

}  // namespace
}  // namespace zvk
