/*
 * Shows and saves a station's type, name, access, display, ringing, audio port and VoIP settings.
 * buildControls enters most controls in tables keyed by program and field, and loading, enabling
 * and writing walk those tables; controls whose value needs translating, such as type, door
 * control, extension and MAC address, are handled by hand. Items arrive one program at a time and
 * in no fixed order, so lookups that span two programs are repeated when either one loads. After a
 * load the stored bytes are compared with what a save would write. Saving joins the numbering
 * group and the station group into one fragment.
 */
#include "view/panes/stn/config/StnConfigSetupPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QUndoStack>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ModProgInfo.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnConfigSetupPage")

namespace {
const QString k1222 = QStringLiteral("1222");
const QString k1311 = QStringLiteral("1311");
const QString k1811 = QStringLiteral("1811");
const QString k2101 = QStringLiteral("2101");
const QString k2102 = QStringLiteral("2102");
const QString k2103 = QStringLiteral("2103");
const QString k2104 = QStringLiteral("2104");
const QString k2105 = QStringLiteral("2105");
const QString k2106 = QStringLiteral("2106");
// The programs written in the station group, in this order. 1311 is saved in a group of its own,
// while 1222 and 1811 are only read.
const QStringList kStationProgs{k2101, k2102, k2103, k2104, k2105, k2106};
const QString kPhoneChars = QStringLiteral("[0-9*#]*");
const QString kAscii = QStringLiteral("\\p{ASCII}*");

QStringList numbers(int from, int to) {
  QStringList out;
  for (int n = from; n <= to; ++n) out << QString::number(n);
  return out;
}

int fieldWidth(const QString& prog, const QString& field) { return ProgramLayouts::fieldLength(prog, field); }

// Splits twelve characters into pairs, so 0123456789AB becomes 01:23:45:67:89:AB. Any other
// length, and the address of twelve zeros, gives an empty string, which callers show as a blank
// field.
QString macPairs(const QString& text) {
  if (text.size() != 12 || text == QLatin1String("000000000000")) return {};
  QStringList pairs;
  for (int i = 0; i < 12; i += 2) pairs << text.mid(i, 2);
  return pairs.join(u':');
}

// The page's fragment is two groups in one file: the second group's body joins the first.
QByteArray joinGroups(const PageFragment& first, const PageFragment& second) {
  static const QByteArray tail = "</Data-file>";
  QByteArray out = first.toBytes();
  // Cuts as many bytes as the closing tag has, so the first fragment must end in exactly that tag
  // with nothing after it.
  out.chop(tail.size());
  const QByteArray next = second.toBytes();
  // The second fragment loses everything before its group but keeps its closing tag, which now
  // closes the joined file.
  return out + next.mid(next.indexOf("<Prog-group"));
}
}  // namespace

StnConfigSetupPage::StnConfigSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : StnStationPage(1, 0, area, tabSet) {
  for (const QString& prog : {k1222, k1311, k1811, k2101, k2102, k2103, k2104, k2105, k2106}) addProgNum(prog);
}

// These two are not indexed by station: 1222 is read by keyset slot and 1811 by VoIP profile, each
// through its own lookup.
bool StnConfigSetupPage::isRecordProgram(const QString& prog) const { return prog != k1222 && prog != k1811; }

// ---------------------------------------------------------------- types

QStringList StnConfigSetupPage::typeNames(bool zvk40) {
  // The order of the rows matters, because typeRow and typeCode map them to stored codes. In the
  // full list the row equals the code, 0 to 12; the ZVK-40 list has no Lorv types, so its rows
  // from 4 on stand for other codes.
  if (zvk40)
    return {"Uninstalled", "ZVK 22 Button", "ZVK 34 Button", "ZVK 34 Button Super Display", "Digital Cordless",
            "SLT", "Door Box", "Audio Port"};
  return {"Uninstalled",           "ZVK 22 Button",          "ZVK 34 Button",
          "ZVK 34 Button Super Display", "Lorv 22 Button",   "Lorv 22 Button Display",
          "Lorv 34 Button Display", "Lorv 34 Button Super Display", "Digital Cordless",
          "SLT",                   "Door Box",               "Lorv 2OPX",
          "Audio Port"};
}

// On a ZVK-40 code 8 gives row 4, code 10 gives row 6 and code 12 gives row 7; elsewhere the code
// is the row. A new type in either list needs both this mapping and typeCode changed.
int StnConfigSetupPage::typeRow(int code, bool zvk40) {
  if (!zvk40) return code;
  if (code >= 8 && code <= 11) return code - 4;
  if (code == 12) return 7;
  return code;
}

// Goes the other way from typeRow: on a ZVK-40 row 5 gives code 9 and row 7 gives code 12, and no
// row gives 11.
int StnConfigSetupPage::typeCode(int row, bool zvk40) {
  if (!zvk40) return row;
  if (row >= 4 && row <= 6) return row + 4;
  if (row == 7) return 12;
  return row;
}

