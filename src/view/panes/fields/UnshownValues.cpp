/*
 * Keeps stored hex strings beside a snapshot of what a control showed, and hands them back at save
 * time while a fresh snapshot equals the old one. Loads insert or remove entries in hashes keyed
 * by the control pointer; saves look them up and compare. No signal is involved, so a control that
 * is changed and then changed back yields the stored bytes again. A note has to be taken after the
 * control was set, or the snapshot would hold the earlier look.
 */
#include "view/panes/fields/UnshownValues.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>

#include "model/messages/ZVKMsg.h"

namespace zvk {

QString UnshownValues::look(const QWidget* control) {
  if (const auto* line = qobject_cast<const QLineEdit*>(control)) return QStringLiteral("t:") + line->text();
  // Index and text both count, so two entries with the same text stay distinct, and a list
  // refilled with other texts no longer matches at the same index.
  if (const auto* box = qobject_cast<const QComboBox*>(control))
    return QStringLiteral("i:") + QString::number(box->currentIndex()) + u':' + box->currentText();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control))
    return button->isChecked() ? QStringLiteral("c:1") : QStringLiteral("c:0");
  if (const auto* spin = qobject_cast<const QSpinBox*>(control)) return QStringLiteral("n:") + QString::number(spin->value());
  // Other widget kinds all look empty, so a note on one of them matches until it is removed.
  return {};
}

void UnshownValues::note(QWidget* control, const QString& storedHex, bool shown) {
  if (!control) return;
  if (shown)
    m_kept.remove(control);
  else
    m_kept.insert(control, Kept{storedHex.toLower(), look(control)});
}

bool UnshownValues::select(QComboBox* box, long long position, const QString& storedHex) {
  if (!box) return false;
  // The range is tested on the wide type before the cast to int. An empty list refuses any
  // position.
  const bool shown = position >= 0 && position < box->count();
  if (shown) box->setCurrentIndex(static_cast<int>(position));
  note(box, storedHex, shown);
  return shown;
}

void UnshownValues::check(QAbstractButton* box, const QString& storedHex) {
  if (!box) return;
  // The tick is set first because both the written value and the snapshot are read back from it. A
  // stored "05" unticks the box, which would write "00"; the two differ, so "05" is kept.
  box->setChecked(storedHex == QLatin1String("01"));
  noteWritten(box, storedHex, box->isChecked() ? QStringLiteral("01") : QStringLiteral("00"));
}

// The box is read even when bytes are kept for it, so it must not be null.
QString UnshownValues::flagOr(const QAbstractButton* box) const {
  return storedOr(box, box->isChecked() ? QStringLiteral("01") : QStringLiteral("00"));
}

QString UnshownValues::choiceOr(const QComboBox* box, int offset) const {
  return storedOr(box, ZVKMsg::int2hex2(box->currentIndex() + offset));
}

void UnshownValues::notePort(QLineEdit* field, const QString& storedPort) {
  if (!field) return;
  note(field, storedPort,
       !field->text().isEmpty() || storedPort.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0);
}

// The looks are joined in list order, so a save has to pass the same controls in the same order as
// the load did, or the comparison fails and the computed value is used.
QString UnshownValues::looks(const QList<const QWidget*>& controls) {
  QStringList parts;
  for (const QWidget* control : controls)
    if (control) parts << look(control);
  return parts.join(u'|');
}

void UnshownValues::noteWrittenTogether(const QList<const QWidget*>& controls, const QString& storedHex,
                                        const QString& writtenHex) {
  // The first control is the key of the group and has to exist; later ones may be null.
  if (controls.isEmpty() || !controls.first()) return;
  if (storedHex.isEmpty() || storedHex.compare(writtenHex, Qt::CaseInsensitive) == 0)
    m_together.remove(controls.first());
  else
    m_together.insert(controls.first(), Kept{storedHex.toLower(), looks(controls)});
}

QString UnshownValues::storedTogetherOr(const QList<const QWidget*>& controls, const QString& computedHex) const {
  if (controls.isEmpty()) return computedHex;
  const auto it = m_together.constFind(controls.first());
  return it != m_together.constEnd() && it->look == looks(controls) ? it->hex : computedHex;
}

std::optional<QString> UnshownValues::kept(const QWidget* control) const {
  const auto it = m_kept.constFind(control);
  if (it == m_kept.constEnd() || it->look != look(control)) return std::nullopt;
  return it->hex;
}

// Notes are keyed by position, so they do not follow a row that is moved; the text shown at the
// position then decides whether a note still applies.
void UnshownCells::noteWritten(int row, int column, const QString& storedHex, const QString& writtenHex,
                               const QString& shown) {
  if (storedHex.isEmpty() || storedHex.compare(writtenHex, Qt::CaseInsensitive) == 0)
    m_kept.remove({row, column});
  else
    m_kept.insert({row, column}, {storedHex, shown});
}

QString UnshownCells::storedOr(int row, int column, const QString& shown, const QString& computedHex) const {
  const auto it = m_kept.constFind({row, column});
  return it != m_kept.constEnd() && it->shown == shown ? it->hex : computedHex;
}

}  // namespace zvk
