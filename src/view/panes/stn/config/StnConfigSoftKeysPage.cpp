/*
 * Keeps one integer code per soft key in m_codes; the grid's buttons only display those codes.
 * Loading 2124 fills the codes, loading 2151 fills m_names, and a key press overwrites one code
 * with what the Type and Number controls hold at that moment. Key texts are derived from code,
 * name and check box together, so a change to any of them redraws the keys it touches. Saving
 * writes the codes through the base page and the check box through the controller's preferences,
 * two separate stores.
 */
#include "view/panes/stn/config/StnConfigSoftKeysPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/JavaProperties.h"
#include "utils/Log.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigSoftKeysPage")

namespace {
const QString kSpeedDials = QStringLiteral("2151");
const QString kKeys = QStringLiteral("2124");
const QString kPreference = QStringLiteral("ShowSpeedDialNames");
constexpr int kSpeedDialCode = 11;  // codes 11 to 30: personal speed dials 1 to 20
}  // namespace

// The row is the stored code for the first eleven texts, 0 to 10, so their order must not change.
// The last row stands for the whole range of speed-dial codes, and the code finds it as size() -
// 1, so a new text can't simply be appended.
const QStringList& StnConfigSoftKeysPage::functionTexts() {
  static const QStringList texts{"Undefined", "Directory", "Extension", "Personal", "Company",   "Menu",
                                 "V-Mail 00", "Calls  00", "Page",      "SPD 1-10", "SPD 11-20", "Personal Speed Dial"};
  return texts;
}

StnConfigSoftKeysPage::StnConfigSoftKeysPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnKeyPage(kKeys, KEYS, area, tabSet) {
  addProgNum(STATION_TYPE);
  addProgNum(kSpeedDials);
  addProgNum(kKeys);
}

// The controller must not keep a pointer to a destroyed page. After clearPage the flag is already
// false and nothing is removed twice.
StnConfigSoftKeysPage::~StnConfigSoftKeysPage() {
  if (m_listening && app()) app()->removeChangeListener(this);
}

// ---------------------------------------------------------------- building

void StnConfigSoftKeysPage::buildControls() {
  // Both lists get their full size here because loading and key presses assign by index. -1 marks
  // a key whose code is not known yet.
  m_codes = QList<int>(KEYS, -1);
  m_names = QStringList(SPEED_DIALS);
  auto* frame = new QGroupBox(QStringLiteral(" Assignment (2124) "), this);
  auto* column = new QVBoxLayout(frame);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Type "), frame));
  m_type = new QComboBox(frame);
  m_type->setObjectName(QStringLiteral("Type"));
  m_type->addItems(functionTexts());
  m_type->setMaxVisibleItems(functionTexts().size());
  m_type->setFixedSize(140, 22);
  row->addWidget(m_type);
  row->addWidget(new QLabel(QStringLiteral("Number "), frame));
  m_number = new QLineEdit(frame);
  m_number->setObjectName(QStringLiteral("Number"));
  m_number->setFixedSize(30, 22);
  installFieldRule(m_number, new NumericFieldDocument(FieldRule(0, 2, QStringLiteral("[0-9]*"),
                                                                QStringLiteral(" numeric characters"),
                                                                QStringLiteral("Number")),
                                                      m_number, 1, 20));
  m_number->setText(QStringLiteral("1"));
  m_number->setEnabled(false);
  row->addWidget(m_number);
  m_showNames = new QCheckBox(QStringLiteral("Show Speed Dial Name"), frame);
  m_showNames->setObjectName(QStringLiteral("ShowSpeedDialName"));
  row->addWidget(m_showNames);
  row->addStretch();
  column->addLayout(row);
  setGrid(new StnKeyGrid(KEYS, StnKeyGrid::Face::DisplaySides, 0, QStringLiteral("Undefined"), frame,
                         [this](int key) { keyPressed(key); }));
  keyGrid()->setColumnCaptions(QStringLiteral("CHECK"), QStringLiteral("CLEAR"));
  column->addWidget(keyGrid(), 0, Qt::AlignLeft);
  boxLayout()->addWidget(frame);
  boxLayout()->addStretch();

  if (undoMediator()) {
    undoMediator()->registerComboBoxForUndoableSelects(m_type, this);
    undoMediator()->registerDocument(m_number, this);
  }
  // Number matters only for the last row. The isEnabled() test keeps a selection made by code on a
  // disabled page from switching the field on.
  connect(m_type, &QComboBox::currentIndexChanged, this,
          [this](int row) { m_number->setEnabled(row == functionTexts().size() - 1 && isEnabled()); });
  // clicked fires for the user's action but not for setChecked, so readPreference can set the box
  // without announcing a change.
  connect(m_showNames, &QCheckBox::clicked, this, [this] {
    showSpeedDialTexts();
    fireStateChanged();
  });
  readPreference();
  // The flag allows one registration per build; clearPage lowers it so that a rebuilt page
  // registers again.
  if (app() && !m_listening) {
    app()->addChangeListener(this);
    m_listening = true;
  }
  PageTraversalPolicy* policy = newPolicy();
  for (QWidget* w : {static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_number), static_cast<QWidget*>(m_showNames)})
    policy->addComponent(w);
  for (int k = 1; k <= KEYS; ++k) policy->addComponent(keyGrid()->key(k)->getKeyBtn());
}