// With no application object the answer is false, so the page uses the full type list.
bool StnConfigSetupPage::isZvk40() const { return app() && app()->getSystemType() == QLatin1String("ZVK-40"); }

bool StnConfigSetupPage::pagesEnabled() const { return tabSet() && tabSet()->isPagesEnabled(); }

// ---------------------------------------------------------------- building

QComboBox* StnConfigSetupPage::choice(QWidget* parent, const QString& name, const QStringList& items,
                                      const QString& prog, const QString& field, int offset, const char* invalid) {
  // The offset is the stored value that row 0 stands for. A box given a program is loaded, enabled
  // and written by the loops over m_choices; an empty program keeps it out of them, for boxes
  // whose rows need their own translation. The invalid text names the field in the error logged
  // for a value outside the list, and null means no log.
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  box->setMaxVisibleItems(items.size());
  if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(box, this);
  if (!prog.isEmpty()) m_choices.append(Choice{prog, field, box, offset, invalid});
  return box;
}

QCheckBox* StnConfigSetupPage::flag(QWidget* parent, const QString& name, const QString& text, const QString& prog,
                                    const QString& field, const QString& tip) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setToolTip(tip);
  if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(box, this);
  m_flags.append(Flag{prog, field, box});
  return box;
}

QLineEdit* StnConfigSetupPage::text(QWidget* parent, const QString& name, const QString& prog, const QString& field,
                                    const std::function<TextFieldDocument*(QLineEdit*)>& document) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  // The document is made by a function because it needs the line edit itself, which exists only
  // from here on.
  installFieldRule(edit, document(edit));
  if (undoMediator()) undoMediator()->registerDocument(edit, this);
  // Fields without a program, the name and the audio extension, are loaded and saved by hand.
  if (!prog.isEmpty()) m_texts.append(Text{prog, field, edit});
  return edit;
}

