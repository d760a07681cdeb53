#pragma once
// "Key Definitions" of the Automation group: the 256 automation functions telephone keys can
// trigger (1904), each a description, an area, a device type, one device and whether the
// key's LED shows its status. The telephone system reports the controller's devices with
// their names, types and areas (1905, read only); with them each row is offered only the
// devices that fit its area and type, and the table shows the devices' names.
// The table is read only: the fields above it edit the selected row.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "view/panes/ZVKPage.h"

class QComboBox;
class QLineEdit;
class QTableView;

namespace zvk {

class AddressTableModel;

class SysHomeAutoKeyDefPage : public ZVKPage {
  Q_OBJECT
 public:
  static constexpr int kRows = 256;
  enum Column { ColDefinition = 0, ColDescription, ColArea, ColType, ColUnit, ColLed };
  // The device classes, each a list of devices numbered from 0 ("All") to its largest number.
  enum DeviceClass { Units = 0, Alarms, Sensors, Buttons, Thermostats, Audio, Locks, NoClass };

  SysHomeAutoKeyDefPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  // Imports the definitions (1904) only: the device names (1905) are the system's report of
  // its controller, which no template replaces.
  void loadDefaults() override;
  void clearPage() override;

  // The constant lists of the page.
  static const QStringList& defaultAreas();
  static const QStringList& typeTexts();
  static QString deviceItem(int number);
  static QString separator();
  // The class a stored type code draws its devices from, and a class's largest number.
  static DeviceClass classOfType(int typeCode);
  static int largestNumber(DeviceClass c);

  int selectedRow() const { return m_row; }
  void selectRow(int row);
  QString cell(int row, int column) const;
  QTableView* table() const { return m_table; }
  QComboBox* areaBox() const { return m_areaBox; }
  QComboBox* typeBox() const { return m_typeBox; }
  QComboBox* unitBox() const { return m_unitBox; }
  QComboBox* ledBox() const { return m_ledBox; }
  QLineEdit* definitionField() const { return m_definition; }
  QLineEdit* descriptionField() const { return m_description; }
  // The area choices as the device names made them.
  const QStringList& areaList() const { return m_areas; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& fragment) override;
  bool verifyFields() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Device {
    QString item;       // "[009]   " and the name when named
    QString areaFlags;  // two hex digits
    QString typeText;   // "All" or the device's type text
  };

  void resetDeviceLists();
  void loadKeyDefinitions(const ZVKProgItemPtr& item);
  void loadDeviceNames(const ZVKProgItemPtr& item);
  void refreshTableNames();
  void fillChoiceLists();
  void showSelectedRow(bool withDefinition);
  // The name item of a device of a type code; "All" when the type has no class or the number
  // is past it.
  QString unitItem(int typeCode, int number) const;
  void setCell(int row, int column, const QString& text);
  void choiceMade(QComboBox* box);
  // The Unit and LED cells after the row's area or type changed.
  void keepUnitAndLed();
  // A row as its entry's five fields are written (description, area, type, device, LED).
  QStringList rowFields(int row) const;

  // The rows as the last load of 1904 gave them: a save writes only the rows changed since.
  QVector<QStringList> m_loadedRows;
  // Codes of fields 02 to 05 the row's cells cannot show, kept as stored (by row and field).
  UnshownCells m_cells;
  std::array<std::vector<Device>, NoClass> m_devices;
  QStringList m_areas;
  AddressTableModel* m_model = nullptr;
  QTableView* m_table = nullptr;
  QLineEdit* m_definition = nullptr;
  QLineEdit* m_description = nullptr;
  QComboBox* m_areaBox = nullptr;
  QComboBox* m_typeBox = nullptr;
  QComboBox* m_unitBox = nullptr;
  QComboBox* m_ledBox = nullptr;
  int m_row = 0;
};

}  // namespace zvk
