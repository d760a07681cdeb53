/*
 * Translates between the eight hex digits of a routing field, the route kind with its port, and
 * the text offered in a list. typeCode is the one table of codes that decoding and most of
 * encoding share.
 */
#include "view/panes/lines/config/LinesRouteCodec.h"

namespace zvk::lines {

namespace {
const QString kNoPort = QStringLiteral("FFFF");

QString typeCode(RouteKind kind) {
  switch (kind) {
    case RouteKind::KeyRing: return QStringLiteral("FFFF");
    case RouteKind::Extension: return QStringLiteral("FFFB");
    case RouteKind::Mailbox: return QStringLiteral("FFFD");
    case RouteKind::None: return QStringLiteral("FFFC");
    case RouteKind::Dil1: return QStringLiteral("FFFE");
    case RouteKind::Dil2: return QStringLiteral("FFFA");
    case RouteKind::Unknown: break;
  }
  return {};
}
}  // namespace

std::optional<RouteValue> decodeRoute(const QString& hex) {
  if (hex.size() < 8) return std::nullopt;
  // The type is compared in upper case while the port is kept in lower case: "fffb001A" gives
  // Extension with port "001a". Digits after the eighth are ignored, and an unmatched type stays
  // Unknown with its port kept.
  const QString type = hex.left(4).toUpper();
  RouteValue value;
  value.port = hex.mid(4, 4).toLower();
  for (RouteKind kind : {RouteKind::KeyRing, RouteKind::Extension, RouteKind::Mailbox, RouteKind::None, RouteKind::Dil1,
                         RouteKind::Dil2})
    if (type == typeCode(kind)) value.kind = kind;
  return value;
}

// Extension with port "001A" gives "FFFB001a"; without a port it gives "FFFCFFFF", which decodes
// as None, not as Extension.
QString encodeRoute(RouteKind kind, const std::optional<QString>& port) {
  switch (kind) {
    case RouteKind::KeyRing: return kNoPort + kNoPort;
    case RouteKind::None: return typeCode(RouteKind::None) + kNoPort;
    case RouteKind::Extension:
      // An extension that maps to no port is no destination at all.
      return port ? typeCode(kind) + port->toLower() : typeCode(RouteKind::None) + kNoPort;
    case RouteKind::Mailbox: return typeCode(kind) + (port ? port->toLower() : kNoPort);
    case RouteKind::Dil1:
    case RouteKind::Dil2: return typeCode(kind) + (port ? port->toLower() : kNoPort);
    case RouteKind::Unknown: break;
  }
  // Nothing chosen: the whole field says "none" (four bytes, as wide as the field).
  return kNoPort + kNoPort;
}

QString routeChoice(RouteKind kind) {
  switch (kind) {
    case RouteKind::KeyRing: return QStringLiteral("Key Ring");
    case RouteKind::Extension: return QStringLiteral("Extension");
    case RouteKind::Mailbox: return QStringLiteral("Vellora");
    case RouteKind::None: return QStringLiteral("None");
    default: return {};
  }
}

RouteKind routeKindOf(const QString& choice) {
  // Only the four offered kinds are tried. The system-set kinds have an empty list text, so
  // including them would turn an empty choice into Dil1.
  for (RouteKind kind : {RouteKind::KeyRing, RouteKind::Extension, RouteKind::Mailbox, RouteKind::None})
    if (choice == routeChoice(kind)) return kind;
  return RouteKind::Unknown;
}

}  // namespace zvk::lines
