#pragma once
// The media and target choices of a WAV import (the screen and its dialog form): the
// mailbox kinds, the typed numbers, the recording of each row, their enable rules, and the
// request mailbox and tar entry name they give.
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <optional>

namespace zvk {

class VelloraStationMapping;

struct VelloraImportGrid {
  enum Kind { Station = 0, Group = 1, Routing = 2, System = 3 };
  static constexpr int AA_ROUTING_FSIZEMAX = 120000;
  static constexpr int AA_SYSTEM_FSIZEMAX = 480000;

  QRadioButton* card = nullptr;
  QRadioButton* autoAtt = nullptr;
  std::array<QRadioButton*, 4> kinds{};
  std::array<QLineEdit*, 3> fields{};
  std::array<QRadioButton*, 5> stationRecs{};
  std::array<QRadioButton*, 5> groupRecs{};
  QRadioButton* announce = nullptr;
  QRadioButton* moh = nullptr;

  QGroupBox* buildMedia(const QString& title, QWidget* parent, Qt::Orientation orientation = Qt::Vertical);
  // `kindNames`: the four mailbox kinds as the form labels them.
  QGroupBox* buildTargets(const QString& title, const std::array<QString, 4>& kindNames, QWidget* parent);
  void reset();
  void applyRules();
  void setAllEnabled(bool on);
  bool builtIn() const { return autoAtt->isChecked(); }
  Kind selectedKind() const;
  // The row's numbering program ("1311", "1315", "1317").
  static QString programOf(Kind kind);
  // "/G00.VRB" and so on, by the kind and the recording chosen.
  QString entryEnd() const;
  // The size limit with the built-in auto attendant (none: no limit).
  std::optional<int> sizeLimit() const;
  std::array<QRadioButton*, 18> buttons() const;
};

}  // namespace zvk
