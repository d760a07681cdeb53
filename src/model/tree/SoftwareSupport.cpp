/*
 * Keeps the version of the system software and derives from it three lists: programs that are
 * absent, programs that lack fields, and programs absent for reading. setSystemVersion has to run
 * before the two create functions, because they decide by the stored integer and not by the text
 * they are given. To derive the lists anew, clearNotSupported comes before them. One mutex guards
 * the version and the lists; logging is done without it, and queries return copies, so no caller
 * holds a reference into guarded data.
 */
#include "model/tree/SoftwareSupport.h"

#include <array>
#include <initializer_list>

#include "model/tree/SoftwareVersion.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "SoftwareSupport")

namespace zvk {
namespace {

// Programs that some release lacks single fields of; each gets a record on every
// creation, with or without fields, in this order.
constexpr std::array<const char*, 17> kModPrograms = {"1011", "1104", "1401", "1511", "1513", "1605",
                                                      "1832", "2101", "2106", "2143", "2145", "2146",
                                                      "2313", "2315", "2316", "4203", "4222"};

// The three texts go to the program's record as they stand, for example "2106", "09" and "0c".
struct FieldGap {
  const char* prog;
  const char* field;
  const char* length;
};

// One threshold with all that is missing below it: programs absent as a whole, single fields of
// programs that exist, and the message logged when the step applies.
struct Step {
  int below;  // applies to versions lower than this
  std::initializer_list<const char*> programs;
  std::initializer_list<FieldGap> fields;
  const char* message;
};

// Newest release first: a version applies every step whose threshold lies above it.
const Step kSteps[] = {
    {0x34312, {}, {{"4203", "03", "01"}}, "Program 4203-03 is not supported"},
    {0x34210,
     {"1114"},
     {{"1605", "06", "02"}, {"2101", "07", "04"}, {"2101", "08", "04"}},
     "Programs 1114, 1605-06, 2101-07, 2101-08 are not supported"},
    {0x34205,
     {"1803", "2149", "2318"},
     {{"4203", "02", "01"}, {"4222", "06", "01"}},
     "Programs 1803, 2149, 2318, 4203-02, 4222-06 are not supported"},
    {0x34108,
     {},
     {{"2106", "06", "01"}, {"2106", "07", "01"}, {"2106", "08", "01"}, {"2106", "09", "0c"}},
     "Programs 2106-06,07,08,09 are not supported"},
    {0x34020, {}, {{"1832", "08", "40"}}, "Programs 1832-08 is not supported"},
    {0x34014,
     {"1108"},
     {{"2145", "07", "01"}, {"2315", "07", "01"}},
     "Programs 1108, 2145-07, 2315-07 are not supported"},
    {0x33186,
     {"1830", "1900", "1901", "1902", "1904", "1905", "2119"},
     {{"1011", "04", "01"}, {"1401", "0f", "01"}, {"1511", "03", "02"}, {"2146", "05", "01"}, {"2316", "05", "01"}},
     "Programs 1011-04,1401-15,1511-03,1830,1900..1905,2119,2146-05,2316-05 are not supported"},
    {0x33100,
     {"1231", "1232", "1233", "1831", "1832"},
     {{"1104", "08", "06"}, {"1104", "09", "04"}, {"2143", "07", "01"}, {"2313", "07", "01"}},
     "Programs 1104-08,1104-09,1231..1233,1513-03,1831..1832,2143-07,2313-07 are not supported"},
    {0x32200, {}, {{"1104", "07", "02"}}, "Program 1104-07 is not supported"},
    {0x32122, {}, {{"1513", "03", "01"}}, "Program 1513-03 is not supported"},
};

}  // namespace

// With main "031243" and second "031343" the integer becomes 0x34313 from the second text, while
// the display text stays "3.43.12" from the main one.
void SoftwareSupport::setSystemVersion(const QString& main, const QString& second) {
  QString display;
  {
    QMutexLocker lock(&m_mutex);
    const std::optional<int> mainInt = swversion::toInt(main);
    // The second text is not looked at when the main one fails. The display text becomes null
    // here, whereas clearSystemVersion leaves it empty but not null.
    if (!mainInt) {
      m_versionText = QString();
      return;
    }
    int value = *mainInt;
    if (const std::optional<int> secondInt = swversion::toInt(second); secondInt && *secondInt > value)
      value = *secondInt;
    m_versionInt = value;
    m_versionText = swversion::toDisplay(main);
    display = m_versionText;
  }
  LOG4CXX_ERROR(logger(), "Set systemVersion to " << display);
}

// With the integer at 0, createProgsNotSupported adds nothing, while
// createReadOnlyProgsNotSupported still lists 9001.
void SoftwareSupport::clearSystemVersion() {
  QMutexLocker lock(&m_mutex);
  m_versionInt = 0;
  m_versionText = QStringLiteral("");
}

QString SoftwareSupport::getSystemVersion() const {
  QMutexLocker lock(&m_mutex);
  return m_versionText;
}

int SoftwareSupport::getSystemVersionInt() const {
  QMutexLocker lock(&m_mutex);
  return m_versionInt;
}

// The argument is checked for null and logged, nothing more; the result depends on the stored
// integer.
void SoftwareSupport::createProgsNotSupported(const QString& versionText) {
  if (versionText.isNull()) {
    LOG4CXX_ERROR(logger(), "SW version must be given");
    return;
  }
  LOG4CXX_ERROR(logger(), "SW Version is: " << versionText);
  // Messages are gathered under the lock and logged after it, so logging does not hold up other
  // threads' queries.
  QStringList messages;
  {
    QMutexLocker lock(&m_mutex);
    const int version = m_versionInt;
    if (version <= 0) return;
    std::vector<ModProgInfo> records;
    records.reserve(kModPrograms.size());
    // Each listed program gets a record even if no step adds a field to it. isModProgNotSupported
    // therefore tells that a record exists, not that a field is missing.
    for (const char* prog : kModPrograms) records.emplace_back(QString::fromLatin1(prog));
    for (const Step& step : kSteps) {
      // Stopping here relies on the thresholds descending. Version 0x34100 takes the steps
      // 0x34312, 0x34210, 0x34205 and 0x34108 and stops at 0x34020, so programs 1114, 1803, 2149
      // and 2318 are listed. A step inserted out of order could be skipped.
      if (step.below <= version) break;
      for (const char* prog : step.programs) m_progs.append(QString::fromLatin1(prog));
      for (const FieldGap& gap : step.fields) {
        // A field is added to the record of its program. A program missing from kModPrograms finds
        // no record and its field is dropped silently, so a new field gap needs its program in
        // that list too.
        for (ModProgInfo& info : records) {
          if (info.getProgNumber() == QLatin1String(gap.prog)) {
            info.addField(QString::fromLatin1(gap.field), QString::fromLatin1(gap.length));
            break;
          }
        }
      }
      messages.append(QString::fromLatin1(step.message));
    }
    m_modProgs.insert(m_modProgs.end(), records.begin(), records.end());
  }
  for (const QString& message : messages) LOG4CXX_ERROR(logger(), message);
}

void SoftwareSupport::createReadOnlyProgsNotSupported(const QString& versionText) {
  if (versionText.isNull()) {
    LOG4CXX_ERROR(logger(), "sw version must be given");
    return;
  }
  QMutexLocker lock(&m_mutex);
  // An unknown version counts as an old one here. 0x302ff lists the program, 0x30300 does not.
  if (m_versionInt <= 0 || m_versionInt < kReadOnly9001Below) m_readOnlyProgs.append(QStringLiteral("9001"));
}

// The version stays, so the create functions can be run again straight away.
void SoftwareSupport::clearNotSupported() {
  QMutexLocker lock(&m_mutex);
  m_progs.clear();
  m_modProgs.clear();
  m_readOnlyProgs.clear();
}

bool SoftwareSupport::isProgNotSupported(const QString& progNumber) const {
  QMutexLocker lock(&m_mutex);
  return m_progs.contains(progNumber, Qt::CaseInsensitive);
}

bool SoftwareSupport::isReadOnlyProgNotSupported(const QString& progNumber) const {
  QMutexLocker lock(&m_mutex);
  return m_readOnlyProgs.contains(progNumber, Qt::CaseInsensitive);
}

bool SoftwareSupport::isModProgNotSupported(const QString& progNumber) const {
  return getModProgNotSupported(progNumber).has_value();
}

// The record is copied while the lock is held, so it stays valid after the lists are cleared or
// extended.
std::optional<ModProgInfo> SoftwareSupport::getModProgNotSupported(const QString& progNumber) const {
  QMutexLocker lock(&m_mutex);
  for (const ModProgInfo& info : m_modProgs)
    if (info.getProgNumber().compare(progNumber, Qt::CaseInsensitive) == 0) return info;
  return std::nullopt;
}

// An index holds only until the next create or clear call. The count and the text are read under
// separate locks, so a loop that must see one state should take modProgsNotSupported instead.
QString SoftwareSupport::getModProgInfo(int index) const {
  QMutexLocker lock(&m_mutex);
  if (index < 0 || index >= static_cast<int>(m_modProgs.size())) return QStringLiteral("");
  return m_modProgs[static_cast<size_t>(index)].getProgNumber();
}

QString SoftwareSupport::getProgNotSupported(int index) const {
  QMutexLocker lock(&m_mutex);
  if (index < 0 || index >= m_progs.size()) return QStringLiteral("");
  return m_progs.at(index);
}

int SoftwareSupport::getNumNewProgs() const {
  QMutexLocker lock(&m_mutex);
  return static_cast<int>(m_progs.size());
}

int SoftwareSupport::getNumModProgs() const {
  QMutexLocker lock(&m_mutex);
  return static_cast<int>(m_modProgs.size());
}

int SoftwareSupport::getNumReadOnlyNewProgs() const {
  QMutexLocker lock(&m_mutex);
  return static_cast<int>(m_readOnlyProgs.size());
}

// One copy under one lock, which gives a consistent list where repeated calls by index might not.
QStringList SoftwareSupport::progsNotSupported() const {
  QMutexLocker lock(&m_mutex);
  return m_progs;
}

std::vector<ModProgInfo> SoftwareSupport::modProgsNotSupported() const {
  QMutexLocker lock(&m_mutex);
  return m_modProgs;
}

}  // namespace zvk
