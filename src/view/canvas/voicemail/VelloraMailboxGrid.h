#pragma once
// The media, message-kind and mailbox choices of the voice-mail backup and restore (the
// screen and its dialog form): the controls, their enable rules and the option bytes.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

namespace zvk {

struct VelloraMailboxGrid {
  enum Kind { Station = 0, Group = 1, Routing = 2, System = 3 };
  QCheckBox* outgoing = nullptr;
  QCheckBox* incoming = nullptr;
  QRadioButton* card = nullptr;
  QRadioButton* autoAtt = nullptr;
  QCheckBox* all = nullptr;
  std::array<QRadioButton*, 4> kinds{};
  std::array<QCheckBox*, 3> rowAll{};
  std::array<QLineEdit*, 3> fields{};
  QCheckBox* announce = nullptr;
  QCheckBox* moh = nullptr;

  // Builds the three boxes; `stationWords` names the first row ("Station Mailboxes " and
  // "All Stations" on the screen, "Extension Mailboxes " and "All Extensions" in the dialog).
  QGroupBox* buildMessages(const QString& title, QWidget* parent);
  QGroupBox* buildMedia(const QString& title, QWidget* parent);
  QGroupBox* buildMailboxes(const QString& title, const QString& stationKind, const QString& allStations,
                            QWidget* parent);
  // The initial ticks and selections.
  void reset();
  // The enable rules.
  void applyRules();
  void setAllEnabled(bool on);
  bool selected(Kind kind) const { return kinds[kind]->isChecked(); }
  bool active(Kind kind) const { return kinds[kind]->isEnabled() && kinds[kind]->isChecked(); }
  bool builtIn() const { return autoAtt->isChecked(); }
  // The fixed range texts of a ticked row box or of the system boxes ("FFFF" with All).
  // Kind of the row that needs a typed number (none: the range is set).
  std::array<QAbstractButton*, 14> buttons() const;
};

}  // namespace zvk
