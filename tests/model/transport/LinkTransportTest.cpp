// The three transports as the engine sees them: what each says of itself before it is
// opened (medium, reopening, the user's write-failure text), the open failures' texts of
// the serial line as a USB and as a modem link, and the lent link's life (open, the read
// request at start, close, abort, a forgotten listener).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "model/transport/ILinkTransport.h"
#include "model/transport/PlainLinkTransport.h"
#include "model/transport/SerialConnection.h"
#include "model/transport/ZVKSocketClient.h"
#include "support/LinkTestSupport.h"
#include "support/ScriptedLink.h"
#include "utils/ILinkDevice.h"

using zvk::ILinkTransport;
using zvk::PlainLinkTransport;
using zvk::SerialConnection;
using zvk::SerialParameters;
using zvk::SerialPortEvent;
using zvk::ZVKSocketClient;
using namespace zvk::test;

namespace {

using Medium = ILinkTransport::Medium;

// A lent link that counts the interrupts it gets.
class InterruptCountingLink : public ScriptedLink {
 public:
  void interrupt() override { ++interrupts; }
  std::atomic<int> interrupts{0};
};

SerialParameters missingPort() {
  SerialParameters p;
  p.setPortName(QStringLiteral("/dev/zvk-no-such-port"));
  return p;
}

}  // namespace

TEST(LinkTransportTest, EachMediumDescribesItselfBeforeItIsOpened) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<ILinkTransport>()> make;
    Medium medium;
    bool canReopen;
    QString failedWrite;
  } cases[] = {
      {"socket", [] { return std::make_shared<ZVKSocketClient>(QStringLiteral("127.0.0.1")); }, Medium::Ethernet, true,
       QStringLiteral("Ethernet Error  -  Failed Writing to Socket")},
      {"usb", [] { return std::make_shared<SerialConnection>(missingPort()); }, Medium::Usb, true,
       QStringLiteral("USB Error  -  Failed Writing to ZVK USB Port")},
      {"modem",
       [] {
         auto serial = std::make_shared<SerialConnection>(missingPort());
         EXPECT_TRUE(serial->setModemLink(true));
         return serial;
       },
       Medium::Modem, false, QStringLiteral("Modem Error  -  Failed Writing to Serial Port")},
      // A serial connection that served a modem goes back to a USB link.
      {"usb after modem",
       [] {
         auto serial = std::make_shared<SerialConnection>(missingPort());
         serial->setModemLink(true);
         serial->setModemLink(false);
         return serial;
       },
       Medium::Usb, true, QStringLiteral("USB Error  -  Failed Writing to ZVK USB Port")},
      {"lent device", [] { return std::make_shared<PlainLinkTransport>(std::make_shared<ScriptedLink>()); },
       Medium::Device, false, QStringLiteral("Link Error  -  Failed Writing to the Link")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<ILinkTransport> t = c.make();
    EXPECT_EQ(t->medium(), c.medium);
    EXPECT_EQ(t->canReopen(), c.canReopen);
    EXPECT_EQ(t->failedWriteText(), c.failedWrite);
    EXPECT_FALSE(t->isLinkOpen());
    EXPECT_FALSE(t->isLinkUp());
    EXPECT_NE(t->linkDevice(), nullptr);
    QString reason;
    EXPECT_FALSE(t->sendBytes(QByteArrayLiteral("\x10\x05"), {}, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_NO_THROW(t->closeLink());
  }
}

TEST(LinkTransportTest, OnlyASerialLineTakesAModem) {
  EXPECT_FALSE(ZVKSocketClient(QStringLiteral("127.0.0.1")).setModemLink(true));
  EXPECT_FALSE(PlainLinkTransport(std::make_shared<ScriptedLink>()).setModemLink(true));
  EXPECT_EQ(ZVKSocketClient(QStringLiteral("127.0.0.1")).medium(), Medium::Ethernet);
}

TEST(LinkTransportTest, SerialOpenFailureReadsAsItsMedium) {
  const struct {
    bool modem;
    QString failure;
  } cases[] = {
      {false, QStringLiteral("USB Error  -  Unable to Find Communication Port")},
      {true, QStringLiteral("Modem Error  -  Unable to Find Communication Port")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modem ? "modem" : "usb");
    SerialConnection serial(missingPort());
    serial.setModemLink(c.modem);
    RecordingListener listener;
    QString failure;
    EXPECT_FALSE(serial.openLink(&listener, &failure));
    EXPECT_EQ(failure, c.failure);
    EXPECT_FALSE(serial.isLinkOpen());
    EXPECT_TRUE(listener.events().isEmpty());
  }
}

TEST(LinkTransportTest, LentLinkIsUsedButNeverClosedByTheTransport) {
  auto link = std::make_shared<InterruptCountingLink>();
  link->feed(QByteArrayLiteral("abc"));
  PlainLinkTransport t(link);
  RecordingListener listener;

  QString failure;
  ASSERT_TRUE(t.openLink(&listener, &failure));
  EXPECT_TRUE(t.isLinkOpen());
  EXPECT_TRUE(t.isLinkUp());
  // Nothing reports its input, so starting asks the listener to read at once.
  EXPECT_TRUE(listener.events().isEmpty());
  t.startLink();
  EXPECT_EQ(listener.events(), (QList<SerialPortEvent>{{SerialPortEvent::DataAvailable, false, true}}));

  QString reason;
  EXPECT_TRUE(t.sendBytes(QByteArrayLiteral("\x10\x06"), {}, &reason));
  EXPECT_EQ(link->written(), QByteArrayLiteral("\x10\x06"));
  link->failWritesFrom(1);
  EXPECT_FALSE(t.sendBytes(QByteArrayLiteral("\x10\x04"), {}, &reason));
  EXPECT_EQ(reason, QStringLiteral("Unable to write to output stream"));

  t.discardInput();
  EXPECT_EQ(link->available(), 0);

  // A stuck call is interrupted; the device itself stays whole.
  t.abortLink();
  EXPECT_EQ(link->interrupts.load(), 1);
  t.closeLink();
  EXPECT_FALSE(t.isLinkOpen());
  EXPECT_EQ(link->interrupts.load(), 1);
  EXPECT_FALSE(t.sendBytes(QByteArrayLiteral("\x10\x05"), {}, &reason));
  EXPECT_EQ(reason, QStringLiteral("Link is closed"));

  // Open again: a forgotten listener hears nothing.
  ASSERT_TRUE(t.openLink(&listener, &failure));
  t.forgetListener(&listener);
  t.startLink();
  EXPECT_EQ(listener.events().size(), 1);
}

TEST(LinkTransportTest, LentLinkWithoutADeviceDoesNotOpen) {
  PlainLinkTransport t(nullptr);
  RecordingListener listener;
  QString failure;
  EXPECT_FALSE(t.openLink(&listener, &failure));
  EXPECT_FALSE(failure.isEmpty());
  EXPECT_FALSE(t.isLinkOpen());
  EXPECT_EQ(t.linkDevice(), nullptr);
}
