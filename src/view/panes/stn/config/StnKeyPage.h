#pragma once
// The base of the station pages that draw the telephone's keys (feature keys, key ring, DSS
// keys, soft keys): the grid of keys, the one program of keys Default restores, and the
// station's type (program 2101), which tells how many keys the telephone has. Clearing the
// controls also forgets the keys held, so nothing of the previous station is written.
#include <QString>
#include <QStringList>
#include <optional>

#include "view/panes/stn/config/StnStationPage.h"

namespace zvk {

class FieldReader;
class StnKeyGrid;

class StnKeyPage : public StnStationPage {
  Q_OBJECT
 public:
  // The station type's program.
  static const QString STATION_TYPE;

  StnKeyPage(QString keysProgram, int keys, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  int keyCount() const { return m_keyCount; }
  StnKeyGrid* keyGrid() const { return m_grid; }
  const QString& keysProgram() const { return m_keysProgram; }
  int stationType() const { return m_stationType; }
  // Grid pages: the grid active or not, the page's own controls (enableKeyControls), then,
  // when enabled, the keys the station type has.
  void enablePage(bool enable) override;
  void clearPage() override;

 protected:
  QStringList defaultPrograms() const override { return {m_keysProgram}; }
  void clearControls() override;
  // The keys held back to unassigned (called only once the controls are built).
  virtual void forgetKeys() = 0;
  virtual void enableKeyControls(bool /*enable*/) {}
  // The station type of a 2101 entry: its six fields are checked, then field 01 read.
  std::optional<int> readStationType(const FieldReader& in) const;
  // Keeps the station type the entry holds (the one held stays when it holds none).
  void loadStationType(const FieldReader& in);
  // Draws the keys of the station type held; a type past the list is logged ("Invalid type
  // chosen!", with the type where the page names it) and changes nothing.
  void showStationTypeKeys();
  void setNamesRefusedType(bool names) { m_namesRefusedType = names; }
  void setGrid(StnKeyGrid* grid) { m_grid = grid; }

 private:
  QString m_keysProgram;
  int m_keyCount;
  StnKeyGrid* m_grid = nullptr;
  int m_stationType = 0;
  bool m_namesRefusedType = false;
};

}  // namespace zvk
