/*
 * Edits the key definitions of program 1904 one row at a time, with names taken from program 1905.
 * The table's cells are the working state: loading turns stored codes into cell texts, the fields
 * above the table show and change the cells of row m_row, and saving parses the texts back into
 * codes. The bracketed number in a device or area text carries its identity, so names can change
 * without altering what is saved. Cells must be set before the choice lists are refilled, because
 * the lists are filtered by them.
 */
#include "view/panes/sys/homeauto/SysHomeAutoKeyDefPage.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/tables/ReadOnlyTableModels.h"
#include "view/undo/UndoMediator.h"
#include "view/panes/tables/CellRenderers.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysHomeAutoKeyDefPage")

namespace {

const QString kAll = QStringLiteral("All");
const QString kSelect = QStringLiteral("<Select>");
const QStringList kLeds{QStringLiteral("Disabled"), QStringLiteral("Enabled")};
const QString kKeys = QStringLiteral("1904");

// The description's width in the key definitions.
int descriptionBytes() { return ProgramLayouts::fieldLength(kKeys, QStringLiteral("01")); }

// The log text of a device of each type code (empty: no devices of that type).
const char* kindText(int type) {
  switch (type) {
    case 2: return "Unit: ";
    case 3: return "Room: ";
    case 4: return "Output: ";
    case 5: return "Flag: ";
    case 6: return "Alarm: ";
    case 7: return "Zone: ";
    case 8: return "Button: ";
    case 10: return "Thermostat: ";
    case 11: return "Auxiliary: ";
    case 12: return "Audio: ";
    case 13: return "Lock: ";
    default: return "";
  }
}

// The number in brackets at the start of an item ("[009]   Porch" gives 9); -1 for none.
int bracketNumber(const QString& item) {
  const qsizetype open = item.indexOf(u'[');
  const qsizetype close = item.indexOf(u']', open + 1);
  if (open < 0 || close < 0) return -1;
  bool ok = false;
  const int n = item.mid(open + 1, close - open - 1).toInt(&ok);
  return ok ? n : -1;
}

// A field's number; -1 for an empty field.
int valueOf(const FieldReader& in, const char* field) {
  return static_cast<int>(in.number(QLatin1String(field)).value_or(-1));
}

// Selects the item with the text, or the first item when it is not offered.
void selectText(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
}

// Refills the box, keeping the item it showed when the new list still offers it.
void refill(QComboBox* box, const QStringList& items) {
  const QString shown = box->currentText();
  box->clear();
  box->addItems(items);
  selectText(box, shown);
}

}  // namespace

SysHomeAutoKeyDefPage::SysHomeAutoKeyDefPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(QStringLiteral("1904"));
  addProgNum(QStringLiteral("1905"));
  // Gives the devices and areas nameless texts at once, so key definitions can be shown before a
  // 1905 item arrives.
  resetDeviceLists();
}

// ---------------------------------------------------------------- constant lists

const QStringList& SysHomeAutoKeyDefPage::defaultAreas() {
  static const QStringList areas = [] {
    // The position is the area number, with All at 0. The numbered texts start with six
    // characters, the brackets and three blanks, which loadDeviceNames keeps when it adds a name.
    QStringList out{kAll};
    for (int n = 1; n <= 8; ++n) out << QStringLiteral("[%1]   ").arg(n);
    return out;
  }();
  return areas;
}

const QStringList& SysHomeAutoKeyDefPage::typeTexts() {
  // The position is the type code stored in field 03 and in the 1905 records, for example 7 for
  // Zones and 13 for Access. Moving a text would change what saved codes mean, and fillChoiceLists
  // compares with some of these texts literally.
  static const QStringList types{kAll,        "Control", "- Lights/Power", "- Rooms",        "- Outputs",
                                 "- Flags",   "Security", "- Zones",       "Buttons",        "Climate",
                                 "- Thermostats", "- Sensors", "Audio",   "Access"};
  return types;
}

QString SysHomeAutoKeyDefPage::deviceItem(int number) {
  // Three digits and three blanks make a prefix of exactly eight characters for numbers up to 511,
  // the largest in use; fillChoiceLists takes a text of eight characters or fewer as a device
  // without a name.
  return number == 0 ? kAll : QStringLiteral("[%1]   ").arg(number, 3, 10, QLatin1Char('0'));
}

