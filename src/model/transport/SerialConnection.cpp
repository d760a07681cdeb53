/*
 * Drives one serial port from two sides: callers open, configure, write and close on their own
 * threads, while the QSerialPort is handled on the I/O thread. Opening and configuring hand that
 * thread a Step, wait for it a bounded time and turn its result code into an exception for the
 * caller. Input and sampled line changes become events that deliverEvent passes to the listener.
 * openConnection must come before setConnectionParameters, which needs an attached port; openLink
 * runs both in that order. The m_open flag ties the sides together: it is set last when opening
 * and cleared first when closing, and each piece of a write checks it.
 */
#include "model/transport/SerialConnection.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include "model/transport/SerialConnectionException.h"
#include "utils/Log.h"

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <termios.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#endif

ZVK_DEFINE_LOGGER(logger, "SerialConnection")

namespace zvk {

namespace {

const QString kUnableToFind = QStringLiteral("Unable to Find Communication Port");
const QString kPortInUse = QStringLiteral("Port Currently Opened by Another Application");
const QString kStreamsFailed = QStringLiteral("Error Opening I/O Streams");
const QString kUnsupportedParameter = QStringLiteral("Unsupported parameter");
const QString kUnsupportedFlow = QStringLiteral("Unsupported flow control");
const QString kCloseFailed = QStringLiteral("Unable to close the streams");
const QString kWriteFailed = QStringLiteral("Unable to write to output stream");

// Result codes a step on the I/O thread leaves for the waiting caller, which throws the matching
// exception itself, since an exception cannot cross threads.
enum OpenFailure { kOpenNotFound = 1, kOpenInUse, kOpenOther };
enum ConfigFailure { kConfigParameter = 1, kConfigFlow };

QString listenerText(const void* listener) {
  return listener ? QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(listener), 0, 16) : QStringLiteral("null");
}

// An empty result marks a value Qt has no setting for, so setConnectionParameters can refuse it
// before it touches the port. The same holds for the stop bits and parity below.
std::optional<QSerialPort::DataBits> toQtDataBits(int bits) {
  switch (bits) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    case 8: return QSerialPort::Data8;
    default: return std::nullopt;
  }
}

std::optional<QSerialPort::StopBits> toQtStopBits(int bits) {
  switch (bits) {
    case SerialParameters::STOPBITS_1: return QSerialPort::OneStop;
    case SerialParameters::STOPBITS_2: return QSerialPort::TwoStop;
    case SerialParameters::STOPBITS_1_5: return QSerialPort::OneAndHalfStop;
    default: return std::nullopt;
  }
}

std::optional<QSerialPort::Parity> toQtParity(int parity) {
  switch (parity) {
    case SerialParameters::PARITY_NONE: return QSerialPort::NoParity;
    case SerialParameters::PARITY_ODD: return QSerialPort::OddParity;
    case SerialParameters::PARITY_EVEN: return QSerialPort::EvenParity;
    default: return std::nullopt;
  }
}

// The library's flow-control bits (in combined with out) as one of Qt's modes: RTS/CTS
// bits alone are hardware control, Xon/Xoff bits alone software control.
std::optional<QSerialPort::FlowControl> toQtFlow(int bits) {
  const int hardware = SerialParameters::FLOWCONTROL_RTSCTS_IN | SerialParameters::FLOWCONTROL_RTSCTS_OUT;
  const int software = SerialParameters::FLOWCONTROL_XONXOFF_IN | SerialParameters::FLOWCONTROL_XONXOFF_OUT;
  // Zero has to be tested first: it has no bits outside either mask, so the next test would take
  // it for hardware control.
  if (bits == 0) return QSerialPort::NoFlowControl;
  if ((bits & ~hardware) == 0) return QSerialPort::HardwareControl;
  if ((bits & ~software) == 0) return QSerialPort::SoftwareControl;
  // A mix of the two kinds ends here. RTS/CTS in with Xon/Xoff out leaves a bit outside each mask,
  // and Qt's modes cannot express that.
  return std::nullopt;
}

int fromQtStopBits(QSerialPort::StopBits bits) {
  switch (bits) {
    case QSerialPort::TwoStop: return SerialParameters::STOPBITS_2;
    case QSerialPort::OneAndHalfStop: return SerialParameters::STOPBITS_1_5;
    default: return SerialParameters::STOPBITS_1;
  }
}

