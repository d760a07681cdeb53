#pragma once
// A link device opened elsewhere (a test's scripted link, a link lent by another part of
// the program) as a transport. The engine reads and writes it but does not own it: opening
// only marks it in use, closing only marks it free, and a stuck call is interrupted rather
// than the device closed. It has no thread of its own to report input, so the listener is
// asked to read as soon as the link counts as open.
#include <atomic>
#include <memory>

#include "model/transport/ILinkTransport.h"
#include "model/transport/LinkDevice.h"

namespace zvk {

class PlainLinkTransport : public ILinkTransport {
 public:
  explicit PlainLinkTransport(std::shared_ptr<ILinkDevice> device);

  bool openLink(SerialPortEventListener* listener, QString* failure) override;
  void startLink() override;
  void closeLink() override;
  void abortLink() override;
  void forgetListener(SerialPortEventListener* listener) override;
  bool sendBytes(const QByteArray& bytes, const SecretMask& secret, QString* reason) override;
  void discardInput() override;
  bool isLinkOpen() const override { return m_open.load(); }
  bool isLinkUp() const override { return m_open.load(); }
  ILinkDevice* linkDevice() const override { return m_device.get(); }
  QString failedWriteText() const override;
  bool canReopen() const override { return false; }
  Medium medium() const override { return Medium::Device; }

 private:
  const std::shared_ptr<ILinkDevice> m_device;
  std::atomic<bool> m_open{false};
  ListenerSlot<SerialPortEventListener> m_listener;
};

}  // namespace zvk