QString SysHomeAutoKeyDefPage::separator() { return QString(14, QChar(0x2014)); }

SysHomeAutoKeyDefPage::DeviceClass SysHomeAutoKeyDefPage::classOfType(int typeCode) {
  // Some types share one list: 2 to 5 all index the units, 7 and 11 the sensors, and the typeText
  // of a device tells them apart. Codes 0, 1 and 9 have no devices.
  switch (typeCode) {
    case 2: case 3: case 4: case 5: return Units;
    case 6: return Alarms;
    case 7: case 11: return Sensors;
    case 8: return Buttons;
    case 10: return Thermostats;
    case 12: return Audio;
    case 13: return Locks;
    default: return NoClass;
  }
}

int SysHomeAutoKeyDefPage::largestNumber(DeviceClass c) {
  // Indexed by the class value, so the numbers have to stay in enum order with NoClass after the
  // real classes. The -1 for NoClass puts every device number out of range.
  static const int largest[] = {511, 8, 176, 128, 64, 64, 16};
  return c < NoClass ? largest[c] : -1;
}

void SysHomeAutoKeyDefPage::resetDeviceLists() {
  m_areas = defaultAreas();
  for (int c = 0; c < NoClass; ++c) {
    auto& list = m_devices[c];
    list.clear();
    // Position n holds device n, so the units get 512 elements. FF puts a device in all eight
    // areas, and the type All lets it match any type, until a 1905 record says otherwise.
    for (int n = 0; n <= largestNumber(static_cast<DeviceClass>(c)); ++n) list.push_back({deviceItem(n), "FF", kAll});
  }
}

QString SysHomeAutoKeyDefPage::unitItem(int typeCode, int number) const {
  const DeviceClass c = classOfType(typeCode);
  if (c == NoClass || number < 0 || number > largestNumber(c)) return kAll;
  return m_devices[c][number].item;
}

// ---------------------------------------------------------------- building

