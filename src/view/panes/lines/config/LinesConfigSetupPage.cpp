#include "view/panes/lines/config/LinesConfigSetupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/lines/config/LinePageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesConfigSetupPage")

using namespace lines;

namespace {

const QStringList& typeList80() {
  static const QStringList l{"Loop Start",     "Ground Start",   "DID Wink Start",
                             "DID Immediate Start", "TIE Wink Start", "TIE Immediate Start"};
  return l;
}
const QStringList& typeList40() {
  static const QStringList l{"Loop Start", "DID Immediate Start"};
  return l;
}
const QStringList& cidTypeList80() {
  static const QStringList l{"None", "DSP", "VCPB-MX", "T1/PRI", "DSP+CW"};
  return l;
}
const QStringList& cidTypeList40() {
  static const QStringList l{"No", "Yes", "Yes w/CW"};
  return l;
}
QStringList numberList(int from, int to) {
  QStringList l;
  for (int i = from; i <= to; ++i) l << QString::number(i);
  return l;
}
QStringList gainList() {
  QStringList l;
  for (int db = -15; db <= 15; ++db)
    l << (db > 0 ? QStringLiteral("+%1.0 dB").arg(db) : QStringLiteral("%1.0 dB").arg(db));
  return l;
}
const QStringList& loopLengthList() {
  static const QStringList l{"Automatic", "Short", "Long"};
  return l;
}
const QStringList& mohList() {
  static const QStringList l{"None",   "Audio 1", "Audio 2", "Tone 1",  "Tone 2",
                             "Recorded Message", "Audio 3", "Audio 4", "Audio 5", "Audio 6"};
  return l;
}
const QStringList& formatList() {
  static const QStringList l{"None", "ANI", "*ANI*", "*DNIS*", "*ANI*DNIS*"};
  return l;
}

constexpr int kT1Pri = 3;
// Toll levels run from 0 to 7 (level 0 is a real level); the list index is stored.
constexpr int kFirstTollLevel = 0;
constexpr int kLastTollLevel = 7;

// A field's stored bytes as lower-case hex, for values a list cannot show.
QString storedHex(const FieldReader& in, const char* field) { return in.hex(QLatin1String(field)).value_or(QString()); }

QLineEdit* makeField(QWidget* parent, const QString& name, int width) {
  auto* f = new QLineEdit(parent);
  f->setObjectName(name);
  f->setMinimumWidth(width);
  return f;
}

}  // namespace

LinesConfigSetupPage::LinesConfigSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : LinesRecordPage(1, 0, area, tabSet) {
  for (const char* prog : {"1313", "3101", "3102", "3103", "3121", "3122"}) addProgNum(QString::fromLatin1(prog));
}

bool LinesConfigSetupPage::isZVK80() const {
  return m_systemType.compare(QLatin1String("ZVK-80/160"), Qt::CaseInsensitive) == 0;
}