// ---------------------------------------------------------------- preference

void StnConfigSoftKeysPage::readPreference() {
  // An absent preference leaves both the box and the remembered value as they were. Any text other
  // than "true", in whatever case, counts as off.
  if (!app() || !m_showNames) return;
  const auto values = app()->getPrefValues({kPreference});
  if (values.empty() || !values.front()) return;
  m_preferenceShown = values.front()->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  m_showNames->setChecked(m_preferenceShown);
}

void StnConfigSoftKeysPage::writePreferenceIfChanged() {
  if (!app() || !m_showNames) return;
  const bool shown = m_showNames->isChecked();
  // Every save used to rewrite the preferences file; it is written only when this value
  // changed, so the file is left alone otherwise.
  if (shown == m_preferenceShown) return;
  // The full property set is fetched and one entry replaced, so the other preferences survive the
  // rewrite.
  JavaProperties prefs = app()->getAllPrefsProperties();
  prefs.setProperty(kPreference, shown ? QStringLiteral("true") : QStringLiteral("false"));
  // The remembered value moves only when the write succeeded; after a failure the next save still
  // sees a difference and tries again.
  if (app()->savePreferences(prefs)) m_preferenceShown = shown;
}

void StnConfigSoftKeysPage::stateChanged(const ChangeEvent& event) {
  LOG4CXX_DEBUG(logger(), "StateChanged");
  // The cast makes both sides pointers to the same base, so they compare as the same object. A
  // preference change ends here and is not passed on as an item load.
  if (app() && event.getSource() == static_cast<ChangeNotifier*>(app())) {
    readPreference();
    showSpeedDialTexts();
    return;
  }
  StnStationPage::stateChanged(event);
}

// ---------------------------------------------------------------- keys

void StnConfigSoftKeysPage::keyPressed(int key) {
  if (key < 1 || key > KEYS) return;
  LOG4CXX_DEBUG(logger(), "Key: " << key - 1 << " pressed");
  const int row = m_type->currentIndex();
  if (row < functionTexts().size() - 1) {
    m_codes[key - 1] = row;
  } else {
    bool ok = false;
    const int n = m_number->text().toInt(&ok);
    // An empty or out-of-range number leaves the key as it was and the page unmodified.
    if (!ok || n < 1 || n > SPEED_DIALS) return;
    m_codes[key - 1] = kSpeedDialCode - 1 + n;
    m_number->setText(QString::number(n < SPEED_DIALS ? n + 1 : 1));
  }
  showKeyText(key);
  setModified(true);
}

// Turns a code back into text: 15 gives dial 5, shown by its name if names are on and one is
// known, otherwise as "SPD 5". A stored code above 30 has no name and appears by number, 31 as
// "SPD 21". A code of -1 leaves the button's text alone.
void StnConfigSoftKeysPage::showKeyText(int key) {
  const int code = m_codes.value(key - 1, -1);
  if (code < 0) return;
  if (code < kSpeedDialCode) {
    keyGrid()->setKeyText(key, functionTexts().value(code));
    return;
  }
  const int n = code - kSpeedDialCode + 1;
  const QString name = m_showNames->isChecked() ? m_names.value(n - 1) : QString();
  keyGrid()->setKeyText(key, name.isEmpty() ? QStringLiteral("SPD %1").arg(n) : name);
}

// Fixed functions don't depend on names or the check box, so only keys with speed-dial codes are
// redrawn.
void StnConfigSoftKeysPage::showSpeedDialTexts() {
  for (int key = 1; key <= KEYS; ++key)
    if (m_codes.value(key - 1, -1) >= kSpeedDialCode) showKeyText(key);
}

// ---------------------------------------------------------------- loading and saving

