#include "view/panes/stn/config/StnConfigKeyRingPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/stn/config/StnConfigTabbedPane.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/panes/stn/config/StnPageSupport.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigKeyRingPage")

namespace {
const QString kType = QStringLiteral("2101");
const QString kKeys = QStringLiteral("2121");
const QString kRing = QStringLiteral("2122");
}  // namespace

StnConfigKeyRingPage::StnConfigKeyRingPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet) {
  addProgNum(kType);
  addProgNum(kKeys);
  addProgNum(kRing);
}

void StnConfigKeyRingPage::buildControls() {
  m_functions = std::make_unique<StnKeyFunctions>(*configArea());
  m_keptRing = QList<QString>(KEYS);
  auto* frame = new QGroupBox(QStringLiteral(" Assignment (2122) "), this);
  auto* column = new QVBoxLayout(frame);
  m_grid = new StnKeyGrid(KEYS, StnKeyGrid::Face::Rows, 6, QStringLiteral("Undefined"), frame,
                          [this](int n) { ringTypeChosen(n); }, StnKeyGrid::Cell::RingType);
  column->addWidget(m_grid);
  boxLayout()->addWidget(frame);
  boxLayout()->addStretch();
  PageTraversalPolicy* policy = newPolicy();
  for (int n = 1; n <= KEYS; ++n) policy->addComponent(m_grid->ringKey(n)->getRingTypeCobox());
}

void StnConfigKeyRingPage::ringTypeChosen(int number) {
  if (isLoading()) return;
  m_keptRing[number - 1].clear();
  setModified(true);
}

void StnConfigKeyRingPage::setStationTypeKeys() {
  if (!m_grid->showStationType(m_stationType)) LOG4CXX_ERROR(logger(), "Invalid type chosen!");
}

void StnConfigKeyRingPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !m_grid) return;
  const QString prog = item->getProgItemNumber();
  ZVKProgEntryPtr entry = item->getProgEntry(entryNumber());
  if (prog == kType && entry) {
    stn::checkFieldCount(entry, 6, prog, logger());
    if (const int type = stn::fieldValue(entry, QStringLiteral("01")); type >= 0) m_stationType = type;
  } else if (prog == kKeys && entry) {
    stn::checkFieldCount(entry, KEYS, prog, logger());
    const auto lookup = StnConfigTabbedPane::keyDataLookup(tabSet());
    for (int n = 1; n <= KEYS; ++n) {
      const QString hex = stn::fieldHex(entry, stn::fieldNumber(n));
      if (hex.isEmpty()) continue;
      LOG4CXX_DEBUG(logger(), "2121 Entry: " << entryNumber() << " field: " << stn::fieldNumber(n) << " data: " << hex);
      const auto key = StnFeatureKeyCodec::decode(hex, *m_functions, lookup);
      if (!key) continue;
      m_grid->ringKey(n)->setType(key->keptHex.isEmpty() ? key->code : -1);
      m_grid->setKeyText(n, key->shortText, key->fullText);
    }
  } else if (prog.compare(kRing, Qt::CaseInsensitive) == 0 && entry) {
    stn::checkFieldCount(entry, KEYS, prog, logger());
    for (int n = 1; n <= KEYS; ++n) {
      const QString hex = stn::fieldHex(entry, stn::fieldNumber(n));
      if (hex.size() < 2) continue;
      LOG4CXX_DEBUG(logger(), "2122 Entry: " << entryNumber() << " field: " << stn::fieldNumber(n) << " data: " << hex);
      const int ring = hex.left(2).toInt(nullptr, 16);
      QComboBox* box = m_grid->ringKey(n)->getRingTypeCobox();
      if (ring < box->count()) {
        box->setCurrentIndex(ring);
        m_keptRing[n - 1].clear();
      } else {
        // A ring type this page cannot show stays as stored; the key's other keys load on.
        LOG4CXX_ERROR(logger(), "Ring type not readable for key " << n << ": " << hex);
        box->setCurrentIndex(0);
        m_keptRing[n - 1] = hex.left(2);
      }
    }
  }
  setStationTypeKeys();
}

void StnConfigKeyRingPage::writeValues(PageFragment& out) {
  out.item(kRing).entry(entryNumber(), ZVKMsg::int2hex2(KEYS));
  for (int n = 1; n <= KEYS; ++n) {
    const QString& kept = m_keptRing.at(n - 1);
    out.hexData(stn::fieldNumber(n),
                kept.isEmpty() ? ZVKMsg::int2hex2(std::max(0, m_grid->ringKey(n)->getRingDownType())) : kept);
  }
}

void StnConfigKeyRingPage::clearControls() {
  if (m_grid) {
    m_keptRing = QList<QString>(KEYS);
  }
  StnStationPage::clearControls();
}

QStringList StnConfigKeyRingPage::defaultPrograms() const { return {kRing}; }

void StnConfigKeyRingPage::enablePage(bool enable) {
  StnStationPage::enablePage(enable);
  if (!m_grid) return;
  m_grid->setAllActive(enable);
  if (enable) setStationTypeKeys();
}

void StnConfigKeyRingPage::clearPage() {
  m_grid = nullptr;
  m_keptRing.clear();
  m_functions.reset();
  StnStationPage::clearPage();
}

}  // namespace zvk
