#include "view/LayOutNow.h"

#include <QCoreApplication>
#include <QEvent>

namespace zvk {

void layOutNow() {
  // A change of size climbs one level of widgets a pass, from a page up to the window (ten
  // levels); a pass with nothing waiting costs next to nothing.
  constexpr int kPasses = 12;
  for (int pass = 0; pass < kPasses; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace zvk
