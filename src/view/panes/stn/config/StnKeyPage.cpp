/*
 * Keeps the key grid of a station page in step with the station type and with the page being
 * enabled or cleared. The type read from its program is held in m_stationType, and enabling the
 * page draws the grid from it. The grid belongs to the derived page until clearPage drops the
 * pointer.
 */
#include "view/panes/stn/config/StnKeyPage.h"

#include <limits>
#include <utility>

#include "utils/Log.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/stn/config/StnKeyGrid.h"

namespace zvk {

namespace {
// Logs under the page's own class name, as the page's own messages do.
log4cxx::LoggerPtr pageLogger(const QString& className) { return log::get(className.toLatin1().constData()); }
}  // namespace

const QString StnKeyPage::STATION_TYPE = QStringLiteral("2101");

StnKeyPage::StnKeyPage(QString keysProgram, int keys, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet), m_keysProgram(std::move(keysProgram)), m_keyCount(keys) {}

std::optional<int> StnKeyPage::readStationType(const FieldReader& in) const {
  in.expect(pageLogger(className()), 6);
  const auto type = in.number(QStringLiteral("01"));
  // Tested before the cast, so a value too large for int counts as no type instead of turning into
  // a wrong one.
  if (!type || *type > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*type);
}

void StnKeyPage::loadStationType(const FieldReader& in) {
  if (const auto type = readStationType(in)) m_stationType = *type;
}

void StnKeyPage::showStationTypeKeys() {
  if (m_grid->showStationType(m_stationType)) return;
  if (m_namesRefusedType)
    LOG4CXX_ERROR(pageLogger(className()), "Invalid type chosen! " << m_stationType);
  else
    LOG4CXX_ERROR(pageLogger(className()), "Invalid type chosen!");
}

void StnKeyPage::enablePage(bool enable) {
  StnStationPage::enablePage(enable);
  if (!m_grid) return;
  // All keys are coloured first and then narrowed to the station type's; with a type past the list
  // they all stay active.
  m_grid->setAllActive(enable);
  enableKeyControls(enable);
  if (enable) showStationTypeKeys();
}

void StnKeyPage::clearControls() {
  if (m_grid) forgetKeys();
  StnStationPage::clearControls();
}

void StnKeyPage::clearPage() {
  m_grid = nullptr;
  StnStationPage::clearPage();
}

}  // namespace zvk