// Mark and space parity have no counterpart in toQtParity, so they come back as none.
int fromQtParity(QSerialPort::Parity parity) {
  switch (parity) {
    case QSerialPort::OddParity: return SerialParameters::PARITY_ODD;
    case QSerialPort::EvenParity: return SerialParameters::PARITY_EVEN;
    default: return SerialParameters::PARITY_NONE;
  }
}

}  // namespace

SerialConnection::SerialConnection(const SerialParameters& parameters, SerialPortEventListener* listener)
    : LinkDevice(QStringLiteral("SerialConnection")), m_parameters(parameters) {
  // This listener serves until openConnection finds a waiting one to put in its place.
  m_listener.set(listener);
}

SerialConnection::~SerialConnection() {
  // An exception must not leave a destructor, so a failed close is only logged. The threads are
  // ended here, before the members they use, such as the listener slot and the line watch, are
  // destroyed.
  try {
    closeConnection();
  } catch (const SerialConnectionException& e) {
    LOG4CXX_ERROR(logger(), e.message());
  }
  shutdownThreads();
}

void SerialConnection::setNextEventListener(SerialPortEventListener* listener) {
  std::lock_guard lock(m_nextListenerMutex);
  m_nextListener = listener;
  // The flag is separate from the pointer so that a waiting null counts as a request: the next
  // open then runs without a listener.
  m_hasNextListener = true;
}

void SerialConnection::removeEventListener(SerialPortEventListener* listener) {
  if (!listener) return;
  {
    // The waiting place is cleared first, so that an open coming later does not install a listener
    // that is about to die.
    std::lock_guard lock(m_nextListenerMutex);
    if (m_hasNextListener && m_nextListener == listener) {
      m_nextListener = nullptr;
      m_hasNextListener = false;
    }
  }
  if (!m_listener.clear(listener, timing().joinMs)) {
    LOG4CXX_ERROR(logger(), "Event listener still busy after " << timing().joinMs << " ms");
  }
}

SerialParameters SerialConnection::getParameters() const {
  std::lock_guard lock(m_paramMutex);
  return m_parameters;
}

// Changes the stored values only; an open port follows when setConnectionParameters runs.
void SerialConnection::setParameters(const SerialParameters& parameters) {
  std::lock_guard lock(m_paramMutex);
  m_parameters = parameters;
}

QString SerialConnection::getSerialPort() const {
  std::lock_guard lock(m_paramMutex);
  // m_openPort is filled just before m_open is set and emptied some time after it is cleared.
  // Testing the flag keeps the old name from showing while a close is still ending the threads.
  return m_open.load() ? m_openPort : QString();
}

QString SerialConnection::getFailedWriteMsg() const {
  return m_modem.load() ? QStringLiteral("Modem Error  -  Failed Writing to Serial Port")
                        : QStringLiteral("USB Error  -  Failed Writing to ZVK USB Port");
}

void SerialConnection::setWritePacing(const WritePacing& pacing) {
  std::lock_guard lock(m_paramMutex);
  m_pacing = pacing;
}

SerialConnection::WritePacing SerialConnection::writePacing() const {
  std::lock_guard lock(m_paramMutex);
  return m_pacing;
}

bool SerialConnection::portExists(const QString& name) {
  if (name.isEmpty()) return false;
  const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
  for (const QSerialPortInfo& info : ports) {
    // Both forms of a name match: on Linux ttyUSB0 is the port name and /dev/ttyUSB0 the system
    // location.
    if (info.portName() == name || info.systemLocation() == name) return true;
  }
#ifdef Q_OS_UNIX
  // Devices the library does not list (pseudo-terminals, some adapters) are opened by path.
  const QString path = name.startsWith(u'/') ? name : QStringLiteral("/dev/") + name;
  // A name without a leading slash is taken as relative to /dev, so pts/3 is looked up as
  // /dev/pts/3. Directories are refused.
  const QFileInfo file(path);
  return file.exists() && !file.isDir();
#else
  return false;
#endif
}

QStringList SerialConnection::listPortChoices() {
  LOG4CXX_INFO(logger(), "listPortChoices");
  QStringList names;
  const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
  for (const QSerialPortInfo& info : ports) {
    LOG4CXX_DEBUG(logger(), "Port type: 1");
    LOG4CXX_DEBUG(logger(), info.portName());
    LOG4CXX_DEBUG(logger(), "Port name " << info.portName());
    names.append(info.portName());
  }
  return names;
}

