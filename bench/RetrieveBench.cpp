// A full retrieve of the full-size ZVK-80/160 configuration from the scripted peer over
// loopback TCP, at the default polling pause of 5 ms and retry count: wall time, the
// number of link exchanges, and the CPU time of the engine's and the link parser's threads.
// The wall time should stay within 1.5 x (exchanges x 3 x pause) plus the transfer time:
// the engine adds no waits of its own beyond the polling the protocol asks for.
#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include "fixtures/FullConfigBuilder.h"
#include "model/session/CommThread.h"
#include "model/IZVKAppState.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/SessionDoubles.h"

namespace {

using zvk::CommThread;
using zvk::IZVKAppState;
using zvk::ZVKData;

constexpr const char* kVersion = "031243";

// The scripted peer (tests/peer/zvkpeer.py) on loopback TCP, for the length of one retrieve.
class Peer {
 public:
  static QString script() {
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../tests/peer/zvkpeer.py");
  }
  static QString python() { return QStandardPaths::findExecutable(QStringLiteral("python3")); }
  // Starts it with the scenario file; the port, or 0 when it did not come up.
  quint16 start(const QString& scenarioFile) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(python(), {script(), QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--scenario"),
                               scenarioFile});
    QDeadlineTimer deadline(20000);
    QByteArray out;
    while (!deadline.hasExpired() && m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      out += m_process.readAll();
      const int at = out.indexOf("LISTENING ");
      const int end = at >= 0 ? out.indexOf('\n', at) : -1;
      if (end > at) return static_cast<quint16>(out.mid(at + 10, end - at - 10).trimmed().toUInt());
    }
    return 0;
  }
  ~Peer() {
    if (!m_process.waitForFinished(10000)) m_process.kill();
    m_process.waitForFinished(2000);
  }

 private:
  QProcess m_process;
};

// Qt's event loops (the transport's I/O thread) need an application object.
void ensureApplication() {
  static int argc = 1;
  static char name[] = "zvk_bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

void quietLogs() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getWarn()); }

// CPU milliseconds of this process's threads whose name starts with the prefix.
double threadCpuMs(const QString& namePrefix) {
  const long ticks = sysconf(_SC_CLK_TCK);
  double total = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly) || !QString::fromLatin1(comm.readAll()).startsWith(namePrefix)) continue;
    QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // Fields after the parenthesised name: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 12) total += (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / ticks;
  }
  return total;
}

// The peer's scenario: a login, then every group read answered with the full
// configuration's programs of that group, and the terminate.
QJsonObject fullConfigScenario(QStringList* groupNames, long long* dataBytes) {
  auto reference = std::make_unique<ZVKData>(nullptr);
  *dataBytes = zvk::fixtures::FullConfigBuilder::build(*reference).dataBytes;
  reference->getSoftwareSupport().setSystemVersion(QString::fromLatin1(kVersion), QString());
  QJsonArray always;
  for (const zvk::ZVKProgGroupPtr& group : reference->getProgGroups()) {
    QJsonArray progs;
    QJsonArray items;
    for (const QString& number : group->getProgNumbers()) {
      zvk::ZVKProgItemPtr item = reference->getProgItem(number);
      if (!item || item->getNumProgEntries() == 0) continue;
      progs.append(number);
      QJsonArray entries;
      for (const zvk::ZVKProgEntryPtr& entry : item->getProgEntries()) {
        QJsonObject fields;
        for (const zvk::ZVKDataFieldPtr& field : entry->getDataFields())
          fields.insert(field->getDataFieldNumber(), QString::fromLatin1(field->getData().toHex()));
        entries.append(QJsonObject{{"entry", entry->getEntryNumber()}, {"fields", fields}});
      }
      items.append(QJsonObject{{"prog", number}, {"entries", entries}});
    }
    if (progs.isEmpty()) continue;
    groupNames->append(group->getGroupName());
    always.append(QJsonObject{{"match", QJsonObject{{"kind", "read"}, {"progs", progs}}},
                              {"then", QJsonArray{QJsonObject{{"answer", QJsonObject{{"items", items}}}}}}});
  }
  const QJsonObject login{{"name", "login"},
                          {"match", "login"},
                          {"then", QJsonArray{QJsonObject{
                                       {"answer", QJsonObject{{"login", "0F"}, {"version", kVersion}}}}}}};
  const QJsonObject terminate{{"name", "terminate"}, {"match", "terminate"}, {"optional", true}};
  return QJsonObject{{"options", QJsonObject{{"idle", 30}, {"linger", 1}, {"time_limit", 300}}},
                     {"steps", QJsonArray{login, terminate}},
                     {"always", always}};
}

