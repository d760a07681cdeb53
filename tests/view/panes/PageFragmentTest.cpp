// The fragment a page saves: the lengths it writes when the page gives none.
#include <gtest/gtest.h>

#include "view/panes/PageFragment.h"

namespace zvk {
namespace {

TEST(PageFragmentTest, DefaultLengthsAreLowerCaseHexadecimalCounts) {
  PageFragment fragment(QStringLiteral("System Config"));
  fragment.item(QStringLiteral("1101")).entry(QStringLiteral("0000"));
  for (int f = 1; f <= 10; ++f) fragment.hexData(QStringLiteral("%1").arg(f, 2, 10, QLatin1Char('0')), QStringLiteral("00"));
  fragment.data(QStringLiteral("0b"), QByteArray(26, '\x01'));
  const QString text = QString::fromUtf8(fragment.toBytes());
  // Eleven fields in the entry, 26 bytes in the last field, one program, one entry.
  EXPECT_TRUE(text.contains(QStringLiteral("<Prog-entry name=\"0000\" length=\"b\">"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<Prog-data name=\"0b\" length=\"1a\">"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<Prog-item name=\"1101\" length=\"1\">"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<Prog-group name=\"System Config\" length=\"1\">"))) << text.toStdString();
}

}  // namespace
}  // namespace zvk