void LinesConfigSetupPage::buildControls() {
  // A page cleared for a new configuration is built again from nothing.
  m_groupChks.clear();
  m_formatBox = nullptr;
  m_delimiterFld = nullptr;
  m_aniDigitsFld = nullptr;
  m_systemType = app() ? app()->getSystemType() : QString();
  decideNumberPlace();
  const bool big = isZVK80();
  auto* box = boxLayout();
  box->addSpacing(5);

  // Type (3101)
  auto* typeBlock = new QGroupBox(QStringLiteral(" Type (3101) "), this);
  auto* typeGrid = new QGridLayout(typeBlock);
  m_typeBox = makeCombo(typeBlock, big ? typeList80() : typeList40(), QStringLiteral("Type"), 130);
  m_nameFld = makeField(typeBlock, QStringLiteral("Name"), 200);
  m_phoneFld = makeField(typeBlock, QStringLiteral("PhoneNumber"), 200);
  m_dtmfChk = makeCheck(typeBlock, QStringLiteral("DTMF Dialing"));
  m_pbxChk = makeCheck(typeBlock, QStringLiteral("PBX Line"));
  typeGrid->addWidget(new QLabel(QStringLiteral("Type "), typeBlock), 0, 0);
  typeGrid->addWidget(m_typeBox, 0, 1);
  typeGrid->addWidget(new QLabel(QStringLiteral("Name "), typeBlock), 0, 2);
  typeGrid->addWidget(m_nameFld, 0, 3);
  typeGrid->addWidget(m_dtmfChk, 0, 4);
  typeGrid->addWidget(m_pbxChk, 0, 5);
  typeGrid->addWidget(new QLabel(QStringLiteral("Phone Number "), typeBlock), 1, 2);
  typeGrid->addWidget(m_phoneFld, 1, 3);
  typeGrid->setColumnStretch(5, 1);
  box->addWidget(typeBlock);

  // Access (3102)
  auto* access = makeBlock(this, QStringLiteral(" Access (3102) "), QBoxLayout::LeftToRight);
  auto* accessRow = static_cast<QBoxLayout*>(access->layout());
  m_cosBox = makeCombo(access, numberList(1, 15), QStringLiteral("ClassOfService"), 37, 15);
  m_tollBox = makeCombo(access, numberList(kFirstTollLevel, kLastTollLevel), QStringLiteral("TollLevel"), 37);
  addLabelled(accessRow, QStringLiteral("Class of Service  "), m_cosBox, 15);
  addLabelled(accessRow, QStringLiteral("Toll Level  "), m_tollBox);
  accessRow->addStretch();
  box->addWidget(access);

  // Settings (3103)
  auto* settings = new QGroupBox(QStringLiteral(" Settings (3103) "), this);
  auto* setGrid = new QGridLayout(settings);
  m_txGainBox = makeCombo(settings, gainList(), QStringLiteral("TransmitGain"), 80);
  m_rxGainBox = makeCombo(settings, gainList(), QStringLiteral("ReceiveGain"), 80);
  m_loopLengthBox = makeCombo(settings, loopLengthList(), QStringLiteral("LoopLength"), 80);
  m_currValueFld = makeField(settings, QStringLiteral("CurrentValue"), 32);
  m_currValueFld->setReadOnly(true);
  m_mohBox = makeCombo(settings, mohList(), QStringLiteral("MusicOnHoldSource"), 120, 10);
  m_tandemChk = makeCheck(settings, QStringLiteral("Tandem Calls"));
  setGrid->addWidget(new QLabel(QStringLiteral("Transmit Gain "), settings), 0, 0);
  setGrid->addWidget(m_txGainBox, 0, 1);
  setGrid->addWidget(new QLabel(QStringLiteral("Receive Gain "), settings), 0, 2);
  setGrid->addWidget(m_rxGainBox, 0, 3);
  setGrid->addWidget(new QLabel(QStringLiteral("Loop Length "), settings), 1, 0);
  setGrid->addWidget(m_loopLengthBox, 1, 1);
  setGrid->addWidget(new QLabel(QStringLiteral("Current Value "), settings), 1, 2);
  setGrid->addWidget(m_currValueFld, 1, 3);
  setGrid->addWidget(new QLabel(QStringLiteral("Music On Hold Source "), settings), 1, 4);
  setGrid->addWidget(m_mohBox, 1, 5);
  setGrid->addWidget(m_tandemChk, 1, 6);
  setGrid->setColumnStretch(6, 1);
  box->addWidget(settings);

  // Caller ID Setup (3121)
  auto* cid = makeBlock(this, QStringLiteral(" Caller ID Setup (3121) "), QBoxLayout::LeftToRight);
  auto* cidRow = static_cast<QBoxLayout*>(cid->layout());
  m_cidTypeBox = makeCombo(cid, big ? cidTypeList80() : cidTypeList40(), QStringLiteral("CallerIdType"), 80);
  addLabelled(cidRow, big ? QStringLiteral("Caller ID Type  ") : QStringLiteral("Caller ID  "), m_cidTypeBox);
  if (big) {
    m_formatBox = makeCombo(cid, formatList(), QStringLiteral("ANIDNISFormat"), 90);
    m_delimiterFld = makeField(cid, QStringLiteral("ANIDNISDelimiter"), 32);
    m_aniDigitsFld = makeField(cid, QStringLiteral("ANIDigits"), 32);
    cidRow->addSpacing(15);
    addLabelled(cidRow, QStringLiteral("ANI/DNIS Format  "), m_formatBox);
    cidRow->addSpacing(15);
    addLabelled(cidRow, QStringLiteral("ANI/DNIS Delimiter  "), m_delimiterFld);
    cidRow->addSpacing(15);
    addLabelled(cidRow, QStringLiteral("# of ANI Digits  "), m_aniDigitsFld);
    m_formatBox->setEnabled(false);
    m_delimiterFld->setEnabled(false);
    m_aniDigitsFld->setEnabled(false);
  }
  cidRow->addStretch();
  box->addWidget(cid);

  // Caller ID Groups (3122)
  auto* groups = makeBlock(this, QStringLiteral(" Caller ID Groups (3122) "), QBoxLayout::LeftToRight);
  auto* groupRow = static_cast<QBoxLayout*>(groups->layout());
  for (int g = 1; g <= 8; ++g) {
    auto* chk = makeCheck(groups, QStringLiteral("Group %1").arg(g), QStringLiteral("Group%1").arg(g));
    groupRow->addWidget(chk);
    groupRow->addSpacing(5);
    m_groupChks << chk;
  }
  groupRow->addStretch();
  box->addWidget(groups);
  box->addStretch();

  // Input rules.
  const int nameLen = ProgramLayouts::fieldLength(QStringLiteral("1313"), QStringLiteral("02"));
  const int phoneLen = ProgramLayouts::fieldLength(QStringLiteral("1313"), QStringLiteral("03"));
  installFieldRule(m_nameFld, new TextFieldDocument(FieldRule(0, nameLen, QStringLiteral("\\p{ASCII}*"),
                                                              QStringLiteral(" ASCII characters"),
                                                              QStringLiteral("Name "), false),
                                                    m_nameFld));
  installFieldRule(m_phoneFld, new TextFieldDocument(FieldRule(0, phoneLen, QStringLiteral("[0-9*#FWP]*"),
                                                               QStringLiteral(" Phone characters"),
                                                               QStringLiteral("Phone Number "), false),
                                                     m_phoneFld));
  if (big) {
    installFieldRule(m_delimiterFld,
                     new TextFieldDocument(FieldRule(0, 1, QStringLiteral("[0-9*#]*"), QStringLiteral(" Phone characters"),
                                                     QStringLiteral("ANI/DNIS Delimiter  "), true),
                                           m_delimiterFld));
    installFieldRule(m_aniDigitsFld,
                     new NumericFieldDocument(FieldRule(0, 2, QStringLiteral("[0-9]*"), QStringLiteral(" Numeric Characters"),
                                                        QStringLiteral("# of ANI Digits "), true),
                                              m_aniDigitsFld, 1, 16));
  }

  if (UndoMediator* undo = undoMediator()) {
    for (QComboBox* c : findChildren<QComboBox*>()) undo->registerComboBoxForUndoableSelects(c, this);
    for (QCheckBox* c : findChildren<QCheckBox*>()) undo->registerCheckBoxForUndoableSelects(c, this);
    for (QLineEdit* f : {m_nameFld, m_phoneFld, m_delimiterFld, m_aniDigitsFld})
      if (f) undo->registerDocument(f, this);
  }

  for (QComboBox* c : {m_loopLengthBox, m_cidTypeBox, m_formatBox})
    if (c) connect(c, &QComboBox::activated, this, [this, c] { actionPerformed(c); });
}

