#pragma once
// The "System VoIP" tab set: SIP set-up, the codec profiles and the SIP providers. The
// providers tab is usable only with system software that knows SIP providers.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class SysVoIPTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  explicit SysVoIPTabbedPane(ZVKConfigurationArea* area);

  bool providersAllowed() const { return m_providers; }
  // Software 0x33000 and later (and an unknown version, 0 or less) has SIP providers.
  static bool providersAllowedFor(int systemVersion) { return systemVersion <= 0 || systemVersion >= 0x33000; }
  void enablePages(bool enable) override;

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;

 private:
  bool m_providers = true;
};

}  // namespace zvk
