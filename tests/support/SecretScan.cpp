#include "support/SecretScan.h"

#include <QByteArray>
#include <QChar>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace zvk::test {
namespace {

constexpr int kFormsPerSecret = 5;  // clear, hex, Base64 at three alignments
const char* const kForms[kFormsPerSecret] = {"clear", "hex", "Base64", "Base64", "Base64"};
constexpr std::uint16_t kNone = 0xFFFF;

// The part of secret's Base64 form that depends on its bytes alone when it starts `skew`
// bytes into a 3-byte group, whatever surrounds it.
QByteArray base64Core(const QByteArray& secret, int skew) {
  const QByteArray encoded = (QByteArray(skew, '\0') + secret).toBase64();
  const int firstBit = 8 * skew;
  const int endBit = 8 * (skew + static_cast<int>(secret.size()));
  const int first = (firstBit + 5) / 6;
  const int last = (endBit - 6) / 6;  // inclusive
  return last < first ? QByteArray() : encoded.mid(first, last - first + 1);
}

// A set of byte strings searched for all at once (Aho–Corasick with every transition
// resolved, so each byte of the text costs one table look-up). Each needle has an id; a
// state tells the smallest id of the needles that end there.
class Needles {
 public:
  Needles() { addState(); }

  void add(const QByteArray& needle, std::uint16_t id) {
    std::size_t s = 0;
    for (const char ch : needle) {
      const std::size_t at = s * 256 + static_cast<unsigned char>(ch);
      if (m_next[at] == kNone) {
        const std::uint16_t added = addState();  // grows the table: no reference into it held
        m_next[at] = added;
      }
      s = m_next[at];
    }
    m_match[s] = std::min(m_match[s], id);
  }

  // Resolves every missing transition to where the longest suffix that is a needle's prefix
  // leads, breadth first (a state's fall-back is shallower, so already resolved).
  void build() {
    std::vector<std::uint16_t> fail(m_match.size(), 0);
    std::deque<std::uint16_t> queue;
    for (int b = 0; b < 256; ++b) {
      std::uint16_t& to = m_next[b];
      if (to == kNone) {
        to = 0;
      } else {
        fail[to] = 0;
        queue.push_back(to);
      }
    }
    while (!queue.empty()) {
      const std::uint16_t s = queue.front();
      queue.pop_front();
      m_match[s] = std::min(m_match[s], m_match[fail[s]]);
      for (int b = 0; b < 256; ++b) {
        std::uint16_t& to = m_next[std::size_t(s) * 256 + b];
        const std::uint16_t viaFail = m_next[std::size_t(fail[s]) * 256 + b];
        if (to == kNone) {
          to = viaFail;
        } else {
          fail[to] = viaFail;
          queue.push_back(to);
        }
      }
    }
  }

  // Row s of the table holds state s's next state for each byte.
  const std::uint16_t* table() const { return m_next.data(); }
  const std::uint16_t* matches() const { return m_match.data(); }

