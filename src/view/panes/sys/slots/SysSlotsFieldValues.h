#pragma once
// Reading the numbers of a program entry's data fields, as the slot, timer and VoIP pages
// show them: the field's bytes, high byte first, as one unsigned number.
#include <QString>

#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"

namespace zvk::fieldvalues {

// The field's bytes as one number; -1 when the field is missing or empty.
inline qint64 number(const ZVKProgEntryPtr& entry, const QString& field) {
  ZVKDataFieldPtr f = entry ? entry->getDataField(field) : nullptr;
  if (!f || f->getData().isEmpty()) return -1;
  qint64 value = 0;
  for (char b : f->getData()) value = value * 256 + static_cast<unsigned char>(b);
  return value;
}

// The number of bytes the field holds (-1 when missing).
inline int byteCount(const ZVKProgEntryPtr& entry, const QString& field) {
  ZVKDataFieldPtr f = entry ? entry->getDataField(field) : nullptr;
  return f ? static_cast<int>(f->getData().size()) : -1;
}

inline int fieldCount(const ZVKProgEntryPtr& entry) {
  return entry ? static_cast<int>(entry->getDataFields().size()) : 0;
}

}  // namespace zvk::fieldvalues
