#pragma once
// The program-layout table: for every program of the page catalogue, how many entries it
// holds on each model and which data fields each entry carries, with their byte lengths and
// the bytes a new configuration starts with. It is the one place that states a field's
// length: pages take their lengths from here, and the two model templates are generated
// from it at build time (tools/templategen).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace zvk {

class ZVKData;

enum class SystemModel { ZVK40, ZVK80 };

// Where a field's starting value comes from.
enum class DefaultSource {
  Named,    // a documented value of the program (a stated default or a stated empty record)
  Neutral,  // chosen as a freshly initialised system holds it: empty text, zero, "FFFF" for no port
};

struct FieldLayout {
  QString number;           // two lower-case hexadecimal digits, "01"
  int length = 0;           // bytes
  QByteArray defaultBytes;  // exactly `length` bytes
  DefaultSource source = DefaultSource::Neutral;
};

// A starting value that one entry of one model holds in place of its field's default.
struct EntryDefault {
  int entry = 0;
  QString field;     // two lower-case hexadecimal digits
  QByteArray bytes;  // exactly the field's length
};

struct ProgramLayout {
  QString program;  // four decimal digits
  QString group;    // its page-catalogue group
  int entries40 = 1;
  int entries80 = 1;
  std::vector<FieldLayout> fields40;
  std::vector<FieldLayout> fields80;
  // The last entry holds only this many fields (-1: as many as the others).
  int lastEntryFields = -1;
  // False where the pages do not give the whole layout and the table holds a best reading.
  bool documented = true;
  // Entries that start otherwise than their fields' defaults, per model.
  std::vector<EntryDefault> entryDefaults40;
  std::vector<EntryDefault> entryDefaults80;

  int entryCount(SystemModel model) const { return model == SystemModel::ZVK40 ? entries40 : entries80; }
  const std::vector<FieldLayout>& fields(SystemModel model) const {
    return model == SystemModel::ZVK40 ? fields40 : fields80;
  }
  // The field's byte length on the larger model (where it has the most fields), or -1.
  int fieldLength(const QString& fieldNumber) const;
  const FieldLayout* field(const QString& fieldNumber, SystemModel model = SystemModel::ZVK80) const;
  // The bytes a new configuration of the model holds in that entry's field.
  QByteArray defaultBytes(SystemModel model, int entry, const FieldLayout& field) const;
};

class ProgramLayouts {
 public:
  // "ZVK-40" (ignoring case) is the small model; every other type is the larger one, as the
  // template choice reads it.
  static SystemModel modelOf(const QString& systemType);
  static QString systemTypeText(SystemModel model);

  // The layout of a catalogue program, or null.
  static const ProgramLayout* find(const QString& program);
  // The byte length of a program's field, or -1 when the table does not hold it.
  static int fieldLength(const QString& program, const QString& fieldNumber);
  // Every catalogue program's layout, in catalogue order.
  static const std::vector<ProgramLayout>& all();

  // Programs that are the system's own status reports: they live in the groups that files
  // never hold, so templates leave them out.
  static bool isStatusProgram(const QString& program);

  // Builds the model's template configuration into an empty database: every catalogue
  // program that a configuration file holds, with the model's entries and default bytes.
  static void fillTemplate(ZVKData& data, SystemModel model);
};

}  // namespace zvk
