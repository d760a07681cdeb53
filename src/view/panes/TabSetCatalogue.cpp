/*
 * Holds the table that ties each configuration group to the factory for its tab set and to the
 * menu entry, command buttons, column widths, selector and prerequisites that go with it. makeRows
 * starts each entry from row(), which fills in the common defaults, and then overrides what
 * differs. The table is built on the first call of rows() and is constant afterwards; find and
 * selectorOf search it by group name. No tab set is created here, because a row stores only the
 * function that can make one.
 */
#include "view/panes/TabSetCatalogue.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/lines/accesscodes/LinesAccessCodesTabbedPane.h"
#include "view/panes/lines/callerid/LinesCallerIDTabbedPane.h"
#include "view/panes/lines/config/LinesConfigTabbedPane.h"
#include "view/panes/lines/did/LinesDIDTabbedPane.h"
#include "view/panes/lines/groups/LinesGroupsTabbedPane.h"
#include "view/panes/lines/schedules/LinesSchedulesTabbedPane.h"
#include "view/panes/lines/tollrestriction/LinesTollRestrictionTabbedPane.h"
#include "view/panes/stn/config/StnConfigTabbedPane.h"
#include "view/panes/stn/dssconsoles/StnDSSConsolesTabbedPane.h"
#include "view/panes/stn/textmessages/StnTextMessagesTabbedPane.h"
#include "view/panes/stn/ucdgroups/StnUCDGroupsTabbedPane.h"
#include "view/panes/sys/config/SysConfigTabbedPane.h"
#include "view/panes/sys/cos/SysCOSTabbedPane.h"
#include "view/panes/sys/homeauto/SysHomeAutoTabbedPane.h"
#include "view/panes/sys/numbering/SysNumberingTabbedPane.h"
#include "view/panes/sys/options/SysOptionsTabbedPane.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"
#include "view/panes/sys/speeddial/SysSpeedDialTabbedPane.h"
#include "view/panes/sys/timers/SysTimersTabbedPane.h"
#include "view/panes/sys/voip/SysVoIPTabbedPane.h"
#include "view/panes/voicemail/config/VoiceMailConfigTabbedPane.h"
#include "view/panes/voicemail/dialaction/VoiceMailDialActionTabbedPane.h"
#include "view/panes/voicemail/routingmailbox/VoiceMailRoutingMailboxTabbedPane.h"
#include "view/panes/voicemail/vellora/VoiceMailVelloraTabbedPane.h"

