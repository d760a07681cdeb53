#include "view/canvas/voicemail/VelloraImportGrid.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

namespace {
const std::array<const char*, 5> kRecordings{"Name ", "Greeting 1 ", "Greeting 2 ", "Greeting 3 ",
                                             "Page Announcement "};
const std::array<const char*, 5> kRecordingEnds{"/G00.VRB", "/G01.VRB", "/G02.VRB", "/G03.VRB", "/G07.VRB"};
}  // namespace

QGroupBox* VelloraImportGrid::buildMedia(const QString& title, QWidget* parent) {
  return vellora::buildMediaBox(title, parent, card, autoAtt);
}

QGroupBox* VelloraImportGrid::buildTargets(const QString& title, const std::array<QString, 4>& kindNames,
                                           QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  auto* kindGroup = new QButtonGroup(box);
  for (int row = 0; row < 4; ++row) {
    kinds[row] = new QRadioButton(kindNames[row], box);
    kindGroup->addButton(kinds[row]);
    grid->addWidget(kinds[row], row, 0);
    if (row < 3) {
      grid->addWidget(new QLabel(QStringLiteral("Extension"), box), row, 1);
      fields[row] = new QLineEdit(box);
      fields[row]->setMinimumWidth(60);
      grid->addWidget(fields[row], row, 2);
    }
  }
  for (int row = 0; row < 2; ++row) {
    std::array<QRadioButton*, 5>& recs = row == 0 ? stationRecs : groupRecs;
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < 5; ++i) {
      recs[i] = new QRadioButton(QString::fromLatin1(kRecordings[i]), box);
      group->addButton(recs[i]);
      grid->addWidget(recs[i], row, 3 + i);
    }
  }
  announce = new QRadioButton(QStringLiteral("MBox Announcement "), box);
  moh = new QRadioButton(QStringLiteral("Message On Hold "), box);
  auto* sysGroup = new QButtonGroup(box);
  sysGroup->addButton(announce);
  sysGroup->addButton(moh);
  grid->addWidget(announce, 3, 3, 1, 2);
  grid->addWidget(moh, 3, 5, 1, 2);
  return box;
}

void VelloraImportGrid::reset() {
  card->setChecked(true);
  kinds[Station]->setChecked(true);
  stationRecs[0]->setChecked(true);
  groupRecs[0]->setChecked(true);
  announce->setChecked(true);
  for (QLineEdit* f : fields) f->clear();
}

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

void VelloraImportGrid::setAllEnabled(bool on) {
  for (QRadioButton* b : buttons()) b->setEnabled(on);
  for (QLineEdit* f : fields) f->setEnabled(on);
}

VelloraImportGrid::Kind VelloraImportGrid::selectedKind() const {
  for (int k = 0; k < 4; ++k)
    if (kinds[k]->isChecked()) return static_cast<Kind>(k);
  return Station;
}

QString VelloraImportGrid::programOf(Kind kind) {
  return kind == Group ? QStringLiteral("1315") : kind == Routing ? QStringLiteral("1317") : QStringLiteral("1311");
}

QString VelloraImportGrid::entryEnd() const {
  const Kind kind = selectedKind();
  if (kind == Routing) return QStringLiteral("/G05.VRB");
  if (kind == System) return QStringLiteral("/G01.VRB");
  const std::array<QRadioButton*, 5>& recs = kind == Station ? stationRecs : groupRecs;
  for (int i = 0; i < 5; ++i)
    if (recs[i]->isChecked()) return QString::fromLatin1(kRecordingEnds[i]);
  return QString::fromLatin1(kRecordingEnds[0]);
}

std::optional<int> VelloraImportGrid::sizeLimit() const {
  if (!builtIn()) return std::nullopt;
  if (selectedKind() == Routing) return AA_ROUTING_FSIZEMAX;
  if (selectedKind() == System) return AA_SYSTEM_FSIZEMAX;
  return std::nullopt;
}

std::array<QRadioButton*, 18> VelloraImportGrid::buttons() const {
  return {card,          autoAtt,       kinds[0],      kinds[1],      kinds[2],     kinds[3],
          stationRecs[0], stationRecs[1], stationRecs[2], stationRecs[3], stationRecs[4], groupRecs[0],
          groupRecs[1],  groupRecs[2],  groupRecs[3],  groupRecs[4],  announce,     moh};
}

}  // namespace zvk
