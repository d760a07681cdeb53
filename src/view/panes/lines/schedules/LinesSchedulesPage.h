#pragma once
// One tab of the "Schedules" tab set: the 20 entries of line schedule n + 1 (3801, entry n),
// the names of its four manual modes (3802) and its status as the system reports it (3800,
// read only: the active entry shows highlighted). The table is read only; entries are made
// and changed in the entry dialog and cleared and moved with the action-bar commands.
#include <QString>
#include <functional>
#include <vector>

#include "model/schedules/ScheduleData.h"
#include "view/dialogs/ScheduleEntryDlg.h"
#include "view/panes/lines/config/LinesRecordPage.h"
#include "view/panes/lines/schedules/LinesScheduleRecord.h"
#include "view/panes/lines/schedules/LinesSchedulePorts.h"

class QTableView;

namespace zvk {

class AddressTableModel;

class LinesSchedulesPage : public LinesRecordPage, public IScheduleOwner, public IScheduleEntryHost {
  Q_OBJECT
 public:
  static constexpr int kEntries = 20;

  LinesSchedulesPage(int scheduleIndex, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  ~LinesSchedulesPage() override;

  int scheduleIndex() const { return m_scheduleIndex; }

  // --- What the entries and the dialog ask of the page ---
  const IPortLookup* getGUI() const override { return &m_ports; }
  QString getManName(int index) const override;
  void setManName(const QString& name, int index) override;
  const IScheduleOwner* scheduleOwner() const override { return this; }
  IStationMapping* stationMapping() const override;

  // --- Page hooks and commands ---
  bool saveValues() override;
  void loadDefaults() override;
  void clearPage() override;
  void editEntry(bool isNew) override;
  void deleteEntry() override { removeEntries(); }
  void moveEntryUp() override { moveEntry(-1); }
  void moveEntryDown() override { moveEntry(+1); }

  // Empties the schedule (20 empty entries) and leaves the page unmodified.
  void clearEntries();
  // Puts the new entry in the old one's place (an empty new entry clears it); false, with
  // the "Entry Not Found" box, when the old entry is not in the schedule.
  bool replaceEntry(const ScheduleEntryPtr& newEntry, const ScheduleEntryPtr& oldEntry);
  bool addEntry(const ScheduleEntryPtr& entry);
  // Every selected entry becomes empty in its place.
  bool removeEntries();

  ScheduleEntryPtr getSelectedEntry() const;
  std::vector<ScheduleEntryPtr> getSelectedEntries() const;
  void selectFirstRowIfNone();
  // The action bar's Edit (or New), Clear, Move Up and Move Dn, as the selection allows.
  void updateActionButtons();

  ScheduleData& scheduleData() { return m_data; }
  QTableView* table() const { return m_table; }
  AddressTableModel* tableModel() const { return m_model; }
  // The texts a row shows.
  QStringList rowTexts(int row) const;

  // The entry bytes of 3801 and back, with the page's numbering look-ups.
  ScheduleEntryPtr decodeEntry(const QString& hex, const QString& number);
  QString encodeEntry(const ScheduleEntry& entry) const;

  // How the entry dialog is shown (tests answer it instead of a modal window). Empty: exec.
  using DialogRunner = std::function<void(ScheduleEntryDlg& dialog)>;
  static void setDialogRunner(DialogRunner runner);

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateTableDisplay();
  void moveEntry(int step);
  void refreshNumbers();
  void loadEntries(const ZVKProgItemPtr& item);
  void loadStatus(const ZVKProgItemPtr& item);
  void loadManNames(const ZVKProgItemPtr& item);
  ScheduleEntryPtr entryOfRow(int row) const;
  QString destinationText(const QString& type, const QString& port) const;
  // Type and number of a stored destination or overflow code with its port.
  std::pair<QString, QString> typeAndNumber(const QString& code, const QString& port, bool overflow) const;
  QString numberOf(const QString& type, const QString& port) const;
  void deleteRequested();

  const int m_scheduleIndex;
  LinesSchedulePorts m_ports;
  ScheduleData m_data;
  AddressTableModel* m_model = nullptr;
  QTableView* m_table = nullptr;
  ScheduleEntryDlg* m_dialog = nullptr;
};

}  // namespace zvk
