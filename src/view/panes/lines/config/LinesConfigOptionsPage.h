#pragma once
// The "Options" tab of the line tab set: one trunk line's features (3111), call routing
// (3112: answering schedule, default mailbox, day and night destinations with their
// overflows), ringing (3113) and voice-mail prompts (3131).
#include <QList>
#include <QString>

#include "view/panes/lines/config/LinePageSupport.h"
#include "view/panes/lines/config/LinesRecordPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace zvk {

class StationMappingTable;

class LinesConfigOptionsPage : public LinesRecordPage {
  Q_OBJECT
 public:
  LinesConfigOptionsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void clearPage() override;
  bool saveValues() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void stateChanged(const ChangeEvent& event) override;
  // The numbering programs the extensions are looked up in are not kept per line.
  bool isRecordProgram(const QString& prog) const override;

  // One routing choice of 3112: a destination (01 day, 04 night) or an overflow (03, 06),
  // its combo box, extension label and field, and the port it stands for.
  struct Destination {
    QString field;
    bool overflow = false;
    QComboBox* box = nullptr;
    QLabel* label = nullptr;
    QLineEdit* number = nullptr;
    QString port;  // four hex digits, or empty
    // The stored bytes of a type the page cannot show (DIL1, DIL2), written back while the
    // user leaves the choice alone.
    QString keptBytes;
    // Those bytes as loaded, with how the choice (and an overflow's destination) looked then:
    // an Undo that puts the choices back as they were brings them back.
    QString heldBytes;
    QString heldLook;
    Destination* destination = nullptr;  // an overflow's destination
  };
  // Ports as "day destination, day overflow, night destination, night overflow, mailbox".
  QStringList storedPorts() const;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  void actionPerformed(QComboBox* source);
  void enableDestination(Destination& d);
  void enableOverflow(Destination& d);
  void enableDayDirectTermination() { enableDestination(m_routes[0]); }
  void enableDayDirectOverflow() { enableOverflow(m_routes[1]); }
  void enableNightDirectTermination() { enableDestination(m_routes[2]); }
  void enableNightDirectOverflow() { enableOverflow(m_routes[3]); }
  // Shows the choice's number field for an extension or mailbox, else greys and empties it.
  void applyNumberChoice(Destination& d, const QString& choice);
  void loadDestination(Destination& d, const QString& hex);
  // What an Undo of a choice of the route's box (or its destination's) leaves standing.
  void keepUndone(Destination& d);
  QString destinationHex(Destination& d);
  void refreshFromMapping();
  void refreshNumbers() override { refreshFromMapping(); }
  QString defaultExtension() const;
  void clearPorts();

  QList<QCheckBox*> m_featureChks;
  QComboBox* m_schedBox = nullptr;
  lines::PortField m_mailbox;
  // Whether a rule puts the first station's extension into an empty field it opens.
  bool m_fillEmpty = true;
  Destination m_routes[4];
  QComboBox* m_pickupBox = nullptr;
  QList<QComboBox*> m_ringBoxes;
  QComboBox* m_uiBox = nullptr;
  QComboBox* m_langBox = nullptr;
};

}  // namespace zvk