void SerialConnection::openConnection() {
  LOG4CXX_INFO(logger(), "openConnection");
  // The flag alone does not tell whether the link has ended: the I/O thread can still be running
  // when m_open is already false. If closing throws, the open ends here and the old link's error
  // reaches the caller.
  if (m_open.load() || ioThreadRunning()) closeConnection();

  const SerialParameters params = getParameters();
  const QString name = params.getPortName();
  LOG4CXX_DEBUG(logger(), "Look up the port identifier of " << name);
  if (!portExists(name)) throw SerialConnectionException(kUnableToFind);

  LOG4CXX_DEBUG(logger(), "Open SerialPort");
  {
    std::lock_guard lock(m_pauseMutex);
    // closeConnection leaves this set. Without the reset, the pauses of a paced write on the new
    // link would end at once.
    m_interrupted = false;
  }
  // The I/O thread uses these three without a lock, so they are reset before it starts. The two
  // flags let the new port be tried afresh even if the last one had no readable lines.
  m_lineWatch.reset();
  m_carrierReadable = true;
  m_breaksReadable = true;
  resetInput();
  startIoThread();
  // The step is shared and captures the name by value because the wait below can time out while
  // the I/O thread still runs it.
  auto step = std::make_shared<Step>();
  step->run = [this, name](const StepPtr& s) {
    // Created here, on the I/O thread, because a QObject belongs to the thread that creates it and
    // the port's notifications need that thread's event loop.
    auto* port = new QSerialPort;
    port->setPortName(name);
    port->setReadBufferSize(kDeviceReadBuffer);
    if (!port->open(QIODevice::ReadWrite)) {
      switch (port->error()) {
        case QSerialPort::DeviceNotFoundError: s->code = kOpenNotFound; break;
        case QSerialPort::PermissionError: s->code = kOpenInUse; break;
        default: s->code = kOpenOther; break;
      }
      s->error = port->errorString();
      // The port has not been attached yet, so it is deleted here.
      delete port;
      return;
    }
    attachDevice(port);
    QObject::connect(port, &QSerialPort::errorOccurred, ioContext(), [this, port](QSerialPort::SerialPortError error) {
      // Qt also emits this signal when an error is cleared, as setConnectionParameters does after
      // a refusal.
      if (error == QSerialPort::NoError) return;
      // A port that went away (a USB cable pulled out) is a resource error on some systems;
      // on others its hung-up terminal reads as end of input, a read error that comes again
      // at every look and never lets data through.
      if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
        LOG4CXX_ERROR(logger(), "Serial port lost: " << port->errorString());
        linkLost(port->errorString());
      } else {
        LOG4CXX_DEBUG(logger(), "Serial port error " << static_cast<int>(error) << ": " << port->errorString());
      }
    });
    s->ok = true;
  };
  if (!runStep(step, timing().stepTimeoutMs) || !step->ok) {
    // The step's fields are read only once it has finished; after a time-out the I/O thread may
    // still be writing them, so the general failure is reported.
    const int code = step->finished() ? step->code : kOpenOther;
    if (step->finished()) LOG4CXX_DEBUG(logger(), "Open " << name << " failed: " << step->error);
    // Ending the thread before the throw keeps a failed open from leaving it running. m_open was
    // not set, so the connection counts as closed.
    stopIoThread();
    throw SerialConnectionException(code == kOpenNotFound ? kUnableToFind : code == kOpenInUse ? kPortInUse : kStreamsFailed);
  }

  LOG4CXX_DEBUG(logger(), "Open streams");
  LOG4CXX_DEBUG(logger(), "eatdata");
  // Old input is discarded before the event thread starts and before m_open is set, so the parser
  // does not begin with leftovers from before this open.
  eatData();

  SerialPortEventListener* listener = nullptr;
  {
    std::lock_guard lock(m_nextListenerMutex);
    if (m_hasNextListener) {
      // The swap uses up the waiting listener: a later open without a new setNextEventListener
      // call keeps the one installed here.
      m_listener.clear(nullptr, timing().joinMs);
      m_listener.set(m_nextListener);
      m_hasNextListener = false;
      m_nextListener = nullptr;
    }
    listener = m_listener.get();
  }
  if (listener) LOG4CXX_DEBUG(logger(), "EventListener: " << listenerText(listener));
  LOG4CXX_DEBUG(logger(), "Setup eventListener " << listenerText(listener));
  startEventThread(QStringLiteral("SerialEventThread"), 0);
  startLineWatch();
  // Zero or a negative time-out becomes 30,000 ms. The value is taken at opening, so changing the
  // parameters later does not affect read until the next open.
  m_receiveTimeoutMs.store(params.getReceiveTimeout() > 0 ? params.getReceiveTimeout() : 30000);

  {
    std::lock_guard lock(m_paramMutex);
    m_openPort = name;
  }
  LOG4CXX_DEBUG(logger(), "OpenConnection complete");
  // Set last, because from here on writes are accepted and getSerialPort returns the name.
  m_open.store(true);
}

