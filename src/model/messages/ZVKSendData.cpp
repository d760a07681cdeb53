/*
 * Turns a program of the tree into the hexadecimal text of a write request, from the outside in:
 * both progItem forms go through serialiseItem, which calls progEntry for the selected entries,
 * which in turn calls dataField for the fields. serialiseItem looks up the unsupported-field
 * information and the mask once per program and hands them down. A missing result from a lower
 * level travels up and discards the whole program, so callers get a complete program or nothing.
 * Fields that the system software lacks are the exception: they are skipped and the rest goes on.
 */
#include "model/messages/ZVKSendData.h"

#include <functional>

#include "model/IZVKData.h"
#include "model/tree/SoftwareSupport.h"
#include "model/tree/ModProgInfo.h"
#include "model/tree/ZVK1104Mask.h"
#include "model/tree/ZVKDataField.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/SecretFields.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(itemLogger, "ZVKProgItem")
ZVK_DEFINE_LOGGER(entryLogger, "ZVKProgEntry")
ZVK_DEFINE_LOGGER(fieldLogger, "ZVKDataField")

namespace {

// The largest count that two hexadecimal digits can hold: 255 is ff, while 256 would need a third
// digit.
constexpr int kMaxFieldBytes = 255;

bool isAllEntries(const QString& selector) {
  return selector.compare(QLatin1String(ZVKL3Msg::ALL_ENTRIES), Qt::CaseInsensitive) == 0;
}

// The fields of the program that the connected software lacks, if any.
std::optional<ModProgInfo> unsupportedFieldsOf(const IZVKData& data, const QString& progNumber) {
  return data.getSoftwareSupport().getModProgNotSupported(progNumber);
}

// The texts the two forms of the program serialiser log where they differ.
struct ItemTexts {
  // Being functions, the texts are built only when a failure is logged.
  std::function<QString(const QString& prog)> noEntries;
  std::function<QString()> entryMissing;
};

std::optional<MaskedHex> serialiseItem(const ZVKProgItem& item, const QString& selector, const ItemTexts& texts) {
  const QString prog = item.getProgItemNumber();
  MaskedHex out(prog);
  if (!item.hasProgEntries()) {
    LOG4CXX_ERROR(itemLogger(), texts.noEntries(prog));
    return std::nullopt;
  }
  // The data is reached through the item's group, so an item without a group ends in the same
  // error as an unsupported program.
  const ZVKProgGroupPtr group = item.getGroup();
  IZVKData* data = group ? group->getZVKData() : nullptr;
  if (!data || data->isProgNotSupported(prog)) {
    LOG4CXX_ERROR(itemLogger(), "Error:  ProgItem " << prog << " not supported by System Software");
    return std::nullopt;
  }
  // Stays empty for the plain form; progEntry and dataField take an empty mask to mean no masking.
  QByteArray mask;
  if (ZVKSendData::isMaskedForm(prog, data->getSystemVersionInt())) {
    mask = ZVK1104Mask::bytes();
    LOG4CXX_DEBUG(itemLogger(), "Program " << prog << " goes in the masked form with the " << ZVK1104Mask::PROPERTY
                                           << " setting"
                                           << (ZVK1104Mask::value() == 0 ? " (not set: 00000000)" : ""));
  }
  const std::optional<ModProgInfo> info = unsupportedFieldsOf(*data, prog);
  // Points into info, which must therefore outlive the progEntry calls below; null means that no
  // field is filtered out.
  const ModProgInfo* infoPtr = info ? &*info : nullptr;

  bool complete = true;
  if (isAllEntries(selector)) {
    for (const ZVKProgEntryPtr& entry : item.getProgEntries()) {
      std::optional<MaskedHex> e = ZVKSendData::progEntry(*entry, prog, infoPtr, mask);
      if (!e) {
        // The entries already appended to out are dropped with it below.
        complete = false;
        break;
      }
      out.append(*e);
    }
  } else {
    const ZVKProgEntryPtr entry = item.getProgEntry(selector);
    // A selector that matches no entry ends like an entry that could not be written: e has no
    // value and complete becomes false.
    std::optional<MaskedHex> e = entry ? ZVKSendData::progEntry(*entry, prog, infoPtr, mask) : std::nullopt;
    if (e) out.append(*e);
    complete = e.has_value();
  }
  if (!complete) {
    LOG4CXX_ERROR(itemLogger(), texts.entryMissing());
    return std::nullopt;
  }
  LOG4CXX_DEBUG(itemLogger(), "ProgItem msg: " << out.toLogText());
  return out;
}

}  // namespace

