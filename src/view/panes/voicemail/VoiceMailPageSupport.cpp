/*
 * Carries one-byte fields between a program's single system entry and the lists and check boxes of
 * a page. On load a byte with no matching choice is noted in UnshownValues, and on save that noted
 * byte is asked for before the control's own position is used.
 */
#include "view/panes/voicemail/VoiceMailPageSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>

#include "model/messages/ZVKMsg.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/fields/UnshownValues.h"
#include "view/undo/UndoMediator.h"

namespace zvk::vmpage {

bool selectPosition(QComboBox* box, std::optional<qint64> position) {
  if (!box || !position || *position < 0 || *position >= box->count()) return false;
  box->setCurrentIndex(static_cast<int>(*position));
  return true;
}

// With `first` 90, a stored 93 selects position 3, while 89 gives -1, which selectPosition
// refuses, so the byte is noted as not shown.
void showPosition(UnshownValues& unshown, QComboBox* box, const FieldReader& in, const QString& field,
                  int first) {
  const std::optional<QString> hex = in.hex(field);
  if (!hex) return;
  const std::optional<qint64> value = in.number(field);
  unshown.note(box, *hex, selectPosition(box, value ? std::optional<qint64>(*value - first) : std::nullopt));
}

void showFlag(UnshownValues& unshown, QAbstractButton* box, const FieldReader& in, const QString& field) {
  if (const std::optional<QString> hex = in.hex(field)) unshown.check(box, *hex);
}

namespace {
const QString kSystemEntry = QStringLiteral("0000");
}

FieldReader systemFields(const ZVKProgItemPtr& item) { return FieldReader(item, kSystemEntry); }

FieldWriter writeSystemEntry(PageFragment& out, const QString& prog) {
  out.item(prog).entry(kSystemEntry);
  return FieldWriter(out, prog);
}

// The reverse of showPosition: position 3 with `first` 90 saves 93, so both calls for a field must
// use the same `first`.
QString positionToSave(const UnshownValues& unshown, const QComboBox* box, int first) {
  return unshown.storedOr(box, ZVKMsg::int2hex2(std::max(0, box->currentIndex()) + first));
}

QComboBox* makeCombo(ZVKPage* page, const QStringList& items, const QString& name, int width) {
  auto* box = new QComboBox(page);
  box->setObjectName(name);
  // Filling an empty box selects its first item, so this comes before the undo registration, which
  // then does not meet it as a change.
  box->addItems(items);
  box->setMaxVisibleItems(qMax(1, static_cast<int>(items.size())));
  if (width > 0) box->setMinimumWidth(width);
  if (UndoMediator* undo = page->undoMediator()) undo->registerComboBoxForUndoableSelects(box, page);
  return box;
}

QStringList numberItems(int from, int to) {
  QStringList items;
  for (int i = from; i <= to; ++i) items << QString::number(i);
  return items;
}

QCheckBox* makeCheck(ZVKPage* page, const QString& text, const QString& name) {
  auto* box = new QCheckBox(text, page);
  box->setObjectName(name);
  if (UndoMediator* undo = page->undoMediator()) undo->registerCheckBoxForUndoableSelects(box, page);
  return box;
}

}  // namespace zvk::vmpage
