/*
 * Edits four programs of tone settings, turning stored numbers into field texts and box positions
 * on load and back again on save. storedField reads a field, then selectStored or the DTMF branch
 * of loadValues shows it; a value that cannot be shown is noted in unshown(), which keptOr
 * consults when writeValues runs. buildControls fills the widget lists in the order of the entries
 * and fields, so a list position also gives the entry or field number. ringSectionsAllowed decides
 * the visibility, loading, saving and defaults of 1112 and 1113 alike.
 */
#include "view/panes/sys/config/SysConfigTonesPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {
// The System Config pages log under the set-up page's name.
ZVK_DEFINE_LOGGER(logger, "SysConfigSetupPage")

const QString kDtmf = QStringLiteral("1111");
const QString kRingTones = QStringLiteral("1112");
const QString kRingSets = QStringLiteral("1113");
const QString kChimes = QStringLiteral("1114");
// The position of a text is its stored code less one: 520 Hz is saved as 1 and 2000 Hz as 7.
// Changing the order would give codes already stored another meaning.
const QStringList kFrequencies{QStringLiteral("520 Hz"),  QStringLiteral("540 Hz"),  QStringLiteral("660 Hz"),
                               QStringLiteral("760 Hz"),  QStringLiteral("1100 Hz"), QStringLiteral("1400 Hz"),
                               QStringLiteral("2000 Hz")};
const QStringList kModulations{QStringLiteral("8 Hz"), QStringLiteral("16 Hz")};
const QStringList kTones{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
const QStringList kCadences{QStringLiteral("Single"), QStringLiteral("Double"), QStringLiteral("Triple")};
constexpr int kDtmfMin = 10;
constexpr int kDtmfMax = 2550;
constexpr int kDtmfEmpty = 10;

// Entries count from zero while fields count from one: index 0 names the first entry here but
// field 01 below.
QString entryName(int index) { return ZVKMsg::int2hex4(index); }
QString fieldName(int index) { return ZVKMsg::int2hex2(index + 1); }

// A stored field: its bytes as one number (-1 when absent or empty) and as hexadecimal text.
struct Stored {
  // Stays negative for a field without a value, which the callers test before using the number, so
  // a stored zero still counts as a value.
  int value = -1;
  QString hex;
};
Stored storedField(const FieldReader& in, const QString& number) {
  const std::optional<qint64> value = in.number(number);
  if (!value) return {};
  return {static_cast<int>(*value), in.hex(number).value_or(QString())};
}

// Selects the stored position (offset: what the stored value adds to it) when the box holds
// it; anything else is logged, leaves the box as it was and is kept for the save.
void selectStored(UnshownValues& kept, QComboBox* box, const Stored& stored, int offset, const char* what) {
  if (stored.value < 0) return;
  // With offset 1 a stored 3 selects position 2; a stored 0 asks for position -1, which no box
  // holds, and takes the error path.
  if (!kept.select(box, stored.value - offset, stored.hex))
    LOG4CXX_ERROR(logger(), what << " from ZVK is invalid = index:  " << stored.value);
}

// The single record may be held under FFFF or 0000. FFFF is tried first, and callers check
// hasEntry before reading because neither may exist.
ZVKProgEntryPtr singleEntry(const ZVKProgItemPtr& item) {
  ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("FFFF"));
  return entry ? entry : item->getProgEntry(QStringLiteral("0000"));
}
}  // namespace

SysConfigTonesPage::SysConfigTonesPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  // loadValues, writeValues and enableProgControls each have a branch for these four numbers, so a
  // program added here needs one there too.
  addProgNum(kDtmf);
  addProgNum(kRingTones);
  addProgNum(kRingSets);
  addProgNum(kChimes);
}

bool SysConfigTonesPage::ringSectionsAllowed() const {
  // An exact match with level 03, not a comparison of rank; without an application the answer is
  // false, so the sections stay hidden.
  return app() && app()->getPwdLevel() == QLatin1String(PWD_LEVEL4);
}

QComboBox* SysConfigTonesPage::box(QWidget* parent, const QString& name, const QStringList& items, int width) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->addItems(items);
  combo->setMinimumWidth(width);
  // Registered after addItems, because filling an empty box selects its first item, a change that
  // is not a choice by the user.
  if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(combo, this);
  return combo;
}

