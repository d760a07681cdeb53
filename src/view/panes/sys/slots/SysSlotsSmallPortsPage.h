#pragma once
// The port pages of a ZVK-40's slot tab set, one class fed from a layout: "Stations" (the
// main board's digital ports, two station expansion cards, analog and door-box ports, each
// with primary and, for the digital ports, secondary port fields; 1201-1203) and "Lines" (the
// main board's trunk lines and a line expansion card; 1211, 1212). A card choice takes free
// ports in blocks of four from the tab set's record for its fields, or gives them back.
// During an automatic identification each card takes the card the system reports in its
// slot (program 1200).
#include <QList>
#include <QStringList>

#include "view/panes/sys/slots/SysSlotsCardPage.h"

class QComboBox;
class QLineEdit;

namespace zvk {

class SysSlotsSmallPortsPage : public SysSlotsCardPage {
  Q_OBJECT
 public:
  struct Card {
    const char* name;     // the combo box's name ("ExpCard1TypeOps")
    QStringList choices;  // list index -> text
    QList<int> codes;     // list index -> code written
    int ports;            // the ports of any card but the first choice
    const char* reportEntry;  // the card's slot entry in the system's report (1200)
  };
  struct Section {
    const char* title;
    const char* entry;        // the entry of the card and port programs
    int fixedCode;            // the card code written when the section has no card choice
    int firstPort;            // the number of its first port in the labels
    int count;                // port fields
    const char* primaryName;  // "%1" = 1..count, "%P" = the port number
    const char* secondaryName;  // none when null
    int secondaryUsable;        // secondary fields usable (the others stay disabled)
    std::optional<Card> card;
  };
  struct Layout {
    const char* className;
    bool lines;
    QString cardProg, primaryProg, secondaryProg;  // secondaryProg empty: none
    int range;                                     // line ports 1..range; station ports use theirs
    QList<Section> sections;
  };
  static const Layout& stationsLayout();
  static const Layout& linesLayout();

  SysSlotsSmallPortsPage(const Layout& layout, ZVKConfigurationArea* area, SysSlotsTabbedPane* tabSet);

  QComboBox* cardBox(int section) const { return m_sections.value(section).card; }
  // A card chosen for the section (as the user does: ports taken and given back).
  void chooseCard(int section, int index);

  // ISlotsCardPage
  void clearPortFields() override;
  void initPagePorts() override;
  int autoIdEntries() const override;

  bool saveValues() override;
  void loadDefaults() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  void otherAppState(int state) override;

 private:
  struct Built {
    QComboBox* card = nullptr;
    QList<QLineEdit*> primary, secondary;
    int count = 0;
  };
  QLineEdit* portField(QWidget* parent, const QString& name);
  void setPortCount(int section, int index, bool autoAssign);
  void fill(const QList<QLineEdit*>& fields, int from, int to);
  void release(const QList<QLineEdit*>& fields, int from, int to);
  void loadPorts(const ZVKProgItemPtr& item, bool primary);
  void loadReport(const ZVKProgItemPtr& item);
  QList<QLineEdit*> allFields() const;

  const Layout& m_layout;
  SysSlotsTabbedPane* m_slots;
  QList<Built> m_sections;
};

}  // namespace zvk
