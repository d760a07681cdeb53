#pragma once
// The feature-key functions of the station key pages and the codec of one stored key (three
// bytes of program 2121: the function code, then two bytes of data). Each key is read on its
// own: a key whose bytes cannot be read shows "Undefined" and keeps its stored bytes, which
// are written back unchanged, so one bad key never stops the others from loading. An
// extension key keeps the logical port it was given, and is saved from that port.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zvk {

class ZVKConfigurationArea;

struct StnFeatureKey {
  int code = -1;           // function code; -1 until the key is given one
  QString dataText;        // the data as shown (a number, an extension, a schedule)
  int dataNumber = -1;     // the number, or the logical port of an extension key; -1 none
  bool ownMailbox = false; // "Voice Mail Record" to the station's own mailbox
  QString fullText;        // tool tip
  QString shortText;       // shown on the key
  QString keptHex;         // the stored bytes of a key that could not be read

  bool operator==(const StnFeatureKey&) const = default;
};

// The 38 function names and their short labels.
class StnKeyFunctions {
 public:
  static constexpr int LAST_CODE = 37;
  // Names and labels as the configuration area holds them (the reserved codes are in neither).
  explicit StnKeyFunctions(const ZVKConfigurationArea& area);
  StnKeyFunctions(const QStringList& listNames, const QHash<QString, int>& codes, const QHash<QString, QString>& labels);

  // The 35 names the "Function Type " list offers, in code order.
  const QStringList& listNames() const { return m_listNames; }
  // The full name of a code ("reserved-1" ... for the reserved codes), empty past the table.
  QString fullName(int code) const;
  QString shortLabel(int code) const;
  int codeOf(const QString& name) const { return m_codes.value(name, -1); }

 private:
  QStringList m_listNames;
  QHash<QString, int> m_codes;
  QHash<int, QString> m_names;
  QHash<int, QString> m_labels;
};

class StnFeatureKeyCodec {
 public:
  enum class DataKind { None, Number, Extension, Schedule };
  static DataKind dataKind(int code);
  // The numbering programs whose extensions an extension key of the code takes, in the
  // order a port is looked up when the key is assigned and shown again.
  static QStringList extensionPrograms(int code);
  static bool isSchedule(int code) { return code >= 32 && code <= 36; }

  // The display text of stored data: the tab set's getKeyDataText.
  using DataTextLookup = std::function<std::optional<QString>(int code, const QString& data)>;
  // Reads one key's stored hex digits. Fewer than six digits: nothing (the key stays as it
  // was). An unreadable key (bad digits, a code past the table, a schedule past 8) comes back
  // "Undefined" holding its stored bytes.
  static std::optional<StnFeatureKey> decode(const QString& hex, const StnKeyFunctions& functions,
                                             const DataTextLookup& dataText);
  // The six hex digits to store.
  static QString encode(const StnFeatureKey& key);
  // Sets the key's full and short texts from its code, data and mailbox flag.
  static void describe(StnFeatureKey& key, const StnKeyFunctions& functions);
};

}  // namespace zvk
