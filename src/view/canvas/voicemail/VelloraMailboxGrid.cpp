/*
 * Builds the check boxes, radio buttons and extension fields that choose which voice-mail messages
 * and mailboxes to work on, and keeps their enabled state consistent. The three build methods must
 * run before the others, which use the controls without null checks. reset changes only ticks and
 * texts, and applyRules derives what is enabled from them, so it belongs after reset and after
 * each change of a choice.
 */
#include "view/canvas/voicemail/VelloraMailboxGrid.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

QGroupBox* VelloraMailboxGrid::buildMessages(const QString& title, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* column = new QVBoxLayout(box);
  outgoing = new QCheckBox(QStringLiteral("Outgoing Messages (Greetings, Instructions...)"), box);
  incoming = new QCheckBox(QStringLiteral("Incoming Messages (Subscriber...)"), box);
  column->addWidget(outgoing);
  column->addWidget(incoming);
  return box;
}

QGroupBox* VelloraMailboxGrid::buildMedia(const QString& title, QWidget* parent) {
  return vellora::buildMediaBox(title, parent, card, autoAtt);
}

QGroupBox* VelloraMailboxGrid::buildMailboxes(const QString& title, const QString& stationKind,
                                              const QString& allStations, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* grid = new QGridLayout(box);
  all = new QCheckBox(QStringLiteral("All Mailboxes"), box);
  // Both name lists follow the order of Kind, since the loop below uses the row number as the Kind
  // index.
  const std::array<QString, 4> kindNames{stationKind, QStringLiteral("Group Mailboxes "),
                                         QStringLiteral("Routing Mailboxes "), QStringLiteral("System Mailboxes ")};
  const std::array<QString, 3> allNames{allStations, QStringLiteral("All Groups"), QStringLiteral("All Routing")};
  auto* group = new QButtonGroup(box);
  grid->addWidget(all, 0, 0);
  for (int row = 0; row < 4; ++row) {
    kinds[row] = new QRadioButton(kindNames[row], box);
    group->addButton(kinds[row]);
    grid->addWidget(kinds[row], row, 1);
    // The System row has no range box or field, and rowAll and fields hold only three entries. Its
    // two boxes are placed in row 3 after the loop.
    if (row == System) break;
    rowAll[row] = new QCheckBox(allNames[row], box);
    fields[row] = new QLineEdit(box);
    fields[row]->setMinimumWidth(60);
    grid->addWidget(rowAll[row], row, 2);
    grid->addWidget(new QLabel(QStringLiteral("Extension"), box), row, 3);
    grid->addWidget(fields[row], row, 4);
  }
  announce = new QCheckBox(QStringLiteral("MBox Announcement"), box);
  moh = new QCheckBox(QStringLiteral("Message On Hold"), box);
  grid->addWidget(announce, 3, 2);
  grid->addWidget(moh, 3, 3, 1, 2);
  return box;
}

void VelloraMailboxGrid::reset() {
  outgoing->setChecked(true);
  incoming->setChecked(true);
  card->setChecked(true);
  all->setChecked(true);
  kinds[Station]->setChecked(true);
  for (QCheckBox* c : rowAll) c->setChecked(true);
  announce->setChecked(true);
  moh->setChecked(true);
  for (QLineEdit* f : fields) f->clear();
}

// The order matters: active() needs a kind to be both enabled and checked, so the kinds are
// settled before the rows are read. With All Mailboxes ticked the four kinds are disabled, none is
// active, and so the row boxes, the fields, announce and moh are all disabled too.
void VelloraMailboxGrid::applyRules() {
  const bool allOn = all->isChecked();
  const bool aa = builtIn();
  kinds[Station]->setEnabled(!allOn && !aa);
  kinds[Group]->setEnabled(!allOn && !aa);
  kinds[Routing]->setEnabled(!allOn);
  kinds[System]->setEnabled(!allOn);
  // Station and Group can't be chosen with the built-in auto attendant. A selection left on one of
  // them moves to Routing, before the rows below are worked out from it.
  if (aa && !allOn && (selected(Station) || selected(Group))) kinds[Routing]->setChecked(true);
  for (int row = 0; row < 3; ++row) {
    rowAll[row]->setEnabled(active(static_cast<Kind>(row)));
    // A number can be typed only in the active row, and only while that row's own "all" box is
    // unticked.
    fields[row]->setEnabled(rowAll[row]->isEnabled() && !rowAll[row]->isChecked());
  }
  announce->setEnabled(active(System) && !aa);
  moh->setEnabled(active(System));
  // Disabling leaves the tick as it was, so a reader of this box must look at the enabled state as
  // well.
  incoming->setEnabled(!(aa || active(System) || active(Routing)));
  outgoing->setEnabled(true);
}

void VelloraMailboxGrid::setAllEnabled(bool on) {
  for (QAbstractButton* b : buttons()) b->setEnabled(on);
  for (QLineEdit* f : fields) f->setEnabled(on);
}

// 2 message kinds, 2 media, the All box, 4 mailbox kinds, 3 row boxes and 2 system boxes make 14.
// The text fields are not in it, so setAllEnabled handles them separately.
std::array<QAbstractButton*, 14> VelloraMailboxGrid::buttons() const {
  return {outgoing, incoming,  card,      autoAtt,   all,       kinds[0], kinds[1],
          kinds[2], kinds[3],  rowAll[0], rowAll[1], rowAll[2], announce, moh};
}

}  // namespace zvk
