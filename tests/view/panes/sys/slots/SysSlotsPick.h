#pragma once
// Picks an entry of a choice list as a mouse does from its open list: one choice, whatever
// lies between (the keyboard would step through every entry on the way, each a choice).
#include <QComboBox>

namespace zvk::test {

inline bool pick(QComboBox* box, const char* text) {
  const int index = box ? box->findText(QLatin1String(text)) : -1;
  if (index < 0) return false;
  box->setCurrentIndex(index);
  emit box->activated(index);
  return true;
}

}  // namespace zvk::test
