#pragma once
// Pieces of a page's save that the record pages of the voice-mail and console groups share:
// the check of the one field holding the focus (the other fields were checked when they lost
// it), a field's document swapped for another, and a fragment spanning two program groups.
#include "view/panes/fields/TextFieldInputVerifier.h"
#include <QByteArray>
#include <QString>

class QLineEdit;
class QWidget;

namespace zvk {

class PageFragment;
class TextFieldDocument;

namespace vmpage {

// Runs the verifier of the enabled text field inside `page` that holds the focus, if any;
// false (after its "Error" box, with the focus kept) when it refuses.
bool verifyFocusedField(QWidget* page);
using zvk::replaceFieldRule;
// One Data-file holding the groups of both fragments, first then second; `masked` gives the
// logged form.
QByteArray joinFragments(const PageFragment& first, const PageFragment& second, bool masked);

}  // namespace vmpage
}  // namespace zvk