void StnConfigSetupPage::buildControls() {
  const bool small = isZvk40();
  auto plain = [](int max, const QString& pattern, const QString& desc, const QString& label) {
    // Captured by copy, since the returned function is called after this lambda's parameters are
    // gone.
    return [=](QLineEdit* e) { return new TextFieldDocument(FieldRule(0, max, pattern, desc, label), e); };
  };
  auto secret = [](int min, int max, const QString& pattern, const QString& desc, const QString& label) {
    return [=](QLineEdit* e) {
      return new PwdTextDocument(FieldRule(min, max, pattern, desc, label, false, min == max), e);
    };
  };
  auto section = [this](const QString& title) {
    auto* box = new QGroupBox(title, this);
    return std::pair{box, new QGridLayout(box)};
  };
  // Puts the label at the given column and the control one to its right. The label is returned so
  // that a caller can hide it together with its control.
  auto labelled = [](QGridLayout* grid, int row, int col, const QString& label, QWidget* w) {
    auto* l = new QLabel(label, w->parentWidget());
    l->setBuddy(w);
    grid->addWidget(l, row, col);
    grid->addWidget(w, row, col + 1);
    return l;
  };

  auto* top = new QHBoxLayout;
  // " Type (2101) "
  auto [typeBox, tg] = section(QStringLiteral(" Type (2101) "));
  // No program is given, because the rows of this box need typeRow and typeCode and not a fixed
  // offset.
  m_type = choice(typeBox, "Type", typeNames(small), {}, {}, 0, nullptr);
  labelled(tg, 0, 0, "Type ", m_type);
  labelled(tg, 1, 0, "Language ",
           choice(typeBox, "Language", {"English", "French", "Spanish"}, k2101, "03", 1, "Language"));
  // The name is field 02 of 1311, not of a station program, so its width comes from there and it
  // stays out of m_texts.
  m_name = text(typeBox, "Name", {}, {}, plain(fieldWidth(k1311, "02"), kAscii, " ASCII characters", "Name "));
  labelled(tg, 2, 0, "Name ", m_name);
  auto* chime = choice(typeBox, "DoorChime", {"None", "Chime 1", "Chime 2", "Chime 3"}, k2101, "04", 0, nullptr);
  // Control and label go into the list together, so that both vanish when the station is not a
  // door box.
  m_doorBoxWidgets << chime << labelled(tg, 3, 0, "Door Chime ", chime);
  QStringList controls = small ? QStringList{"None", "CPU Relay 1", "CPU Relay 2", "Dial Code"}
                               : QStringList{"None", "Dial Code"};
  const auto mod2101 = app() ? app()->getModProgNotSupported(k2101) : std::nullopt;
  // Where the open code field is unsupported, the dial code choice is taken away. It must stay the
  // last row for removeLast to hit it; indexOf then gives -1, and the code that uses m_dialCodeRow
  // checks for that.
  if (mod2101 && mod2101->isFldNotSupported("07")) controls.removeLast();
  m_dialCodeRow = controls.indexOf("Dial Code");
  // Dial code is stored as 3 but sits in row 1 on the larger systems and row 3 on a ZVK-40, so
  // this box is also translated by hand.
  m_doorControl = choice(typeBox, "DoorControl", controls, {}, {}, 0, nullptr);
  m_doorBoxWidgets << m_doorControl << labelled(tg, 4, 0, "Door Control ", m_doorControl);
  m_openCode = text(typeBox, "OpenCode", k2101, "07", plain(fieldWidth(k2101, "07"), kPhoneChars, " Phone characters", "Open Code "));
  m_closeCode = text(typeBox, "CloseCode", k2101, "08", plain(fieldWidth(k2101, "08"), kPhoneChars, " Phone characters", "Close Code "));
  m_doorBoxWidgets << m_openCode << labelled(tg, 5, 0, "Open Code ", m_openCode);
  m_doorBoxWidgets << m_closeCode << labelled(tg, 6, 0, "Close Code ", m_closeCode);
  m_aniId = text(typeBox, "ANIID", k2101, "05", plain(fieldWidth(k2101, "05"), kPhoneChars, " Phone characters", "ANI ID "));
  m_aniWidgets << m_aniId << labelled(tg, 7, 0, "ANI ID ", m_aniId);
  top->addWidget(typeBox);

  auto* middle = new QVBoxLayout;
  // " Access (2102) "
  auto [accessBox, ag] = section(QStringLiteral(" Access (2102) "));
  // Lists that start at 1 carry offset 1, so class 1 in row 0 is stored as 01; the toll levels
  // start at 0 and need no offset.
  labelled(ag, 0, 0, "Class of Service ", choice(accessBox, "COS", numbers(1, 15), k2102, "01", 1, nullptr));
  labelled(ag, 0, 2, "Day Toll Level ", choice(accessBox, "DayToll", numbers(0, 7), k2102, "02", 0, nullptr));
  labelled(ag, 1, 0, "Program Level ",
           choice(accessBox, "ProgramLevel", numbers(1, 5), k2102, "04", 1, "ProgramLevel"));
  labelled(ag, 1, 2, "Night Toll Level ", choice(accessBox, "NightToll", numbers(0, 7), k2102, "03", 0, nullptr));
  m_pin = text(accessBox, "PIN", k2102, "05", secret(4, fieldWidth(k2102, "05"), kPhoneChars, " Phone characters", "PIN Code "));
  labelled(ag, 2, 0, "PIN Code ", m_pin);
  middle->addWidget(accessBox);

  // " Display (2104) "
  auto [displayBox, dg] = section(QStringLiteral(" Display (2104) "));
  labelled(dg, 0, 0, "Max Brightness ", choice(displayBox, "MaxBrightness", numbers(0, 8), k2104, "01", 0, nullptr));
  labelled(dg, 1, 0, "Min Brightness ", choice(displayBox, "MinBrightness", numbers(0, 8), k2104, "02", 0, nullptr));
  dg->addWidget(flag(displayBox, "DialPadIllumination", "Dial Pad Illumination", k2104, "03"), 0, 2);
  dg->addWidget(flag(displayBox, "AutoBacklight", "Auto Backlight", k2104, "04"), 1, 2);
  labelled(dg, 2, 0, "Backlight Sensitivity ",
           choice(displayBox, "BacklightSensitivity", numbers(1, 8), k2104, "05", 1, "Sensitivity"));
  middle->addWidget(displayBox);
  top->addLayout(middle);

  // " Ringing (2103) "
  auto [ringBox, rg] = section(QStringLiteral(" Ringing (2103) "));
  const QStringList ringTypes{"Line", "Type-A", "Type-B", "Type-C"};
  const QStringList ringLabels{"Day Ring Type ",    "Night Ring Type ", "Delay Ring Type ",
                               "ICM Ring Tone ",    "Group Ring Tone ", "Recall Ring Tone ",
                               "Type-A Ring Tone ", "Type-B Ring Tone ", "Type-C Ring Tone "};
  // The field number follows the position of the label: the first is field 01, the ninth 09.
  // Reordering the labels would therefore move values to other fields. The first three rows choose
  // a ring type, the other six a tone from 0 to 9.
  for (int i = 0; i < ringLabels.size(); ++i) {
    QString name = ringLabels[i].trimmed();
    // The object name is the label without blanks and hyphens, so "Type-A Ring Tone " becomes
    // TypeARingTone.
    name.remove(u' ').remove(u'-');
    labelled(rg, i, 0, ringLabels[i],
             choice(ringBox, name, i < 3 ? ringTypes : numbers(0, 9), k2103, ZVKMsg::int2hex2(i + 1), 0, nullptr));
  }
  // Three sections a row are wider than the window: two a row, the VoIP section alone.
  top->addStretch();
  boxLayout()->addLayout(top);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ringBox);
  // " Audio Port (2105) "
  auto [audioBox, pg] = section(QStringLiteral(" Audio Port (2105) "));
  m_audioType = choice(audioBox, "AudioType", {"Page Out", "Audio In"}, k2105, "01", 0, nullptr);
  labelled(pg, 0, 0, "Type ", m_audioType);
  pg->addWidget(flag(audioBox, "BGMOverPage", "Background Music Over Page", k2105, "03"), 0, 2);
  m_pageRingType = choice(audioBox, "PageRingType", {"None", "Station", "Line"}, k2105, "05", 0, nullptr);
  labelled(pg, 1, 0, "Page Ring Type ", m_pageRingType);
  QStringList levels;
  // The levels run downwards and the row is what gets stored: row 0 is +6.0 dB, row 6 is 0.0 dB
  // and row 15 is -9.0 dB.
  for (int db = 6; db >= -9; --db) levels << (db > 0 ? QStringLiteral("+%1.0 dB").arg(db) : QStringLiteral("%1.0 dB").arg(db));
  labelled(pg, 2, 0, "Audio Level ", choice(audioBox, "AudioLevel", levels, k2105, "02", 0, nullptr));
  pg->addWidget(flag(audioBox, "DoorChimeOverPage", "Door Chime Over Page", k2105, "04"), 1, 2);
  // The field shows an extension while 2105 stores a logical port, so it stays out of m_texts and
  // is translated through the mapping table in both directions.
  m_extension = text(audioBox, "AudioExtension", {}, {}, [this](QLineEdit* e) {
    return new StationExtensionDocument(FieldRule(0, 3, "[0-9]*", " numeric characters", "Extension "), e,
                                        {k1311}, 0, 999, stationMapping());
  });
  labelled(pg, 2, 2, "Extension ", m_extension);
  // Gathers the labels as well as the controls, so this has to come after the last one is put in
  // the box; a control added later would not be switched with the section.
  for (QWidget* w : audioBox->findChildren<QWidget*>()) m_audioWidgets << w;
  bottom->addWidget(audioBox);

  // " VoIP (2106) "
  auto* voip = new QGroupBox(QStringLiteral(" VoIP (2106) "), this);
  auto* vrow = new QHBoxLayout(voip);
  auto [optionsBox, og] = section(QStringLiteral(" Options "));
  m_profile = choice(optionsBox, "Profile", numbers(1, 4), k2106, "01", 1, nullptr);
  labelled(og, 0, 0, "Profile ", m_profile);
  // For display only. The name belongs to the chosen profile in 1811 and is not written by this
  // page.
  m_profileName = new QLineEdit(optionsBox);
  m_profileName->setObjectName("ProfileName");
  m_profileName->setReadOnly(true);
  m_profileName->setMaxLength(20);
  og->addWidget(m_profileName, 0, 2);
  og->addWidget(flag(optionsBox, "LANMulticast", "LAN Multicast", k2106, "05",
                     "Station on local LAN can receive multicast paging"), 1, 0, 1, 3);
  og->addWidget(new QLabel("Peer-To-Peer: ", optionsBox), 2, 0);
  og->addWidget(flag(optionsBox, "OnLAN", "On LAN", k2106, "03",
                     "Peer-to-peer RTP connections can be made between stations on the same LAN (Local or remote, "
                     "however remote LAN IP Address must be available)"), 2, 1);
  og->addWidget(flag(optionsBox, "OverWAN", "Over WAN", k2106, "04",
                     "Peer-to-peer RTP connections can be made between stations across the WAN"), 2, 2);
  vrow->addWidget(optionsBox);
  auto [securityBox, sg] = section(QStringLiteral(" Security "));
  m_password = text(securityBox, "Password", k2106, "02", secret(0, fieldWidth(k2106, "02"), kAscii, " ASCII characters", "Password "));
  labelled(sg, 0, 0, "Password ", m_password);
  sg->addWidget(new QLabel("Restrictions: ", securityBox), 1, 0);
  sg->addWidget(flag(securityBox, "LocalOnly", "Local Only", k2106, "06",
                     "Registration only acceptable if it originates from the Local Area Network"), 1, 1);
  sg->addWidget(flag(securityBox, "KeysetOnly", "Keyset Only", k2106, "07",
                     "Registration only acceptable from ZVK IP Keysets"), 2, 1);
  sg->addWidget(flag(securityBox, "MatchMAC", "Match Keyset MAC Address", k2106, "08",
                     "Keyset registration only accepted if MAC matches configured value"), 3, 1);
  m_mac = new QLineEdit(securityBox);
  m_mac->setObjectName("MAC");
  m_mac->setInputMask("HH:HH:HH:HH:HH:HH");
  if (undoMediator()) undoMediator()->registerDocument(m_mac, this);
  sg->addWidget(m_mac, 4, 1);
  vrow->addWidget(securityBox);
  bottom->addStretch();
  boxLayout()->addLayout(bottom);
  auto* last = new QHBoxLayout;
  last->addWidget(voip);
  last->addStretch();
  boxLayout()->addLayout(last);
  boxLayout()->addStretch();

  // The type decides both which door box rows are visible and whether the audio port section is
  // usable, so both programs are refreshed.
  connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
    enableProgControls(pagesEnabled(), k2101);
    enableProgControls(pagesEnabled(), k2105);
  });
  connect(m_doorControl, &QComboBox::currentIndexChanged, this, [this] { enableProgControls(pagesEnabled(), k2101); });
  connect(m_pageRingType, &QComboBox::currentIndexChanged, this,
          [this] { enableProgControls(pagesEnabled(), k2105); });
  connect(m_profile, &QComboBox::currentIndexChanged, this, [this](int row) { showProfileName(row); });
  // The connections above react only to later changes, so the starting state is set once by hand.
  enableProgControls(pagesEnabled(), k2101);
  enableProgControls(pagesEnabled(), k2105);
}

