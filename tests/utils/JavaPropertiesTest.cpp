/*
 * Checks reading and writing of the Java properties format. Single-line corners run as a
 * parameterized suite, each loading one text and looking up one key. The other tests cover how
 * damaged input is reported, how defaults stay apart from own entries, and that stored text loads
 * back unchanged. Error messages may give line numbers but must not repeat file content, since a
 * value can be a password.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "utils/JavaProperties.h"

using zvk::JavaProperties;

namespace {

struct LoadCase {
  const char* name;
  QByteArray text;
  QString key;
  // nullopt means the key must be absent, which differs from present but empty: "a=" yields an
  // empty string, "#a=b" yields nullopt.
  std::optional<QString> expected;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class PropertiesLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(PropertiesLoad, ReadsTheFormat) {
  const LoadCase& c = GetParam();
  JavaProperties p;
  // No error list is passed, so the malformed cases also show that load works without one.
  p.load(c.text);
  EXPECT_EQ(p.getProperty(c.key), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Corners, PropertiesLoad,
    ::testing::Values(
        LoadCase{"equals", "a=b\n", "a", QString("b")},
        LoadCase{"colon", "a:b\n", "a", QString("b")},
        LoadCase{"blank separator", "a b\n", "a", QString("b")},
        LoadCase{"blanks around equals", "  a  =  b c  \n", "a", QString("b c  ")},
        LoadCase{"empty value", "a=\n", "a", QString("")},
        LoadCase{"key only", "a\n", "a", QString("")},
        LoadCase{"hash comment", "#a=b\n", "a", std::nullopt},
        LoadCase{"bang comment", "  !a=b\n", "a", std::nullopt},
        LoadCase{"crlf", "a=b\r\nc=d\r\n", "c", QString("d")},
        LoadCase{"cr only", "a=b\rc=d", "c", QString("d")},
        LoadCase{"no final newline", "a=b", "a", QString("b")},
        LoadCase{"continuation", "a=one \\\n    two\n", "a", QString("one two")},
        LoadCase{"escaped backslash is no continuation", "a=x\\\\\nb=y\n", "a", QString("x\\")},
        LoadCase{"continuation at end of file", "a=x\\", "a", QString("x")},
        LoadCase{"unicode escape", "a=\\u00e9t\\u00C9\n", "a", QString::fromUtf8("étÉ")},
        LoadCase{"control escapes", "a=\\t\\n\\r\\f\n", "a", QString("\t\n\r\f")},
        LoadCase{"other escape drops backslash", "a=\\q\\=\n", "a", QString("q=")},
        LoadCase{"escaped separator in key", "a\\=b=c\n", "a=b", QString("c")},
        LoadCase{"escaped blank in key", "my\\ key=v\n", "my key", QString("v")},
        LoadCase{"latin1 byte", "a=\xe9\n", "a", QString::fromUtf8("é")},
        LoadCase{"windows path", "d=C:\\\\Users\\\\jo\\\\\n", "d", QString("C:\\Users\\jo\\")},
        LoadCase{"later line wins", "a=1\na=2\n", "a", QString("2")},
        LoadCase{"malformed unicode skipped", "a=\\u12G4\nb=ok\n", "a", std::nullopt},
        LoadCase{"line after malformed kept", "a=\\u12\nb=ok\n", "b", QString("ok")}),
    [](const auto& info) {
      std::string n = info.param.name;
      // GoogleTest accepts only letters, digits and underscores in a test name, so "cr only"
      // becomes cr_only. Case names must still differ after this replacement, or the suite cannot
      // be registered.
      for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Properties, MalformedLineIsReportedByItsFileLineNumberOnly) {
  JavaProperties p;
  QStringList errors;
  // Comment, blank and continued lines count as file lines.
  p.load("# header\n\na=one \\\n  two\npwd=s3cret\\uZZZZ\r\nb=1\nc=\\u12\n", &errors);
  EXPECT_EQ(errors, QStringList({"Malformed \\uXXXX encoding at line 5", "Malformed \\uXXXX encoding at line 7"}));
  EXPECT_FALSE(errors.join(' ').contains("s3cret"));
  EXPECT_EQ(p.getProperty("a"), QString("one two"));
  EXPECT_EQ(p.getProperty("b"), QString("1"));
  EXPECT_FALSE(p.getProperty("pwd").has_value());
}

// What makes a file "not a properties text" (reported, so its owner keeps the file aside
// before a rewrite), and what is still an ordinary file that reports nothing.
TEST(Properties, DamagedTextIsReportedAndOrdinaryTextIsNot) {
  const char nulText[] = "a=1\nb=s3cr\0et\nc=3\n";
  // The explicit length keeps the text beyond the embedded NUL, which a plain C string conversion
  // would cut off. The 1 taken away is the literal's own terminator.
  const QByteArray withNul(nulText, sizeof nulText - 1);
  struct Case {
    const char* name;
    QByteArray text;
    QStringList errors;
  };
  const Case cases[] = {
      {"nul in a value", withNul, {"Control characters at line 2"}},
      {"several binary lines", "a=1\n\x01\x02\n\x7f=x\nok=1\n\x1b[0m\n",
       {"Control characters at line 2 and 2 more lines"}},
      {"binary without separator", "\x03\x04\x05", {"Control characters at line 1"}},
      {"text with no key=value line", "this is not\na settings file\n", {"No key=value line in 2 lines"}},
      {"empty", "", {}},
      {"comments only", "# nothing set\n! yet\n\n", {}},
      {"tabs, form feeds and line ends", "a\t=\t1\r\n\fb=2\rc=3\n", {}},
      {"latin-1 and utf-8 bytes", "a=caf\xe9\nb=caf\xc3\xa9\n", {}},
      {"some lines without a separator", "a=1\nflag\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JavaProperties p;
    QStringList errors;
    p.load(c.text, &errors);
    EXPECT_EQ(errors, c.errors);
    EXPECT_FALSE(errors.join(' ').contains("s3cr"));
  }
  // A damaged line is skipped whole; the lines around it are read.
  JavaProperties p;
  p.load(withNul);
  EXPECT_EQ(p.getProperty("a"), QString("1"));
  EXPECT_FALSE(p.getProperty("b").has_value());
  EXPECT_EQ(p.getProperty("c"), QString("3"));
}

TEST(Properties, DefaultsLieUnderneathAndAreNotStored) {
  auto defaults = std::make_shared<JavaProperties>();
  defaults->setProperty("x", "default");
  defaults->setProperty("y", "dy");
  JavaProperties p(defaults);
  p.setProperty("y", "own");
  EXPECT_EQ(p.getProperty("x"), QString("default"));
  EXPECT_EQ(p.getProperty("y"), QString("own"));
  // Only own entries are written. Storing x as well would freeze today's default into the file and
  // hide a later change to it.
  const QByteArray out = p.store();
  EXPECT_FALSE(out.contains("x="));
  EXPECT_TRUE(out.contains("y=own\n"));
}

TEST(Properties, StoreRoundTripsAwkwardText) {
  JavaProperties p;
  const QStringList keys = {"plain", "with space", "a=b:c", "#hash", "!bang", "back\\slash"};
  const QStringList values = {"v", " leading blank", "tab\there", "line\nbreak",
                              QString::fromUtf8("é and \u20ac"), "C:\\Users\\jo\\", "= : # !", ""};
  // The modulo keeps the value index in range whatever the list lengths. Here six keys take the
  // first six values, and the next loop stores all eight under k0 to k7, so "= : # !" and the
  // empty value are covered as well.
  for (int i = 0; i < keys.size(); ++i) p.setProperty(keys[i], values[i % values.size()]);
  for (int i = 0; i < values.size(); ++i) p.setProperty(QString("k%1").arg(i), values[i]);
  const QByteArray stored = p.store("comment");
  JavaProperties back;
  back.load(stored);
  for (const QString& k : p.ownKeys()) EXPECT_EQ(back.getProperty(k), p.getProperty(k)) << k.toStdString();
  // The loop above finds lost or altered entries; equal sizes also rule out extra ones, such as a
  // key split in two.
  EXPECT_EQ(back.ownSize(), p.ownSize());
  // Characters outside printable ASCII are written as \uXXXX so the file stays ISO-8859-1 safe.
  EXPECT_TRUE(stored.contains("\\u00E9"));
  EXPECT_TRUE(stored.contains("\\u20AC"));
}

TEST(Properties, StoreWritesDateCommentFirst) {
  JavaProperties p;
  p.setProperty("a", "1");
  // The fixed UTC time makes the expected date line independent of the machine's clock and time
  // zone.
  const QDateTime when(QDate(2026, 12, 16), QTime(21, 21, 23), QTimeZone::utc());
  const QByteArray out = p.store(QString(), when);
  // The null comment adds no line of its own, so the date line comes first; its # makes a later
  // load skip it.
  EXPECT_EQ(out, QByteArray("#Wed Dec 16 21:21:23 UTC 2026\na=1\n"));
}

}  // namespace