void SysHomeAutoKeyDefPage::buildControls() {
  auto* box = new QGroupBox(QStringLiteral(" Key Definitions (1904) "), this);
  auto* column = new QVBoxLayout(box);
  // The six fields take two rows: side by side they are wider than the window.
  auto* fields = new QHBoxLayout;
  auto* moreFields = new QHBoxLayout;
  auto labelled = [&](QHBoxLayout* row, const char* label, QWidget* w, int stretch = 0) {
    auto* l = new QLabel(QString::fromLatin1(label), box);
    l->setBuddy(w);
    row->addWidget(l);
    row->addWidget(w, stretch);
  };
  m_definition = new QLineEdit(box);
  m_definition->setObjectName(QStringLiteral("Definition"));
  m_definition->setMaximumWidth(45);
  installFieldRule(m_definition, new NumericFieldDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                                    QStringLiteral(" Numeric Characters"),
                                                                    QStringLiteral("Definition ")),
                                                          m_definition, 1, kRows));
  m_description = new QLineEdit(box);
  m_description->setObjectName(QStringLiteral("Description"));
  m_description->setMinimumWidth(150);
  installFieldRule(m_description,
                   new TextFieldDocument(FieldRule(0, descriptionBytes(), QStringLiteral("\\p{ASCII}*"),
                                                   QStringLiteral(" ASCII characters"), QStringLiteral("Description ")),
                                         m_description));
  if (undoMediator()) undoMediator()->registerDocument(m_description, this);
  auto choice = [&](const char* name, int rows) {
    auto* c = new QComboBox(box);
    c->setObjectName(QString::fromLatin1(name));
    c->setMaxVisibleItems(rows);
    // The activated signal comes only from a user's choice, so refilling a box or selecting an
    // item in code does not reach choiceMade.
    connect(c, &QComboBox::activated, this, [this, c] { choiceMade(c); });
    return c;
  };
  m_areaBox = choice("Area", 10);
  m_typeBox = choice("Type", 15);
  m_unitBox = choice("Unit", 32);
  m_ledBox = choice("StatusLED", 3);
  m_unitBox->setMinimumWidth(150);
  labelled(fields, "Definition", m_definition);
  labelled(fields, "Description", m_description, 2);
  labelled(fields, "Area", m_areaBox, 1);
  labelled(moreFields, "Type", m_typeBox, 1);
  labelled(moreFields, "Unit", m_unitBox, 2);
  labelled(moreFields, "Status LED", m_ledBox);
  column->addLayout(fields);
  column->addLayout(moreFields);

  QVector<QStringList> rows;
  rows.reserve(kRows);
  for (int r = 0; r < kRows; ++r) rows << QStringList{QString::number(r + 1), QString(), kAll, kAll, kAll, kLeds[0]};
  m_model = new AddressTableModel(rows, {"Definition", "Description", "Area", "Type", "Unit", "Status LED"}, this);
  m_table = new QTableView(box);
  m_table->setObjectName(QStringLiteral("KeyDefinitionTable"));
  m_table->setModel(m_model);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->verticalHeader()->hide();
  m_table->verticalHeader()->setDefaultSectionSize(23);
  m_table->setItemDelegate(new TextAreaRenderer(23, m_table));
  const int widths[] = {70, 170, 110, 110, 170, 80};
  for (int c = 0; c < 6; ++c) m_table->setColumnWidth(c, widths[c]);
  m_table->horizontalHeader()->setStretchLastSection(true);
  column->addWidget(m_table, 1);
  boxLayout()->addWidget(box, 1);

  connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    m_row = index.row();
    showSelectedRow(true);
    m_description->setFocus();
  });
  // Fires for typing only. Each digit counts at once, so typing 1 and then 2 tries definition 1
  // first and 12 next; showSelectedRow(false) leaves the typed text alone meanwhile.
  connect(m_definition, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > kRows || n == m_row + 1) return;
    m_row = n - 1;
    m_table->selectRow(m_row);
    showSelectedRow(false);
  });
  // Fires for setText too, unlike textEdited; the loading flag keeps showSelectedRow from writing
  // its own fill back to the cell.
  connect(m_description, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!isLoading() && text != cell(m_row, ColDescription)) setCell(m_row, ColDescription, text);
  });
  m_definition->installEventFilter(this);
  m_description->installEventFilter(this);
  m_table->selectRow(0);
  showSelectedRow(true);
}

bool SysHomeAutoKeyDefPage::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == m_definition || watched == m_description) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Down && m_row < kRows - 1) || (key == Qt::Key_Up && m_row > 0)) {
      selectRow(m_row + (key == Qt::Key_Down ? 1 : -1));
      return true;
    }
  }
  return ZVKPage::eventFilter(watched, event);
}

void SysHomeAutoKeyDefPage::selectRow(int row) {
  if (!m_table || row < 0 || row >= kRows) return;
  m_row = row;
  m_table->selectRow(row);
  showSelectedRow(true);
}

QString SysHomeAutoKeyDefPage::cell(int row, int column) const {
  return m_model ? m_model->index(row, column).data().toString() : QString();
}

// Needs a built page: unlike cell, it uses the model without a test, so loadValues checks m_model
// before anything is stored.
void SysHomeAutoKeyDefPage::setCell(int row, int column, const QString& text) {
  m_model->setData(m_model->index(row, column), text);
}

// ---------------------------------------------------------------- loading

void SysHomeAutoKeyDefPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || !m_model) return;
  const QString prog = item->getProgItemNumber();
  if (prog == QLatin1String("1904")) {
    if (isModified()) return;  // unsaved edits win
    loadKeyDefinitions(item);
    showSelectedRow(true);
  } else if (prog == QLatin1String("1905")) {
    // Taken even with unsaved edits: it only renames what the rows show.
    loadDeviceNames(item);
    if (app() && app()->getProgItem(QStringLiteral("1904"))) {
      refreshTableNames();
      showSelectedRow(true);
    }
  }
}