void SerialConnection::setConnectionParameters() {
  const SerialParameters params = getParameters();
  struct Previous {
    int baudRate = 0;
    int databits = 8;
    int stopbits = SerialParameters::STOPBITS_1;
    int parity = SerialParameters::PARITY_NONE;
  };
  // Shared for the same reason as the step: after a time-out the I/O thread can still write to it
  // when this call has returned.
  auto previous = std::make_shared<Previous>();
  auto step = std::make_shared<Step>();
  step->run = [this, params, previous](const StepPtr& s) {
    auto* port = qobject_cast<QSerialPort*>(device());
    if (!port) {
      s->code = kConfigParameter;
      s->error = QStringLiteral("port not open");
      return;
    }
    const qint32 baud = port->baudRate();
    const QSerialPort::DataBits data = port->dataBits();
    const QSerialPort::StopBits stop = port->stopBits();
    const QSerialPort::Parity parity = port->parity();
    previous->baudRate = baud;
    // Qt's constants for 5 to 8 data bits equal the bit count, so the cast gives the number; a
    // value outside that range is recorded as 8.
    previous->databits = data >= QSerialPort::Data5 && data <= QSerialPort::Data8 ? static_cast<int>(data) : 8;
    previous->stopbits = fromQtStopBits(stop);
    previous->parity = fromQtParity(parity);

    const auto newData = toQtDataBits(params.getDatabits());
    const auto newStop = toQtStopBits(params.getStopbits());
    const auto newParity = toQtParity(params.getParity());
    // The order matters: the values are checked before the first setter runs, so an unknown one
    // changes nothing on the port. The setters stop at the first refusal, which can leave some of
    // the four applied, hence the restore below.
    const bool applied = params.getBaudRate() > 0 && newData && newStop && newParity &&
                         port->setBaudRate(params.getBaudRate()) && port->setDataBits(*newData) &&
                         port->setStopBits(*newStop) && port->setParity(*newParity);
    if (!applied) {
      // The text is copied before the restoring calls and clearError can replace it.
      s->error = port->errorString();
      // The port keeps its previous settings, as if the four had been set in one call.
      port->setBaudRate(baud);
      port->setDataBits(data);
      port->setStopBits(stop);
      port->setParity(parity);
      port->clearError();
      s->code = kConfigParameter;
      return;
    }
    // In and out are joined because Qt has one mode for both directions; RTS/CTS for input alone
    // therefore gives full hardware control. A refusal here leaves the four settings above in
    // force.
    const auto flow = toQtFlow(params.getFlowControlIn() | params.getFlowControlOut());
    if (!flow || !port->setFlowControl(*flow)) {
      s->error = port->errorString();
      port->clearError();
      s->code = kConfigFlow;
      return;
    }
    s->ok = true;
  };
  const bool ran = runStep(step, timing().stepTimeoutMs);
  if (ran && step->ok) return;
  if (ran) LOG4CXX_DEBUG(logger(), "setConnectionParameters refused: " << step->error);
  if (!ran || step->code == kConfigParameter) {
    // The previous values are read only when the step ran to its end. After a time-out they may be
    // incomplete, so the stored parameters stay as they were.
    if (ran) {
      std::lock_guard lock(m_paramMutex);
      m_parameters.setBaudRate(previous->baudRate);
      m_parameters.setDatabits(previous->databits);
      m_parameters.setStopbits(previous->stopbits);
      m_parameters.setParity(previous->parity);
    }
    throw SerialConnectionException(kUnsupportedParameter);
  }
  throw SerialConnectionException(kUnsupportedFlow);
}

