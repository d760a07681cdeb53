/*
 * Translates a key between its six stored hex digits and the fields and texts shown for it. decode
 * splits and checks the digits, gets the display text through the lookup passed in and finishes
 * with describe. encode goes back from the code and the number, or from the schedule text. A key
 * that fails decoding carries its digits in keptHex, which describe and encode both test first.
 */
#include "view/panes/stn/config/StnFeatureKeyCodec.h"

#include "model/messages/ZVKMsg.h"
#include "utils/Log.h"
#include "view/panes/ZVKConfigurationArea.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnFeatureKeyCodec")

namespace {
const QString kUndefined = QStringLiteral("Undefined");
const QString kNoData = QStringLiteral("ffff");

// "Schedule - Manual 2" with schedule 3: "Schedule 3 - Manual 2".
QString withSchedule(const QString& head, const QString& text, const QString& schedule) {
  // mid starts at the blank itself, so the joined text needs no further space. A text without a
  // blank is replaced by the head and number alone.
  const qsizetype blank = text.indexOf(u' ');
  return head + u' ' + schedule + (blank >= 0 ? text.mid(blank) : QString());
}
}  // namespace

// ---------------------------------------------------------------- functions

StnKeyFunctions::StnKeyFunctions(const ZVKConfigurationArea& area) {
  QHash<QString, int> codes;
  QHash<QString, QString> labels;
  for (const QString& name : area.keyTypeNames()) {
    codes.insert(name, area.getKeyTypeCode(name).toInt());
    labels.insert(name, area.getAbbrevKeyLabel(name));
  }
  *this = StnKeyFunctions(area.keyTypeNames(), codes, labels);
}

StnKeyFunctions::StnKeyFunctions(const QStringList& listNames, const QHash<QString, int>& codes,
                                 const QHash<QString, QString>& labels)
    : m_listNames(listNames), m_codes(codes) {
  for (const QString& name : listNames) {
    m_names.insert(codes.value(name), name);
    m_labels.insert(codes.value(name), labels.value(name));
  }
  // Codes that no listed name claims get numbered names in ascending order, so 0 to 37 all have an
  // entry. If 18 and 20 were free, they would become reserved-1 and reserved-2.
  int reserved = 0;
  for (int code = 0; code <= LAST_CODE; ++code)
    if (!m_names.contains(code)) m_names.insert(code, QStringLiteral("reserved-%1").arg(++reserved));
}

QString StnKeyFunctions::fullName(int code) const { return m_names.value(code); }

QString StnKeyFunctions::shortLabel(int code) const {
  // The reserved codes have no label of their own: their name stands in.
  return m_labels.contains(code) ? m_labels.value(code) : m_names.value(code);
}

// ---------------------------------------------------------------- codec

StnFeatureKeyCodec::DataKind StnFeatureKeyCodec::dataKind(int code) {
  switch (code) {
    case 2: case 3: case 4: case 9: case 10: case 11: case 13: case 14: case 15: case 16: case 37:
      return DataKind::Number;
    case 5: case 6: case 7: case 8: case 17: case 23: case 24:
      return DataKind::Extension;
    case 32: case 33: case 34: case 35: case 36:
      return DataKind::Schedule;
    default:
      return DataKind::None;
  }
}

QStringList StnFeatureKeyCodec::extensionPrograms(int code) {
  switch (code) {
    case 5:
      return {QStringLiteral("1311"), QStringLiteral("1312"), QStringLiteral("1316")};
    case 6: case 7: case 8: case 17: case 24:
      return {QStringLiteral("1311"), QStringLiteral("1315")};
    case 23:
      return {QStringLiteral("1311")};
    default:
      return {};
  }
}

void StnFeatureKeyCodec::describe(StnFeatureKey& key, const StnKeyFunctions& functions) {
  if (!key.keptHex.isEmpty() || key.code < 0) {
    key.fullText = key.shortText = kUndefined;
    return;
  }
  const QString name = functions.fullName(key.code);
  const QString label = functions.shortLabel(key.code);
  if (isSchedule(key.code) && !key.dataText.isEmpty()) {
    key.fullText = withSchedule(QStringLiteral("Schedule"), name, key.dataText);
    key.shortText = withSchedule(QStringLiteral("Sched"), label, key.dataText);
  } else if (key.ownMailbox) {
    key.fullText = name + QStringLiteral(" Me");
    key.shortText = label + QStringLiteral(" Me");
  } else if (!key.dataText.isEmpty()) {
    key.fullText = name + u' ' + key.dataText;
    key.shortText = label + u' ' + key.dataText;
  } else {
    key.fullText = name;
    key.shortText = label;
  }
}

std::optional<StnFeatureKey> StnFeatureKeyCodec::decode(const QString& hex, const StnKeyFunctions& functions,
                                                        const DataTextLookup& dataText) {
  if (hex.size() < 6) return std::nullopt;
  StnFeatureKey key;
  bool codeOk = false, dataOk = false;
  const int code = hex.left(2).toInt(&codeOk, 16);
  const QString data = hex.mid(2, 4);
  const int value = data.toInt(&dataOk, 16);
  // Starts again from a fresh key so that nothing half read survives, and sets keptHex before
  // describe, which needs it to choose Undefined.
  auto unreadable = [&](const char* why) {
    LOG4CXX_ERROR(logger(), "Key data not readable (" << why << "): " << hex);
    key = StnFeatureKey{};
    key.keptHex = hex.left(6).toLower();
    describe(key, functions);
    return key;
  };
  if (!codeOk || !dataOk) return unreadable("digits");
  if (code > StnKeyFunctions::LAST_CODE) {
    LOG4CXX_ERROR(logger(), "Invalid Function Type");
    return unreadable("function code");
  }
  key.code = code;
  // ffff means no data and is caught before the value is used, or it would count as 65535. For the
  // function labelled Record it marks the station's own mailbox.
  if (data.compare(kNoData, Qt::CaseInsensitive) == 0) {
    key.ownMailbox = functions.shortLabel(code).compare(QLatin1String("Record"), Qt::CaseInsensitive) == 0;
  } else if (isSchedule(code)) {
    if (value > 8) return unreadable("schedule");
    // A stored 0 counts as schedule 1, and encode then writes 1 for it. The digits 230003 give
    // code 35 and schedule 3.
    key.dataText = QString::number(value == 0 ? 1 : value);
  } else if (dataKind(code) != DataKind::None) {
    // The number is kept even when the lookup finds no text, so a port without an extension can
    // still be written back. For 020065 the code is 2 and the number 101.
    key.dataNumber = value;
    key.dataText = dataText ? dataText(code, data).value_or(QString()) : QString();
  }
  describe(key, functions);
  return key;
}

QString StnFeatureKeyCodec::encode(const StnFeatureKey& key) {
  if (!key.keptHex.isEmpty()) return key.keptHex;
  if (key.code < 0) return QStringLiteral("00") + kNoData;
  QString data = kNoData;
  // data stays ffff unless a branch has a usable value. Schedules are taken from dataText, but
  // numbers and ports only from dataNumber, so changing just the text of such a key does not
  // change what is stored.
  switch (dataKind(key.code)) {
    case DataKind::Schedule: {
      bool ok = false;
      const int s = key.dataText.toInt(&ok);
      if (ok) data = ZVKMsg::int2hex4(s);
      break;
    }
    case DataKind::Number:
    case DataKind::Extension:
      if (key.dataNumber >= 0 && !key.ownMailbox) data = ZVKMsg::int2hex4(key.dataNumber);
      break;
    case DataKind::None:
      break;
  }
  return ZVKMsg::int2hex2(key.code) + data;
}

}  // namespace zvk
