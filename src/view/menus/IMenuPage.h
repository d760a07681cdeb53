#pragma once
// What the menu bar needs of a configuration page that reports its unsaved edits: whether
// it is the page on show, whether it holds edits, and to write them into the configuration
// (false when its fields refuse them). Pages implement it next to ChangeNotifier.
#include <QString>

namespace zvk {

class IMenuPage {
 public:
  virtual ~IMenuPage() = default;
  virtual bool isSelectedPage() const = 0;
  virtual bool isModified() const = 0;
  virtual bool saveValues() = 0;
  virtual QString pageText() const = 0;
};

}  // namespace zvk
