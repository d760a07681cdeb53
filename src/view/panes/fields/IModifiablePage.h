#pragma once
// What the shared field, table and undo pieces need from the page that owns them: its
// modified flag and the notice of a changed table cell. The page base implements it; the
// pieces hold only this interface, so they work the same on pages, screens and dialogs.
#include <QString>

namespace zvk {

class IModifiablePage {
 public:
  virtual ~IModifiablePage() = default;
  virtual bool isModified() const = 0;
  // Ignored by the page while it loads its values.
  virtual void setModified(bool modified) = 0;
  // A table cell of one of the page's tables was written (tableId as the owner gave it).
  virtual void rowTypeChanged(int /*row*/, int /*column*/, const QString& /*value*/, int /*tableId*/) {}
};

// Marks the page modified unless it already is (absent pages are allowed).
inline void markModified(IModifiablePage* page) {
  if (page && !page->isModified()) page->setModified(true);
}

}  // namespace zvk
