/*
 * Opens a TCP connection, reports waiting input to one listener and sends bytes. openConnection
 * hands a step to the I/O thread, where a Connector resolves the host, connects and gives the
 * socket to the link; the caller blocks until the step finishes or times out. start then adds the
 * event thread, whose events and idle polls end in notifyListener. Closing raises the stop flag,
 * ends both threads, releases the listener and only then clears the connected flag.
 */
#include "model/transport/ZVKSocketClient.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

#include "model/transport/SerialConnectionException.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "ZVKSocketClient")

namespace zvk {

namespace {

// Gives 8000 for an empty text and -1 for one such as "80a" or "70000". "0" passes here as 0, but
// openConnection refuses it along with -1.
int parsePort(const QString& text) {
  if (text.isEmpty()) return ZVKSocketClient::kDefaultPort;
  bool ok = false;
  const int port = text.toInt(&ok, 10);
  return ok && port >= 0 && port <= 65535 ? port : -1;
}

}  // namespace

// On the I/O thread: looks the host up, then tries its addresses in turn until one
// connects, all within the connect time-out. Finishes the open step either way.
class ZVKSocketClient::Connector : public QObject {
 public:
  // The context becomes the parent, so a connector still at work is destroyed together with the
  // I/O context.
  Connector(ZVKSocketClient* client, LinkDevice::StepPtr step, QObject* context)
      : QObject(context), m_client(client), m_step(std::move(step)) {}

  void start(const QString& host, quint16 port, int timeoutMs) {
    m_port = port;
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(kDeviceReadBuffer);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this] {
      // The socket pointer is null once succeed has handed the socket over, so a late time-out
      // cannot abort a live link.
      if (m_socket) m_socket->abort();
      fail(OpenFailure::Connect, QStringLiteral("Connection timed out"));
    });
    timer->start(timeoutMs);
    connect(m_socket, &QAbstractSocket::connected, this, [this] { succeed(); });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] {
      if (m_done) return;
      m_lastError = m_socket->errorString();
      tryNext();
    });
    // An address needs no lookup (nor the lookup's thread pool): try it straight away.
    if (QHostAddress address; address.setAddress(host)) {
      m_addresses = {address};
      // Queued, so that start returns before the first attempt begins; the time-out may have ended
      // the step by then, hence the check.
      QMetaObject::invokeMethod(
          this, [this] {
            if (!m_done) tryNext();
          },
          Qt::QueuedConnection);
      return;
    }
    QHostInfo::lookupHost(host, this, [this](const QHostInfo& info) {
      if (m_done) return;
      if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        fail(OpenFailure::Resolve, info.errorString());
        return;
      }
      m_addresses = info.addresses();
      tryNext();
    });
  }

 private:
  // Each socket error leads back here. With two addresses, the second failure finds m_next at 2
  // and ends the step with the text of that last error.
  void tryNext() {
    if (m_next >= m_addresses.size()) {
      fail(OpenFailure::Connect, m_lastError);
      return;
    }
    // Returns the socket to the unconnected state, without which connectToHost would refuse a new
    // attempt.
    m_socket->abort();
    m_socket->connectToHost(m_addresses.at(m_next++), m_port);
  }

  void succeed() {
    if (m_done) return;
    m_done = true;
    QTcpSocket* socket = m_socket;
    // Cuts the connector's own handlers first, so a later socket error reaches linkLost and does
    // not start another address.
    socket->disconnect(this);
    m_socket = nullptr;
    m_client->attachDevice(socket);  // now owned by the link
    QObject* context = m_client->ioContext();
    ZVKSocketClient* client = m_client;
    connect(socket, &QAbstractSocket::disconnected, context,
            [client] { client->linkLost(QStringLiteral("The remote host closed the connection")); });
    connect(socket, &QAbstractSocket::errorOccurred, context,
            [client, socket] { client->linkLost(socket->errorString()); });
    // Results are stored before finish, because openConnection reads them as soon as runStep
    // returns. The same order holds in fail.
    m_step->ok = true;
    m_step->finish();
    deleteLater();
  }

  void fail(OpenFailure kind, const QString& message) {
    if (m_done) return;
    m_done = true;
    m_step->code = static_cast<int>(kind);
    m_step->error = message;
    m_step->finish();
    deleteLater();
  }

  ZVKSocketClient* m_client;
  LinkDevice::StepPtr m_step;
  QTcpSocket* m_socket = nullptr;
  QList<QHostAddress> m_addresses;
  qsizetype m_next = 0;
  quint16 m_port = 0;
  QString m_lastError;
  bool m_done = false;
};

ZVKSocketClient::ZVKSocketClient(const QString& host, const QString& portText)
    : LinkDevice(QStringLiteral("ZVKSocketIO")), m_host(host), m_port(parsePort(portText)) {}

// An exception leaving a destructor would end the program, so it is logged here. The threads are
// ended in this destructor because the event overrides use members that are gone by the time the
// base destructor runs.
ZVKSocketClient::~ZVKSocketClient() {
  try {
    closeConnection();
  } catch (const SerialConnectionException& e) {
    LOG4CXX_ERROR(logger(), e.message());
  }
  shutdownThreads();
}