// ---------------------------------------------------------------- loading

void StnConfigSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // Items are ignored while the page holds edits, which a load would overwrite, and while there
  // are no controls to fill.
  if (!item || isModified() || !m_type) return;
  const QString prog = item->getProgItemNumber();
  if (prog == k1222) {
    loadKeysetMac(item);
    return;
  }
  if (prog == k1811) {
    LOG4CXX_DEBUG(logger(), "Load 1811 on station config");
    // 1811 may arrive after 2106, so the name is looked up again for the profile row remembered
    // earlier.
    showProfileName(m_profileRow);
    return;
  }
  const FieldReader in = recordFields(item);
  if (prog == k1311) {
    LOG4CXX_DEBUG(logger(), "Load 1311 on station config");
    if (!in.hasEntry()) {
      LOG4CXX_ERROR(logger(), "1311 entry is null for entrynum: " << getEntryIndex());
    } else {
      in.expect(logger(), 2);
      if (const auto name = in.text(QStringLiteral("02"))) m_name->setText(*name);
    }
    // The extension shown for the audio port comes from the numbering, so it is looked up again
    // here in case 2105 was loaded first.
    showAudioExtension();
    return;
  }
  if (!in.hasEntry()) return;
  static const QMap<QString, int> expected{{k2101, 6}, {k2102, 5}, {k2103, 9}, {k2104, 5}, {k2105, 6}, {k2106, 2}};
  in.expect(logger(), expected.value(prog));
  // A field's value as a number; -1 for a field the entry lacks or holds empty.
  auto numberOf = [&in](const QString& field) { return static_cast<int>(in.number(field).value_or(-1)); };
  for (const Choice& c : m_choices) {
    if (c.prog != prog) continue;
    int value = numberOf(c.field);
    if (value < 0) continue;
    // A stored 0 is shown as profile 1; without this the row would be -1 and the box would keep
    // its previous choice.
    if (c.box == m_profile && value == 0) value = 1;
    // Language 02 with offset 1 gives row 1, French. A value outside the list leaves the box as it
    // was.
    const int row = value - c.offset;
    if (row >= 0 && row < c.box->count())
      c.box->setCurrentIndex(row);
    else if (c.invalid)
      LOG4CXX_ERROR(logger(), c.invalid << " from ZVK is invalid = index:  " << value);
  }
  // A field the entry lacks leaves the tick as it was; a value other than 1 clears it.
  for (const Flag& f : m_flags)
    if (f.prog == prog && in.has(f.field)) f.box->setChecked(in.number(f.field) == 1);
  for (const Text& t : m_texts)
    if (t.prog == prog) {
      if (const auto text = in.text(t.field)) t.edit->setText(*text);
    }
  if (prog == k2101) {
    if (const int code = numberOf(QStringLiteral("01")); code >= 0) {
      const int row = typeRow(code, isZvk40());
      // A code past the list leaves the choice as it was.
      if (row < m_type->count()) m_type->setCurrentIndex(row);
      fireStateChanged();
    }
    if (const int door = numberOf(QStringLiteral("06")); door >= 0) {
      // A stored 3 selects the dial code row wherever it sits. Without relay rows, or when the
      // dial code row was removed, the remaining cases show None; on a ZVK-40 the values 0 to 2
      // are the rows themselves.
      if (door == 3 && m_dialCodeRow >= 0)
        m_doorControl->setCurrentIndex(m_dialCodeRow);
      else if (!isZvk40() || door == 3)
        m_doorControl->setCurrentIndex(0);
      else if (door < m_doorControl->count())
        m_doorControl->setCurrentIndex(door);
    }
  } else if (prog == k2105) {
    const QString port = in.hex(QStringLiteral("06")).value_or(QString());
    if (!port.isEmpty()) {
      // The port is kept as a number, with -1 for ffff, meaning no extension: 000a becomes 10.
      m_audioPort = port.compare(QLatin1String("ffff"), Qt::CaseInsensitive) == 0 ? -1 : port.toInt(nullptr, 16);
      showAudioExtension();
    }
  } else if (prog == k2106) {
    // Called directly, because setCurrentIndex sends no signal when the row stays the same.
    showProfileName(m_profile->currentIndex());
    if (const auto mac = in.text(QStringLiteral("09"))) showMac(*mac);
  }
  // Must come last, since it works out what a save would write from the controls as they now
  // stand.
  keepUnshown(prog, in);
}