void SysHomeAutoKeyDefPage::loadKeyDefinitions(const ZVKProgItemPtr& item) {
  int row = 0;
  // Per row, the stored bytes of fields 02 to 05 ("" where a field is missing).
  QVector<QStringList> stored(kRows);
  for (const ZVKProgEntryPtr& entry : item->getProgEntries()) {
    // Entries fill the rows by position, the first one going to row 0; those beyond kRows are
    // dropped.
    if (row >= kRows) break;
    const FieldReader in(entry, kKeys);
    in.expect(logger(), 5);
    for (const char* field : {"02", "03", "04", "05"}) stored[row] << in.hex(QLatin1String(field)).value_or(QString());
    if (const auto description = in.text(QStringLiteral("01")))
      setCell(row, ColDescription, description->left(descriptionBytes()));
    // A field missing from the entry leaves its own cell as it was, here and below.
    if (in.has(QStringLiteral("02"))) {
      int area = valueOf(in, "02");
      if (area == 0xff) area = 0;
      setCell(row, ColArea, area >= 0 && area < m_areas.size() ? m_areas[area] : kAll);
    }
    int type = 0;
    if (in.has(QStringLiteral("03"))) {
      type = valueOf(in, "03");
      if (type == 0xff || type < 0 || type >= typeTexts().size()) type = 0;
      setCell(row, ColType, typeTexts()[type]);
    } else {
      // Without a type there is no list to find the device in, so the unit falls back to All.
      setCell(row, ColUnit, kAll);
    }
    if (in.has(QStringLiteral("04"))) {
      int number = valueOf(in, "04");
      if (number == 0xffff) number = 0;
      setCell(row, ColUnit, unitItem(type, number));
    }
    if (in.has(QStringLiteral("05"))) {
      const int led = valueOf(in, "05");
      if (led >= 0 && led < kLeds.size()) setCell(row, ColLed, kLeds[led]);
    }
    ++row;
  }
  m_loadedRows.clear();
  m_cells.clear();
  for (int r = 0; r < kRows; ++r) {
    // Taken after the cells are set and in the form writeValues builds, so a stored ff and a
    // written FF do not count as a change.
    m_loadedRows << rowFields(r);
    // An area, type, device or LED code the row's cells cannot show (of the width they write)
    // goes back as stored while the row's field keeps its look.
    const QStringList& shown = m_loadedRows.back();
    // Position f in shown is data field f + 1, while stored begins at field 02, hence f - 1: for f
    // = 1 both are the area. The description at 0 is left out. A stored area 09, for example,
    // shows as All, which would be written as FF, so 09 is noted for the way back.
    for (int f = 1; f < shown.size() && f - 1 < stored[r].size(); ++f) {
      const QString& held = stored[r].at(f - 1);
      m_cells.noteWritten(r, f, held.size() == shown.at(f).size() ? held : QString(), shown.at(f), shown.at(f));
    }
  }
}

void SysHomeAutoKeyDefPage::loadDeviceNames(const ZVKProgItemPtr& item) {
  // Starting from nameless lists drops the names of devices that the new item no longer holds.
  resetDeviceLists();
  for (const ZVKProgEntryPtr& entry : item->getProgEntries()) {
    const FieldReader in(entry, QStringLiteral("1905"));
    if (in.count() == 0) {
      LOG4CXX_ERROR(logger(), "ProgItem 1905: no more data fields");
      continue;
    }
    const std::optional<QString> device = in.hex(QStringLiteral("01"));
    if (!device) continue;
    const QString& hex = *device;
    LOG4CXX_DEBUG(logger(), "Entry: " << entry->getEntryNumber() << " data: " << hex);
    // A record is two hex digits of type, four of number, two of area flags and thirty of name:
    // 070009FF and a name is type 7, number 9. A part cut short reads as empty and so as 0.
    auto part = [&](int from, int digits) { return hex.size() >= from + digits ? hex.mid(from, digits) : QString(); };
    const int type = part(0, 2).toInt(nullptr, 16);
    const int number = part(2, 4).toInt(nullptr, 16);
    // A record without flags belongs to no area, so its device is offered only while the row's
    // area is All.
    const QString flags = hex.size() >= 8 ? hex.mid(6, 2) : QStringLiteral("00");
    // A name is there only when exactly its 15 bytes follow.
    QString name = hex.size() - 8 == 30 ? ZVKMsg::hex2ascii(hex.mid(8)) : QString();
    // Cutting at the first NUL and then the trailing blanks leaves a blank-filled name empty,
    // which makes the device count as unnamed.
    if (const qsizetype nul = name.indexOf(QChar(0)); nul >= 0) name.truncate(nul);
    while (name.endsWith(u' ')) name.chop(1);
    const DeviceClass c = classOfType(type);
    // Type 0 is an unused entry: a configuration without devices (a new one) holds one.
    if (type == 0) continue;
    if (c == NoClass) {
      LOG4CXX_ERROR(logger(), "Invalid Device Type: " << type << ", " << number << " " << name);
      continue;
    }
    LOG4CXX_ERROR(logger(), kindText(type) << number << ", Name: " << name << ", Area Flag: " << flags);
    if (number > largestNumber(c)) {
      LOG4CXX_ERROR(logger(), "Device Number out of Range: " << number);
      continue;
    }
    Device& d = m_devices[c][number];
    // Replaces the old name rather than adding to it, so when two records give the same device the
    // later one wins.
    d.item = d.item.left(8) + name;
    d.areaFlags = flags;
    d.typeText = typeTexts()[type];
    // An alarm's name also names the area of that number. The range check above stops alarms at 8,
    // which keeps the index inside the list, and number 0 is left out so that All stays.
    if (type == 6 && number >= 1) m_areas[number] = m_areas[number].left(6) + name;
  }
}