namespace zvk::tabsets {

namespace {

using PC = PageCatalogue;
using Kind = ZVKTabbedPane::RecordSelector;
using Area = TabSetRow::MenuArea;

// Gives every tab set class a function of the same signature, so a row can hold a plain function
// pointer. T must derive from ZVKTabbedPane and have a constructor taking the area.
template <class T>
ZVKTabbedPane* make(ZVKConfigurationArea* area) {
  return new T(area);
}

QString g(const char* group) { return QString::fromLatin1(group); }

// Both ends are included: "DSS " with 1 and 4 gives "DSS 1" to "DSS 4". A first number above the
// last gives an empty list.
QStringList numbered(const QString& prefix, int first, int last) {
  QStringList out;
  for (int i = first; i <= last; ++i) out << prefix + QString::number(i);
  return out;
}

// Built during static initialisation, so rows() must not be called from another file's static
// initialiser, where this string may not exist yet.
const QString kDefault = QStringLiteral("DefaultBtn");

// Sets only what every row needs, with DefaultBtn as the single command. Other members keep their
// TabSetRow defaults until the caller assigns them.
TabSetRow row(const char* group, ZVKTabbedPane* (*factory)(ZVKConfigurationArea*), Area area,
              const char* label, QStringList pages) {
  TabSetRow r;
  r.group = group;
  r.make = factory;
  r.commands = {kDefault};
  r.menuArea = area;
  r.menuLabel = QString::fromLatin1(label);
  r.menuPages = std::move(pages);
  return r;
}

std::vector<TabSetRow> makeRows() {
  std::vector<TabSetRow> rows;
  // The returned reference points into the vector and is good only until the next add, which may
  // move the rows elsewhere. That is why each named reference below lives in its own block.
  auto add = [&rows](TabSetRow r) -> TabSetRow& { return rows.emplace_back(std::move(r)); };
  // Row order does not follow prerequisites: SYSCONFIG stands first, yet names SYSSLOTS, SYSVOIP
  // and SYSHOMEAUTO, whose rows come later.
  const QStringList numberingPrereq{g(PC::PROG_GROUP_SYSNUMBERING)};

  // ---- System
  add(row(PC::PROG_GROUP_SYSCONFIG, &make<SysConfigTabbedPane>, Area::System, "Config",
          {"Setup", "Communication", "Password", "Tones"}))
      .prerequisites = {g(PC::PROG_GROUP_SYSSLOTS), g(PC::PROG_GROUP_SYSVOIP), g(PC::PROG_GROUP_SYSHOMEAUTO)};
  add(row(PC::PROG_GROUP_SYSOPTIONS, &make<SysOptionsTabbedPane>, Area::System, "Options",
          {"Setup", "Ring Over Page"}))
      .prerequisites = numberingPrereq;
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_SYSSLOTS, &make<SysSlotsTabbedPane>, Area::System, "Ports",
                           {"Stations", "Lines", "SIP Stations", "SIP Lines"}));
    // Eight slot names plus the two SIP pages make ten, against four in the list above.
    r.menuPages80 = numbered(QStringLiteral("Slot "), 1, 8)
                    << QStringLiteral("SIP Stations") << QStringLiteral("SIP Lines");
    r.barTitle = QStringLiteral("System Ports");
    // Assigning replaces the list from row(), so kDefault must be named again to keep that button.
    // The Speed Dial and Schedules rows leave it out.
    r.commands = {QStringLiteral("InitBtn"), QStringLiteral("AutoIdBtn"), kDefault};
    // These add up to 790, as in the other rows that set widths, except Routing Mailboxes with 240
    // + 470 + 140 = 850.
    r.widths = {220, 370, 200};
    r.paddedSelector = true;
    r.prerequisites = numberingPrereq;
    r.statusGroup = g(PC::PROG_GROUP_SLOTS1200);
    r.builtTogether = true;
  }
  add(row(PC::PROG_GROUP_SYSNUMBERING, &make<SysNumberingTabbedPane>, Area::System, "Numbering",
          {"Dialing Plan", "Stations", "Voice Mail", "Lines", "Department Groups", "Modem",
           "Routing Mailboxes"}))
      .builtTogether = true;
  add(row(PC::PROG_GROUP_SYSCOS, &make<SysCOSTabbedPane>, Area::System, "Class of Service",
          {"Features", "Stations", "SLTs", "Caller ID", "Distinctive Ring", "Call Forward", "Paging", "Lines",
           "Toll Restriction"}));
  add(row(PC::PROG_GROUP_SYSTIMERS, &make<SysTimersTabbedPane>, Area::System, "Timers",
          {"Features", "CO Interface Card", "Single Line Interface Card"}))
      .menuPages80 = {"Features", "CO Interface Card", "Single Line Interface Card", "T1 Card"};
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_SYSSPEEDDIAL, &make<SysSpeedDialTabbedPane>, Area::System,
                           "Speed Dial", {"Setup"}));
    r.commands = {QStringLiteral("FileImportBtn"), QStringLiteral("ClearBtn")};
    r.widths = {280, 370, 140};
  }
  add(row(PC::PROG_GROUP_SYSVOIP, &make<SysVoIPTabbedPane>, Area::System, "VoIP",
          {"Setup", "Profile 1", "Profile 2", "Profile 3", "Profile 4", "Providers"}))
      .statusGroup = g(PC::PROG_GROUP_VOIP1800);
  // Go by the group constant, not the class name: this group is built by
  // VoiceMailConfigTabbedPane, while VMCONFIG further down uses VoiceMailVelloraTabbedPane.
  add(row(PC::PROG_GROUP_SYSVOICEMAIL, &make<VoiceMailConfigTabbedPane>, Area::System, "Voice Mail",
          {"Setup", "Access"}))
      .prerequisites = {g(PC::PROG_GROUP_SYSNUMBERING), g(PC::PROG_GROUP_SYSSLOTS)};
  {
    // Reached from the tool panel, not from the Program menu.
    TabSetRow& r = add(row(PC::PROG_GROUP_SYSHOMEAUTO, &make<SysHomeAutoTabbedPane>, Area::None, "",
                           {"Setup", "Key Definitions"}));
    r.commands = {QStringLiteral("DataRefreshBtn"), kDefault};
    r.widths = {280, 370, 140};
  }

  // ---- Stations
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_STNCONFIG, &make<StnConfigTabbedPane>, Area::Stations, "Config",
                           {"Setup", "Options", "Feature Keys", "Key Ring", "DSS Keys", "Soft Keys",
                            "Ring Assign", "Line Access", "Speed Dials", "Vellora", "Vellora Pro"}));
    // The first member is the kind that selectorOf() returns for this group.
    r.selector = {Kind::Station, "1311", 1, 128};
    r.commands = {QStringLiteral("CopyBtn"), kDefault};
    r.widths = {220, 430, 140};
    r.prerequisites = {g(PC::PROG_GROUP_SYSNUMBERING), g(PC::PROG_GROUP_SYSVOICEMAIL),
                       g(PC::PROG_GROUP_VMCONFIG), g(PC::PROG_GROUP_SYSVOIP), g(PC::PROG_GROUP_SYSHOMEAUTO)};
  }
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_STNUCDGROUPS, &make<StnUCDGroupsTabbedPane>, Area::Stations,
                           "Department Groups", {"Setup", "Vellora", "Vellora Pro"}));
    r.selector = {Kind::DepartmentGroup, "1315", 1, 30};
    r.prerequisites = {g(PC::PROG_GROUP_SYSNUMBERING), g(PC::PROG_GROUP_SYSVOICEMAIL),
                       g(PC::PROG_GROUP_VMCONFIG)};
  }
  add(row(PC::PROG_GROUP_STNDSSCONSOLES, &make<StnDSSConsolesTabbedPane>, Area::Stations, "DSS Consoles",
          numbered(QStringLiteral("DSS "), 1, 4)))
      .prerequisites = numberingPrereq;
  add(row(PC::PROG_GROUP_STNTEXTMSGS, &make<StnTextMessagesTabbedPane>, Area::Stations, "Text Messages",
          {"Setup"}));

  // ---- Lines
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_LINESCONFIG, &make<LinesConfigTabbedPane>, Area::Lines, "Config",
                           {"Setup", "Options"}));
    r.menuPages80 = {"Setup", "Options", "TIE Lines"};
    r.selector = {Kind::Line, "1313", 1, 64};
    r.commands = {QStringLiteral("CopyBtn"), kDefault};
    r.widths = {220, 430, 140};
    r.prerequisites = numberingPrereq;
  }
  // Shared by the Access Codes, Toll Restriction and Caller ID rows, so a change here reaches all
  // three.
  const QStringList listCommands{QStringLiteral("PackBtn"), QStringLiteral("ClearBtn"),
                                 QStringLiteral("SortBtn"), kDefault};
  // Groups and DID differ only in what row() takes. The loop variable is a copy because the
  // elements of a braced list are const and could not be adjusted in place.
  for (TabSetRow r :
       {row(PC::PROG_GROUP_LINESGROUPS, &make<LinesGroupsTabbedPane>, Area::Lines, "Groups",
            numbered(QStringLiteral("Group "), 90, 98)),
        row(PC::PROG_GROUP_LINESDIDTRANS, &make<LinesDIDTabbedPane>, Area::Lines, "DID", {"Setup"})}) {
    r.commands = {QStringLiteral("PackBtn"), kDefault};
    r.widths = {280, 370, 140};
    r.paddedSelector = true;
    // The move comes last, after all members are set, since r must not be relied on afterwards.
    add(std::move(r));
  }
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_LINESACCESSCODES, &make<LinesAccessCodesTabbedPane>, Area::Lines,
                           "Access Codes", {"PBX Codes"}));
    r.commands = listCommands;
    r.widths = {220, 310, 260};
    r.paddedSelector = true;
  }
  {
    TabSetRow& r =
        add(row(PC::PROG_GROUP_LINESTOLLREST, &make<LinesTollRestrictionTabbedPane>, Area::Lines,
                "Toll Restriction", {"Options", "1010+XXX", "1+XXX", "1+XXXXXX", "XXX", "XXXXXX"}));
    // The second member is null here and for Dial Actions, whereas the other selectors give a
    // text, so code reading it has to allow for null.
    r.selector = {Kind::TollLevel, nullptr, 1, 7};
    r.commands = listCommands;
    r.widths = {226, 304, 260};
  }
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_LINESCALLERID, &make<LinesCallerIDTabbedPane>, Area::Lines,
                           "Caller ID", {"Setup", "Home NPA", "HNPA Exceptions", "Foreign NPA Locals"}));
    r.commands = listCommands;
    r.widths = {220, 310, 260};
    r.paddedSelector = true;
  }
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_LINESSCHEDULE, &make<LinesSchedulesTabbedPane>, Area::Lines,
                           "Schedules", numbered(QStringLiteral("Schedule "), 1, 8)));
    r.commands = {QStringLiteral("EditBtn"), QStringLiteral("DeleteBtn"), QStringLiteral("MoveUpBtn"),
                  QStringLiteral("MoveDownBtn")};
    r.widths = {220, 310, 260};
    r.paddedSelector = true;
    r.prerequisites = numberingPrereq;
    r.statusGroup = g(PC::PROG_GROUP_LINESSCHEDULE3800);
  }

  // ---- Voice mail
  add(row(PC::PROG_GROUP_VMCONFIG, &make<VoiceMailVelloraTabbedPane>, Area::VoiceMail, "Config",
          {"Setup", "Mailbox Override"}))
      .statusGroup = g(PC::PROG_GROUP_VM4200);
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_VMROUTING, &make<VoiceMailRoutingMailboxTabbedPane>,
                           Area::VoiceMail, "Routing Mailboxes", {"Routing Mailbox"}));
    r.selector = {Kind::RoutingMailbox, "1317", 1, 32};
    // The distribution list is packed from here; the page enables Pack only for that type.
    r.commands = {QStringLiteral("PackBtn"), kDefault};
    r.widths = {240, 470, 140};
    r.prerequisites = numberingPrereq;
  }
  {
    TabSetRow& r = add(row(PC::PROG_GROUP_VMDIALACTIONS, &make<VoiceMailDialActionTabbedPane>,
                           Area::VoiceMail, "Dial Actions", {"Dial Action Table"}));
    r.selector = {Kind::DialActionTable, nullptr, 1, 32};
    // No commands are assigned, so this row keeps the lone DefaultBtn from row().
    r.widths = {220, 490, 80};
  }
  return rows;
}

}  // namespace

const std::vector<TabSetRow>& rows() {
  // A function-local static is initialised once, even if several threads ask at the same time. The
  // vector never changes after that, so pointers and references to its rows stay valid until the
  // program's static objects are destroyed.
  static const std::vector<TabSetRow> table = makeRows();
  return table;
}

// Compares the exact name, case included, from the first row on. The result points into the shared
// table, so callers must not delete it, and it is null for a name without a row.
const TabSetRow* find(const QString& group) {
  for (const TabSetRow& r : rows())
    if (group == QLatin1String(r.group)) return &r;
  return nullptr;
}

ZVKTabbedPane::RecordSelector selectorOf(const QString& group) {
  const TabSetRow* r = find(group);
  // An unknown group is answered with None, so callers need no separate check that the group
  // exists.
  return r ? r->selector.kind : ZVKTabbedPane::RecordSelector::None;
}

}  // namespace zvk::tabsets