QLineEdit* SysConfigTonesPage::dtmfField(const QString& name, const QString& label) {
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  field->setFixedWidth(130);
  installFieldRule(field, new NumericFieldDocument(FieldRule(1, 4, QStringLiteral("[0-9]*"),
                                                             QStringLiteral(" numeric characters"), label.trimmed(),
                                                             true),
                                                   field, kDtmfMin, kDtmfMax));
  // A loaded time outside 10-2550 leaves the field as it was: it starts with the value an
  // empty field stands for, never empty (a required field left empty would block every save).
  field->setText(QString::number(kDtmfEmpty));
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

void SysConfigTonesPage::buildControls() {
  auto* dtmf = new QGroupBox(QStringLiteral(" DTMF (1111) "), this);
  auto* dGrid = new QGridLayout(dtmf);
  const QStringList labels{QStringLiteral("Manual DTMF Tone On "), QStringLiteral("Manual DTMF Tone Off "),
                           QStringLiteral("Speed Dial DTMF Tone On "), QStringLiteral("Speed Dial DTMF Tone Off ")};
  for (int i = 0; i < labels.size(); ++i) {
    QLineEdit* field = dtmfField(QStringLiteral("DTMF%1").arg(i + 1), labels[i]);
    m_dtmf << field;
    // Two fields to a row, three layout columns each (label, field, unit): index 3, the speed dial
    // off time, lands in row 1 from column 3.
    const int row = i / 2, col = (i % 2) * 3;
    dGrid->addWidget(new QLabel(labels[i], dtmf), row, col);
    dGrid->addWidget(field, row, col + 1);
    dGrid->addWidget(new QLabel(QStringLiteral("mS (10 - 2550)"), dtmf), row, col + 2);
  }
  boxLayout()->addWidget(dtmf);
  boxLayout()->addSpacing(5);

  auto* chimes = new QGroupBox(QStringLiteral(" Door Chimes (1114) "), this);
  auto* cRow = new QHBoxLayout(chimes);
  for (int i = 0; i < NUMBER_DOOR_CHIMES; ++i) {
    cRow->addWidget(new QLabel(QStringLiteral("Chime %1 Tone").arg(i + 1), chimes));
    m_chime << box(chimes, QStringLiteral("Chime%1").arg(i + 1), kCadences, 70);
    cRow->addWidget(m_chime.last());
  }
  cRow->addStretch();
  boxLayout()->addWidget(chimes);
  boxLayout()->addSpacing(5);

  m_RTGroup = new QGroupBox(QStringLiteral(" Ring Tones (1112) "), this);
  auto* tGrid = new QGridLayout(m_RTGroup);
  for (int half = 0; half < 2; ++half) {
    const int col = half * 4;
    tGrid->addWidget(new QLabel(QStringLiteral("Frequency 1"), m_RTGroup), 0, col + 1);
    tGrid->addWidget(new QLabel(QStringLiteral("Frequency 2"), m_RTGroup), 0, col + 2);
    tGrid->addWidget(new QLabel(QStringLiteral("Modulation"), m_RTGroup), 0, col + 3);
  }
  for (int i = 0; i < NUMBER_RING_TONES; ++i) {
    // Tones run down before across, two to a block of four columns: index 3 gives row 2, column 4.
    // Row 0 holds the headings.
    const int row = i % 2 + 1, col = (i / 2) * 4;
    tGrid->addWidget(new QLabel(QStringLiteral("Tone %1").arg(i + 1), m_RTGroup), row, col);
    m_freq1 << box(m_RTGroup, QStringLiteral("Tone%1Freq1").arg(i + 1), kFrequencies, 70);
    m_freq2 << box(m_RTGroup, QStringLiteral("Tone%1Freq2").arg(i + 1), kFrequencies, 70);
    m_mod << box(m_RTGroup, QStringLiteral("Tone%1Mod").arg(i + 1), kModulations, 70);
    tGrid->addWidget(m_freq1.last(), row, col + 1);
    tGrid->addWidget(m_freq2.last(), row, col + 2);
    tGrid->addWidget(m_mod.last(), row, col + 3);
  }
  boxLayout()->addWidget(m_RTGroup);
  boxLayout()->addSpacing(5);

  m_RSGroup = new QGroupBox(QStringLiteral(" Ring Sets (1113) "), this);
  auto* sGrid = new QGridLayout(m_RSGroup);
  for (int column = 0; column < 3; ++column) {
    sGrid->addWidget(new QLabel(QStringLiteral("Tone"), m_RSGroup), 0, column * 3 + 1);
    sGrid->addWidget(new QLabel(QStringLiteral("  Cadence"), m_RSGroup), 0, column * 3 + 2);
  }
  for (int i = 0; i < NUMBER_RING_SETS; ++i) {
    // Four ring sets to a block of three columns: index 9, the tenth set, gives row 9 % 4 + 1 = 2
    // and column 9 / 4 * 3 = 6.
    const int row = i % 4 + 1, col = (i / 4) * 3;
    sGrid->addWidget(new QLabel(QStringLiteral("Ring Set %1").arg(i + 1), m_RSGroup), row, col);
    m_tone << box(m_RSGroup, QStringLiteral("RingSet%1Tone").arg(i + 1), kTones, 50);
    m_cadence << box(m_RSGroup, QStringLiteral("RingSet%1Cadence").arg(i + 1), kCadences, 70);
    sGrid->addWidget(m_tone.last(), row, col + 1);
    sGrid->addWidget(m_cadence.last(), row, col + 2);
  }
  boxLayout()->addWidget(m_RSGroup);
  boxLayout()->addStretch();
  // The boxes of hidden groups exist all the same, so visibility can change later without building
  // the page again.
  m_RTGroup->setVisible(ringSectionsAllowed());
  m_RSGroup->setVisible(ringSectionsAllowed());
}

void SysConfigTonesPage::loadValues(const ZVKProgItemPtr& item) {
  // Once the page is modified a reload is dropped whole, so edits are not mixed with newly read
  // values.
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  if (prog == kDtmf) {
    const FieldReader in(singleEntry(item), prog);
    if (!in.hasEntry()) return;
    in.expect(logger(), 4);
    for (int i = 0; i < m_dtmf.size(); ++i) {
      const Stored stored = storedField(in, fieldName(i));
      if (stored.value < 0) continue;
      // A stored 100 is displayed; a stored 5 is not, and the field keeps its text while the
      // stored bytes are noted for the save. note is called in both cases, so a later load with a
      // showable value is reported too.
      const bool shown = stored.value >= kDtmfMin && stored.value <= kDtmfMax;
      if (shown) m_dtmf[i]->setText(QString::number(stored.value));
      unshown().note(m_dtmf[i], stored.hex, shown);
    }
  } else if (prog == kChimes) {
    const FieldReader in(singleEntry(item), prog);
    if (!in.hasEntry()) return;
    in.expect(logger(), 3);
    for (int i = 0; i < m_chime.size(); ++i) selectStored(unshown(), m_chime[i], storedField(in, fieldName(i)), 1, "Chime cadence");
  } else if (!ringSectionsAllowed()) {
    // Ring tones and ring sets stay out of the page below level "03".
    return;
  } else if (prog == kRingTones) {
    for (int i = 0; i < NUMBER_RING_TONES; ++i) {
      const FieldReader in(item, entryName(i));
      if (!in.hasEntry()) continue;
      in.expect(logger(), 3);
      selectStored(unshown(), m_freq1[i], storedField(in, QStringLiteral("01")), 1, "Freq1");
      selectStored(unshown(), m_freq2[i], storedField(in, QStringLiteral("02")), 1, "Freq2");
      selectStored(unshown(), m_mod[i], storedField(in, QStringLiteral("03")), 1, "Modulation");
    }
  } else if (prog == kRingSets) {
    for (int i = 0; i < NUMBER_RING_SETS; ++i) {
      const FieldReader in(item, entryName(i));
      if (!in.hasEntry()) continue;
      in.expect(logger(), 2);
      // The tone has offset 0 and the cadence 1, so a stored 0 and 2 select tone 1 and Double.
      // writeValues must use the same offsets.
      selectStored(unshown(), m_tone[i], storedField(in, QStringLiteral("01")), 0, "Ring set tone");
      selectStored(unshown(), m_cadence[i], storedField(in, QStringLiteral("02")), 1, "Ring set cadence");
    }
  }
}

void SysConfigTonesPage::writeValues(PageFragment& out) {
  FieldWriter dtmf = writeRecord(out, kDtmf);
  for (int i = 0; i < m_dtmf.size(); ++i) {
    const QString text = m_dtmf[i]->text();
    // The empty test is needed because toInt gives 0 for an empty text, which is below the lower
    // limit of 10.
    dtmf.keptOr(fieldName(i), unshown(), m_dtmf[i], text.isEmpty() ? kDtmfEmpty : text.toInt());
  }
  // Ring tones and ring sets are written only by a session that may see them.
  if (ringSectionsAllowed()) {
    out.item(kRingTones);
    FieldWriter tones(out, kRingTones);
    for (int i = 0; i < NUMBER_RING_TONES; ++i) {
      // The entry is opened before its fields are written, since one writer serves all four tones
      // and the field names 01 to 03 repeat in each.
      out.entry(entryName(i));
      writeBox(tones, QStringLiteral("01"), m_freq1[i], 1);
      writeBox(tones, QStringLiteral("02"), m_freq2[i], 1);
      writeBox(tones, QStringLiteral("03"), m_mod[i], 1);
    }
    out.item(kRingSets, QStringLiteral("a"));
    FieldWriter sets(out, kRingSets);
    for (int i = 0; i < NUMBER_RING_SETS; ++i) {
      out.entry(entryName(i));
      writeBox(sets, QStringLiteral("01"), m_tone[i], 0);
      writeBox(sets, QStringLiteral("02"), m_cadence[i], 1);
    }
  }
  FieldWriter chimes = writeRecord(out, kChimes);
  for (int i = 0; i < m_chime.size(); ++i) writeBox(chimes, fieldName(i), m_chime[i], 1);
}

void SysConfigTonesPage::writeBox(FieldWriter& w, const QString& field, const QComboBox* box, int offset) const {
  // The inverse of selectStored: position 2 with offset 1 is written as 3, unless unshown() holds
  // a stored code for this box.
  w.keptOr(field, unshown(), box, box->currentIndex() + offset);
}

bool SysConfigTonesPage::importPageDefaults() {
  // Below level "03" the default leaves the ring tones and ring sets as they are held.
  return ringSectionsAllowed() ? ZVKPage::importPageDefaults() : importDefaults({kDtmf, kChimes});
}

void SysConfigTonesPage::enableProgControls(bool enable, const QString& progNumber) {
  // Before buildControls and after clearPage the group pointers are null, so the branches below
  // that call setVisible on them must not run.
  if (m_dtmf.isEmpty()) return;
  if (progNumber == kDtmf) {
    for (QLineEdit* f : m_dtmf) f->setEnabled(enable);
  } else if (progNumber == kRingTones) {
    for (const QList<QComboBox*>* boxes : {&m_freq1, &m_freq2, &m_mod})
      for (QComboBox* b : *boxes) b->setEnabled(enable);
    // Visibility is worked out again here because the session's level may differ from the one at
    // build time.
    m_RTGroup->setVisible(ringSectionsAllowed());
  } else if (progNumber == kRingSets) {
    for (const QList<QComboBox*>* boxes : {&m_tone, &m_cadence})
      for (QComboBox* b : *boxes) b->setEnabled(enable);
    m_RSGroup->setVisible(ringSectionsAllowed());
  } else if (progNumber == kChimes) {
    // Door chimes follow software support as well: enable alone is not enough when the application
    // reports 1114 as not supported. Without an application they count as supported.
    const bool supported = !(app() && app()->isProgNotSupported(kChimes));
    for (QComboBox* b : m_chime) b->setEnabled(enable && supported);
  }
}

// The lists hold plain pointers to widgets owned by their Qt parents. They are emptied before the
// base class clears the page, and the empty m_dtmf then stops enableProgControls.
void SysConfigTonesPage::clearPage() {
  m_dtmf.clear();
  m_freq1.clear();
  m_freq2.clear();
  m_mod.clear();
  m_tone.clear();
  m_cadence.clear();
  m_chime.clear();
  m_RTGroup = m_RSGroup = nullptr;
  ZVKPage::clearPage();
}

}  // namespace zvk
