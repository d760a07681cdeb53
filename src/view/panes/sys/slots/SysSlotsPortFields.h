#pragma once
// Port fields of the slot tab set's card pages (slot pages, ZVK-40 port pages): their port
// documents, taking free ports in blocks of four for a card, giving them back, and loading
// stored ports so that ports which only moved between the page's own fields are taken again.
#include <QList>
#include <QString>

#include "model/tree/ZVKFwd.h"
#include "view/panes/sys/slots/SysSlotsPortRegistry.h"

class QLineEdit;

namespace zvk {

class TextFieldDocument;

namespace portfields {

TextFieldDocument* documentOf(QLineEdit* field);
// Enabled and focusable, or disabled, not focusable and emptied.
void setActive(QLineEdit* field, bool active);
// Gives empty fields [from, to) free ports from the record in blocks of four; false when the
// record had too few.
bool fill(SysSlotsPortRegistry& registry, bool line, const QList<QLineEdit*>& fields, int from, int to);
// Gives back the ports of fields [from, to) and empties the fields that gave one back.
void release(SysSlotsPortRegistry& registry, bool line, const QList<QLineEdit*>& fields, int from, int to);
// Loads stored ports (0 for none) into fields: every listed field's port goes back first, then
// each is assigned again; a port held elsewhere is a true duplicate in the data, logged by
// the caller's logger text and leaving the field empty. Answers the refusals.
QStringList load(SysSlotsPortRegistry& registry, bool line, const QList<QPair<QLineEdit*, qint64>>& values);
// The same for ports named as their fields are, checked by the documents such fields hold;
// the fields themselves may not exist yet (null: only the record changes).
struct StoredPort {
  QString field;
  TextFieldDocument* document = nullptr;
  qint64 value = 0;
  QLineEdit* edit = nullptr;
};
QStringList load(SysSlotsPortRegistry& registry, bool line, const QList<StoredPort>& ports);

}  // namespace portfields
}  // namespace zvk