void SysHomeAutoKeyDefPage::refreshTableNames() {
  // Rebuilds each text from its own number. The brackets stay the same, so rowFields gives the
  // same codes and a renamed row does not count as changed.
  for (int row = 0; row < kRows; ++row) {
    const QString area = cell(row, ColArea);
    if (area != kAll) {
      const int n = bracketNumber(area);
      if (n >= 1 && n < m_areas.size()) setCell(row, ColArea, m_areas[n]);
    }
    const QString unit = cell(row, ColUnit);
    if (unit != kAll) setCell(row, ColUnit, unitItem(typeTexts().indexOf(cell(row, ColType)), bracketNumber(unit)));
  }
}

// ---------------------------------------------------------------- choices

void SysHomeAutoKeyDefPage::fillChoiceLists() {
  const QString area = cell(m_row, ColArea);
  const QString type = cell(m_row, ColType);
  const int areaNumber = bracketNumber(area);
  // Area n is bit n - 1: area 3 gives 4, so a device with flags 05 (areas 1 and 3) is offered and
  // one with 02 is not. 255 means no filter.
  const int mask = area == kAll || areaNumber < 1 ? 255 : 1 << (areaNumber - 1);
  struct Range {
    int low, high;
  };
  DeviceClass c = NoClass;
  QList<Range> ranges;
  bool rooms = false;
  if (type == QLatin1String("- Lights/Power")) {
    c = Units;
    ranges = {{1, 256}};
  } else if (type == QLatin1String("- Rooms")) {
    c = Units;
    ranges = {{1, 256}};
    rooms = true;
  } else if (type == QLatin1String("- Outputs")) {
    c = Units;
    ranges = {{385, 394}, {257, 384}};
  } else if (type == QLatin1String("- Flags")) {
    c = Units;
    ranges = {{393, 511}};
  } else {
    // For All, position 0 gives NoClass; the ranges stay empty and only the two fixed items are
    // offered.
    c = classOfType(typeTexts().indexOf(type));
    // Only the four unit types above draw from the units; "Security" offers no device.
    if (c == Units || c == Alarms) c = NoClass;
    if (c != NoClass) ranges = {{1, largestNumber(c)}};
  }
  QStringList units{kSelect, kAll};
  int firstWalk = 0;
  for (int walk = 0; walk < ranges.size(); ++walk) {
    // Only the outputs have a second range. The separator goes in just before the first item
    // offered from it, and only if the first range offered some, so it always has devices on both
    // sides.
    bool separated = false;
    for (int n = ranges[walk].low; n <= ranges[walk].high && n <= largestNumber(c); ++n) {
      const Device& d = m_devices[c][n];
      // With an area chosen, unnamed devices drop out as well, although their FF flags would
      // match.
      if (mask != 255 && (d.item.size() <= 8 || (d.areaFlags.toInt(nullptr, 16) & mask) == 0)) continue;
      // All means no record has set the type; otherwise a shared list such as the sensors offers
      // just the devices of the row's type.
      if (d.typeText != kAll && d.typeText.compare(type, Qt::CaseInsensitive) != 0) continue;
      // Keeps one unit in eight, starting with 1: 1, 9, 17 and so on up to 249, so 32 at most.
      if (rooms && (n - 1) % 8 != 0) continue;
      if (walk == 0) {
        ++firstWalk;
      } else if (!separated && firstWalk > 0) {
        units << separator();
        separated = true;
      }
      units << d.item;
    }
  }
  refill(m_areaBox, QStringList{kSelect} + m_areas);
  refill(m_typeBox, typeTexts());
  refill(m_unitBox, units);
  refill(m_ledBox, QStringList{kSelect} + kLeds);
}

