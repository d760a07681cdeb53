#pragma once
// Small helpers the voice-mail pages share: showing a stored position or flag in its control
// (a value the control cannot show is kept for the save), and making the lists and check
// boxes of a page with their undo registration.
#include <QString>
#include <QStringList>
#include <optional>

#include "model/tree/ZVKFwd.h"
#include "view/panes/fields/PageFields.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QWidget;

namespace zvk {

class PageFragment;
class UnshownValues;
class ZVKPage;

namespace vmpage {

// Shows the position when the list has one; true when shown.
bool selectPosition(QComboBox* box, std::optional<qint64> position);
// Shows the field's one-byte position (its number, less `first`); a position the list lacks
// leaves the selection and keeps the stored byte for the save, as long as the list shows
// what it showed. Nothing without the field.
void showPosition(UnshownValues& unshown, QComboBox* box, const FieldReader& in, const QString& field,
                  int first = 0);
// Checks the box for 01; a byte other than 00 and 01 is kept for the save in the same way.
void showFlag(UnshownValues& unshown, QAbstractButton* box, const FieldReader& in, const QString& field);
// The fields of a program kept once for the whole system (its one entry "0000").
FieldReader systemFields(const ZVKProgItemPtr& item);
// Opens that entry of the program in the fragment and writes its fields.
FieldWriter writeSystemEntry(PageFragment& out, const QString& prog);
// What the list saves: the kept byte, else its position (none counted as the first) plus
// `first`. A tick saves UnshownValues::flagOr.
QString positionToSave(const UnshownValues& unshown, const QComboBox* box, int first = 0);

// A list with the items, named for tests, registered for undoable selects on the page.
QComboBox* makeCombo(ZVKPage* page, const QStringList& items, const QString& name, int width = -1);
// The numbers from..to as list items.
QStringList numberItems(int from, int to);
// A check box registered for undoable selects on the page.
QCheckBox* makeCheck(ZVKPage* page, const QString& text, const QString& name);

}  // namespace vmpage
}  // namespace zvk
