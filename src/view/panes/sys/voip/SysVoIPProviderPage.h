#pragma once
// The SIP providers the system registers with (two): the provider from the system's provider
// table (1830) with its description and codec profile (1831), the line registration with its
// server, domain, type, user and password (1832), and the system's WAN address (1104, in the
// "System Config" group). The provider decides the registration types and the domain; the
// type decides whether user and password apply. Passwords never reach a log or a box.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "view/panes/ZVKPage.h"

class QComboBox;
class QLineEdit;

namespace zvk {

class SysVoIPProviderPage : public ZVKPage {
  Q_OBJECT
 public:
  struct ProviderRow {
    QString name;
    int registrationSet = 0;
    bool proxy = false;
    bool domain = false;
    QString defaultDomain;
  };
  static const std::vector<ProviderRow>& builtInProviders();
  // The registration types of a registration set (0-4; others offer "None").
  static QStringList registrationTypes(int set);

  SysVoIPProviderPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  int providerCount() const { return static_cast<int>(m_providers.size()); }
  bool saveValues() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Provider {
    QComboBox* provider = nullptr;
    QLineEdit* description = nullptr;
    QLineEdit* server = nullptr;
    QLineEdit* domain = nullptr;
    QComboBox* regType = nullptr;
    QLineEdit* proxy = nullptr;
    QLineEdit* user = nullptr;
    QLineEdit* password = nullptr;
    QComboBox* profile = nullptr;
    QLineEdit* profileName = nullptr;
    int lastProvider = 0;
    QString user_;
    QString password_;
  };
  void buildProvider(int p);
  void providerChanged();
  void regTypeChanged();
  void showCredentials(Provider& p, bool common);
  void updateProfileNames();
  void loadProviderTable(const ZVKProgItemPtr& item);
  // Whether 1104 field 09 is written: only when it was loaded or typed, and supported.
  bool wanWritable() const;

  std::array<Provider, 2> m_p;
  std::vector<ProviderRow> m_providers;
  QLineEdit* m_wanIPFld = nullptr;
  bool m_wanKnown = false;
  bool m_listening = true;
};

}  // namespace zvk
