#pragma once
// Forward declarations and the ownership convention of the program tree: groups own their
// items, items their entries, entries their fields, all through shared pointers, so that a
// queue item or a page can hold an item safely while the tree changes.
#include <memory>

namespace zvk {

class ZVKDataField;
class ZVKProgEntry;
class ZVKProgItem;
class ZVKProgGroup;
class ZVKData;
class IZVKData;

using ZVKDataFieldPtr = std::shared_ptr<ZVKDataField>;
using ZVKProgEntryPtr = std::shared_ptr<ZVKProgEntry>;
using ZVKProgItemPtr = std::shared_ptr<ZVKProgItem>;
using ZVKProgGroupPtr = std::shared_ptr<ZVKProgGroup>;

}  // namespace zvk