void StnConfigSetupPage::showAudioExtension() {
  if (m_audioPort < 0) {
    m_extension->clear();
    // The remembered port goes along with the text, so that audioPortHex does not bring it back.
    unshown().forget(m_extension);
    return;
  }
  StationMappingTable* table = stationMappingTable();
  const auto ext = table ? table->getExtByLogicalPort(ZVKMsg::int2hex4(m_audioPort), {k1311}) : std::nullopt;
  if (!ext) LOG4CXX_ERROR(logger(), "port not found");
  m_extension->setText(ext.value_or(QString()));
  // Remembers the port behind the text and whether it could be shown as an extension, so that
  // audioPortHex can return that port without looking the text up again.
  unshown().note(m_extension, ZVKMsg::int2hex4(m_audioPort), ext && !ext->isEmpty());
}

void StnConfigSetupPage::showProfileName(int row) {
  // Stored before any early return, so that a later load of 1811 knows which profile to show. A
  // box with no selection, row -1, counts as row 0.
  m_profileRow = std::max(0, row);
  ZVKProgItemPtr item = app() ? app()->getProgItem(k1811) : nullptr;
  if (!item || !m_profileName) return;
  // 1811 is indexed by profile, counted from 0: profile 1 is row 0 and entry 0000.
  const FieldReader in(item, ZVKMsg::int2hex4(m_profileRow));
  if (!in.hasEntry()) {
    LOG4CXX_ERROR(logger(), "1811 entry is null for entrynum: " << m_profileRow);
    return;
  }
  in.expect(logger(), 1);
  if (const auto name = in.text(QStringLiteral("01"))) m_profileName->setText(*name);
}