void StnConfigSoftKeysPage::loadValues(const ZVKProgItemPtr& item) {
  // A load arriving while the page holds unsaved edits is ignored, or it would overwrite them.
  if (!item || isModified() || !keyGrid()) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  if (prog == STATION_TYPE) {
    // The type itself is not kept; enablePage reads it again through stationTypeAllows.
    enablePage(tabSet() && tabSet()->isPagesEnabled());
  } else if (prog == kKeys) {
    in.expect(logger(), KEYS);
    for (int key = 1; key <= KEYS; ++key) {
      const auto code = in.number(ZVKMsg::int2hex2(key));
      // A missing field, or a value too large for an int, leaves the key with its previous code.
      if (!code || *code > std::numeric_limits<int>::max()) continue;
      m_codes[key - 1] = static_cast<int>(*code);
      showKeyText(key);
    }
  } else if (prog == kSpeedDials) {
    in.expect(logger(), SPEED_DIALS);
    for (int n = 1; n <= SPEED_DIALS; ++n) {
      const QString field = ZVKMsg::int2hex2(n);
      const auto stored = in.bytes(field);
      if (!stored) continue;
      const QByteArray& bytes = *stored;
      SpeedDialRecord::Problems problems;
      // A length declared shorter than the bytes held (left from an older record) does not
      // cut the record short.
      const int length = std::max(in.declaredLength(field).value_or(0), static_cast<int>(bytes.size()));
      // Problems in a record are only logged; whatever name was decoded is still used.
      const SpeedDialRecord record = SpeedDialRecord::decode(bytes, length, &problems);
      if (problems.badNumber) LOG4CXX_ERROR(logger(), "Invalid phone number field");
      if (problems.noName) LOG4CXX_ERROR(logger(), "Invalid name field");
      // Trimming turns a name of blanks into an empty one, which showKeyText replaces with the
      // number.
      m_names[n - 1] = record.name.trimmed();
    }
    // Keys loaded before the names were drawn by number, so they are redrawn now; the two programs
    // may arrive in either order.
    showSpeedDialTexts();
  }
}

// All twelve keys are written, changed or not. The count "0c" is 12 in hex and has to follow KEYS.
// A key still at -1 is stored as 0, "Undefined".
void StnConfigSoftKeysPage::writeValues(PageFragment& out) {
  // The entry's field count is kept as the system writes it, in two digits.
  out.item(kKeys).entry(entryNumber(), QStringLiteral("0c"));
  FieldWriter w(out, kKeys);
  for (int key = 1; key <= KEYS; ++key) w.number(ZVKMsg::int2hex2(key), std::max(0, m_codes.value(key - 1, -1)));
}

// The preference doesn't belong to the station's record, so it is written whatever the base save
// returned; the result reports the station's save alone.
bool StnConfigSoftKeysPage::saveValues() {
  const bool saved = StnStationPage::saveValues();
  writePreferenceIfChanged();
  if (undoMediator()) undoMediator()->discardAllEdits();
  return saved;
}

// ---------------------------------------------------------------- enabling

bool StnConfigSoftKeysPage::stationTypeAllows() const {
  const FieldReader in(app() ? app()->getProgItem(STATION_TYPE) : nullptr, entryNumber());
  if (!in.hasEntry()) return true;
  const auto type = readStationType(in);
  return !type || *type == 3 || *type == 7;
}

void StnConfigSoftKeysPage::enablePage(bool enable) {
  // Not the key pages' own: which keys a telephone has does not change the soft keys.
  StnStationPage::enablePage(enable);
  // The controls are created together with the grid, so this one test covers the pointers used
  // below.
  if (!keyGrid()) return;
  const bool on = enable && stationTypeAllows();
  m_type->setEnabled(on);
  m_showNames->setEnabled(on);
  m_number->setEnabled(on && m_type->currentIndex() == functionTexts().size() - 1);
  keyGrid()->setButtonsEnabled(on);
  // These buttons are found by object name, so the names here must match those the grid gives
  // them.
  for (QPushButton* b : keyGrid()->findChildren<QPushButton*>(QStringLiteral("CHECK"))) b->setEnabled(on);
  for (QPushButton* b : keyGrid()->findChildren<QPushButton*>(QStringLiteral("CLEAR"))) b->setEnabled(on);
  update();
}

// Listening stops before the pointers are dropped. Null pointers and empty lists then make
// readPreference return early and codeOf answer -1 until the page is built again.
void StnConfigSoftKeysPage::clearPage() {
  if (m_listening && app()) app()->removeChangeListener(this);
  m_listening = false;
  m_codes.clear();
  m_names.clear();
  m_type = nullptr;
  m_number = nullptr;
  m_showNames = nullptr;
  StnKeyPage::clearPage();
}

}  // namespace zvk
