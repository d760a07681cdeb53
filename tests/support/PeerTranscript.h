#pragma once
// The requests the scripted peer decoded, read from its transcript (<folder>/transcript.jsonl
// of a PeerProcess run).
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace zvk::test {

struct PeerRequestRecord {
  QString kind;        // login, terminate, op, heartbeat, read, write
  QByteArray message;  // the application message
  double t = 0;        // seconds since the peer started
};

inline QList<PeerRequestRecord> peerRequests(const QString& folder) {
  QList<PeerRequestRecord> out;
  QFile f(folder + QStringLiteral("/transcript.jsonl"));
  if (!f.open(QIODevice::ReadOnly)) return out;
  while (!f.atEnd()) {
    const QJsonObject ev = QJsonDocument::fromJson(f.readLine()).object();
    if (ev.value(QStringLiteral("ev")).toString() != QLatin1String("request")) continue;
    out.append({ev.value(QStringLiteral("kind")).toString(),
                QByteArray::fromHex(ev.value(QStringLiteral("hex")).toString().toLatin1()),
                ev.value(QStringLiteral("t")).toDouble()});
  }
  return out;
}

inline QList<PeerRequestRecord> peerRequests(const QString& folder, const QString& kind) {
  QList<PeerRequestRecord> out;
  for (const PeerRequestRecord& r : peerRequests(folder))
    if (r.kind == kind) out.append(r);
  return out;
}

}  // namespace zvk::test
