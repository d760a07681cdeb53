#pragma once
// The two list operations the line table pages share, over rows of any kind (text fields of
// a grid, rows of a table model): Pack, which closes the gaps and keeps the order, and the
// duplicate check, which finds the first entry that repeats an earlier one.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class QLineEdit;
class QWidget;

namespace zvk {
class ZVKPage;
class ZVKTabbedPane;
}  // namespace zvk

namespace zvk::lines {

// Walks the rows from the first; at a gap i, the rows from the first later non-gap j to the
// end move up to i, i + 1, ... and the rows left at the end are cleared; then the walk goes on
// after i. Stops when no non-gap follows a gap (a trailing gap such as "0" stays as it is).
void packRows(int count, const std::function<bool(int row)>& isGap, const std::function<void(int from, int to)>& copyRow,
              const std::function<void(int row)>& clearRow);

// The first row whose key an earlier row already holds, as {that row, the earlier row};
// keys that `skip` answers true for are not compared. Keys are compared as they stand.
std::optional<std::pair<int, int>> firstDuplicate(const QStringList& keys, const std::function<bool(const QString&)>& skip);

// "" and "0": what the line pages count as an empty place.
bool isEmptyPlace(const QString& text);

// The texts packed as packRows packs rows: gaps closed, order kept.
QStringList packedTexts(QStringList texts);
// The texts of the fields, in order.
QStringList fieldTexts(const QList<QLineEdit*>& fields);
// Gives each field its text (an absent one empties the field), touching only the fields whose
// text differs; true when one did.
bool setFieldTexts(const QList<QLineEdit*>& fields, const QStringList& texts);
// The duplicate check of a list of fields: the first field that repeats an earlier one (empty
// places not compared) shows the "Error" box "Duplicate Entry: original in <origin><n>" (n the
// earlier field's place, from 1) and takes the focus. True when nothing repeats.
bool refuseDuplicate(QWidget* parent, const QList<QLineEdit*>& fields, const QString& origin);

// Pack, Sort and Clear of a list page that keeps no undo step for them: each asks the "not
// undoable" question first; Pack and Sort then check the list for repeats when
// `checkDuplicates`. True when the command was one of the three (asked or not).
bool runListCommand(ZVKTabbedPane* tabSet, const QString& command, ZVKPage* page, bool checkDuplicates);

}  // namespace zvk::lines
