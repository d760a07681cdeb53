/*
 * Turns a secret into Base64 text and back, with one pair of protect() and unprotect() compiled
 * for Windows and another for other systems. The Windows pair passes the bytes through
 * win::protectForUser and win::unprotectForUser. The other pair fetches the key through userKey()
 * on each call and packs nonce, authentication tag and ciphertext into one buffer before encoding
 * it. Failures come back as an empty optional; those met while protecting or getting the key are
 * also logged, while text that does not decode or open is refused without a log line.
 */
#include "platform/DataProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include "utils/Log.h"

#ifdef Q_OS_WIN
#include "platform/win/WinDataProtection.h"
#else
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

ZVK_DEFINE_LOGGER(logger, "DataProtection")

namespace zvk::platform {

QString protectionKeyPath() {
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/zvk-sysadmin/user.key");
}

#ifdef Q_OS_WIN

std::optional<QByteArray> protect(const QByteArray& secret) {
  std::string plain(secret.constData(), static_cast<size_t>(secret.size()));
  const auto blob = win::protectForUser(plain);
  // The plain copy is cleared before the result is looked at, so the failure path clears it too.
  win::wipe(plain);
  if (!blob) {
    LOG4CXX_ERROR(logger(), "Password protection failed");
    return std::nullopt;
  }
  return QByteArray(blob->data(), static_cast<qsizetype>(blob->size())).toBase64();
}

std::optional<QByteArray> unprotect(const QByteArray& stored) {
  // Strict decoding: by default Qt skips characters outside the alphabet and would hand on altered
  // bytes instead of reporting the damage.
  auto decoded = QByteArray::fromBase64Encoding(stored, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const QByteArray& blob = *decoded;
  auto plain = win::unprotectForUser(std::string(blob.constData(), static_cast<size_t>(blob.size())));
  if (!plain) return std::nullopt;
  QByteArray secret(plain->data(), static_cast<qsizetype>(plain->size()));
  win::wipe(*plain);
  return secret;
}

#else

namespace {

// Keeps threads of this process from making the key at the same time; other processes are held off
// by O_EXCL below.
QMutex keyMutex;

// Reads the per-user key, making it (0600, in a 0700 folder) on first use.
std::optional<QByteArray> userKey() {
  QMutexLocker lock(&keyMutex);
  // A repeated call returns 1, so only a negative result is a failure.
  if (sodium_init() < 0) {
    LOG4CXX_ERROR(logger(), "libsodium could not be initialised");
    return std::nullopt;
  }
  const QString path = protectionKeyPath();
  QFile file(path);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      LOG4CXX_ERROR(logger(), "Cannot read the protection key " << path);
      return std::nullopt;
    }
    QByteArray key = file.readAll();
    // A key of the wrong length is refused, not replaced: a new key could not open what the old
    // one protected.
    if (key.size() != crypto_secretbox_KEYBYTES) {
      LOG4CXX_ERROR(logger(), "The protection key " << path << " is damaged");
      return std::nullopt;
    }
    return key;
  }
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    LOG4CXX_ERROR(logger(), "Cannot create the folder " << folder);
    return std::nullopt;
  }
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  QByteArray key(crypto_secretbox_KEYBYTES, '\0');
  crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
  // O_EXCL: two processes making the key at once must not overwrite each other's.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  // Another process may have made the file since exists() looked. Its key is then taken, but only
  // at full length, as that process may still be writing it.
  if (fd < 0) {
    lock.unlock();
    QFile again(path);
    if (again.open(QIODevice::ReadOnly)) {
      QByteArray k = again.readAll();
      if (k.size() == crypto_secretbox_KEYBYTES) return k;
    }
    LOG4CXX_ERROR(logger(), "Cannot create the protection key " << path);
    return std::nullopt;
  }
  const ssize_t written = ::write(fd, key.constData(), static_cast<size_t>(key.size()));
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  // A partly written file would be refused as damaged on later calls, so it is removed and the
  // next call can make a new key.
  if (written != key.size() || !synced) {
    QFile::remove(path);
    LOG4CXX_ERROR(logger(), "Cannot write the protection key " << path);
    return std::nullopt;
  }
  return key;
}

}  // namespace

std::optional<QByteArray> protect(const QByteArray& secret) {
  const auto key = userKey();
  if (!key) return std::nullopt;
  // Room for a 24-byte nonce, a 16-byte tag and the ciphertext, which is as long as the secret: 10
  // bytes give a box of 50, or 68 characters of Base64.
  QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  // A nonce must not serve twice under one key, so each box gets a new random one, stored in front
  // for unprotect().
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(secret.constData()),
                        static_cast<unsigned long long>(secret.size()), nonce,
                        reinterpret_cast<const unsigned char*>(key->constData()));
  return box.toBase64();
}

std::optional<QByteArray> unprotect(const QByteArray& stored) {
  auto decoded = QByteArray::fromBase64Encoding(stored, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const QByteArray& box = *decoded;
  // A shorter box would make the plain length below negative. Exactly 40 bytes can be valid and
  // holds an empty secret.
  if (box.size() < static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
    return std::nullopt;
  }
  const auto key = userKey();
  if (!key) return std::nullopt;
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
  // Still counts the tag: a 50-byte box leaves 26 here and 10 for the plain bytes.
  const qsizetype cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
  QByteArray plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                 nonce + crypto_secretbox_NONCEBYTES,
                                 static_cast<unsigned long long>(cipherLen), nonce,
                                 reinterpret_cast<const unsigned char*>(key->constData())) != 0) {
    return std::nullopt;
  }
  return plain;
}

#endif

}  // namespace zvk::platform
