/*
 * Builds the media and target choices of a WAV import and turns the checked ones into an entry
 * ending, a program number and a size limit. buildMedia and buildTargets have to run first,
 * because the methods that read or set controls use them without a null check. reset sets checks
 * only; applyRules then works out from the checks which controls are enabled, so it has to be
 * called again after a change. selectedKind is the common source for entryEnd and sizeLimit.
 */
#include "view/canvas/voicemail/VelloraImportGrid.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

namespace {
const std::array<const char*, 5> kRecordings{"Name ", "Greeting 1 ", "Greeting 2 ", "Greeting 3 ",
                                             "Page Announcement "};
// Paired by index with kRecordings, so the two lists must keep the same order and length. The
// ending can't be computed from the index: the fifth choice, at index 4, gives /G07.VRB.
const std::array<const char*, 5> kRecordingEnds{"/G00.VRB", "/G01.VRB", "/G02.VRB", "/G03.VRB", "/G07.VRB"};
}  // namespace

QGroupBox* VelloraImportGrid::buildMedia(const QString& title, QWidget* parent, Qt::Orientation orientation) {
  return vellora::buildMediaBox(title, parent, card, autoAtt, orientation);
}

QGroupBox* VelloraImportGrid::buildTargets(const QString& title, const std::array<QString, 4>& kindNames,
                                           QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  // Qt makes radio buttons with the same parent exclude each other, and all of these share one
  // box. The separate groups keep a recording choice from unchecking the mailbox kind.
  auto* kindGroup = new QButtonGroup(box);
  // Each mailbox kind on a line of its own, its recording choices on the line below it, so
  // the box keeps to the width of a screen.
  const int kindRow[4] = {0, 2, 4, 5};
  for (int k = 0; k < 4; ++k) {
    kinds[k] = new QRadioButton(kindNames[k], box);
    kindGroup->addButton(kinds[k]);
    grid->addWidget(kinds[k], kindRow[k], 0);
    // System has no extension field; fields holds three entries, so index 3 would run past its
    // end.
    if (k < 3) {
      grid->addWidget(new QLabel(QStringLiteral("Extension"), box), kindRow[k], 1);
      fields[k] = new QLineEdit(box);
      fields[k]->setMinimumWidth(60);
      fields[k]->setMaximumWidth(80);
      grid->addWidget(fields[k], kindRow[k], 2);
    }
  }
  // A line of choices under its kind, a little indented.
  auto choiceLine = [grid](int row, int column) {
    auto* line = new QHBoxLayout;
    if (column == 0) line->addSpacing(24);
    // The span always ends at column 4: five columns from column 0, four from column 1. Column 4
    // takes the spare width.
    grid->addLayout(line, row, column, 1, 5 - column);
    return line;
  };
  for (int k = 0; k < 2; ++k) {
    std::array<QRadioButton*, 5>& recs = k == 0 ? stationRecs : groupRecs;
    auto* group = new QButtonGroup(box);
    QHBoxLayout* line = choiceLine(kindRow[k] + 1, 0);
    for (int i = 0; i < 5; ++i) {
      recs[i] = new QRadioButton(QString::fromLatin1(kRecordings[i]), box);
      group->addButton(recs[i]);
      line->addWidget(recs[i]);
    }
    line->addStretch(1);
  }
  announce = new QRadioButton(QStringLiteral("MBox Announcement "), box);
  moh = new QRadioButton(QStringLiteral("Message On Hold "), box);
  auto* sysGroup = new QButtonGroup(box);
  sysGroup->addButton(announce);
  sysGroup->addButton(moh);
  QHBoxLayout* systemLine = choiceLine(kindRow[3], 1);
  systemLine->addWidget(announce);
  systemLine->addWidget(moh);
  systemLine->addStretch(1);
  grid->setColumnStretch(4, 1);
  return box;
}

void VelloraImportGrid::reset() {
  card->setChecked(true);
  kinds[Station]->setChecked(true);
  stationRecs[0]->setChecked(true);
  // Both recording rows get a default although only Station is chosen, so a later switch to Group
  // already has a recording checked.
  groupRecs[0]->setChecked(true);
  announce->setChecked(true);
  for (QLineEdit* f : fields) f->clear();
}

// Enabling follows the media and the kind. For example, System on the card enables both announce
// and moh, while System on the built-in auto attendant leaves only moh enabled.
void VelloraImportGrid::applyRules() {
  const bool onCard = card->isChecked();
  kinds[Station]->setEnabled(onCard);
  kinds[Group]->setEnabled(onCard);
  for (QRadioButton* r : stationRecs) r->setEnabled(kinds[Station]->isChecked());
  for (QRadioButton* r : groupRecs) r->setEnabled(kinds[Group]->isChecked());
  for (int row = 0; row < 3; ++row) fields[row]->setEnabled(kinds[row]->isChecked());
  announce->setEnabled(onCard && kinds[System]->isChecked());
  moh->setEnabled(kinds[System]->isChecked());
}

// Ignores the rules, so switching everything back on needs an applyRules call afterwards.
void VelloraImportGrid::setAllEnabled(bool on) {
  for (QRadioButton* b : buttons()) b->setEnabled(on);
  for (QLineEdit* f : fields) f->setEnabled(on);
}

VelloraImportGrid::Kind VelloraImportGrid::selectedKind() const {
  for (int k = 0; k < 4; ++k)
    if (kinds[k]->isChecked()) return static_cast<Kind>(k);
  return Station;
}

// Station and System share program 1311.
QString VelloraImportGrid::programOf(Kind kind) {
  return kind == Group ? QStringLiteral("1315") : kind == Routing ? QStringLiteral("1317") : QStringLiteral("1311");
}

// Routing and System have one fixed ending each, so a recording row is read only for Station and
// Group. Group with its fifth recording checked gives /G07.VRB.
QString VelloraImportGrid::entryEnd() const {
  const Kind kind = selectedKind();
  if (kind == Routing) return QStringLiteral("/G05.VRB");
  if (kind == System) return QStringLiteral("/G01.VRB");
  const std::array<QRadioButton*, 5>& recs = kind == Station ? stationRecs : groupRecs;
  for (int i = 0; i < 5; ++i)
    if (recs[i]->isChecked()) return QString::fromLatin1(kRecordingEnds[i]);
  return QString::fromLatin1(kRecordingEnds[0]);
}

// A limit exists only for Routing (120000) and System (480000) on the built-in auto attendant; the
// card has none for any kind.
std::optional<int> VelloraImportGrid::sizeLimit() const {
  if (!builtIn()) return std::nullopt;
  if (selectedKind() == Routing) return AA_ROUTING_FSIZEMAX;
  if (selectedKind() == System) return AA_SYSTEM_FSIZEMAX;
  return std::nullopt;
}

// 2 media, 4 kinds, 5 and 5 recordings and 2 system choices make the 18 entries; a new button has
// to be added here too, or setAllEnabled misses it.
std::array<QRadioButton*, 18> VelloraImportGrid::buttons() const {
  return {card,          autoAtt,       kinds[0],      kinds[1],      kinds[2],     kinds[3],
          stationRecs[0], stationRecs[1], stationRecs[2], stationRecs[3], stationRecs[4], groupRecs[0],
          groupRecs[1],  groupRecs[2],  groupRecs[3],  groupRecs[4],  announce,     moh};
}

}  // namespace zvk
