#pragma once
// The scripted USB updater (tests/peer/zvkupdater.py) on one end of a socat pty pair: its
// start, and the events it wrote to <out>/updater.jsonl.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>

#include "support/PeerProcess.h"
#include "support/SocatPty.h"

namespace zvk::test {

// Starts the updater on the device port, writing into outDir; true once it opened the port.
inline ::testing::AssertionResult startScriptedUpdater(QProcess& updater, const QString& port, const QString& outDir,
                                                       const QStringList& extra) {
  QStringList args{QStringLiteral(ZVK_TEST_PEER_DIR "/zvkupdater.py"), "--port", port, "--out", outDir,
                   "--rx", SocatPty::findProgram({"rx"})};
  args << extra;
  updater.setProcessChannelMode(QProcess::MergedChannels);
  updater.start(PeerProcess::python(), args);
  if (!updater.waitForStarted(5000)) return ::testing::AssertionFailure() << "the updater did not start";
  if (!updater.waitForReadyRead(10000)) return ::testing::AssertionFailure() << updater.readAll().toStdString();
  return ::testing::AssertionSuccess();
}

// The updater's events of one kind ("prompt", "reply", "file", "end"), oldest first.
inline QList<QJsonObject> scriptedUpdaterEvents(const QString& outDir, const QString& kind) {
  QList<QJsonObject> out;
  QFile f(outDir + QStringLiteral("/updater.jsonl"));
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    if (o.value(QStringLiteral("ev")).toString() == kind) out << o;
  }
  return out;
}

}  // namespace zvk::test
