#include "support/SecretScan.h"

#include <QByteArray>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace zvk::test {
namespace {

struct Pattern {
  QString secret;
  QString form;
  QString text;
  Qt::CaseSensitivity cs;
};

// The part of secret's Base64 form that depends on its bytes alone when it starts `skew`
// bytes into a 3-byte group, whatever surrounds it.
QString base64Core(const QByteArray& secret, int skew) {
  const QByteArray encoded = (QByteArray(skew, '\0') + secret).toBase64();
  const int firstBit = 8 * skew;
  const int endBit = 8 * (skew + static_cast<int>(secret.size()));
  const int first = (firstBit + 5) / 6;
  const int last = (endBit - 6) / 6;  // inclusive
  return QString::fromLatin1(encoded.mid(first, last - first + 1));
}

const std::vector<Pattern>& patterns() {
  static const std::vector<Pattern> all = [] {
    std::vector<Pattern> p;
    for (const QString& s : SecretScan::secrets()) {
      const QByteArray bytes = s.toUtf8();
      p.push_back({s, QStringLiteral("clear"), s, Qt::CaseSensitive});
      p.push_back({s, QStringLiteral("hex"), QString::fromLatin1(bytes.toHex()), Qt::CaseInsensitive});
      for (int skew = 0; skew < 3; ++skew)
        p.push_back({s, QStringLiteral("Base64"), base64Core(bytes, skew), Qt::CaseSensitive});
    }
    return p;
  }();
  return all;
}

// The line without the blanks and punctuation a hex dump puts between bytes.
QString compacted(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c.isSpace() || c == u':' || c == u',' || c == u'.' || c == u'-') continue;
    out.append(c);
  }
  return out;
}

std::mutex g_mutex;
QStringList g_findings;
std::atomic<bool> g_any{false};

class Listener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { SecretScan::takeFindings(); }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const QStringList found = SecretScan::takeFindings();
    if (found.isEmpty()) return;
    g_any = true;
    std::fprintf(stderr, "[ SECRET ] %s.%s logged a test password:\n", info.test_suite_name(), info.name());
    for (const QString& f : found) std::fprintf(stderr, "[ SECRET ]   %s\n", qPrintable(f));
  }
};

}  // namespace

const QStringList& SecretScan::secrets() {
  static const QStringList list{
      QStringLiteral("ZVKadmin"),        QStringLiteral("98523646"),  // a typed password and its keypad form
      QStringLiteral("S3cr37pw"),        QStringLiteral("Zq7-uniquePw#91"),
  };
  return list;
}

SecretScan::Finding SecretScan::find(const QString& text) {
  QString compact;
  for (const Pattern& p : patterns()) {
    if (p.form == u"hex") {
      if (compact.isNull()) compact = compacted(text);
      if (compact.contains(p.text, p.cs)) return {p.secret, p.form};
    } else if (text.contains(p.text, p.cs)) {
      return {p.secret, p.form};
    }
  }
  return {};
}

void SecretScan::scanLine(const QString& line) {
  const Finding f = find(line);
  if (!f.found()) return;
  std::lock_guard lock(g_mutex);
  if (g_findings.size() < 20) g_findings.append(f.secret + QStringLiteral(" (") + f.form + QStringLiteral("): ") + line.left(300));
}

QStringList SecretScan::takeFindings() {
  std::lock_guard lock(g_mutex);
  QStringList out(g_findings.cbegin(), g_findings.cend());
  g_findings.clear();
  return out;
}

void SecretScan::installListener() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
}

bool SecretScan::anyFound() { return g_any; }

}  // namespace zvk::test