void LinesConfigSetupPage::decideNumberPlace() {
  m_numberIn1313 = false;
  if (!app()) return;
  const int version = app()->getSystemVersionInt();
  if (version >= 0x33000) {
    m_numberIn1313 = true;
    return;
  }
  if (version > 0) return;
  m_numberIn1313 = true;
  const int lineCount = isZVK80() ? ZVK80_NUMBER_LINES : ZVK40_NUMBER_LINES;
  ZVKProgItemPtr names = app()->getProgItem(QStringLiteral("1313"));
  ZVKProgItemPtr types = app()->getProgItem(QStringLiteral("3101"));
  if (!names || !types) {
    LOG4CXX_ERROR(logger(), "ProgItem 1313/3101:  does not exist");
    return;
  }
  for (int i = 0; i < lineCount; ++i) {
    ZVKProgEntryPtr nameEntry = names->getProgEntry(ZVKMsg::int2hex4(i));
    ZVKProgEntryPtr typeEntry = types->getProgEntry(ZVKMsg::int2hex4(i));
    if (!nameEntry || !typeEntry) {
      LOG4CXX_ERROR(logger(), "ProgItem 1313/3101:  entry " << i << "does not exist");
      continue;
    }
    const auto inNames = FieldReader(nameEntry, names->getProgItemNumber()).bytes(QStringLiteral("03"));
    const auto inTypes = FieldReader(typeEntry, types->getProgItemNumber()).bytes(QStringLiteral("07"));
    if ((!inNames || inNames->isEmpty()) && inTypes && !inTypes->isEmpty()) {
      m_numberIn1313 = false;
      return;
    }
  }
}

