/*
 * Shows the station or line ports of the small system as sections of port fields, driven by a
 * static layout that names the programs, entries, cards and fields. One class thus serves both
 * pages, and the layout's lines flag picks the port documents and log texts. Card choices go
 * through setPortCount, which decides how many fields are active and, for a user's choice, assigns
 * or releases their ports in the tab set's registry. Loading reads the system report, the card
 * types and the ports by program number, and saving writes the card and port programs as one
 * fragment. The sections exist from buildControls until clearPage.
 */
#include "view/panes/sys/slots/SysSlotsSmallPortsPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/slots/SysSlotsPortFields.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysSlotsSmallPortsPage")

using portfields::documentOf;
using portfields::setActive;

// The field names must stay readable for SysSlotsPortRegistry::stationPortSlot, which finds the
// section by its words and the number by its position. The entry texts are the same numbers it
// returns, "0003" for its analog entry 3.
const SysSlotsSmallPortsPage::Layout& SysSlotsSmallPortsPage::stationsLayout() {
  // Choices and codes are parallel lists: a combo box index is turned into the code at the same
  // place, so index 2, "8 ANPB", is written as 6. Both lists must grow together.
  static const Card kStationCard{nullptr, {"Unassigned", "8 KSPB", "8 ANPB"}, {0, 1, 6}, 8, nullptr};
  auto card = [](const char* name, const char* reportEntry) {
    Card c = kStationCard;
    c.name = name;
    c.reportEntry = reportEntry;
    return c;
  };
  static const Layout layout{
      "SysSlotsStationsPage", false, "1201", "1202", "1203", 128,
      {{" Digital Stations (1201/1202/1203) ", "0000", 1, 1, 8, "Primary Port %1 in Digital Stations",
        "Secondary Port %1 in Digital Stations", 8, std::nullopt},
       {" Expansion Card 1 (1201/1202/1203) ", "0001", 0, 9, 8, "Primary Port %1 in ExpCard1",
        "Secondary Port %1 in ExpCard1", 8, card("ExpCard1TypeOps", "0001")},
       {" Expansion Card 2 (1201/1202/1203) ", "0002", 0, 17, 8, "Primary Port %1 in ExpCard2",
        "Secondary Port %1 in ExpCard2", 4, card("ExpCard2TypeOps", "0002")},
       {" Analog Stations (1201/1202/1203) ", "0003", 0x0c, 25, 2, "Port %P in Analog Stations has ", nullptr, 0,
        std::nullopt},
       {" Door Boxes (1201/1202/1203) ", "0004", 0x0d, 27, 2, "Port %P in DoorBox Stations has ", nullptr, 0,
        std::nullopt}}};
  return layout;
}

// linePortSlot looks for "Main" and "Expansion" in these names and reads the third word as the
// field number. The empty secondary program keeps 1203 out of registration, saving and the item
// count.
const SysSlotsSmallPortsPage::Layout& SysSlotsSmallPortsPage::linesLayout() {
  static const Layout layout{
      "SysSlotsLinesPage", true, "1211", "1212", "", 16,
      {{" Main Board (1211/1212) ", "0005", 1, 1, 4, "Main Board %1", nullptr, 0, std::nullopt},
       {" Expansion Card (1211/1212) ", "0006", 0, 5, 4, "Expansion Card %1", nullptr, 0,
        Card{"ExpansionBoardTypeOps", {"Unassigned", "4 LNCB"}, {0, 1}, 4, "0006"}}}};
  return layout;
}

SysSlotsSmallPortsPage::SysSlotsSmallPortsPage(const Layout& layout, ZVKConfigurationArea* area,
                                               SysSlotsTabbedPane* tabSet)
    : SysSlotsCardPage(0, area, tabSet), m_layout(layout), m_slots(tabSet) {
  setObjectName(QLatin1String(layout.className));
  // 1200 brings the report of installed cards; it is loaded but is neither saved nor imported as a
  // default.
  addProgNum(QStringLiteral("1200"));
  addProgNum(layout.cardProg);
  addProgNum(layout.primaryProg);
  if (!layout.secondaryProg.isEmpty()) addProgNum(layout.secondaryProg);
}