void SysHomeAutoKeyDefPage::showSelectedRow(bool withDefinition) {
  if (!m_model) return;
  // While the flag is set, the description handler ignores the text placed here. The lists are
  // filled first, as an item can be selected only once it is in its box.
  setLoading(true);
  fillChoiceLists();
  if (withDefinition) m_definition->setText(QString::number(m_row + 1));
  m_description->setText(cell(m_row, ColDescription));
  selectText(m_areaBox, cell(m_row, ColArea));
  selectText(m_typeBox, cell(m_row, ColType));
  // The filter may leave out the row's own unit, for example a nameless one with an area set; the
  // box then shows the Select item while the cell keeps the unit.
  selectText(m_unitBox, cell(m_row, ColUnit));
  selectText(m_ledBox, cell(m_row, ColLed));
  setLoading(false);
}

// Call this after fillChoiceLists: it stores what the refilled boxes show, so a unit that the new
// area or type rules out has fallen back to the Select item and becomes All in the row.
void SysHomeAutoKeyDefPage::keepUnitAndLed() {
  setCell(m_row, ColType, m_typeBox->currentText());
  const QString unit = m_unitBox->currentText();
  if (unit == kSelect || unit == separator() || unit.isEmpty()) {
    setCell(m_row, ColUnit, kAll);
    selectText(m_unitBox, kAll);
  } else {
    setCell(m_row, ColUnit, unit);
  }
  const QString led = m_ledBox->currentText();
  // choiceMade ignores the Select item of the LED box but leaves it showing; the next area or type
  // choice then stores Enabled.
  setCell(m_row, ColLed, led == kSelect ? kLeds[1] : led);
}

void SysHomeAutoKeyDefPage::choiceMade(QComboBox* box) {
  if (isLoading()) return;
  const int index = box->currentIndex();
  const QString text = box->currentText();
  if (box == m_areaBox) {
    if (index <= 0 || text == cell(m_row, ColArea)) return;
    // Set before the refill, because fillChoiceLists filters by the cells and not by the boxes.
    setCell(m_row, ColArea, text);
    fillChoiceLists();
    setModified(true);
    keepUnitAndLed();
  } else if (box == m_typeBox) {
    // This box has no Select item, so position 0 is All, a real choice; in the other boxes
    // position 0 is ignored.
    if (index < 0 || text == cell(m_row, ColType)) return;
    setCell(m_row, ColType, text);
    fillChoiceLists();
    setModified(true);
    keepUnitAndLed();
  } else if (box == m_unitBox) {
    if (index <= 0) return;
    if (text == separator()) {
      selectText(m_unitBox, cell(m_row, ColUnit));
      return;
    }
    if (text == cell(m_row, ColUnit)) return;
    setCell(m_row, ColUnit, text);
    fillChoiceLists();
    setModified(true);
    const QString led = m_ledBox->currentText();
    setCell(m_row, ColLed, led == kSelect ? kLeds[1] : led);
  } else if (box == m_ledBox) {
    if (index <= 0 || text == cell(m_row, ColLed)) return;
    setCell(m_row, ColLed, text);
    setModified(true);
  }
}

// ---------------------------------------------------------------- saving

bool SysHomeAutoKeyDefPage::verifyFields() {
  // The Definition field only moves between rows; the description is the row's data.
  auto* verifier = m_description ? m_description->findChild<TextFieldInputVerifier*>() : nullptr;
  // Only a focused description is verified; without focus or a verifier the page passes.
  if (!verifier || !m_description->hasFocus() || verifier->verify(m_description)) return true;
  LOG4CXX_DEBUG(logger(), "Description refused: " << verifier->lastError());
  verifier->shouldYieldFocus(m_description);
  return false;
}