void LinesConfigSetupPage::clearPage() {
  LinesRecordPage::clearPage();
  m_systemType.clear();
  m_loopCurrValue = QStringLiteral("0");
}

void LinesConfigSetupPage::changeEntryIndex(int index) {
  // The loop current belongs to the line read; a line whose field lacks it must not take
  // over the value of the line shown before.
  m_loopCurrValue = QStringLiteral("0");
  LinesRecordPage::changeEntryIndex(index);
}

void LinesConfigSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits outlive a reload.
  if (!item || !isBuilt() || isModified()) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  setLoading(true);
  if (prog == QLatin1String("1313")) {
    in.expect(logger(), 2);
    if (auto t = in.dataString(QStringLiteral("02"))) m_nameFld->setText(*t);
    if (m_numberIn1313)
      if (auto t = in.dataString(QStringLiteral("03"))) m_phoneFld->setText(*t);
  } else if (prog == QLatin1String("3101")) {
    in.expect(logger(), 7);
    if (auto code = in.number(QStringLiteral("01"))) {
      if (isZVK80())
        selectIndex(m_typeBox, *code > 0 ? *code - 1 : 0, unshown(), storedHex(in, "01"));
      else
        m_typeBox->setCurrentIndex(*code == 4 ? 1 : 0);
      // A code shown as another type (0, or one the ZVK-40 does not offer) goes back as it was.
      unshown().noteWritten(m_typeBox, storedHex(in, "01"), ZVKMsg::int2hex2(typeCode()));
    }
    loadFlag(in, QStringLiteral("03"), m_dtmfChk, unshown());
    loadFlag(in, QStringLiteral("04"), m_pbxChk, unshown());
    if (!m_numberIn1313)
      if (auto t = in.dataString(QStringLiteral("07"))) m_phoneFld->setText(*t);
  } else if (prog == QLatin1String("3102")) {
    in.expect(logger(), 2);
    if (auto code = in.number(QStringLiteral("01"))) {
      if (*code < 1) {
        LOG4CXX_ERROR(logger(), "COS from ZVK is invalid = index:  " << *code);
        unshown().note(m_cosBox, storedHex(in, "01"), false);
      } else {
        selectIndex(m_cosBox, *code - 1, unshown(), storedHex(in, "01"));
      }
    }
    if (auto level = in.number(QStringLiteral("02")))
      selectIndex(m_tollBox, *level - kFirstTollLevel, unshown(), storedHex(in, "02"));
  } else if (prog == QLatin1String("3103")) {
    in.expect(logger(), 5, FieldCountLevel::Debug);
    if (auto v = in.number(QStringLiteral("01"))) selectIndex(m_txGainBox, *v, unshown(), storedHex(in, "01"));
    if (auto v = in.number(QStringLiteral("02"))) selectIndex(m_rxGainBox, *v, unshown(), storedHex(in, "02"));
    if (in.has(QStringLiteral("03"))) {
      if (auto length = in.byteAt(QStringLiteral("03"), 0)) {
        selectIndex(m_loopLengthBox, *length, unshown(), ZVKMsg::int2hex2(*length));
      } else {
        m_loopLengthBox->setCurrentIndex(0);
        unshown().forget(m_loopLengthBox);
      }
      if (auto current = fieldTailNumber(in, QStringLiteral("03"))) m_loopCurrValue = QString::number(*current);
      showCurrentValue();
    }
    loadFlag(in, QStringLiteral("04"), m_tandemChk, unshown());
    if (auto v = in.number(QStringLiteral("05"))) selectIndex(m_mohBox, *v, unshown(), storedHex(in, "05"));
  } else if (prog == QLatin1String("3121")) {
    in.expect(logger(), 4);
    if (auto code = in.number(QStringLiteral("01"))) {
      if (isZVK80()) {
        selectIndex(m_cidTypeBox, *code, unshown(), storedHex(in, "01"));
      } else if (*code == 4) {
        m_cidTypeBox->setCurrentIndex(2);
        unshown().forget(m_cidTypeBox);
      } else if (*code <= 2) {
        selectIndex(m_cidTypeBox, *code, unshown(), storedHex(in, "01"));
      } else {
        LOG4CXX_ERROR(logger(), "No caller ID choice for code " << *code);
        unshown().note(m_cidTypeBox, storedHex(in, "01"), false);
      }
    }
    if (isZVK80()) {
      const bool t1 = m_cidTypeBox->currentIndex() == kT1Pri;
      m_formatBox->setEnabled(t1);
      if (!t1) disableAniControls(false);
      if (auto v = in.number(QStringLiteral("02"))) selectIndex(m_formatBox, *v, unshown(), storedHex(in, "02"));
      const int format = m_formatBox->currentIndex();
      m_delimiterFld->setEnabled(t1 && format > 1);
      m_aniDigitsFld->setEnabled(t1 && format == 1);
      if (auto d = in.dataString(QStringLiteral("03"))) m_delimiterFld->setText(*d);
      if (auto v = in.number(QStringLiteral("04"))) m_aniDigitsFld->setText(QString::number(*v));
    }
  } else if (prog == QLatin1String("3122")) {
    in.expect(logger(), 8);
    for (int g = 0; g < m_groupChks.size(); ++g) loadFlag(in, ZVKMsg::int2hex2(g + 1), m_groupChks[g], unshown());
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void LinesConfigSetupPage::showCurrentValue() {
  m_currValueFld->setText(m_loopLengthBox->currentIndex() == 0 ? m_loopCurrValue : QString());
}

void LinesConfigSetupPage::disableAniControls(bool empty) {
  if (!m_formatBox) return;
  m_formatBox->setEnabled(false);
  m_delimiterFld->setEnabled(false);
  m_aniDigitsFld->setEnabled(false);
  if (empty) {
    m_delimiterFld->clear();
    m_aniDigitsFld->clear();
  }
}

void LinesConfigSetupPage::applyFormatRule() {
  const int format = m_formatBox->currentIndex();
  m_delimiterFld->setEnabled(format >= 2);
  m_aniDigitsFld->setEnabled(format == 1);
  m_delimiterFld->setText(format >= 2 ? QStringLiteral("*") : QString());
  m_aniDigitsFld->setText(format == 1 ? QStringLiteral("10") : QString());
}

void LinesConfigSetupPage::actionPerformed(QComboBox* source) {
  if (source == m_loopLengthBox) {
    showCurrentValue();
  } else if (source == m_cidTypeBox && isZVK80()) {
    if (m_cidTypeBox->currentIndex() == kT1Pri) {
      m_formatBox->setEnabled(true);
      applyFormatRule();
    } else {
      disableAniControls(true);
    }
  } else if (source == m_formatBox) {
    applyFormatRule();
  }
}

void LinesConfigSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  LinesRecordPage::enableProgControls(enable, progNumber);
  setLoading(true);
  QList<QWidget*> controls;
  if (progNumber == QLatin1String("3101"))
    controls = {m_typeBox, m_dtmfChk, m_pbxChk, m_nameFld, m_phoneFld};
  else if (progNumber == QLatin1String("3102"))
    controls = {m_cosBox, m_tollBox};
  else if (progNumber == QLatin1String("3103"))
    controls = {m_txGainBox, m_rxGainBox, m_loopLengthBox, m_currValueFld, m_tandemChk, m_mohBox};
  else if (progNumber == QLatin1String("3121"))
    controls = {m_cidTypeBox};
  else if (progNumber == QLatin1String("3122"))
    for (QCheckBox* c : m_groupChks) controls << c;
  for (QWidget* w : controls)
    if (w) w->setEnabled(enable);
  if (progNumber == QLatin1String("3121") && m_formatBox) {
    // Greying keeps what the fields hold, and bringing them back refills nothing: a later
    // save must write the values that were loaded, not presets.
    const bool t1 = enable && m_cidTypeBox->currentIndex() == kT1Pri;
    const int format = m_formatBox->currentIndex();
    m_formatBox->setEnabled(t1);
    m_delimiterFld->setEnabled(t1 && format >= 2);
    m_aniDigitsFld->setEnabled(t1 && format == 1);
  }
  setLoading(false);
}

