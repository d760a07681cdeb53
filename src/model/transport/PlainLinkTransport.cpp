#include "model/transport/PlainLinkTransport.h"

#include <chrono>
#include <thread>

#include "utils/ILinkDevice.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "PlainLinkTransport")

namespace {
// Bound of the wait for a listener call in progress when the listener is forgotten.
constexpr int kForgetWaitMs = 5000;
// The drain reads in blocks of this size and, when nothing is left, waits this long for
// more before it ends.
constexpr qsizetype kDrainBlock = 8096;
constexpr int kDrainPauseMs = 5;
}  // namespace

PlainLinkTransport::PlainLinkTransport(std::shared_ptr<ILinkDevice> device) : m_device(std::move(device)) {}

bool PlainLinkTransport::openLink(SerialPortEventListener* listener, QString* failure) {
  if (!m_device) {
    LOG4CXX_ERROR(logger(), "No link device to open");
    if (failure) *failure = QStringLiteral("Link Error  -  No Link");
    return false;
  }
  m_listener.set(listener);
  m_open.store(true);
  return true;
}

void PlainLinkTransport::startLink() {
  if (!m_open.load()) return;
  m_listener.call([](SerialPortEventListener* listener) {
    listener->serialEvent({SerialPortEvent::DataAvailable, false, true});
  });
}

void PlainLinkTransport::closeLink() { m_open.store(false); }

void PlainLinkTransport::abortLink() {
  // Not ours to close; ending the stuck call is all the user of a lent link may do to it.
  if (m_device) m_device->interrupt();
}

void PlainLinkTransport::forgetListener(SerialPortEventListener* listener) {
  if (!m_listener.clear(listener, kForgetWaitMs)) LOG4CXX_ERROR(logger(), "A link event call did not end in time");
}

bool PlainLinkTransport::sendBytes(const QByteArray& bytes, const SecretMask& secret, QString* reason) {
  if (!m_open.load() || !m_device) {
    if (reason) *reason = QStringLiteral("Link is closed");
    return false;
  }
  if (m_device->write(bytes, secret)) return true;
  if (reason) *reason = m_device->errorString();
  return false;
}

void PlainLinkTransport::discardInput() {
  qint64 total = 0;
  while (m_device && m_device->available() > 0) {
    const qint64 n = m_device->read(kDrainBlock, 0).size();
    total += n;
    LOG4CXX_ERROR(logger(), "Eat bytes: " << n);
    if (m_device->available() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(kDrainPauseMs));
  }
  LOG4CXX_ERROR(logger(), "Eat bytes total: " << total);
}

QString PlainLinkTransport::failedWriteText() const { return QStringLiteral("Link Error  -  Failed Writing to the Link"); }

}  // namespace zvk