// Gives fields 01 to 05 in order as hex text, for the snapshot on load and the data on save alike.
// Area 3, Thermostats, device 9 and an enabled LED give 03, 0A, 0009 and 01 after the description.
QStringList SysHomeAutoKeyDefPage::rowFields(int r) const {
  QStringList out;
  out << ZVKMsg::ascii2hexNoPadding(cell(r, ColDescription).left(descriptionBytes()), descriptionBytes());
  // Cells that hold none of the page's texts (rows never loaded) are written as "all".
  const int area = cell(r, ColArea) == kAll ? -1 : bracketNumber(cell(r, ColArea));
  out << (area < 1 ? QStringLiteral("FF") : ZVKMsg::int2hex2(area));
  const int type = typeTexts().indexOf(cell(r, ColType));
  out << (type <= 0 ? QStringLiteral("FF") : ZVKMsg::int2hex2(type).toUpper());
  const QString unit = cell(r, ColUnit);
  const int number = unit == kAll ? -1 : bracketNumber(unit);
  out << (number < 0 ? QStringLiteral("FFFF") : ZVKMsg::int2hex4(number));
  out << (cell(r, ColLed) == kLeds[1] ? QStringLiteral("01") : QStringLiteral("00"));
  return out;
}

void SysHomeAutoKeyDefPage::writeValues(PageFragment& fragment) {
  // Only the definitions changed since the last load: the others keep their stored bytes (a
  // description is written shortened to its text and one 00 byte).
  QList<int> changed;
  // For a row never loaded, value gives an empty list, which cannot equal the five fields, so
  // before the first load all rows are written.
  for (int r = 0; r < kRows; ++r)
    if (rowFields(r) != m_loadedRows.value(r)) changed << r;
  fragment.item(kKeys);
  FieldWriter w(fragment, kKeys);
  for (int r : changed) {
    QStringList fields = rowFields(r);
    // Starts at 1 because the description is written from its cell; the other four may go back as
    // the stored bytes noted on load.
    for (int f = 1; f < fields.size(); ++f) fields[f] = m_cells.storedOr(r, f, fields.at(f), fields.at(f));
    // The description's length text is its width, whatever its shortened bytes hold.
    fragment.entry(ZVKMsg::int2hex4(r));
    w.hex(QStringLiteral("01"), fields[0]).hex(QStringLiteral("02"), fields[1]).hex(QStringLiteral("03"), fields[2]);
    const QString unit = cell(r, ColUnit);
    const int number = unit == kAll ? -1 : bracketNumber(unit);
    if (number >= 0)
      LOG4CXX_ERROR(logger(), "Save device[" << r << "] = " << unit << "(" << number << ")");
    else
      LOG4CXX_ERROR(logger(), "Save device[" << r << "] = " << unit);
    w.hex(QStringLiteral("04"), fields[3]).hex(QStringLiteral("05"), fields[4]);
  }
}

// ---------------------------------------------------------------- defaults and clearing

void SysHomeAutoKeyDefPage::loadDefaults() {
  // Has to come before the import, as loadValues ignores a 1904 item while the page is modified.
  setModified(false);
  if (importDefaults({QStringLiteral("1904")}))
    LOG4CXX_DEBUG(logger(), "Default values loaded on SysHomeAutoKeyDefPage");
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on SysHomeAutoKeyDefPage");
}

void SysHomeAutoKeyDefPage::clearPage() {
  // With m_model null, loadValues and showSelectedRow return at once until the page is built
  // again. The device and area lists are not reset here, so the names read from 1905 remain for
  // the next build.
  m_model = nullptr;
  m_table = nullptr;
  m_loadedRows.clear();
  m_cells.clear();
  m_definition = m_description = nullptr;
  m_areaBox = m_typeBox = m_unitBox = m_ledBox = nullptr;
  // buildControls selects table row 0 and then shows m_row, so the two must agree.
  m_row = 0;
  ZVKPage::clearPage();
}

}  // namespace zvk