void SerialConnection::closeConnection() {
  // The order is to refuse new pieces, wake a paused write, end the two threads, forget the name
  // and only then report a failure, so the state is cleared even when this throws.
  LOG4CXX_DEBUG(logger(), "closeConnection");
  // Not open from here on: a paced write woken from its pause writes no further piece.
  const bool wasOpen = m_open.exchange(false);
  {
    std::lock_guard lock(m_pauseMutex);
    // Set under the mutex so that a pause about to sleep cannot miss the wake-up between its check
    // and its wait.
    m_interrupted = true;
  }
  m_pauseWake.notify_all();
  bool ended = true;
  if (wasOpen || ioThreadRunning()) {
    ended = stopEventThread();
    // The call stands on the left of the && so that the I/O thread is stopped even when the event
    // thread did not end in time.
    ended = stopIoThread() && ended;
    LOG4CXX_DEBUG(logger(), "closed streams and port");
  }
  {
    std::lock_guard lock(m_paramMutex);
    m_openPort.clear();
  }
  if (!ended) throw SerialConnectionException(kCloseFailed);
}

// The timer belongs to the I/O context and ends with it when the port closes.
void SerialConnection::startLineWatch() {
  // Read once per open, so a new interval from setLinePollInterval takes effect at the next
  // opening.
  const int interval = m_linePollMs.load();
  postToIoThread([this, interval] {
    auto* timer = new QTimer(ioContext());
    QObject::connect(timer, &QTimer::timeout, ioContext(), [this] { pollLines(); });
    timer->start(interval);
    pollLines();  // the starting point
  });
}

// Runs on the I/O thread at each timer tick. A line that cannot be read leaves its part of the
// sample at the default and is not tried again until the next open, which also keeps the log to
// one message.
void SerialConnection::pollLines() {
  auto* port = qobject_cast<QSerialPort*>(device());
  if (!port || !isLinkUp()) return;
  SerialLineSample sample;
#ifdef Q_OS_UNIX
  // Read straight from the terminal: on a device without modem lines (a pseudo-terminal)
  // the library would report an error at every look.
  const int fd = static_cast<int>(port->handle());
  if (m_carrierReadable) {
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) == 0) {
      sample.carrier = (lines & TIOCM_CAR) != 0;
    } else {
      m_carrierReadable = false;
      LOG4CXX_DEBUG(logger(), "Carrier detect not readable on this port");
    }
  }
#else
  if (m_carrierReadable) {
    const QSerialPort::PinoutSignals lines = port->pinoutSignals();
    // pinoutSignals reports failure only through the port's error, which is cleared so that it
    // does not linger as the port's state.
    if (port->error() != QSerialPort::NoError) {
      port->clearError();
      m_carrierReadable = false;
      LOG4CXX_DEBUG(logger(), "Carrier detect not readable on this port");
    } else {
      sample.carrier = lines.testFlag(QSerialPort::DataCarrierDetectSignal);
    }
  }
#endif
#ifdef Q_OS_LINUX
  if (m_breaksReadable) {
    serial_icounter_struct counts{};
    if (::ioctl(fd, TIOCGICOUNT, &counts) == 0) {
      sample.breaks = static_cast<quint32>(counts.brk);
    } else {
      m_breaksReadable = false;
      LOG4CXX_DEBUG(logger(), "Break count not readable on this port");
    }
  }
#endif
  // The watch holds the state from earlier samples and returns the events this one gives rise to.
  // They are posted rather than delivered here, so a slow listener does not hold up the port.
  for (const SerialPortEvent& event : m_lineWatch.update(sample)) postEvent(event);
}

void SerialConnection::deliverEvent(const SerialPortEvent& event) {
  m_listener.call([&event](SerialPortEventListener* listener) { listener->serialEvent(event); });
}

QByteArray SerialConnection::read(qsizetype maxBytes, int timeoutMs) {
  // The shorter wait wins: with a receive time-out of 5,000 ms, a call asking for 20,000 waits at
  // most 5,000.
  return LinkDevice::read(maxBytes, std::min(timeoutMs, m_receiveTimeoutMs.load()));
}

bool SerialConnection::pause(int ms) {
  std::unique_lock lock(m_pauseMutex);
  // wait_for returns the condition's value, so true means interrupted and is turned round. The
  // condition is checked before sleeping, so a close that came earlier ends the pause at once. A
  // negative time counts as zero.
  return !m_pauseWake.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)), [this] { return m_interrupted; });
}

bool SerialConnection::writePiece(const QByteArray& piece) {
  // Tested for every piece, which is how a close stops a paced write between two pieces.
  if (!m_open.load()) return false;
  QString error;
  if (writeOnIoThread(piece, &error)) return true;
  LOG4CXX_DEBUG(logger(), "Write failed: " << error);
  return false;
}

