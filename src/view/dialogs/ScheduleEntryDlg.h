#pragma once
// The modal dialog in which the user creates or edits one entry of a line schedule: its name,
// activation (and the name of a manual mode), when it applies (every chosen day, a range from
// one day and time to another, a yearly date, or always), its destination, overflow and night
// flag. It works on ScheduleEntry texts only; the schedule page turns them into bytes. The one
// thing it changes outside itself is the host's set of four manual-mode names.
//
// The dialog also owns the schedule vocabulary (activations, types, day and month names,
// destination and overflow types) that the schedule page shares.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

#include "model/schedules/ScheduleEntry.h"
#include "view/undo/UndoMediator.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QVBoxLayout;

namespace zvk {

class IStationMapping;

// What the dialog asks of the page that opens it.
class IScheduleEntryHost {
 public:
  virtual ~IScheduleEntryHost() = default;
  // The name of manual mode 0 to 3 ("" when unnamed or out of range).
  virtual QString getManName(int index) const = 0;
  virtual void setManName(const QString& name, int index) = 0;
  // The owner of the entries the dialog builds (their ports resolve through it).
  virtual const IScheduleOwner* scheduleOwner() const = 0;
  // The numbering the extension and mailbox fields are checked against.
  virtual IStationMapping* stationMapping() const = 0;
};

class ScheduleEntryDlg : public QDialog {
  Q_OBJECT
 public:
  // owner: the main frame (parent of the dialog and of its message boxes); entry: the entry to
  // edit, or none. Builds and loads the window; the caller shows it (modal).
  ScheduleEntryDlg(QWidget* owner, IScheduleEntryHost* host, const QString& title, const ScheduleEntryPtr& entry);
  ~ScheduleEntryDlg() override;

  // The entry built by the last successful Save; none after Cancel or a closed window.
  ScheduleEntryPtr getScheduleEntry() const { return m_result; }

  // --- The schedule vocabulary ---
  static const QStringList& activationList();
  static const QStringList& nightModeList();
  static const QStringList& schedTypeList();
  static const QStringList& schedTypeListWithNone();
  static const QStringList& dayNameList();
  static const QStringList& shortDayList();
  static const QList<int>& dayBitList();
  static const QStringList& termTypeList();
  static const QStringList& ovrTypeList();
  static const QStringList& monthList();
  // Index in termTypeList (0-2), "Line" 3, any other text -1.
  static int getTermTypeIndex(const QString& type);
  // Index in ovrTypeList (0-3), "Line" 4, any other text -1.
  static int getOvrTypeIndex(const QString& type);

  // A time spinner from a text such as "9:00 AM"; an empty or unreadable text changes nothing.
  static void setSpinnerDate(const QString& text, QTimeEdit* spinner);
  // "9:05 AM", "12:30 PM": the spinner's time on the 12-hour clock.
  static QString getSpinnerDate(const QTimeEdit* spinner);

  // The schedule text of the controls shown now.
  QString buildDateStr(const QString& type, const QString& activation) const;
  // The destination and overflow as the controls give them now.
  QString getTermTypeStr() const;
  QString getOvrTypeStr() const;
  QString getTermExtStr() const;
  QString getOvrExtStr() const;

  UndoMediator* undoMediator() { return &m_undo; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QGroupBox* section(const QString& title, int height);
  void buildIdentification();
  void buildDestination();
  void loadEntry();
  // A destination or overflow type of the entry: "Line" ticks the use-line box and disables
  // the type's combo box, another type is chosen in it.
  void loadType(QComboBox* box, const QString& type);
  void addSchedGroup(const QString& type);
  void loadSchedControls(const QString& type);
  QTimeEdit* makeSpinner(QWidget* parent, const QString& name);
  void activationChanged();
  int manualMode() const;
  void typeChanged();
  void allWeekdaysClicked();
  void dayClicked();
  bool weekdaysOnly() const;
  void useLineClicked();
  void enableTermTypeCobox(const QString& type);
  void enableOvflTypeCobox(const QString& type);
  void setNumberDocument(QLineEdit* field, QLabel* label, bool mailbox);
  bool isNextDay() const;
  QString timeTail() const;
  // Runs the checks of the enabled number fields and the date field; false after showing
  // the first refusal.
  bool verifyFields();
  void save();
  void showError(const QString& message);

  QPointer<QWidget> m_owner;
  IScheduleEntryHost* m_host;
  ScheduleEntryPtr m_entry;
  ScheduleEntryPtr m_result;
  UndoMediator m_undo;

  QVBoxLayout* m_stack = nullptr;
  QGroupBox* m_schedBox = nullptr;
  QLineEdit* m_nameFld = nullptr;
  QComboBox* m_activationBox = nullptr;
  QLineEdit* m_manNameFld = nullptr;
  QComboBox* m_typeBox = nullptr;
  QCheckBox* m_allWeekdaysBox = nullptr;
  std::array<QCheckBox*, 7> m_dayBoxes{};
  QTimeEdit* m_startSpinner = nullptr;
  QTimeEdit* m_endSpinner = nullptr;
  QLineEdit* m_dateFld = nullptr;
  QComboBox* m_startDayBox = nullptr;
  QComboBox* m_endDayBox = nullptr;
  QCheckBox* m_useLineBox = nullptr;
  QCheckBox* m_nightBox = nullptr;
  QComboBox* m_destBox = nullptr;
  QLabel* m_destLabel = nullptr;
  QLineEdit* m_destFld = nullptr;
  QComboBox* m_ovrBox = nullptr;
  QLabel* m_ovrLabel = nullptr;
  QLineEdit* m_ovrFld = nullptr;
};

}  // namespace zvk
