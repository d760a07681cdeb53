#pragma once
// The requests the scripted peer decoded, read from its transcript (<folder>/transcript.jsonl
// of a PeerProcess run).
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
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

// The fields of each write request the peer decoded, in order, as "prog/entry/field" -> hex
// (lower case, as test::fieldsOf gives a configuration's).
inline QList<QMap<QString, QString>> peerWrites(const QString& folder) {
  QList<QMap<QString, QString>> out;
  QFile f(folder + QStringLiteral("/transcript.jsonl"));
  if (!f.open(QIODevice::ReadOnly)) return out;
  while (!f.atEnd()) {
    const QJsonObject ev = QJsonDocument::fromJson(f.readLine()).object();
    if (ev.value(QStringLiteral("ev")).toString() != QLatin1String("request") ||
        ev.value(QStringLiteral("kind")).toString() != QLatin1String("write"))
      continue;
    QMap<QString, QString> request;
    for (const QJsonValue& w : ev.value(QStringLiteral("writes")).toArray()) {
      const QJsonObject o = w.toObject();
      const QString at = o.value(QStringLiteral("prog")).toString().toLower() + u'/' +
                         o.value(QStringLiteral("entry")).toString().toLower() + u'/';
      const QJsonObject fields = o.value(QStringLiteral("fields")).toObject();
      for (auto it = fields.begin(); it != fields.end(); ++it) request.insert(at + it.key().toLower(), it.value().toString());
    }
    out.append(request);
  }
  return out;
}

}  // namespace zvk::test