int LinesConfigSetupPage::typeCode() const {
  if (isZVK80()) return m_typeBox->currentIndex() + 1;
  return m_typeBox->currentIndex() == 1 ? 4 : 1;
}

int LinesConfigSetupPage::callerIdCode() const {
  const int index = m_cidTypeBox->currentIndex();
  if (isZVK80()) return index;
  return index == 2 ? 4 : index;
}

bool LinesConfigSetupPage::saveValues() { return saveLinePrograms(QStringLiteral("5"), getProgNums()); }

void LinesConfigSetupPage::writeValues(PageFragment& out) {
  FieldWriter names = writeLineRecord(out, QStringLiteral("1313"), QStringLiteral("2"));
  names.text(QStringLiteral("02"), m_nameFld->text());
  if (m_numberIn1313) names.text(QStringLiteral("03"), m_phoneFld->text());

  FieldWriter types = writeLineRecord(out, QStringLiteral("3101"), QStringLiteral("7"));
  types.hex(QStringLiteral("01"), unshown().storedOr(m_typeBox, ZVKMsg::int2hex2(typeCode())))
      .hex(QStringLiteral("03"), unshown().flagOr(m_dtmfChk))
      .hex(QStringLiteral("04"), unshown().flagOr(m_pbxChk));
  if (!m_numberIn1313) types.text(QStringLiteral("07"), m_phoneFld->text());

  writeLineRecord(out, QStringLiteral("3102"), QStringLiteral("2"))
      .hex(QStringLiteral("01"), unshown().choiceOr(m_cosBox, 1))
      .hex(QStringLiteral("02"),
           unshown().choiceOr(m_tollBox, kFirstTollLevel));

  FieldWriter settings = writeLineRecord(out, QStringLiteral("3103"), QStringLiteral("5"));
  settings.hex(QStringLiteral("01"), unshown().choiceOr(m_txGainBox))
      .hex(QStringLiteral("02"), unshown().choiceOr(m_rxGainBox));
  // The loop field holds the length choice and the measured current, but the system's files
  // give it the length text "1": written as they do, not with the field's two bytes.
  out.hexData(QStringLiteral("03"),
              unshown().choiceOr(m_loopLengthBox) +
                  ZVKMsg::int2hex2(m_loopCurrValue.toInt() & 0xff),
              QStringLiteral("1"));
  settings.hex(QStringLiteral("04"), unshown().flagOr(m_tandemChk))
      .hex(QStringLiteral("05"), unshown().choiceOr(m_mohBox));

  FieldWriter callerId = writeLineRecord(out, QStringLiteral("3121"), QStringLiteral("4"));
  callerId.hex(QStringLiteral("01"), unshown().storedOr(m_cidTypeBox, ZVKMsg::int2hex2(callerIdCode())));
  if (isZVK80())
    callerId.hex(QStringLiteral("02"), unshown().choiceOr(m_formatBox))
        .text(QStringLiteral("03"), m_delimiterFld->text())
        .number(QStringLiteral("04"), m_aniDigitsFld->text().toInt() & 0xff);

  FieldWriter groups = writeLineRecord(out, QStringLiteral("3122"), QStringLiteral("8"));
  for (int g = 0; g < m_groupChks.size(); ++g) groups.hex(ZVKMsg::int2hex2(g + 1), unshown().flagOr(m_groupChks[g]));
}

void LinesConfigSetupPage::loadDefaults() {
  setModified(false);
  const QString entry = entryNumber();
  const auto logImport = [this](bool ok) {
    if (ok)
      LOG4CXX_DEBUG(logger(), "Default values loaded on LinesConfigSetupPage");
    else
      LOG4CXX_ERROR(logger(), "Default values NOT loaded on LinesConfigSetupPage");
  };
  logImport(importDefaults({QStringLiteral("3101"), QStringLiteral("3102"), QStringLiteral("3103"),
                            QStringLiteral("3121"), QStringLiteral("3122")},
                           entry));
  // Of the name program only the line's name and number come from the template.
  logImport(importFieldDefault(QStringLiteral("1313"), entry, QStringLiteral("02")));
  logImport(importFieldDefault(QStringLiteral("1313"), entry, QStringLiteral("03")));
}

bool LinesConfigSetupPage::importFieldDefault(const QString& prog, const QString& entry, const QString& field) {
  if (!app()) return false;
  const QString file = app()->getSystemType() == QLatin1String("ZVK-40") ? app()->getDef40TemplateFileName()
                                                                         : app()->getDef180TemplateFileName();
  return app()->fileImport(file, {prog}, entry, field);
}

}  // namespace zvk
