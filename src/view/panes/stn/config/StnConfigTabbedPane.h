#pragma once
// The "Station Config" tab set: every page of one station at a time. The action bar's
// station selector chooses the station; the set hands its index to every page, saves the
// page being left, runs Default and Copy on the selected page, and answers the key pages'
// questions about a key's data (getKeyDataText).
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/stn/config/StnFeatureKeyCodec.h"

namespace zvk {

class CopyDlg;
class StationMappingTable;

class StnConfigTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  // One tab of the set: its title and how its page is made. The tab order is this list's
  // order; the mailbox pages join it at its end.
  struct Tab {
    QString title;
    std::function<ZVKPage*(ZVKConfigurationArea*, ZVKTabbedPane*)> make;
  };
  static const std::vector<Tab>& tabList();
  // The two mailbox tabs, which only a system with the built-in voice mail offers.
  static bool isMailboxTab(const QString& title);

  explicit StnConfigTabbedPane(ZVKConfigurationArea* area);

  // Whether the station's entry is present in the group's first program (-1: false).
  bool findEntry(int entryIndex) const;
  void enablePages(bool enable) override;
  // The mailbox tabs are selected only while the voice-mail type is the built-in one;
  // otherwise "Setup" is.
  void selectPage(const QString& title) override;
  // Opens "Copy Station Data" with the source extension (-1: none).
  void copyStationData(int sourceExtension);
  void releaseTabs() override;

  // The display text of a key's stored data (hexadecimal digits) for a feature-key function
  // code: a number in decimal, the extension a port maps to, the empty text for functions
  // without data, and none when a port maps no extension.
  std::optional<QString> getKeyDataText(int functionCode, const QString& data) const;
  static std::optional<QString> keyDataText(int functionCode, const QString& data, const StationMappingTable* mapping);
  // getKeyDataText of the page's tab set, for the key codec (no text without a station tab set).
  static StnFeatureKeyCodec::DataTextLookup keyDataLookup(ZVKTabbedPane* set);

  // Tests run the copy dialog themselves (fill it, press its buttons); empty: exec().
  using CopyDialogRunner = std::function<void(CopyDlg& dialog)>;
  static void setCopyDialogRunner(CopyDialogRunner runner);
  // True while the copy dialog is open.
  bool isCopyDialogOpen() const { return m_copyDlg != nullptr; }

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;

 private:
  CopyDlg* m_copyDlg = nullptr;
};

}  // namespace zvk
