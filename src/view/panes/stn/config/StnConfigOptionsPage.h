#pragma once
// The "Options" page of a station: feature and speaker flags (2111, 2112), group memberships
// (2113), prime lines, ring down and operator (2114), hunt and DID intercept (2115), off-hook
// signalling (2116), the caller-ID log (2117) and the phone-activity automation (2119).
// The numbering tables (1311, 1315, 1318) re-display the destinations, the voice-mail type
// (4101) decides whether "Answering Machine" may be set, and the automation switch (1901)
// whether the automation controls may be used. Destinations are kept as logical ports and
// shown as the extensions those ports have.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "view/panes/stn/config/StnStationPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace zvk {

class StnConfigOptionsPage : public StnStationPage {
  Q_OBJECT
 public:
  StnConfigOptionsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  void clearPage() override;
  void enableProgControls(bool enable, const QString& progNumber) override;

  int lineCount() const { return m_lines; }

 protected:
  // Only the station's own programs: 1901 (automation on or off) is the whole system's, and
  // importing it for one station would switch automation for every station.
  QStringList defaultPrograms() const override;
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  void clearControls() override;

 private:
  // A type combo box and the text field its type governs (prime lines, ring down, hunt, DID
  // intercept, call log, automation action), with the index it last held.
  struct Typed {
    QComboBox* type = nullptr;
    QLineEdit* field = nullptr;
    int previous = -1;
    QString remembered;  // a destination's port (or the ring down's speed-dial number)
  };
  struct Flag {
    QString prog, field;
    QCheckBox* box;
  };
  struct Choice {
    QString prog, field;
    QComboBox* box;
    int offset;
  };

  QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items, int rows = 0);
  QLineEdit* textField(QWidget* parent, const QString& name);
  bool pagesEnabled() const;
  bool supported(const QString& prog) const;
  bool fieldSupported(const QString& prog, const QString& field) const;
  QString stationDefault() const;
  QString extensionOf(const QString& port, const QStringList& progs) const;
  std::optional<QString> portOf(const QString& extension, const QStringList& progs) const;

  // Documents of the fields, by the type chosen.
  void setLineDocument(QLineEdit* field, int type);
  void setRingDownDocument(int type);
  void setDestinationDocument(QLineEdit* field, const QString& label);
  void setCidDocument(int type);
  void setDataRange(int action);

  void loadPrimeLine(Typed& t, QComboBox* key, const QString& hex);
  void loadDestination(Typed& t, const QString& hex, const QString& label);
  void showDestinations();
  void updateDependents();
  void onTypeChosen(QComboBox* box);
  void applyPrimeLine(Typed& t, QComboBox* key, bool enable, bool fillEmpty);
  void applyDestination(Typed& t, bool enable);
  void applyAutomation(bool enable);

  QString primeLineHex(const Typed& t, const QComboBox* key) const;
  QString destinationHex(const Typed& t) const;
  QString cidHex() const;
  QString actionHex() const;
  // After a load: keeps a stored field the controls cannot show (a type past its list, a
  // number the field shows as another) when the save would write other bytes.
  void holdTyped(const Typed& t, const QComboBox* key, const QString& stored, const QString& written);
  // The kept field while the type, the field and the key still look as loaded, else the
  // computed one.
  QString heldOr(const Typed& t, const QComboBox* key, const QString& computed) const;

  QList<Flag> m_flags;
  QList<Choice> m_choices;
  QCheckBox* m_answeringMachine = nullptr;
  QCheckBox* m_fullDuplex = nullptr;
  QComboBox* m_dial9 = nullptr;
  Typed m_prime, m_secPrime, m_ringDown, m_hunt, m_did, m_cid, m_action;
  QComboBox* m_primeKey = nullptr;
  QComboBox* m_secPrimeKey = nullptr;
  QLineEdit* m_operator = nullptr;
  QString m_operatorPort;
  QLabel* m_unit = nullptr;
  int m_lines = 64;
  int m_voiceMailType = 0;
  bool m_automation = false;
  bool m_stationLoaded = false;
};

}  // namespace zvk
