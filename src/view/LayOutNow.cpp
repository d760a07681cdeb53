#include "view/LayOutNow.h"

#include <QCoreApplication>
#include <QEvent>

namespace zvk {

namespace {

// The widgets live on the window's thread alone.
int heldDepth = 0;
bool askedWhileHeld = false;

void layOutPending() {
  // Polishing may change a widget's font or size hint, so it comes before the layout.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
  // A change of size climbs one level of widgets a pass, from a page up to the window (ten
  // levels); a pass with nothing waiting costs next to nothing.
  constexpr int kPasses = 12;
  for (int pass = 0; pass < kPasses; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // A widget just shown asks for its first paint through the queue, behind a paint of the
  // window that may be waiting already: asked now, it joins that paint instead of following
  // it with a second paint of the same place.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

}  // namespace

void layOutNow() {
  if (heldDepth > 0) {
    askedWhileHeld = true;
    return;
  }
  layOutPending();
}

LayOutOnce::LayOutOnce() { ++heldDepth; }

LayOutOnce::~LayOutOnce() {
  if (--heldDepth > 0 || !askedWhileHeld) return;
  askedWhileHeld = false;
  layOutPending();
}

}  // namespace zvk