bool SerialConnection::writeBytes(const QByteArray& bytes, const SecretMask& secret) {
  // Held through the pauses as well, so another writer may wait several seconds behind a long
  // message.
  std::lock_guard lock(writeMutex());
  const WritePacing pacing = writePacing();
  const qsizetype n = bytes.size();
  LOG4CXX_DEBUG(logger(), "Write MsgLen = " << n);
  LOG4CXX_DEBUG(logger(), "Write Msg = " << toMaskedHex(bytes, secret));
  // A chunk size of zero would leave the offset where it is and the loop would not end, so at
  // least one byte goes out each time.
  const qsizetype chunk = std::max<qsizetype>(1, pacing.chunkSize);
  qsizetype offset = 0;
  // With 10,000 bytes and chunks of 4,096, pieces go out from 0 and 4,096 and the last 1,808 bytes
  // follow after the loop. Exactly 4,096 bytes skip the loop and go out without a pause.
  while (n - offset > chunk) {
    LOG4CXX_DEBUG(logger(), "Write Msg from " << offset << " for " << chunk << " bytes.");
    // Pieces already written stay sent when a later one fails; the caller learns only that the
    // whole message failed.
    if (!writePiece(bytes.mid(offset, chunk))) {
      LOG4CXX_ERROR(logger(), "SerialConnection lost!");
      setError(kWriteFailed);
      return false;
    }
    offset += chunk;
    // An interrupted pause does not end the loop itself. The close that caused it has already
    // cleared m_open, so the next writePiece fails and the write returns false.
    if (!pause(pacing.pauseMs)) LOG4CXX_ERROR(logger(), "Write sleep interrupted");
  }
  LOG4CXX_DEBUG(logger(), "Write Msg from " << offset << " for " << (n - offset) << " bytes.");
  if (!writePiece(bytes.mid(offset))) {
    setError(kWriteFailed);
    return false;
  }
  return true;
}

void SerialConnection::sendMsg(quint8 byte) {
  // This path calls writePiece directly, so it takes the write mutex itself to keep the byte out
  // of the middle of a paced message.
  std::lock_guard lock(writeMutex());
  LOG4CXX_DEBUG(logger(), "Write Msg = " << QString::number(byte, 16).rightJustified(2, u'0'));
  if (!writePiece(QByteArray(1, static_cast<char>(byte)))) {
    setError(kWriteFailed);
    throw SerialConnectionException(kWriteFailed, getFailedWriteMsg());
  }
}

void SerialConnection::sendMsg(const QByteArray& bytes, const SecretMask& secret) {
  if (!write(bytes, secret)) throw SerialConnectionException(kWriteFailed, getFailedWriteMsg());
}

bool SerialConnection::openLink(SerialPortEventListener* listener, QString* failure) {
  // Left waiting for openConnection to install. If opening fails before that point, the listener
  // is still waiting, and forgetListener removes it from there too.
  setNextEventListener(listener);
  try {
    // Opening does not set speed, format and flow control; they are applied next.
    openConnection();
    setConnectionParameters();
  } catch (const SerialConnectionException& e) {
    LOG4CXX_ERROR(logger(), "Couldn't open the connection: " << e.message());
    if (failure) {
      *failure = (isModemSerialPort() ? QStringLiteral("Modem Error  -  ") : QStringLiteral("USB Error  -  ")) + e.message();
    }
    return false;
  }
  return true;
}

void SerialConnection::closeLink() {
  try {
    closeConnection();
  } catch (const SerialConnectionException& e) {
    LOG4CXX_ERROR(logger(), "Couldn't close the connection: " << e.message());
  }
}

bool SerialConnection::sendBytes(const QByteArray& bytes, const SecretMask& secret, QString* reason) {
  if (write(bytes, secret)) return true;
  if (reason) *reason = errorString();
  return false;
}

void SerialConnection::breakReceived() {
  if (!isOpen()) return;
  SerialParameters parameters = getParameters();
  // The next speed is stored first because setConnectionParameters takes its values from the
  // stored parameters.
  parameters.nextBaudRate();
  setParameters(parameters);
  try {
    setConnectionParameters();
  } catch (const SerialConnectionException&) {
    closeLink();
  }
}

void SerialConnection::eatData() { drainInput(kDrainPauseMs, logger()); }

void SerialConnection::flush() {
  if (!m_open.load()) return;
  QString error;
  if (!flushOnIoThread(&error)) LOG4CXX_ERROR(logger(), "Flush failed: " << error);
}

}  // namespace zvk
