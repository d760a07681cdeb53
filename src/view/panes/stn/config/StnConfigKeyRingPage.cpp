/*
 * Shows a ring-type choice for each key and saves those choices to 2122. Items of 2121 supply the
 * function code and the text of each key, while items of 2122 select its ring type. What is saved
 * comes from two places: the key's box, or m_keptRing when the stored type is not in the list. A
 * kept value wins until ringTypeChosen clears it. buildControls creates both the function table
 * and the kept list, which loading relies on.
 */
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
#include "view/panes/fields/PageFields.h"
#include "view/panes/stn/config/StnConfigTabbedPane.h"
#include "view/panes/stn/config/StnKeyGrid.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigKeyRingPage")

namespace {
const QString kKeys = QStringLiteral("2121");
const QString kRing = QStringLiteral("2122");
}  // namespace

StnConfigKeyRingPage::StnConfigKeyRingPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnKeyPage(kRing, KEYS, area, tabSet) {
  addProgNum(STATION_TYPE);
  addProgNum(kKeys);
  addProgNum(kRing);
}

void StnConfigKeyRingPage::buildControls() {
  m_functions = std::make_unique<StnKeyFunctions>(*configArea());
  m_keptRing = QList<QString>(KEYS);
  auto* frame = new QGroupBox(QStringLiteral(" Assignment (2122) "), this);
  auto* column = new QVBoxLayout(frame);
  setGrid(new StnKeyGrid(KEYS, StnKeyGrid::Face::Rows, 6, QStringLiteral("Undefined"), frame,
                         [this](int n) { ringTypeChosen(n); }, StnKeyGrid::Cell::RingType));
  column->addWidget(keyGrid());
  boxLayout()->addWidget(frame);
  boxLayout()->addStretch();
  PageTraversalPolicy* policy = newPolicy();
  for (int n = 1; n <= KEYS; ++n) policy->addComponent(keyGrid()->ringKey(n)->getRingTypeCobox());
}

void StnConfigKeyRingPage::ringTypeChosen(int number) {
  // Selecting an entry while loading can end up here too. Without this test that would mark the
  // page modified, and loadValues would then turn away the items that follow.
  if (isLoading()) return;
  // writeValues prefers a kept value, so it must go or the user's choice would not be saved.
  m_keptRing[number - 1].clear();
  setModified(true);
}

void StnConfigKeyRingPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !keyGrid()) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = recordFields(item);
  if (prog == STATION_TYPE) {
    loadStationType(in);
  } else if (prog == kKeys && in.hasEntry()) {
    in.expect(logger(), KEYS);
    const auto lookup = StnConfigTabbedPane::keyDataLookup(tabSet());
    for (int n = 1; n <= KEYS; ++n) {
      const QString field = ZVKMsg::int2hex2(n);
      const QString hex = in.hex(field).value_or(QString());
      if (hex.isEmpty()) continue;
      LOG4CXX_DEBUG(logger(), "2121 Entry: " << entryNumber() << " field: " << field << " data: " << hex);
      const auto key = StnFeatureKeyCodec::decode(hex, *m_functions, lookup);
      // A key that cannot be decoded leaves the grid showing what it had.
      if (!key) continue;
      // A key held as raw digits has no usable function code, so -1 is passed instead.
      keyGrid()->ringKey(n)->setType(key->keptHex.isEmpty() ? key->code : -1);
      keyGrid()->setKeyText(n, key->shortText, key->fullText);
    }
  } else if (prog.compare(kRing, Qt::CaseInsensitive) == 0 && in.hasEntry()) {
    in.expect(logger(), KEYS);
    for (int n = 1; n <= KEYS; ++n) {
      const QString field = ZVKMsg::int2hex2(n);
      const QString hex = in.hex(field).value_or(QString());
      // The ring type is the first two hex digits and anything after them is ignored: "0300" gives
      // 3. Shorter data leaves the key as it is.
      if (hex.size() < 2) continue;
      LOG4CXX_DEBUG(logger(), "2122 Entry: " << entryNumber() << " field: " << field << " data: " << hex);
      const int ring = hex.left(2).toInt(nullptr, 16);
      QComboBox* box = keyGrid()->ringKey(n)->getRingTypeCobox();
      // The ring type doubles as the list index, so the last one that can be shown is count - 1.
      if (ring < box->count()) {
        box->setCurrentIndex(ring);
        m_keptRing[n - 1].clear();
      } else {
        // A ring type this page cannot show stays as stored; the key's other keys load on.
        LOG4CXX_ERROR(logger(), "Ring type not readable for key " << n << ": " << hex);
        box->setCurrentIndex(0);
        // The box now shows entry 0 just to show something; this value is what gets saved.
        m_keptRing[n - 1] = hex.left(2);
      }
    }
  }
  showStationTypeKeys();
}

void StnConfigKeyRingPage::writeValues(PageFragment& out) {
  FieldWriter w = writeRecord(out, kRing);
  for (int n = 1; n <= KEYS; ++n) {
    const QString field = ZVKMsg::int2hex2(n);
    // The kept digits go back unchanged. Otherwise the box decides, and a negative ring type is
    // written as 0.
    if (const QString& kept = m_keptRing.at(n - 1); !kept.isEmpty())
      w.hex(field, kept);
    else
      w.number(field, std::max(0, keyGrid()->ringKey(n)->getRingDownType()));
  }
}

void StnConfigKeyRingPage::clearPage() {
  // Leaves no entries to index, so buildControls has to size the list again before keys are
  // loaded.
  m_keptRing.clear();
  m_functions.reset();
  StnKeyPage::clearPage();
}

}  // namespace zvk
