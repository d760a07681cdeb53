#pragma once
// One routing mailbox of the "Routing Mailboxes" group (the record the action bar shows):
// its type, prompts and name (4221, 1317 field 02) and the options of its type: routing
// (4222), announcement (4223), directory (4224) or a distribution list of twenty members
// (4225). Only the type's own box shows, and a save writes the name, 4221 and that type's
// program, so the other types' programs keep their data. Destinations are shown by extension
// and kept as the port (or routing mailbox number) last read, so a renumbering shows the
// current extension without reloading the mailbox.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "view/panes/stn/config/StnStationPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace zvk {

class StationMappingTable;
class TextFieldDocument;

class VoiceMailRoutingMailboxPage : public StnStationPage {
  Q_OBJECT
 public:
  static constexpr int MEMBERS = 20;
  enum Type { NONE = 0, ROUTING = 1, ANNOUNCEMENT = 2, DIRECTORY = 3, DISTRIBUTION = 4 };

  VoiceMailRoutingMailboxPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  // The type shown, 0 to 4; the action bar's Pack button follows it.
  int getMailboxType() const { return m_mailboxTypeIndex; }

  bool saveValues() override;
  void packTable() override;
  bool checkDuplicates() override;
  void changeEntryIndex(int index) override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

  QComboBox* typeBox() const { return m_type; }
  QLineEdit* nameField() const { return m_name; }
  QComboBox* userInterfaceBox() const { return m_ui; }
  QComboBox* languageBox() const { return m_lang; }
  QGroupBox* optionBox(int type) const;
  QLineEdit* memberField(int entry) const { return m_distMboxFld.value(entry - 1); }
  QLabel* dialTableUnit() const { return m_dialTableUnit; }

 protected:
  QStringList defaultPrograms() const override;
  bool isRecordProgram(const QString& prog) const override { return prog.startsWith(QLatin1String("42")); }
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  void clearControls() override;

 private:
  struct Routing {
    QLineEdit *table = nullptr, *timeout = nullptr, *strf = nullptr, *faxExt = nullptr, *postDial = nullptr;
    QCheckBox* fax = nullptr;
  };
  struct Announcement {
    QLineEdit *repeats = nullptr, *next = nullptr;
    QComboBox* hangUp = nullptr;
  };
  struct Directory {
    QLineEdit *list = nullptr, *timeout = nullptr, *strf = nullptr, *letters = nullptr, *next = nullptr,
              *faxExt = nullptr;
    QComboBox *match = nullptr, *transfer = nullptr;
    QCheckBox* fax = nullptr;
  };

  void addOptionBox(QGroupBox* box, int stretchColumn);
  void addSetupGroup();
  void addRoutingGroup();
  void addAnnouncementGroup();
  void addDirectoryGroup();
  void addDistributionGroup();
  void loadComponentsForTraversal();
  void typeChanged();
  void updatePackButton();

  QLineEdit* addField(QWidget* box, const QString& name, int width,
                      const std::function<TextFieldDocument*(QLineEdit*)>& document);
  QLineEdit* numberField(QWidget* box, const QString& name, const QString& label, int lowest, int highest, int digits);
  QLineEdit* extensionField(QWidget* box, const QString& name, const QString& label,
                            const QStringList& programs = {QStringLiteral("1311"), QStringLiteral("1315")});

  void load1317(const ZVKProgItemPtr& item);
  void loadMembers(const FieldReader& in);
  void refreshFromNumbering();
  void showPort(QLineEdit* field, const std::optional<QString>& port);
  void showMailboxNumber(QLineEdit* field, const std::optional<QString>& number, bool logMissing);
  QString mailboxToSave(const QLineEdit* field) const;
  QString portToSave(const QLineEdit* field) const;
  bool has1317() const;

  int m_mailboxTypeIndex = 0;
  QComboBox* m_type = nullptr;
  QLineEdit* m_name = nullptr;
  QComboBox* m_ui = nullptr;
  QComboBox* m_lang = nullptr;
  QGroupBox* m_routingGroup = nullptr;
  QGroupBox* m_announcementGroup = nullptr;
  QGroupBox* m_directoryGroup = nullptr;
  QGroupBox* m_distributionGroup = nullptr;
  QLabel* m_dialTableUnit = nullptr;
  Routing m_r;
  Announcement m_a;
  Directory m_d;
  QList<QLineEdit*> m_distMboxFld;
  // What was last read, to show the current extension after a renumbering.
  std::optional<QString> m_faxTransferExtensionPort, m_directoryFaxXferExtPort;
  std::optional<QString> m_postDialAnnouncementMboxPort, m_nextCallRoutingMboxPort,
      m_DirectoryNextCallRoutingMailboxPort;
  QStringList m_distMboxPorts;
};

}  // namespace zvk
