// The call-routing value of a line (3112 fields 01, 03, 04, 06): every type code read and
// written, with and without a port.
#include <gtest/gtest.h>

#include "view/panes/lines/config/LinesRouteCodec.h"

namespace zvk::lines {
namespace {

struct RouteCase {
  const char* name;
  RouteKind kind;
  // Empty when there is no port to write, as for an extension number that maps to none.
  std::optional<QString> port;
  const char* written;  // what the save writes
  const char* choice;   // the list text ("" when no list offers it)
};

class LinesRouteCodecTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(LinesRouteCodecTest, WritesAndReadsBack) {
  const RouteCase& c = GetParam();
  // Kind and port go in separately and come out as eight hex digits, four for the type code and
  // four for the port.
  const QString hex = encodeRoute(c.kind, c.port);
  // The comparison is case sensitive: the type code is written in capitals and the port in small
  // letters, so port "00AB" of an extension gives "FFFB00ab".
  EXPECT_EQ(hex, QString::fromLatin1(c.written));
  EXPECT_EQ(hex.size(), 8) << "a routing field is four bytes";
  const std::optional<RouteValue> back = decodeRoute(hex);
  ASSERT_TRUE(back);
  // The port digits are returned for each kind, even one that has no port; a key ring reads back
  // as "ffff".
  EXPECT_EQ(back->port, hex.mid(4).toLower());
  // A number that maps to no port is written as no destination, nothing chosen as the
  // key-ring bytes; every other kind survives.
  const bool lostExtension = c.kind == RouteKind::Extension && !c.port;
  // Two inputs do not survive the trip. An extension without a port is written as FFFCFFFF, which
  // reads as None, and Unknown is written as FFFFFFFF, which reads as KeyRing.
  const RouteKind read = lostExtension ? RouteKind::None : c.kind == RouteKind::Unknown ? RouteKind::KeyRing : c.kind;
  EXPECT_EQ(back->kind, read);
  EXPECT_EQ(routeChoice(c.kind), QString::fromLatin1(c.choice));
  // Skips the kinds that no list offers. Their empty text stands for Unknown and could not lead
  // back to the kind.
  if (*c.choice) {
    EXPECT_EQ(routeKindOf(QString::fromLatin1(c.choice)), c.kind);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, LinesRouteCodecTest,
    ::testing::Values(RouteCase{"KeyRing", RouteKind::KeyRing, std::nullopt, "FFFFFFFF", "Key Ring"},
                      RouteCase{"KeyRingIgnoresAPort", RouteKind::KeyRing, QString("0005"), "FFFFFFFF", "Key Ring"},
                      RouteCase{"None", RouteKind::None, std::nullopt, "FFFCFFFF", "None"},
                      RouteCase{"NoneIgnoresAPort", RouteKind::None, QString("0005"), "FFFCFFFF", "None"},
                      RouteCase{"ExtensionWithPort", RouteKind::Extension, QString("00AB"), "FFFB00ab", "Extension"},
                      RouteCase{"ExtensionWithoutPort", RouteKind::Extension, std::nullopt, "FFFCFFFF", "Extension"},
                      RouteCase{"MailboxWithPort", RouteKind::Mailbox, QString("0168"), "FFFD0168", "Vellora"},
                      RouteCase{"MailboxWithoutPort", RouteKind::Mailbox, std::nullopt, "FFFDFFFF", "Vellora"},
                      RouteCase{"Dil1WithPort", RouteKind::Dil1, QString("0007"), "FFFE0007", ""},
                      RouteCase{"Dil1WithoutPort", RouteKind::Dil1, std::nullopt, "FFFEFFFF", ""},
                      RouteCase{"Dil2WithPort", RouteKind::Dil2, QString("0003"), "FFFA0003", ""},
                      RouteCase{"Dil2WithoutPort", RouteKind::Dil2, std::nullopt, "FFFAFFFF", ""},
                      // Nothing chosen: the whole four-byte field says none.
                      RouteCase{"NothingChosen", RouteKind::Unknown, std::nullopt, "FFFFFFFF", ""}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

// Reading accepts both letter cases and looks at the first eight digits: "fffb000500" still gives
// port 0005. A type code it does not know still yields its port, but six digits give no value at
// all.
TEST(LinesRouteCodecRead, StoredTextsOfEveryCode) {
  struct Stored {
    const char* hex;
    std::optional<RouteKind> kind;  // nullopt: too short to read
    const char* port;
  };
  const Stored cases[] = {
      {"ffffffff", RouteKind::KeyRing, "ffff"},   {"fffb0005", RouteKind::Extension, "0005"},
      {"FFFD0168", RouteKind::Mailbox, "0168"},   {"fffcffff", RouteKind::None, "ffff"},
      {"fffe0000", RouteKind::Dil1, "0000"},      {"fffa0003", RouteKind::Dil2, "0003"},
      {"12340005", RouteKind::Unknown, "0005"},   {"fffb000500", RouteKind::Extension, "0005"},
      {"ffffff", std::nullopt, ""},               {"", std::nullopt, ""},
  };
  for (const Stored& c : cases) {
    const std::optional<RouteValue> v = decodeRoute(QString::fromLatin1(c.hex));
    ASSERT_EQ(v.has_value(), c.kind.has_value()) << c.hex;
    // Both sides are empty here, as the assertion above has shown, so there is nothing to compare.
    if (!v) continue;
    EXPECT_EQ(v->kind, *c.kind) << c.hex;
    EXPECT_EQ(v->port, QString::fromLatin1(c.port)) << c.hex;
  }
}

// The match is exact, capitals included: "Extension" is a list text but "extension" is not. Kinds
// missing from the lists, such as DIL1, cannot be reached by their name either.
TEST(LinesRouteCodecRead, ListTextsOutsideTheListsAreUnknown) {
  for (const char* text : {"", "DIL1", "extension", "Mailbox"}) EXPECT_EQ(routeKindOf(QString::fromLatin1(text)), RouteKind::Unknown) << text;
}

}  // namespace
}  // namespace zvk::lines
