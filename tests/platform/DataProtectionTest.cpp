/*
 * Checks that protect and unprotect undo each other for byte strings of several shapes, that
 * damaged or foreign text gives nullopt, and that the key file is open to its owner alone. The
 * fixture points XDG_CONFIG_HOME at a temporary folder, which is where the key is expected to
 * appear, so changing that variable halfway through a test amounts to changing the key.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/DataProtection.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

class DataProtection : public ::testing::Test {
 protected:
  zvk::test::TempDir m_dir;
  // Must stay declared after m_dir: members are built in order and this initializer reads the
  // folder's path.
  zvk::test::ScopedEnv m_config{"XDG_CONFIG_HOME", m_dir.path()};
};

TEST_F(DataProtection, RoundTripsAndNeverStoresTheClearText) {
  // The explicit length 2 matters, since a literal read as a C string would end at its leading
  // zero byte.
  const QByteArray secrets[] = {"", "1234", "pass:word with spaces", QByteArray(300, 'x'), QByteArray("\0\xff", 2)};
  for (const QByteArray& s : secrets) {
    const auto stored = zvk::platform::protect(s);
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->contains(':'));
    // An empty or very short secret could be found in any base64 text by chance, so only longer
    // ones are searched for.
    if (s.size() >= 4) {
      EXPECT_FALSE(stored->contains(s));
      EXPECT_FALSE(stored->contains(s.toBase64()));
    }
    EXPECT_EQ(zvk::platform::unprotect(*stored), s);
  }
  // A fresh nonce each time: the same secret never gives the same stored text.
  EXPECT_NE(zvk::platform::protect("same"), zvk::platform::protect("same"));
}

TEST_F(DataProtection, RefusesTamperedTruncatedAndPlainForms) {
  const QByteArray stored = *zvk::platform::protect("secret");
  QByteArray raw = QByteArray::fromBase64(stored);
  // One flipped bit keeps the length intact, so the refusal has to come from the content.
  raw[raw.size() - 1] = static_cast<char>(raw[raw.size() - 1] ^ 0x01);
  EXPECT_EQ(zvk::platform::unprotect(raw.toBase64()), std::nullopt);
  EXPECT_EQ(zvk::platform::unprotect(stored.left(10)), std::nullopt);
  EXPECT_EQ(zvk::platform::unprotect(QByteArray("secret").toBase64()), std::nullopt);
  EXPECT_EQ(zvk::platform::unprotect("not base64 !!"), std::nullopt);
}

TEST_F(DataProtection, KeyFileIsPrivateAndAnotherKeyCannotRead) {
#ifndef Q_OS_WIN
  const QByteArray stored = *zvk::platform::protect("secret");
  const QString keyPath = zvk::platform::protectionKeyPath();
  ASSERT_TRUE(keyPath.startsWith(m_dir.path()));
  ASSERT_TRUE(QFileInfo::exists(keyPath));
  const auto perms = QFile::permissions(keyPath);
  EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  EXPECT_FALSE(perms & (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                        QFileDevice::ExeOther));

  // Another user's key (a fresh folder) cannot open this user's secret.
  zvk::test::TempDir other;
  m_config.set(other.path());
  EXPECT_EQ(zvk::platform::unprotect(stored), std::nullopt);
#endif
}

}  // namespace