 private:
  std::uint16_t addState() {
    m_next.resize(m_next.size() + 256, kNone);
    m_match.push_back(kNone);
    return static_cast<std::uint16_t>(m_match.size() - 1);
  }
  std::vector<std::uint16_t> m_next;
  std::vector<std::uint16_t> m_match;
};

// What the hex search takes of an ASCII byte: the blanks and punctuation a dump puts
// between bytes are left out (-1), letters are taken in lower case.
constexpr std::array<std::int16_t, 128> hexFeedTable() {
  std::array<std::int16_t, 128> t{};
  for (int b = 0; b < 128; ++b) {
    const bool separator = b == ' ' || (b >= 0x09 && b <= 0x0d) || b == ':' || b == ',' || b == '.' || b == '-';
    t[b] = separator ? std::int16_t(-1) : std::int16_t(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
  }
  return t;
}
constexpr std::array<std::int16_t, 128> kHexFeed = hexFeedTable();

// The length of the well-formed UTF-8 sequence at p when it is a blank (as QChar::isSpace
// has it: no-break and typographic spaces among them), else 0.
int spaceLength(const unsigned char* p, std::size_t n) {
  const auto cont = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
  char32_t cp = 0;
  int len = 0;
  if (p[0] >= 0xC2 && p[0] <= 0xDF && cont(1)) {
    cp = (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    len = 2;
  } else if (p[0] >= 0xE0 && p[0] <= 0xEF && cont(1) && cont(2)) {
    cp = (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    len = 3;
  } else {
    return 0;  // four-byte characters hold no blank; anything else is malformed
  }
  return QChar::isSpace(cp) ? len : 0;
}

struct Scanner {
  Needles raw;  // clear and Base64 forms, in the line as it stands
  Needles hex;  // hex forms, in the line without separators, lower case
  std::size_t shortest = SIZE_MAX;

  Scanner() {
    const QStringList& secrets = SecretScan::secrets();
    for (qsizetype i = 0; i < secrets.size(); ++i) {
      const QByteArray bytes = secrets.at(i).toUtf8();
      const auto id = [&](int form) { return static_cast<std::uint16_t>(i * kFormsPerSecret + form); };
      const auto addTo = [&](Needles& set, const QByteArray& needle, int form) {
        if (needle.isEmpty()) return;
        set.add(needle, id(form));
        shortest = std::min(shortest, static_cast<std::size_t>(needle.size()));
      };
      addTo(raw, bytes, 0);
      addTo(hex, bytes.toHex(), 1);
      for (int skew = 0; skew < 3; ++skew) addTo(raw, base64Core(bytes, skew), 2 + skew);
    }
    raw.build();
    hex.build();
  }

  // The smallest id of a needle in text, or kNone.
  std::uint16_t scan(std::string_view text) const {
    // A hex form never gets shorter than the text holding it, so a line shorter than every
    // needle holds none.
    if (text.size() < shortest) return kNone;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // Plain arrays in the loop: the test programs are built without optimisation.
    const std::uint16_t* const rawNext = raw.table();
    const std::uint16_t* const rawMatch = raw.matches();
    const std::uint16_t* const hexNext = hex.table();
    const std::uint16_t* const hexMatch = hex.matches();
    const std::int16_t* const hexFeed = kHexFeed.data();
    std::uint16_t best = kNone;
    std::size_t r = 0;
    std::size_t h = 0;
    int hexSkip = 0;  // bytes of a blank of several bytes still to leave out
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned b = p[i];
      r = rawNext[r * 256 + b];
      if (rawMatch[r] < best) best = rawMatch[r];
      if (b < 0x80) {
        hexSkip = 0;
        const int k = hexFeed[b];
        if (k < 0) continue;
        h = hexNext[h * 256 + static_cast<unsigned>(k)];
        if (hexMatch[h] < best) best = hexMatch[h];
      } else if (hexSkip > 0) {
        --hexSkip;
      } else if (const int len = spaceLength(p + i, n - i)) {
        hexSkip = len - 1;
      } else {
        h = 0;  // no hex digit: the run ends
      }
    }
    return best;
  }
};

const Scanner& scanner() {
  static const Scanner s;
  return s;
}

SecretScan::Finding findingOf(std::uint16_t id) {
  if (id == kNone) return {};
  return {SecretScan::secrets().at(id / kFormsPerSecret), QString::fromLatin1(kForms[id % kFormsPerSecret])};
}

std::mutex g_mutex;
QStringList g_findings;
std::atomic<bool> g_any{false};

void record(const SecretScan::Finding& f, const QString& line) {
  std::lock_guard lock(g_mutex);
  if (g_findings.size() < 20) g_findings.append(f.secret + QStringLiteral(" (") + f.form + QStringLiteral("): ") + line.left(300));
}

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

SecretScan::Finding SecretScan::find(std::string_view utf8) { return findingOf(scanner().scan(utf8)); }

SecretScan::Finding SecretScan::find(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return find(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void SecretScan::scanLine(std::string_view utf8, std::string_view logger) {
  const Scanner& s = scanner();
  std::uint16_t id = s.scan(utf8);
  if (!logger.empty()) id = std::min(id, s.scan(logger));
  if (id == kNone) return;
  const auto q = [](std::string_view v) { return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size())); };
  record(findingOf(id), logger.empty() ? q(utf8) : q(logger) + QStringLiteral(" - ") + q(utf8));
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
