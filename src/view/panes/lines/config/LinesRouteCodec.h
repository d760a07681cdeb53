#pragma once
// The four-byte routing value of a line's call routing (3112 fields 01, 03, 04, 06): a two-
// byte type code and the two-byte logical port of the extension or mailbox, "FFFF" for none.
// Kept apart from the page so every code can be checked both ways without widgets.
#include <QString>
#include <optional>

namespace zvk::lines {

enum class RouteKind {
  KeyRing,    // FFFF: the line rings on the keys that carry it
  Extension,  // FFFB + port
  Mailbox,    // FFFD + port (shown as "Vellora")
  None,       // FFFC: no overflow
  Dil1,       // FFFE: set by the system, not offered
  Dil2,       // FFFA: set by the system, not offered
  Unknown     // any other code
};

struct RouteValue {
  RouteKind kind = RouteKind::Unknown;
  QString port;  // four lower-case hex digits as stored ("ffff" for none)
};

// Reads the hexadecimal text of the field; nothing when it holds fewer than four bytes.
std::optional<RouteValue> decodeRoute(const QString& hex);

// The eight hex digits written for a choice. An extension or mailbox without a port (a
// number that maps to none) is written as "no port": FFFC FFFF for an extension, which the
// system treats as no destination, and FFFD FFFF for a mailbox. The system-set types are
// written with the port given (the page only writes them back as loaded).
QString encodeRoute(RouteKind kind, const std::optional<QString>& port = std::nullopt);

// The list text of a kind ("Key Ring", "Extension", "Vellora", "None"); empty for the
// kinds no list offers.
QString routeChoice(RouteKind kind);
// The kind a list text stands for (Unknown for any other text).
RouteKind routeKindOf(const QString& choice);

}  // namespace zvk::lines
