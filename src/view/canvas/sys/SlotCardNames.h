#pragma once
// The names of the cards a slot can hold, indexed by the card code the system reports
// (program 1200 field "02"), as the slot pages list them.
#include <QString>
#include <QStringList>

namespace zvk::slotcards {

// ZVK-80/160 station cards, 14 names.
inline const QStringList& stationCards() {
  static const QStringList names{
      QStringLiteral("Unassigned"),     QStringLiteral("8 KSPB"),         QStringLiteral("16 KSPB"),
      QStringLiteral("8 TGPB"),         QStringLiteral("16 TGPB"),        QStringLiteral("4 ANPB"),
      QStringLiteral("8 ANPB"),         QStringLiteral("16 ANPB"),        QStringLiteral("Mirelta 2 Port"),
      QStringLiteral("Mirelta 4 Port"), QStringLiteral("Mirelta 6 Port"), QStringLiteral("Mirelta 8 Port"),
      QStringLiteral("2 ANPB"),         QStringLiteral("2 QXPB")};
  return names;
}

// ZVK-80/160 line cards, 6 names.
inline const QStringList& lineCards() {
  static const QStringList names{QStringLiteral("Unassigned"), QStringLiteral("4 LNCB"), QStringLiteral("8 LNCB"),
                                 QStringLiteral("16 LNCB"),    QStringLiteral("T1"),     QStringLiteral("T1/PRI")};
  return names;
}

// ZVK-40 line cards, 2 names.
inline const QStringList& lineCards40() {
  static const QStringList names{QStringLiteral("Unassigned"), QStringLiteral("4 LNCB")};
  return names;
}

// The name at an index, or none (a null text) outside the list.
inline QString nameAt(const QStringList& names, int index) {
  return index >= 0 && index < names.size() ? names.at(index) : QString();
}

}  // namespace zvk::slotcards