void StnConfigSetupPage::showMac(const QString& text) {
  const QString pairs = macPairs(text);
  if (pairs.isEmpty())
    m_mac->clear();
  else
    m_mac->setText(pairs);
}

void StnConfigSetupPage::loadKeysetMac(const ZVKProgItemPtr& item) {
  // 1221 tells which keyset slot belongs to which station, and the slot is then the entry to read
  // in 1222. If either record is absent, the MAC field is left alone.
  const FieldReader table(app() ? app()->getProgItem(QStringLiteral("1221")) : nullptr, QStringLiteral("0000"));
  if (!table.hasEntry()) return;
  table.expect(logger(), 32);
  for (int slot = 0; slot < 32; ++slot) {
    // Slots hold station numbers counted from 1, while the entry index counts from 0. For entry
    // index 4 the scan looks for 5; found in field 03, that is slot 2, so entry 0002 of 1222 is
    // read. The first match ends the search.
    if (table.number(ZVKMsg::int2hex2(slot + 1)).value_or(-1) != getEntryIndex() + 1) continue;
    const FieldReader keyset(item, ZVKMsg::int2hex4(slot));
    if (!keyset.hasEntry()) return;
    keyset.expect(logger(), 3);
    const auto mac = keyset.text(QStringLiteral("01"));
    if (!mac) return;
    const QString pairs = macPairs(*mac);
    if (pairs.isEmpty())
      m_mac->clear();
    else
      m_mac->setText(pairs);
    return;
  }
}

// ---------------------------------------------------------------- enabling

void StnConfigSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  StnStationPage::enableProgControls(enable, progNumber);
  // May be called when the page has no controls, before they are built or after clearPage.
  if (!m_type) return;
  // A program the system does not support stays disabled even when the page is enabled.
  const bool flag = enable && !(app() && app()->isProgNotSupported(progNumber));
  auto setFor = [&](const QString& prog, bool on) {
    for (const Choice& c : m_choices)
      if (c.prog == prog) c.box->setEnabled(on);
    for (const Flag& f : m_flags)
      if (f.prog == prog) f.box->setEnabled(on);
    for (const Text& t : m_texts)
      if (t.prog == prog) t.edit->setEnabled(on);
  };
  if (progNumber == k2101) {
    // The door box rows and the ANI ID row take turns by type, whether or not the page is enabled.
    const bool doorBox = m_type->currentIndex() == doorBoxRow();
    for (QWidget* w : m_doorBoxWidgets) w->setVisible(doorBox);
    for (QWidget* w : m_aniWidgets) w->setVisible(!doorBox);
    // This also switches the open and close codes, which are in m_texts, so their narrower rule
    // has to follow below.
    setFor(k2101, flag);
    m_type->setEnabled(flag);
    // The name is a field of 1311 but is enabled together with 2101.
    m_name->setEnabled(flag);
    m_doorControl->setEnabled(flag);
    const bool dial = flag && m_dialCodeRow >= 0 && m_doorControl->currentIndex() == m_dialCodeRow;
    const auto mod = app() ? app()->getModProgNotSupported(k2101) : std::nullopt;
    // Each code field needs three things: an enabled program, dial code as the door control, and
    // support for that field.
    m_openCode->setEnabled(dial && !(mod && mod->isFldNotSupported("07")));
    m_closeCode->setEnabled(dial && !(mod && mod->isFldNotSupported("08")));
  } else if (progNumber == k2105) {
    const bool audio = flag && m_type->currentIndex() == audioPortRow();
    for (QWidget* w : m_audioWidgets) w->setEnabled(audio);
    // The extension is also among the audio widgets, so this line must come after the loop. It can
    // be used only with page ring type Station, row 1.
    m_extension->setEnabled(audio && m_pageRingType->currentIndex() == 1);
  } else if (kStationProgs.contains(progNumber)) {
    setFor(progNumber, flag);
    if (progNumber == k2106) {
      m_mac->setEnabled(flag);
      // Runs after the whole program was switched on and only turns single unsupported fields off
      // again.
      if (const auto mod = app() ? app()->getModProgNotSupported(k2106) : std::nullopt; mod && flag) {
        for (const Flag& f : m_flags)
          if (f.prog == k2106 && mod->isFldNotSupported(f.field)) f.box->setEnabled(false);
        if (mod->isFldNotSupported("09")) m_mac->setEnabled(false);
      }
    } else if (progNumber == k2104 && flag) {
      if (const auto mod = app() ? app()->getModProgNotSupported(k2104) : std::nullopt; mod && mod->isFldNotSupported("05"))
        for (const Choice& c : m_choices)
          if (c.prog == k2104 && c.field == QLatin1String("05")) c.box->setEnabled(false);
    }
  }
}

// ---------------------------------------------------------------- saving

QString StnConfigSetupPage::audioPortHex() const {
  // A port remembered at load comes first, then an empty field gives FFFF for no extension. An
  // extension the mapping table does not know also gives FFFF.
  if (const auto kept = unshown().kept(m_extension)) return *kept;
  if (m_extension->text().isEmpty()) return QStringLiteral("FFFF");
  StationMappingTable* table = stationMappingTable();
  const auto mapping = table ? table->getStationMappingByExtProgItem(m_extension->text().toInt(), k1311) : std::nullopt;
  // The mapping counts stations from 1 and the stored port from 0, so number 17 is written as
  // 0010.
  return mapping ? ZVKMsg::int2hex4(mapping->getNumber() - 1) : QStringLiteral("FFFF");
}

QWidget* StnConfigSetupPage::controlOf(const QString& prog, const QString& field) const {
  for (const Choice& c : m_choices)
    if (c.prog == prog && c.field == field) return c.box;
  for (const Flag& f : m_flags)
    if (f.prog == prog && f.field == field) return f.box;
  for (const Text& t : m_texts)
    if (t.prog == prog && t.field == field) return t.edit;
  // These controls are in none of the tables above because their values are translated.
  if (prog == k2101 && field == QLatin1String("01")) return m_type;
  if (prog == k2101 && field == QLatin1String("06")) return m_doorControl;
  if (prog == k2106 && field == QLatin1String("09")) return m_mac;
  // Field 06 of 2105 ends here: its remembered port is noted by showAudioExtension and already
  // applied by audioPortHex.
  return nullptr;
}

void StnConfigSetupPage::keepUnshown(const QString& prog, const FieldReader& in) {
  // Sets the stored bytes of each field beside those a save would now write. A stored profile 00,
  // for instance, is shown as profile 1 and would go out as 01. Fields the entry lacks are passed
  // over.
  const auto written = writtenFields(prog);
  for (auto it = written.cbegin(); it != written.cend(); ++it)
    if (QWidget* control = controlOf(prog, it.key()); control && in.has(it.key()))
      unshown().noteWritten(control, in.hex(it.key()).value_or(QString()), it->first);
}

