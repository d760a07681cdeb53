#pragma once
// One card slot of a ZVK-80/160: the card the system reports in it (1200, read only), the
// station card planned for it with the station ports of its circuits (1201-1203), the line
// card with its line ports (1211, 1212) and, for a T1 or T1/PRI card, the T1 settings (1213).
// Slot 1 has no line card. Every port passes through the tab set's port record.
#include <QList>
#include <QPointer>
#include <QStringList>

#include "view/panes/sys/slots/SysSlotsCardPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace zvk {

class FieldReader;

class TextFieldDocument;

class SysSlotsPage : public SysSlotsCardPage {
  Q_OBJECT
 public:
  SysSlotsPage(int slot, ZVKConfigurationArea* area, SysSlotsTabbedPane* tabSet);

  static const QStringList& stationCardTypes();
  static const QStringList& lineCardTypes();
  // Circuits of a station card type index (0 outside 0-11) and of a line card list index.
  static int stationCircuits(int index);
  static int lineCircuits(int index);

  int slot() const { return m_slot; }
  int stationPortCount() const { return m_stnPortCount; }
  int linePortCount() const { return m_linePortCount; }
  bool hasT1Panel() const { return m_t1Shown; }

  // A card type chosen (autoAssign: as the user does, ports taken from and given back to
  // the record).
  void updateStnCardType(int index, bool autoAssign);
  void updateLineCardType(int index, bool autoAssign);
  void updateLinePorts(int index, bool autoAssign);
  void autoAssignStnPorts(int newCount);
  void autoAssignLinePorts(int newCount);

  // ISlotsCardPage
  void clearPortFields() override;
  void initPagePorts() override;

  bool saveValues() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;
  // The ports of a slot not shown yet are in the set's record all the same: its page reads
  // them into the record from the data until it is built.
  bool loadsUnbuilt() const override { return true; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void loadUnbuilt(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  void otherAppState(int state) override;

 private:
  QLineEdit* portField(QWidget* parent, const QString& name, bool line);
  // The name of port field n of a program (1202, 1203 or 1212) and the document it holds.
  QString portFieldName(const QString& prog, int n) const;
  TextFieldDocument* portDocument(QWidget* field, const QString& name, bool line);
  void buildT1Panel(QWidget* parent);
  void loadStatus(const ZVKProgItemPtr& item);
  void loadPorts(const ZVKProgItemPtr& item, const QList<QLineEdit*>& fields, int needed, bool line);
  // The entry's ports of a program into the set's record and into the fields (none while
  // the page is not built).
  void readPorts(const FieldReader& in, const QList<QLineEdit*>& fields, bool line);
  void loadT1(const ZVKProgItemPtr& item);
  void showOffline();
  void stationCardChosen(int index);
  void lineCardChosen(int index);
  // Gives back the ports of fields [from, to) and empties the fields that gave one back.
  void releaseFields(const QList<QLineEdit*>& fields, int from, int to, bool line);
  void fillFields(const QList<QLineEdit*>& fields, int from, int to, bool line);

  SysSlotsTabbedPane* m_slots;
  int m_slot;
  int m_stnPortCount = 0;
  int m_linePortCount = 0;
  bool m_t1Shown = false;

  QLineEdit* m_cardTypeFld = nullptr;
  QLineEdit* m_firmwareFld = nullptr;
  QLineEdit* m_cardIdFld = nullptr;
  QLineEdit* m_statusFld = nullptr;
  QComboBox* m_stnCardBox = nullptr;
  QComboBox* m_lineCardBox = nullptr;
  QList<QLineEdit*> m_primary;
  QList<QLineEdit*> m_secondary;
  QList<QLineEdit*> m_linePorts;
  QGroupBox* m_t1Panel = nullptr;
  QWidget* m_t1Filler = nullptr;
  QLineEdit* m_channelsFld = nullptr;
  QComboBox* m_signalBox = nullptr;
  QComboBox* m_loopbackBox = nullptr;
  QComboBox* m_clockBox = nullptr;
  QComboBox* m_buildOutBox = nullptr;
  QCheckBox* m_overlapBox = nullptr;
  QCheckBox* m_esfBox = nullptr;
  QCheckBox* m_b8zsBox = nullptr;
  QCheckBox* m_inbandBox = nullptr;
};

}  // namespace zvk