// A client already connected returns true at once and keeps its earlier listener.
bool ZVKSocketClient::openConnection(SerialPortEventListener* listener, QString* failure) {
  if (m_connected.load()) return true;
  m_listener.set(listener);
  m_stop.store(false);

  // Undoes a partial open: stops the I/O thread and releases the listener stored above. Only a
  // lookup failure names the host in the user's text; the other failures share one message.
  auto failed = [&](OpenFailure kind, const QString& message) {
    QString text;
    if (kind == OpenFailure::Resolve) {
      LOG4CXX_ERROR(logger(), "Cannot find server " << message);
      text = QStringLiteral("Ethernet Error  -  Unable to Resolve \"") + m_host + u'"';
    } else {
      LOG4CXX_ERROR(logger(), "Cannot connect to server " << message);
      text = QStringLiteral("Ethernet Error  -  Unable to Connect, Check IP Address and Ethernet Connection");
    }
    if (failure) *failure = text;
    stopIoThread();
    m_connected.store(false);
    m_listener.clear(nullptr, timing().joinMs);
    return false;
  };

  if (m_port <= 0) return failed(OpenFailure::Connect, QStringLiteral("Invalid port number"));

  resetInput();
  startIoThread();
  auto step = std::make_shared<Step>();
  // Host, port and time-out are captured by value, so the step does not depend on this call's
  // local variables.
  const QString host = m_host;
  const auto port = static_cast<quint16>(m_port);
  const int connectMs = m_connectTimeoutMs;
  step->run = [this, host, port, connectMs](const StepPtr& s) {
    // Marks the step as unfinished when run returns; the connector finishes it later from the
    // event loop.
    s->deferred = true;
    auto* connector = new Connector(this, s, ioContext());
    connector->start(host, port, connectMs);
  };
  // Waits longer than the connector's own limit, so that its more exact reason normally arrives
  // before this wait gives up.
  if (!runStep(step, connectMs + timing().stepTimeoutMs)) {
    return failed(OpenFailure::Connect, QStringLiteral("Connection timed out"));
  }
  if (!step->ok) return failed(static_cast<OpenFailure>(step->code), step->error);
  m_connected.store(true);
  return true;
}

bool ZVKSocketClient::start() {
  if (!m_connected.load()) return false;
  if (!startEventThread(QStringLiteral("ZVKSocketClient"), kPollMs)) return false;
  // Bytes that came in between opening and starting are reported now and need not wait for an idle
  // poll.
  if (available() > 0) postEvent({SerialPortEvent::DataAvailable, false, true});
  return true;
}

void ZVKSocketClient::notifyListener() {
  if (m_stop.load()) return;
  m_listener.call([](SerialPortEventListener* listener) {
    listener->serialEvent({SerialPortEvent::DataAvailable, false, true});
  });
}

void ZVKSocketClient::deliverEvent(const SerialPortEvent& event) {
  if (event.type == SerialPortEvent::DataAvailable) notifyListener();
}

void ZVKSocketClient::idlePoll() {
  if (available() > 0) notifyListener();
}

// The connected flag is checked and the error text set under the write mutex, so one writer's
// failure text is not mixed with another's write. The mask is not used here.
bool ZVKSocketClient::writeBytes(const QByteArray& bytes, const SecretMask&) {
  std::lock_guard lock(writeMutex());
  QString error;
  bool ok = false;
  if (!m_connected.load()) {
    error = QStringLiteral("Socket is closed");
  } else {
    ok = writeOnIoThread(bytes, &error);
  }
  if (!ok) setError(QStringLiteral("Unable to write to socket: ") + error);
  return ok;
}

void ZVKSocketClient::sendMsg(const QByteArray& bytes, const SecretMask& secret) {
  if (!write(bytes, secret)) throw SerialConnectionException(errorString(), failedWriteMsg());
}

void ZVKSocketClient::eatData() { drainInput(kDrainPauseMs, logger()); }

void ZVKSocketClient::closeConnection() {
  // Set before the threads are stopped, so that notifyListener makes no new calls while they wind
  // down.
  m_stop.store(true);
  const int joinMs = timing().joinMs;
  const bool eventsEnded = stopEventThread();
  const bool ioEnded = stopIoThread();
  const bool listenerFree = m_listener.clear(nullptr, joinMs);
  m_connected.store(false);
  // Checked only after all three shutdown steps have run, so one that times out does not keep the
  // others from being tried.
  if (!eventsEnded || !ioEnded || !listenerFree) {
    throw SerialConnectionException(QStringLiteral("Unable to close Ethernet Socket ") +
                                    QStringLiteral("a link thread did not end within %1 ms").arg(joinMs));
  }
}

void ZVKSocketClient::closeLink() {
  try {
    closeConnection();
  } catch (const SerialConnectionException& e) {
    LOG4CXX_ERROR(logger(), "Couldn't close the connection: " << e.message());
  }
}

void ZVKSocketClient::forgetListener(SerialPortEventListener* listener) {
  if (!m_listener.clear(listener, timing().joinMs)) LOG4CXX_ERROR(logger(), "A link event call did not end in time");
}

// Reports failure through the optional reason, where sendMsg throws for the same write.
bool ZVKSocketClient::sendBytes(const QByteArray& bytes, const SecretMask& secret, QString* reason) {
  if (write(bytes, secret)) return true;
  if (reason) *reason = errorString();
  return false;
}

}  // namespace zvk