QMap<QString, std::pair<QString, LengthText>> StnConfigSetupPage::writtenFields(const QString& prog) const {
  // Both the comparison after a load and the save take their values from here, so the two cannot
  // drift apart. The map sorts by field number, which gives the order of writing.
  const bool small = isZvk40();
  const auto computed = LengthText::Computed;
  QMap<QString, std::pair<QString, LengthText>> fields;
  {
    // Turns the row back into the stored value: French, row 1 with offset 1, gives 02. A box with
    // no selection is written as its first row.
    for (const Choice& c : m_choices)
      if (c.prog == prog)
        fields.insert(c.field, {ZVKMsg::int2hex2(std::max(0, c.box->currentIndex()) + c.offset), computed});
    for (const Flag& f : m_flags)
      if (f.prog == prog) fields.insert(f.field, {f.box->isChecked() ? "01" : "00", computed});
    for (const Text& t : m_texts)
      if (t.prog == prog) fields.insert(t.field, {ZVKMsg::ascii2hex(t.edit->text(), fieldWidth(prog, t.field)), computed});
    if (prog == k2101) {
      fields.insert("01", {ZVKMsg::int2hex2(typeCode(m_type->currentIndex(), small)), computed});
      // Dial code is written as 3 whatever its row; the other rows are written as they are, and no
      // selection counts as None.
      const bool dial = m_dialCodeRow >= 0 && m_doorControl->currentIndex() == m_dialCodeRow;
      fields.insert("06", {ZVKMsg::int2hex2(dial ? 3 : std::max(0, m_doorControl->currentIndex())), computed});
    } else if (prog == k2105) {
      fields.insert("06", {audioPortHex(), computed});
    } else if (prog == k2106) {
      QString mac = m_mac->text();
      // The input mask leaves its colons in the text even when no digit was typed, so they are
      // removed before the value is encoded.
      mac.remove(u':').remove(u'-').remove(u' ');
      // Twelve zeros are written as an empty address, in line with macPairs, which shows them as
      // blank.
      if (mac == QLatin1String("000000000000")) mac.clear();
      // The MAC address's length is kept in two digits, as the system writes it.
      fields.insert("09", {ZVKMsg::ascii2hex(mac, fieldWidth(k2106, "09")), LengthText::TwoDigitsLower});
    }
  }
  return fields;
}

void StnConfigSetupPage::writeValues(PageFragment& out) {
  for (const QString& prog : kStationProgs) {
    // Every field of the program, in field order, with its length text; a stored value a
    // control could not show goes back as it was.
    const auto fields = writtenFields(prog);
    out.item(prog).entry(entryNumber());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
      FieldWriter(out, prog, it->second).hex(it.key(), unshown().storedOr(controlOf(prog, it.key()), it->first));
  }
}

bool StnConfigSetupPage::saveValues() {
  // Having nothing to save counts as success.
  if (!wantsSave()) return true;
  // A failed check sends nothing and leaves the page marked as modified, so the entries stay open
  // for correction.
  if (!verifyFields()) {
    if (undoMediator()) undoMediator()->discardAllEdits();
    return false;
  }
  // The name belongs to the numbering group and the rest to the station group, so each gets a
  // fragment and the two are joined for a single update.
  PageFragment numbering(QString::fromLatin1(PageCatalogue::PROG_GROUP_SYSNUMBERING));
  writeRecord(numbering, k1311).text("02", m_name->text());
  PageFragment station(QString::fromLatin1(PageCatalogue::PROG_GROUP_STNCONFIG));
  writeValues(station);
  // The fragment holds the PIN and the VoIP password: it is never logged.
  const bool taken = configArea() && configArea()->updateProgItem(getProgNums(), joinGroups(numbering, station));
  if (taken) {
    LOG4CXX_DEBUG(logger(), "Saved values on StnConfigSeupPage");
    // Only an accepted update clears the mark, after which loadValues takes new items again. A
    // refused one keeps the edits.
    setModified(false);
  } else {
    LOG4CXX_DEBUG(logger(), "Values did not get saved from StnConfigSeupPage");
  }
  // The undo steps are discarded whether or not the update was accepted.
  if (undoMediator()) undoMediator()->discardAllEdits();
  return taken;
}

void StnConfigSetupPage::loadDefaults() {
  // Has to come first: loadValues ignores items on a modified page, so the imported defaults would
  // not appear.
  setModified(false);
  const bool stations = importDefaults(kStationProgs, entryNumber());
  // The template depends on the system type. Without an application object the name stays empty
  // and the import below is not tried.
  const QString file = !app() ? QString()
                       : isZvk40() ? app()->getDef40TemplateFileName()
                                   : app()->getDef180TemplateFileName();
  // Asks for field 02 of 1311 alone, the name, since the rest of that record is not edited on this
  // page.
  const bool name = app() && app()->fileImport(file, {k1311}, entryNumber(), QStringLiteral("02"));
  if (stations && name)
    LOG4CXX_DEBUG(logger(), "Default values loaded on StnConfigSetupPage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on StnConfigSetupPage");
}

void StnConfigSetupPage::clearPage() {
  // The lists hold plain pointers to the controls, so they are emptied before the base class
  // clears the page; buildControls appends and would otherwise add to old entries.
  m_choices.clear();
  m_flags.clear();
  m_texts.clear();
  m_doorBoxWidgets.clear();
  m_aniWidgets.clear();
  m_audioWidgets.clear();
  // A null m_type is what makes loadValues and enableProgControls return early until the page is
  // built again.
  m_type = m_doorControl = m_pageRingType = m_profile = m_audioType = nullptr;
  m_name = m_aniId = m_openCode = m_closeCode = m_pin = m_extension = m_profileName = m_password = m_mac = nullptr;
  // Put back to their starting values so that the next station does not inherit this one's port or
  // profile.
  m_dialCodeRow = -1;
  m_audioPort = -1;
  m_profileRow = 0;
  StnStationPage::clearPage();
}

}  // namespace zvk