// ---------------------------------------------------------------- building

QLineEdit* SysSlotsSmallPortsPage::portField(QWidget* parent, const QString& name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setFixedSize(40, 22);
  // Up to three digits, enough for the highest station port, 128; an empty field is allowed and
  // stands for no port.
  const FieldRule rule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"), name);
  // The document gets the tab set, so that its port checks work on the record shared with the
  // other pages.
  TextFieldDocument* doc =
      m_layout.lines ? static_cast<TextFieldDocument*>(new LinePortFieldDocument(rule, field, m_slots, nullptr, 1,
                                                                                 m_layout.range))
                     : new StationPortFieldDocument(rule, field, m_slots);
  installFieldRule(field, doc);
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  return field;
}

void SysSlotsSmallPortsPage::buildControls() {
  m_sections.clear();
  QHBoxLayout* pair = nullptr;
  for (int s = 0; s < m_layout.sections.size(); ++s) {
    const Section& section = m_layout.sections[s];
    Built built;
    auto* box = new QGroupBox(QLatin1String(section.title), this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    if (section.card) {
      // A card section uses the first grid row for its type, which moves the port rows down by
      // one.
      grid->addWidget(new QLabel(QStringLiteral("Card Type "), box), row, 0);
      built.card = new QComboBox(box);
      built.card->setObjectName(QLatin1String(section.card->name));
      built.card->addItems(section.card->choices);
      if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(built.card, this);
      grid->addWidget(built.card, row++, 1, 1, -1, Qt::AlignLeft);
      // activated fires for a user's choice and not for setCurrentIndex, so loading a card type
      // does not assign ports through this path. The index is captured because the list of
      // sections is still growing and a reference into it could go stale.
      connect(built.card, &QComboBox::activated, this, [this, s](int index) { chooseCard(s, index); });
    }
    // Two ports a column group: their labels, then the primary and secondary rows.
    const bool twoRows = section.secondaryName != nullptr;
    // Up to four fields form a single group, longer sections use groups of two with an empty grid
    // column between them. In a section of eight, i = 5 gives group 2 and place 1, so column 1 + 2
    // * 3 + 1 = 8.
    const int perRow = section.count <= 4 ? section.count : 2;
    for (int i = 0; i < section.count; ++i) {
      const int group = i / perRow, at = i % perRow;
      const int top = row + (section.count <= 4 ? 0 : 0);
      const int col = 1 + group * (perRow + 1) + at;
      grid->addWidget(new QLabel(QStringLiteral("Port %1 ").arg(section.firstPort + i), box), top, col);
      // "%1" is the field's number in the section, "%P" its port number.
      QLineEdit* p = portField(box, QString::fromLatin1(section.primaryName)
                                        .replace(QLatin1String("%1"), QString::number(i + 1))
                                        .replace(QLatin1String("%P"), QString::number(section.firstPort + i)));
      grid->addWidget(p, top + 1, col);
      built.primary << p;
      if (twoRows) {
        QLineEdit* sec = portField(box, QString::fromLatin1(section.secondaryName).arg(i + 1));
        grid->addWidget(sec, top + 2, col);
        built.secondary << sec;
        // Secondary fields past the usable count are shown but stay inactive; on expansion card 2
        // these are the last four of eight.
        if (i >= section.secondaryUsable) setActive(sec, false);
      }
    }
    if (section.count > 2 || m_layout.lines) {
      grid->addWidget(new QLabel(m_layout.lines ? QStringLiteral("Line") : QStringLiteral("Primary"), box), row + 1, 0);
      if (twoRows) grid->addWidget(new QLabel(QStringLiteral("Secondary"), box), row + 2, 0);
    }
    // columnCount() is the index just past the last used column, so the spare width collects to
    // the right of the fields.
    grid->setColumnStretch(grid->columnCount(), 1);
    if (section.count == 2) {
      // The small sections sit side by side.
      if (!pair) {
        pair = new QHBoxLayout;
        boxLayout()->addLayout(pair);
      }
      pair->addWidget(box);
    } else {
      box->setMinimumWidth(800);
      boxLayout()->addWidget(box);
    }
    // Appended before setPortCount runs, because that method looks the section up by its index. A
    // card section starts with 0 ports, so its fields stay inactive until a card is loaded or
    // chosen.
    m_sections << built;
    if (built.card) setPortCount(s, 0, false);
  }
  boxLayout()->addStretch();
  followAppState();
}

// ---------------------------------------------------------------- cards and ports

void SysSlotsSmallPortsPage::chooseCard(int section, int index) { setPortCount(section, index, true); }

// Sets how many ports of a card section are in use. With autoAssign the registry follows the
// difference: going from 0 to 8 fills primary fields 1 to 8, going back releases both primary and
// secondary ports. Switching between two cards of 8 ports changes no assignment. Secondary ports
// are not filled here. Without autoAssign just the count and the active state change, as loading
// needs when the ports come from their own programs.
void SysSlotsSmallPortsPage::setPortCount(int s, int index, bool autoAssign) {
  Built& built = m_sections[s];
  const Section& section = m_layout.sections[s];
  // Index 0 is "Unassigned" and -1 is an empty combo box; both mean no ports. Higher indexes need
  // a section that has a card.
  const int count = index >= 1 ? section.card->ports : 0;
  if (autoAssign) {
    if (count > built.count) {
      fill(built.primary, built.count, count);
    } else if (count < built.count) {
      release(built.primary, count, built.count);
      release(built.secondary, count, built.count);
    }
  }
  // Stored after the comparisons above, which need the previous count.
  built.count = count;
  for (int i = 0; i < built.primary.size(); ++i) setActive(built.primary[i], i < count);
  for (int i = 0; i < built.secondary.size(); ++i) setActive(built.secondary[i], i < count && i < section.secondaryUsable);
}

// The range is half open, from up to but not including to, counted from 0 in the section's field
// list. Too few free ports is not an error for the caller; it is just logged.
void SysSlotsSmallPortsPage::fill(const QList<QLineEdit*>& fields, int from, int to) {
  if (!portfields::fill(m_slots->registry(), m_layout.lines, fields, from, to))
    LOG4CXX_DEBUG(logger(), (m_layout.lines ? "Couldn't get enough line ports" : "Couldn't get enough station ports"));
}

void SysSlotsSmallPortsPage::release(const QList<QLineEdit*>& fields, int from, int to) {
  portfields::release(m_slots->registry(), m_layout.lines, fields, from, to);
}

void SysSlotsSmallPortsPage::clearPortFields() {
  for (Built& built : m_sections) {
    if (built.card) {
      // With the count back at 0, the next card choice counts as growth from none and fills its
      // ports from the first field on.
      built.count = 0;
      continue;
    }
    for (QLineEdit* f : built.primary + built.secondary) f->clear();
  }
  setModified(false);
}

// Gives the page its initial ports and saves them at once. Card sections go back to "Unassigned",
// which releases their ports. Sections with fixed code 1 take free ports from the registry, while
// the remaining ones ask for the numbers in their own labels, 25 and 26 for the analog stations.
void SysSlotsSmallPortsPage::initPagePorts() {
  if (!isBuilt()) return;
  for (int s = 0; s < m_sections.size(); ++s) {
    Built& built = m_sections[s];
    const Section& section = m_layout.sections[s];
    if (built.card) {
      built.card->setCurrentIndex(0);
      setPortCount(s, 0, true);
    } else if (section.fixedCode == 1) {
      fill(built.primary, 0, section.count);
    } else {
      for (int i = 0; i < built.primary.size(); ++i) {
        const QString port = QString::number(section.firstPort + i);
        // The document must accept the port before the text is set; a refused one leaves the field
        // as it is.
        if (TextFieldDocument* doc = documentOf(built.primary[i]); doc && doc->validateInput(port))
          built.primary[i]->setText(port);
      }
    }
  }
  // saveValues writes nothing for an unmodified page, so the flag is set to force the write.
  setModified(true);
  saveValues();
}

// ---------------------------------------------------------------- loading

void SysSlotsSmallPortsPage::loadPorts(const ZVKProgItemPtr& item, bool primary) {
  // Values of all sections are gathered first and handed over in one call, so the loader sees the
  // program's ports together and not section by section.
  QList<QPair<QLineEdit*, qint64>> values;
  for (int s = 0; s < m_sections.size(); ++s) {
    const QList<QLineEdit*>& fields = primary ? m_sections[s].primary : m_sections[s].secondary;
    if (fields.isEmpty()) continue;
    const FieldReader in(item, QLatin1String(m_layout.sections[s].entry));
    if (!in.hasEntry()) continue;
    in.expect(logger(), static_cast<int>(fields.size()));
    for (int n = 1; n <= fields.size(); ++n) {
      const qint64 v = in.number(ZVKMsg::int2hex2(n)).value_or(-1);
      // A missing or unreadable number becomes -1 and is skipped; 0 is passed on.
      if (v < 0) continue;
      values.append({fields[n - 1], v});
    }
  }
  for (const QString& refusal : portfields::load(m_slots->registry(), m_layout.lines, values))
    LOG4CXX_ERROR(logger(), refusal);
}

// Counts the sections with a card, 2 on the station page and 1 on the line page. loadReport
// examines the same sections.
int SysSlotsSmallPortsPage::autoIdEntries() const {
  int entries = 0;
  for (const Section& section : m_layout.sections) entries += section.card ? 1 : 0;
  return entries;
}

void SysSlotsSmallPortsPage::loadReport(const ZVKProgItemPtr& item) {
  // The station page's expansion slots hold station cards, the line page's a line card.
  const int expected = m_layout.lines ? 2 : 1;
  for (int s = 0; s < m_sections.size(); ++s) {
    Built& built = m_sections[s];
    if (!built.card) continue;
    const Card& card = *m_layout.sections[s].card;
    const QString entryNo = QLatin1String(card.reportEntry);
    const FieldReader in(item, entryNo);
    if (!in.hasEntry()) continue;
    in.expect(logger(), 5);
    const qint64 status = in.number(QStringLiteral("01")).value_or(-1);
    const qint64 code = in.number(QStringLiteral("02")).value_or(-1);
    int reported = -1;
    if (code >= 0 && status == expected) {
      // Stays -1 for a code outside the card's list, as for a slot whose status does not fit this
      // page; code 6 on the station page gives index 2.
      reported = card.codes.indexOf(static_cast<int>(code));
      if (reported < 0)
        LOG4CXX_ERROR(logger(), (m_layout.lines ? "Line Card index out of bounds entry: "
                                                : "Station Card index out of bounds entry: ")
                                    << entryNo);
    } else if (code >= 0 && (status == 1 || status == 2)) {
      LOG4CXX_ERROR(logger(), (m_layout.lines ? "This slot should not have a Station card. entry: "
                                              : "This slot should not have a Line card. entry: ")
                                  << entryNo);
    }
    // Without a pending automatic identification the report serves for the log messages alone.
    // Otherwise the reported card is adopted with autoAssign, so its ports are assigned or
    // released like those of a user's choice.
    if (!autoIdPending()) continue;
    adoptReportedCard(built.card, reported, [this, s](int index) { setPortCount(s, index, true); });
    autoIdEntryExamined();
  }
  keepAutoIdChange();
}

void SysSlotsSmallPortsPage::loadValues(const ZVKProgItemPtr& item) {
  // A modified page ignores incoming items, so unsaved input is not overwritten; the empty list
  // means the controls are not built.
  if (!item || isModified() || m_sections.isEmpty()) return;
  const QString prog = item->getProgItemNumber();
  if (prog == QLatin1String("1200")) {
    loadReport(item);
  } else if (prog == m_layout.cardProg) {
    for (int s = 0; s < m_sections.size(); ++s) {
      Built& built = m_sections[s];
      if (!built.card) continue;
      const Section& section = m_layout.sections[s];
      const FieldReader in(item, QLatin1String(section.entry));
      if (!in.hasEntry()) continue;
      in.expect(logger(), 1);
      const qint64 code = in.number(QStringLiteral("01")).value_or(-1);
      if (code < 0) continue;
      int index = section.card->codes.indexOf(static_cast<int>(code));
      if (!m_layout.lines && code == 2) index = 2;  // an older code of the analog card
      if (index >= 0) {
        built.card->setCurrentIndex(index);
        // No automatic assignment here, as the port numbers are loaded from the primary and
        // secondary programs.
        setPortCount(s, index, false);
        // "8 ANPB" is written as 6; an older 2 goes back as 2 while the choice stays.
        unshown().noteWritten(built.card, in.hex(QStringLiteral("01")).value_or(QString()),
                              ZVKMsg::int2hex2(section.card->codes.value(index)));
      } else {
        LOG4CXX_ERROR(logger(), (m_layout.lines ? QStringLiteral("Line Card index out of bounds entry: ")
                                                : QStringLiteral("expCard%1 index out of bounds entry: ").arg(s))
                                    << section.entry);
        // An unknown code falls back to "Unassigned" and releases the section's ports through
        // autoAssign. The loading state is lifted for just that step and set again for the
        // sections that follow.
        built.card->setCurrentIndex(0);
        setLoading(false);
        setPortCount(s, 0, true);
        setLoading(true);
      }
    }
  } else if (prog == m_layout.primaryProg) {
    loadPorts(item, true);
  } else if (prog == m_layout.secondaryProg) {
    loadPorts(item, false);
  }
}

// ---------------------------------------------------------------- saving

bool SysSlotsSmallPortsPage::saveValues() {
  bool saved = true;
  if (isModified()) {
    // Whichever port field has the focus is checked here; the others were when left.
    auto* focused = qobject_cast<QLineEdit*>(focusWidget());
    auto* verifier = focused && allFields().contains(focused) ? focused->findChild<TextFieldInputVerifier*>() : nullptr;
    if (verifier && focused->isEnabled() && !verifier->shouldYieldFocus(focused)) {
      saved = false;
    } else {
      // Must equal the number of items writeValues puts out: the card program and the primary
      // ports, plus the secondary ports where the layout has them. The program list below follows
      // the same condition.
      const int items = m_layout.secondaryProg.isEmpty() ? 2 : 3;
      PageFragment fragment(SysSlotsTabbedPane::groupName(), ZVKMsg::int2hex4(items));
      writeValues(fragment);
      QStringList programs{m_layout.cardProg, m_layout.primaryProg};
      if (!m_layout.secondaryProg.isEmpty()) programs << m_layout.secondaryProg;
      LOG4CXX_DEBUG(logger(), "Save XML: " << fragment.toLogText());
      // Without a configuration area the save counts as failed. The modified flag is cleared on
      // success alone, so a later save tries again.
      saved = configArea() && configArea()->updateProgItem(programs, fragment.toBytes());
      if (saved) {
        LOG4CXX_DEBUG(logger(), "Saved values on " << m_layout.className);
        setModified(false);
      } else {
        LOG4CXX_DEBUG(logger(), "Values did not get saved from " << m_layout.className);
      }
    }
  }
  // Undo edits are dropped on each path, including a refused field and a failed write.
  if (undoMediator()) undoMediator()->discardAllEdits();
  return saved;
}

void SysSlotsSmallPortsPage::writeValues(PageFragment& out) {
  // The counts of entries and fields are written in decimal.
  const QString sections = QString::number(m_sections.size());
  out.item(m_layout.cardProg, sections);
  FieldWriter cards(out, m_layout.cardProg);
  for (int s = 0; s < m_sections.size(); ++s) {
    const Section& section = m_layout.sections[s];
    // A section without a card writes its fixed code, such as 0x0c for the analog stations. For a
    // combo box without a selection, value(-1) yields 0, the code of "Unassigned".
    const int code = m_sections[s].card ? section.card->codes.value(m_sections[s].card->currentIndex())
                                        : section.fixedCode;
    out.entry(QLatin1String(section.entry));
    cards.keptOr(QStringLiteral("01"), unshown(), m_sections[s].card, code);
  }
  auto ports = [&](const QString& prog, bool primary) {
    int entries = 0;
    // Sections without fields for this program must not be counted, since the loop below skips
    // them too: the station page has 5 primary entries and 3 secondary ones.
    for (const Built& b : m_sections) entries += (primary ? b.primary : b.secondary).isEmpty() ? 0 : 1;
    out.item(prog, QString::number(entries));
    FieldWriter w(out, prog);
    for (int s = 0; s < m_sections.size(); ++s) {
      const QList<QLineEdit*>& fields = primary ? m_sections[s].primary : m_sections[s].secondary;
      if (fields.isEmpty()) continue;
      out.entry(QLatin1String(m_layout.sections[s].entry), QString::number(fields.size()));
      // Inactive fields are written as well, to match the field count given with the entry. An
      // empty text converts to 0, so a field without a port overwrites an older number.
      for (int n = 1; n <= fields.size(); ++n) w.number(ZVKMsg::int2hex2(n), fields[n - 1]->text().toInt());
    }
  };
  ports(m_layout.primaryProg, true);
  if (!m_layout.secondaryProg.isEmpty()) ports(m_layout.secondaryProg, false);
}

void SysSlotsSmallPortsPage::loadDefaults() {
  // loadValues ignores items while the page is modified, so the flag has to be cleared before the
  // import.
  setModified(false);
  // 1200 is what the system reports: no template holds it, and asking for it would refuse
  // the whole import.
  QStringList programs = getProgNums();
  programs.removeAll(QStringLiteral("1200"));
  if (importDefaults(programs))
    LOG4CXX_DEBUG(logger(), "Default values loaded on " << m_layout.className);
  else
    LOG4CXX_ERROR(logger(), "Default values NOT loaded on " << m_layout.className);
}

QList<QLineEdit*> SysSlotsSmallPortsPage::allFields() const {
  QList<QLineEdit*> fields;
  for (const Built& b : m_sections) fields << b.primary << b.secondary;
  return fields;
}

void SysSlotsSmallPortsPage::enableProgControls(bool enable, const QString& progNumber) {
  // Acts on the card program alone, which switches the whole page, port fields included.
  if (progNumber != m_layout.cardProg || m_sections.isEmpty()) return;
  setLoading(true);
  for (int s = 0; s < m_sections.size(); ++s) {
    Built& built = m_sections[s];
    if (built.card) {
      built.card->setEnabled(enable);
      // Switching off shows 0 active ports without releasing any, and switching on restores the
      // count from the card still selected in the combo box. Passing false for autoAssign keeps
      // the registry out of both.
      if (enable) setPortCount(s, built.card->currentIndex(), false);
      else setPortCount(s, 0, false);
      continue;
    }
    for (QLineEdit* f : built.primary) setActive(f, enable);
    for (int i = 0; i < built.secondary.size(); ++i)
      setActive(built.secondary[i], enable && i < m_layout.sections[s].secondaryUsable);
  }
  setLoading(false);
}

// States 4 to 8, 12 and 20 are accepted silently; the others are logged and change nothing on the
// page.
void SysSlotsSmallPortsPage::otherAppState(int state) {
  if (state == 3)
    LOG4CXX_ERROR(logger(), "Entered Start State. Should never see this.");
  else if (!((state >= 4 && state <= 8) || state == 12 || state == 20))
    LOG4CXX_ERROR(logger(), m_layout.className << ":  unknown appstate");
}

void SysSlotsSmallPortsPage::clearPage() {
  // Emptied before the base class clears the page, so no entry keeps a pointer to a removed
  // control; loadValues and enableProgControls return early on the empty list.
  m_sections.clear();
  SysSlotsCardPage::clearPage();
}

}  // namespace zvk
