#pragma once
// The program data of a write request, as the tree's nodes give it: for a program, its
// number and the data of the selected entries; for an entry, its number, its fields' data
// and FF FF; for a field, its number, its byte count and its bytes. The result is text of
// hexadecimal digits (counts and data in lower case, numbers as stored) that remembers which
// bytes belong to secret fields, so that the write traces show them as "**".
//
// Program 1104 on system software above 2.02.00 goes in its masked form: every entry with
// fields starts with a field "00" holding the ZVK1104Mask setting, and every four-byte field
// is sent combined byte-wise (exclusive-or) with that mask.
//
// Nothing here fails: data that cannot be written gives none after an error log, and the
// write builders leave that program out. Each node list is read as a snapshot under its own
// lock; no other lock is taken.
#include <QByteArray>
#include <QString>
#include <optional>

#include "model/messages/MaskedHex.h"
#include "model/tree/ZVKFwd.h"

namespace zvk {

class ModProgInfo;

class ZVKSendData {
 public:
  // The program's data with the entries that the selector names: "FFFF" (any case) for all
  // entries, else the one entry of that number. None when the item has no entries, the
  // connected software lacks the program, or a selected entry is missing or incomplete.
  static std::optional<MaskedHex> progItem(const ZVKProgItem& item, const QString& selector);
  // The same with every entry.
  static std::optional<MaskedHex> progItem(const ZVKProgItem& item);

  // One entry. info: the program's unsupported fields, which are left out (none: all
  // supported). mask: the masked form's mask, or an empty array for the plain form.
  static std::optional<MaskedHex> progEntry(const ZVKProgEntry& entry, const QString& progNumber,
                                            const ModProgInfo* info, const QByteArray& mask);
  // One field; none when it holds no bytes or more than a length byte can count (255).
  // A secret field's data bytes are marked secret.
  static std::optional<MaskedHex> dataField(const ZVKDataField& field, const QString& progNumber,
                                            const QByteArray& mask);

  // True when the program goes in the masked form on the given software version integer.
  static bool isMaskedForm(const QString& progNumber, int version);
};

}  // namespace zvk
