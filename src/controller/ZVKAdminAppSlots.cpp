// The application object's checks on card slots and ports: the hardware compatibility check
// of the cards the system reports against the card numbers programmed for its slots, and the
// copy of one station's or line's programming onto a range of others.
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <chrono>
#include <thread>

#include "controller/ZVKAdminApp.h"
#include "model/CommTiming.h"
#include "model/PollWait.h"
#include "model/ZVKData.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/HandOver.h"
#include "model/tree/FieldCount.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "ZVKAdminApp")

namespace zvk {

namespace {
constexpr int kSlots = 8;
constexpr int kMaxStationCard = 11;
constexpr int kMaxLineCard = 6;

QString entryText(int n) { return QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')); }

// The field's bytes read as one hexadecimal number; none without the field.
std::optional<int> fieldValue(const ZVKProgEntryPtr& entry, const char* number) {
  const ZVKDataFieldPtr field = entry ? entry->getDataField(QLatin1String(number)) : nullptr;
  if (!field) return std::nullopt;
  bool ok = false;
  const int value = field->getData().toHex().toInt(&ok, 16);
  return ok ? std::optional<int>(value) : std::nullopt;
}

ZVKProgEntryPtr entryOf(const ZVKProgItemPtr& item, int slot) {
  return item ? item->getProgEntry(entryText(slot)) : nullptr;
}
}  // namespace

ZVKAdminApp::HardwareCheck ZVKAdminApp::checkSlotsHardware(IAppUi::SlotReport* report,
                                                          const std::atomic<bool>* stop) {
  const QString group = QLatin1String(PageCatalogue::PROG_GROUP_SLOTS1200);
  // The item stays when its entries are emptied; only entries that arrive after this
  // request count, so an earlier reading is never compared.
  m_zvkData->clearEntriesInGroup(group);
  if (!retrieveGroupNext(group)) {
    LOG4CXX_ERROR(logger(), "Retrieve of 1200 data failed.");
    return HardwareCheck::NoData;
  }
  ZVKProgItemPtr reported;
  const CommTiming timing = CommTiming::from(this);
  for (PollWait wait(timing.pauseMs, timing.retryCount);
       !wait.expired() && m_zvkData->isConnected() && !(stop && stop->load()); wait.sleep()) {
    ZVKProgItemPtr item = m_zvkData->getProgItem(QStringLiteral("1200"));
    if (item && item->hasProgEntries()) {
      reported = item;
      break;
    }
  }
  if (!reported) {
    LOG4CXX_ERROR(logger(), "Retrieve of 1200 data failed.");
    return HardwareCheck::NoData;
  }
  const ZVKProgItemPtr stations = m_zvkData->getProgItem(QStringLiteral("1201"));
  const ZVKProgItemPtr lines = m_zvkData->getProgItem(QStringLiteral("1211"));
  IAppUi::SlotReport r;
  bool compatible = true;
  for (int slot = 0; slot < kSlots; ++slot) {
    int type = 0, number = 0, station = 0, line = 0;
    const ZVKProgEntryPtr e1200 = entryOf(reported, slot);
    if (checkFieldCount(logger(), e1200 ? e1200->getNumDataFields() : 0, QStringLiteral("1200"), 5,
                        FieldCountLevel::Debug)) {
      type = fieldValue(e1200, "01").value_or(0);
      if (type == 0) {
        number = -1;
      } else if (type == 1 || type == 2) {
        const int max = type == 1 ? kMaxStationCard : kMaxLineCard;
        const int value = fieldValue(e1200, "02").value_or(-1);
        if (value >= 0 && value <= max) {
          number = value;
        } else {
          LOG4CXX_DEBUG(logger(), (type == 1 ? "Station Card index out of bounds" : "Line Card index out of bounds"));
          number = -1;
        }
      }
    }
    const ZVKProgEntryPtr e1201 = entryOf(stations, slot);
    if (checkFieldCount(logger(), e1201 ? e1201->getNumDataFields() : 0, QStringLiteral("1201"), 1,
                        FieldCountLevel::Debug)) {
      const int value = fieldValue(e1201, "01").value_or(-1);
      if (value >= 0 && value <= kMaxStationCard) {
        station = value;
      } else {
        LOG4CXX_DEBUG(logger(), "Station Card index out of bounds");
        station = -1;
      }
    }
    const ZVKProgEntryPtr e1211 = entryOf(lines, slot);
    if (checkFieldCount(logger(), e1211 ? e1211->getNumDataFields() : 0, QStringLiteral("1211"), 1,
                        FieldCountLevel::Debug)) {
      const int value = fieldValue(e1211, "01").value_or(-1);
      if (value >= 0 && value <= kMaxLineCard) {
        line = value == kMaxLineCard ? kMaxLineCard - 1 : value;
      } else {
        LOG4CXX_DEBUG(logger(), "Line card index out of bounds");
        line = -1;
      }
    }
    if (number != -1 && number != (type == 1 ? station : line)) compatible = false;
    r.cardTypes[slot] = type;
    r.reportedNumbers[slot] = number;
    r.stationNumbers[slot] = station;
    r.lineNumbers[slot] = line;
  }
  if (report) *report = r;
  return compatible ? HardwareCheck::Compatible : HardwareCheck::Incompatible;
}

void ZVKAdminApp::slotsHardwareCompatibilityCheck(const QString& mode, bool showAlways,
                                                  std::function<void(HardwareCheck)> done) {
  // One check at a time; the wait for the system's answer runs here, off the user-interface
  // thread, and the result is posted back to it.
  m_stopHardwareCheck.store(true);
  if (m_hardwareCheck.joinable()) m_hardwareCheck.join();
  m_stopHardwareCheck.store(false);
  m_hardwareCheck = std::thread([this, mode, showAlways, done = std::move(done)] {
    auto report = std::make_shared<IAppUi::SlotReport>();
    const HardwareCheck result = checkSlotsHardware(report.get(), &m_stopHardwareCheck);
    if (m_stopHardwareCheck.load()) return;
    auto finish = [this, mode, showAlways, done, report, result] {
      if (result != HardwareCheck::NoData && (result == HardwareCheck::Incompatible || showAlways) && m_ui)
        m_ui->showHardwareCompatibility(showAlways, *report, mode);
      if (done) done(result);
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (app)
      postToThreadOf(app, finish);
    else
      finish();
  });
}

// ---------------------------------------------------------------- copying ports

int ZVKAdminApp::validateCopyPorts(const QString& program, const QString& source, const QString& start,
                                   const QString& end, bool collect) {
  if (source.isEmpty() || start.isEmpty()) return -1;
  QStringList destinations;
  const bool stations = program == QLatin1String("1311");
  if (!stations && program != QLatin1String("1313")) return -2;
  const ZVKProgGroupPtr group =
      m_zvkData->getProgGroup(QLatin1String(stations ? PageCatalogue::PROG_GROUP_STNCONFIG : PageCatalogue::PROG_GROUP_LINESCONFIG));
  if (!group) return -2;
  auto indexOf = [&](int number) {
    return stations ? (m_ui ? m_ui->getStationMappingByExtProgItem(number, program) : -1) : number - 1;
  };
  // On line a station's or line's programs are read when its page is first shown: a port
  // whose entry a program of the group does not hold yet cannot be copied from or onto, or the
  // copy would stop at it with part of the range changed.
  const QStringList programs = group->getProgNumbers();
  auto accepted = [&](int index) {
    if (index < 0 || index >= group->getWeight()) return false;
    const QString entry = entryText(index);
    for (const QString& number : programs) {
      const ZVKProgItemPtr item = group->getProgItem(number);
      if (item && !item->getProgEntry(entry)) return false;
    }
    return true;
  };
  const int s = source.toInt();
  const int sourceIndex = indexOf(s);
  if (!accepted(sourceIndex)) return -2;
  if (collect) m_copySourceEntry = entryText(sourceIndex);
  const int t = start.toInt();
  if (t == s && end.isEmpty()) return -4;
  const int startIndex = indexOf(t);
  if (!accepted(startIndex)) return -2;
  if (t != s) destinations.append(entryText(startIndex));
  if (end.isEmpty()) {
    if (collect) m_copyDestEntries = destinations;
    return 0;
  }
  const int e = end.toInt();
  if (e < t) return -3;
  if (t == s && e == s) return -4;
  int index = startIndex;
  int number = t;
  while (number != e) {
    if (stations) {
      index = m_ui ? m_ui->getNextStationByExtProgItem(index, program) : -1;
      if (!accepted(index)) return -2;
      number = m_ui->getMappingNumber(index);
    } else {
      // The lines the system has mapped in program 1313, in order: a line without a record
      // ends the walk, and so does the wrap back to the first line.
      const int next = m_ui ? m_ui->getNextMappingNumber(number, program) : -1;
      if (next <= number) return -2;
      number = next;
      index = number - 1;
      if (!accepted(index)) return -2;
    }
    if (index != sourceIndex) destinations.append(entryText(index));
    if (number > e) return -2;
  }
  if (collect) m_copyDestEntries = destinations;
  return 0;
}

bool ZVKAdminApp::copyProgEntries(const QString& program, const QStringList& programs, const QString& source,
                                  const QString& start, const QString& end) {
  if (programs.isEmpty() || source.isEmpty() || start.isEmpty()) return false;
  bool result = false;
  if (validateCopyPorts(program, source, start, end, true) == 0 && m_copyDestEntries)
    result = m_zvkData->copyProgEntries(m_copySourceEntry, *m_copyDestEntries, programs);
  m_copySourceEntry.clear();
  m_copyDestEntries.reset();
  return result;
}

}  // namespace zvk