bool ZVKSendData::isMaskedForm(const QString& progNumber, int version) {
  // Strictly greater: a version equal to VERSION_1104_MASKED still takes the plain form.
  return progNumber == QLatin1String("1104") && version > ZVKL3Msg::VERSION_1104_MASKED;
}

std::optional<MaskedHex> ZVKSendData::progItem(const ZVKProgItem& item, const QString& selector) {
  // Capturing the selector by reference is sound because serialiseItem calls the texts before it
  // returns and does not keep them.
  return serialiseItem(item, selector,
                       {[](const QString& prog) { return "sendData:  Item: " + prog + " No entries to save"; },
                        [&selector] { return "Error:  ProgEntry missing data for entry number " + selector; }});
}

std::optional<MaskedHex> ZVKSendData::progItem(const ZVKProgItem& item) {
  return serialiseItem(item, QString::fromLatin1(ZVKL3Msg::ALL_ENTRIES),
                       {[](const QString&) { return QStringLiteral("No data to save"); },
                        [] { return QStringLiteral("Error:  ProgEntry missing data"); }});
}

std::optional<MaskedHex> ZVKSendData::progEntry(const ZVKProgEntry& entry, const QString& progNumber,
                                                const ModProgInfo* info, const QByteArray& mask) {
  MaskedHex out(entry.getEntryNumber());
  const std::vector<ZVKDataFieldPtr> fields = entry.getDataFields();
  // An entry without fields is still valid and gets no mask field either: entry 0001 then gives
  // just 0001FFFF.
  if (!fields.empty()) {
    // Field number 00 and byte count 04, then the mask. The count is fixed text, so the mask has
    // to be exactly four bytes long.
    if (!mask.isEmpty()) out.append(QStringLiteral("0004")).append(ZVKMsg::bytes2hex(mask));
    for (const ZVKDataFieldPtr& field : fields) {
      const QString number = field->getDataFieldNumber();
      // A field the connected software lacks is left out before its data is looked at, so
      // that such a field without bytes does not keep the rest of the entry from the system.
      if (info && info->isFldNotSupported(number)) {
        LOG4CXX_ERROR(entryLogger(), "Error:  ProgItem " << progNumber << "-" << number
                                                         << " not supported by System Software");
        continue;
      }
      std::optional<MaskedHex> f = dataField(*field, progNumber, mask);
      // Unlike an unsupported field, a supported one that cannot be written voids the whole entry.
      if (!f) {
        LOG4CXX_ERROR(entryLogger(), "Error:  DataField missing data");
        return std::nullopt;
      }
      out.append(*f);
    }
  }
  LOG4CXX_DEBUG(entryLogger(), "Entry msg: " << out.toLogText() << " Add FFFF for last field indicator");
  // Closes the field list; without it the number of a following entry would read as one more
  // field.
  out.append(QStringLiteral("FFFF"));
  return out;
}

std::optional<MaskedHex> ZVKSendData::dataField(const ZVKDataField& field, const QString& progNumber,
                                                const QByteArray& mask) {
  const QByteArray bytes = field.getData();
  if (bytes.isEmpty()) return std::nullopt;
  const QString number = field.getDataFieldNumber();
  if (bytes.size() > kMaxFieldBytes) {
    // The length travels in one byte; a longer field cannot be written correctly.
    LOG4CXX_ERROR(fieldLogger(), "DataField " << progNumber << "-" << number << " holds " << bytes.size()
                                              << " bytes, more than a write can carry");
    return std::nullopt;
  }
  // Number, count, data: field 05 with the bytes 1a 2b becomes 05021a2b.
  MaskedHex out(number);
  out.append(ZVKMsg::int2hex2(static_cast<int>(bytes.size())));
  // The mask changes the digits but not the count: 01020304 with a mask of 0f0f0f0f goes out as
  // 0e0d0c0b, while a two-byte field stays as it is.
  const QString data = (!mask.isEmpty() && bytes.size() == 4) ? ZVKMsg::xorBytes2hex(bytes, mask)
                                                              : ZVKMsg::bytes2hex(bytes);
  // Either the field's own mark or the lookup by program and field number is enough. The number
  // and count were appended before as ordinary text, so they stay readable in traces.
  if (field.isSecret() || secrets::isSecretField(progNumber, number)) {
    out.appendSecret(data);
  } else {
    out.append(data);
  }
  LOG4CXX_DEBUG(fieldLogger(), "DataField msg: " << out.toLogText());
  return out;
}

}  // namespace zvk
