/*
 * Holds the gap-closing and repeat-finding steps once, reaching rows through callbacks so that
 * text lists and table models can share them. The text and field helpers apply these steps to
 * lists of strings and line edits. runListCommand maps a button's command name to the page's own
 * pack, sort or clear method, after the user has confirmed.
 */
#include "view/panes/lines/LinesListSupport.h"

#include <QHash>
#include <QLineEdit>

#include "utils/widgets/DisplayMessage.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk::lines {

void packRows(int count, const std::function<bool(int)>& isGap, const std::function<void(int, int)>& copyRow,
              const std::function<void(int)>& clearRow) {
  // A gap inside the moved block travels with it and is closed on a later turn. With A, "", B, "",
  // C the turn at 1 gives A, B, "", C, "" and the turn at 2 gives A, B, C, "", "".
  for (int i = 0; i < count; ++i) {
    if (!isGap(i)) continue;
    int j = i + 1;
    while (j < count && isGap(j)) ++j;
    if (j >= count) return;
    int to = i;
    // The source is always below the target, so copying from the top down reads each row before it
    // is overwritten.
    for (int from = j; from < count; ++from, ++to) copyRow(from, to);
    for (; to < count; ++to) clearRow(to);
  }
}

std::optional<std::pair<int, int>> firstDuplicate(const QStringList& keys, const std::function<bool(const QString&)>& skip) {
  QHash<QString, int> seen;
  for (int i = 0; i < keys.size(); ++i) {
    const QString& key = keys.at(i);
    if (skip && skip(key)) continue;
    const auto it = seen.constFind(key);
    // The later row comes first in the pair: "5", "", "7", "5" with empty keys skipped gives {3,
    // 0}.
    if (it != seen.constEnd()) return std::make_pair(i, it.value());
    seen.insert(key, i);
  }
  return std::nullopt;
}

bool isEmptyPlace(const QString& text) { return text.isEmpty() || text == QLatin1String("0"); }

QStringList packedTexts(QStringList texts) {
  packRows(
      static_cast<int>(texts.size()), [&texts](int row) { return isEmptyPlace(texts.at(row)); },
      [&texts](int from, int to) { texts[to] = texts.at(from); }, [&texts](int row) { texts[row].clear(); });
  return texts;
}

QStringList fieldTexts(const QList<QLineEdit*>& fields) {
  QStringList texts;
  for (QLineEdit* field : fields) texts << field->text();
  return texts;
}

bool setFieldTexts(const QList<QLineEdit*>& fields, const QStringList& texts) {
  bool changed = false;
  for (int i = 0; i < fields.size(); ++i) {
    const QString text = texts.value(i);
    // QLineEdit::setText moves the cursor to the end and clears the field's own undo history, so
    // an equal text is left alone.
    if (fields[i]->text() == text) continue;
    fields[i]->setText(text);
    changed = true;
  }
  return changed;
}

bool refuseDuplicate(QWidget* parent, const QList<QLineEdit*>& fields, const QString& origin) {
  const auto duplicate = firstDuplicate(fieldTexts(fields), &isEmptyPlace);
  if (!duplicate) return true;
  DisplayMessage::showError(parent, QStringLiteral("Error"),
                            QStringLiteral("Duplicate Entry: original in ") + origin + QString::number(duplicate->second + 1));
  fields[duplicate->first]->setFocus();
  return false;
}

bool runListCommand(ZVKTabbedPane* tabSet, const QString& command, ZVKPage* page, bool checkDuplicates) {
  const bool pack = command == QLatin1String("PackBtn");
  const bool sort = command == QLatin1String("SortBtn");
  if (!pack && !sort && command != QLatin1String("ClearBtn")) return false;
  // A declined question still returns true, since the command was recognised and needs no other
  // handler.
  if (!tabSet->confirmNotUndoable()) return true;
  if (pack)
    page->packTable();
  else if (sort)
    page->sortTable();
  else
    page->clearValues();
  // The result is not used: the packed or sorted order stays even when a repeat is reported. After
  // Clear there is nothing to compare.
  if ((pack || sort) && checkDuplicates) page->checkDuplicates();
  return true;
}

}  // namespace zvk::lines