void BM_FullRetrieveOverTcp(benchmark::State& state) {
  quietLogs();
  ensureApplication();
  if (Peer::python().isEmpty() || !QFileInfo::exists(Peer::script())) {
    state.SkipWithError("python3 is not installed; the peer is needed");
    return;
  }
  QTemporaryDir dir;
  QStringList groupNames;
  long long dataBytes = 0;
  const QString scenarioFile = dir.filePath(QStringLiteral("scenario.json"));
  {
    QFile f(scenarioFile);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(fullConfigScenario(&groupNames, &dataBytes)).toJson(QJsonDocument::Compact));
  }

  double exchanges = 0, engineCpu = 0, parserCpu = 0, wallMs = 0;
  int pause = 0;
  for (auto _ : state) {
    zvk::test::SessionAppState appState;
    zvk::test::SessionController controller;
    controller.appState = &appState;
    controller.pause = 5;  // the defaults
    controller.retryCount = 1400;
    pause = controller.pause.load();
    ZVKData data(&controller);
    data.setAppState(&appState);
    data.setCommThreadSetup([](CommThread& engine) {
      CommThread::Timing t = engine.timing();
      t.terminateSettleMs = 10;
      engine.setTiming(t);
    });
    Peer peer;
    const quint16 port = peer.start(scenarioFile);
    if (port == 0 || !data.openConnection(QStringLiteral("127.0.0.1"), QString::number(port)) ||
        !data.connectZVK(QStringLiteral("1234"), QString())) {
      state.SkipWithError("no session with the peer");
      return;
    }
    appState.state = IZVKAppState::APP_ONLINE_WAITING_ALL;
    const double engineBefore = threadCpuMs(QStringLiteral("ZVKCommThread"));
    const double parserBefore = threadCpuMs(QStringLiteral("L2MsgParser"));
    const int retrievesBefore = appState.count(IZVKAppState::ACTION_RETRIEVE);

    QElapsedTimer clock;
    clock.start();
    data.receiveData(groupNames);
    QDeadlineTimer deadline(300000);
    while (appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) == 0 && !deadline.hasExpired()) QThread::msleep(1);
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    state.SetIterationTime(elapsed / 1000.0);

    wallMs = elapsed;
    exchanges = appState.count(IZVKAppState::ACTION_RETRIEVE) - retrievesBefore;
    engineCpu = threadCpuMs(QStringLiteral("ZVKCommThread")) - engineBefore;
    parserCpu = threadCpuMs(QStringLiteral("L2MsgParser")) - parserBefore;
    if (deadline.hasExpired()) state.SkipWithError("the retrieve did not complete");
    if (!data.getReceiveGroupFailed().isEmpty()) state.SkipWithError("a group retrieve failed");
    data.disconnectZVK();
  }
  state.counters["wall_ms"] = wallMs;
  state.counters["exchanges"] = exchanges;
  state.counters["polling_bound_ms"] = 1.5 * exchanges * 3 * pause;
  state.counters["data_kb"] = static_cast<double>(dataBytes) / 1024.0;
  state.counters["engine_cpu_ms"] = engineCpu;
  state.counters["parser_cpu_ms"] = parserCpu;
}
BENCHMARK(BM_FullRetrieveOverTcp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
