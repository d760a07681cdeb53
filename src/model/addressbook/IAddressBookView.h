#pragma once
// What the address book asks of its view (the connect screen): which column stands at a
// fixed model position. The view is not owned; it unregisters itself (setView(nullptr))
// before it goes away.
#include <optional>

#include "model/addressbook/AddressBookColumnData.h"

namespace zvk {

class IAddressBookView {
 public:
  virtual ~IAddressBookView() = default;
  // The first column whose model position equals `modelIndex`, or none.
  virtual std::optional<AddressBookColumnData> findColumnData(int modelIndex) const = 0;
};

}  // namespace zvk
