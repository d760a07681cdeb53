/*
 * Keeps the program groups and their pages in one constant table and answers the lookups from it.
 * The functions that list pages, flags, titles or names walk the table from the front and compare
 * group names ignoring case, so the first matching row decides. knowsProgram uses a set of page
 * numbers derived once from the same table, so a page added to a row is known there too.
 * getGroupWeight compares against two fixed names and does not consult the table. Nothing changes
 * the table once it is built, so the functions can be called in any order.
 */
#include "model/tree/PageCatalogue.h"

#include <QSet>
#include <vector>

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVK_GUI")

namespace {

// Both members point at string literals in the table below, so a page owns nothing and can be
// copied freely.
struct Page {
  const char* number;
  const char* title;
};

// A row that names no flags gets NoFlags from the default, so a plain group is written with its
// name and pages alone. The name is the lookup key and has to differ from the other rows by more
// than case, or the later row would not be found by name.
struct Group {
  const char* name;
  std::vector<Page> pages;
  int flags = PageCatalogue::NoFlags;
};

// Two separate bits, 1 and 2, combined to 3, so isStatusGroup and isReadOnlyGroup both answer true
// for a row that carries them.
constexpr int kStatusFlags = PageCatalogue::Status | PageCatalogue::ReadOnly;
using PC = PageCatalogue;

// The groups in catalogue order; within a group, the pages in the order they are handed
// out (numeric, except that 2133 precedes 2132 in "Station Config").
const std::vector<Group>& catalogue() {
  // A static inside the function is built on the first call, and the language makes that safe when
  // several threads arrive together. It also lets code that runs during static initialisation use
  // the catalogue without depending on the order of source files.
  static const std::vector<Group> groups{
    {PC::PROG_GROUP_SYSCONFIG, {{"1011", "Identification"}, {"1021", "Date & Time"}, {"1022", "Time Zone"}, {"1023", "Time Server"}, {"1031", "Passwords"}, {"1101", "RS232"}, {"1102", "Modem"}, {"1103", "DHCP"}, {"1104", "Ethernet"}, {"1105", "SMTP"}, {"1106", "POP3"}, {"1108", "Email Response"}, {"1111", "DTMF"}, {"1112", "Ring Tones"}, {"1113", "Ring Sets"}, {"1114", "Door Chimes"}}},
    {PC::PROG_GROUP_SYSSLOTS, {{"1201", "Station Card Type"}, {"1202", "Station Card Primary Ports"}, {"1203", "Station Card Secondary Ports"}, {"1211", "Line Card Type"}, {"1212", "Line Card Ports"}, {"1213", "Line Card T1 Options"}, {"1221", "IP Station Assignments"}, {"1222", "IP Station Registration Status"}, {"1231", "IP Lines"}, {"1232", "IP Provider"}, {"1233", "IP Line Registration"}}},
    {PC::PROG_GROUP_SYSOPTIONS, {{"1501", "Operators"}, {"1502", "Operator Assignments"}, {"1511", "Display Options"}, {"1512", "Call Options"}, {"1513", "Intercom Options"}, {"1521", "MOH/BGM"}, {"1522", "Audio Source"}, {"1531", "Ring Over Page"}, {"1532", "Ring Control"}, {"1541", "SMDR"}, {"1551", "Account Code Options"}}},
    {PC::PROG_GROUP_SLOTS1200, {{"1200", "Slot Status"}}, kStatusFlags},
    {PC::PROG_GROUP_VOIP1800, {{"1800", "VOIP Status"}}, kStatusFlags},
    {PC::PROG_GROUP_LINESSCHEDULE3800, {{"3800", "Schedule Status"}}, kStatusFlags},
    {PC::PROG_GROUP_VM4200, {{"4200", "Vellora Status"}}, kStatusFlags},
    {PC::PROG_GROUP_UPDATE9001, {{"9001", "System Update Files"}}, kStatusFlags},
    {PC::PROG_GROUP_SYSNUMBERING, {{"1301", "Dialing Plan"}, {"1311", "Stations"}, {"1312", "Voice Mail Ports"}, {"1313", "Lines"}, {"1315", "Department Groups"}, {"1316", "Modem Port"}, {"1317", "Routing Mailboxes"}, {"1318", "Voice Mail Master"}}},
    {PC::PROG_GROUP_SYSCOS, {{"1401", "Features"}, {"1402", "Stations"}, {"1403", "SLTs"}, {"1404", "Caller ID"}, {"1405", "Distinctive Ring"}, {"1406", "Call Forward"}, {"1407", "Paging"}, {"1411", "Lines"}, {"1412", "Toll Restrictions"}}},
    {PC::PROG_GROUP_SYSTIMERS, {{"1601", "Feature Incoming"}, {"1602", "Feature Outgoing"}, {"1603", "Feature Recall"}, {"1604", "Feature Station"}, {"1605", "Feature Control"}, {"1611", "COI Incoming"}, {"1612", "COI Outgoing"}, {"1613", "COI Loop Control"}, {"1621", "SLI Incoming"}, {"1622", "SLI Outgoing"}, {"1631", "T1 Incoming"}, {"1632", "T1 Outgoing"}, {"1641", "T1 Ring Detect"}, {"1642", "T1 Call Control"}, {"1651", "E1 Transmit"}, {"1652", "E1 Receive"}, {"1653", "E1 MFC Incoming"}, {"1654", "E1 MFC Outgoing"}}},
    {PC::PROG_GROUP_SYSSPEEDDIAL, {{"1701", "Format"}, {"1702", "Assignment"}}},
    {PC::PROG_GROUP_SYSVOIP, {{"1801", "SIP Ports"}, {"1802", "SIP Options"}, {"1803", "SIP QoS"}, {"1811", "Profile Name"}, {"1812", "Codecs"}, {"1813", "Settings"}, {"1814", "Echo Canceller"}, {"1815", "Payload Types"}, {"1830", "IP Providers"}, {"1831", "IP Service"}, {"1832", "IP Line Registration"}}},
    {PC::PROG_GROUP_SYSVOICEMAIL, {{"4101", "Type"}, {"4111", "Options"}, {"4112", "Off Hook"}, {"4113", "Line Access"}, {"4114", "Group Access"}}},
    {PC::PROG_GROUP_SYSHOMEAUTO, {{"1900", "Status"}, {"1901", "Setup"}, {"1902", "Connection"}, {"1904", "Key Definitions"}, {"1905", "Device Information"}}},
    {PC::PROG_GROUP_STNCONFIG, {{"2101", "Type"}, {"2102", "Access"}, {"2103", "Ringing"}, {"2104", "Display"}, {"2105", "Audio Port"}, {"2106", "VoIP Profile"}, {"2111", "Features"}, {"2112", "Speaker"}, {"2113", "Groups"}, {"2114", "OffHook"}, {"2115", "Hunt/Overflow"}, {"2116", "Off Hook Signal"}, {"2117", "Call Logging"}, {"2119", "Audio Control"}, {"2121", "Feature Key Assignments"}, {"2122", "Key Ring Assignments"}, {"2123", "DSS/BLF Key Assignments"}, {"2124", "Soft Key Assignments"}, {"2131", "Line Access"}, {"2133", "Line Group Access"}, {"2132", "Line Ring Options"}, {"2141", "Vellora Mailbox Type"}, {"2142", "Mailbox Setup"}, {"2143", "Mailbox Options"}, {"2144", "Auto Attendant"}, {"2145", "Message Notification"}, {"2146", "Email Notification"}, {"2147", "Find Me/Follow Me"}, {"2149", "Greeting Schedules"}, {"2151", "Speed Dial Assignments"}}},
    {PC::PROG_GROUP_STNUCDGROUPS, {{"2301", "Identification"}, {"2302", "Options"}, {"2311", "Vellora Mailbox Type"}, {"2312", "Mailbox Setup"}, {"2313", "Mailbox Options"}, {"2314", "Auto Attendant"}, {"2315", "Message Notification"}, {"2316", "Email Notification"}, {"2317", "Find Me/Follow Me"}, {"2318", "Greeting Schedules"}}},
    {PC::PROG_GROUP_STNDSSCONSOLES, {{"2401", "Station Association"}, {"2402", "Key Assignments"}}},
    {PC::PROG_GROUP_STNTEXTMSGS, {{"2501", "Display Messages"}}},
    {PC::PROG_GROUP_LINESCONFIG, {{"3101", "Type"}, {"3102", "Access"}, {"3103", "Settings"}, {"3111", "Features"}, {"3112", "Call Routing"}, {"3113", "Ringing"}, {"3121", "Caller ID Setup"}, {"3122", "Caller ID Groups"}, {"3131", "Vellora"}, {"3141", "TIE Line Dialing"}, {"3142", "TIE Line Line Access"}, {"3143", "TIE Line Line Group Access"}}},
    {PC::PROG_GROUP_LINESGROUPS, {{"3201", "Members/Order"}}},
    {PC::PROG_GROUP_LINESDIDTRANS, {{"3301", "DID Digits"}, {"3302", "Translations"}}},
    {PC::PROG_GROUP_LINESACCESSCODES, {{"3401", "PBX Codes"}, {"3601", "Account Codes"}}},
    {PC::PROG_GROUP_LINESTOLLREST, {{"3501", "Type"}, {"3511", "Settings"}, {"3512", "US/Domestic Options"}, {"3513", "International Options"}, {"3521", "1010+XXX Options"}, {"3522", "1010+XXX Dial Codes"}, {"3531", "1+XXX Options"}, {"3532", "1+XXX Dial Codes"}, {"3541", "1+XXXXXX Options"}, {"3542", "1+XXXXXX Dial Codes"}, {"3551", "XXX Options"}, {"3552", "XXX Dial Codes"}, {"3561", "XXXXXX Options"}, {"3562", "XXXXXX Dial Codes"}}},
    {PC::PROG_GROUP_LINESCALLERID, {{"3701", "Groups"}, {"3711", "Callback Route"}, {"3712", "Callback Options"}, {"3713", "Home NPA Codes"}, {"3714", "HNPA Exception Codes"}, {"3715", "Foreign NPA Exception Codes"}}},
    {PC::PROG_GROUP_LINESSCHEDULE, {{"3801", "Entries"}, {"3802", "Manual Mode Names"}}},
    {PC::PROG_GROUP_VMCONFIG, {{"4201", "Message Setup"}, {"4202", "Notification"}, {"4203", "Language"}, {"4211", "Mailbox Override"}}},
    {PC::PROG_GROUP_VMROUTING, {{"4221", "Setup"}, {"4222", "Routing Mailbox Options"}, {"4223", "Announcement Mailbox Options"}, {"4224", "Directory Mailbox Options"}, {"4225", "Distribution Mailbox Options"}}},
    {PC::PROG_GROUP_VMDIALACTIONS, {{"4231", "Digit Assignments"}}},
    {PC::ADDRESS_BOOK, {}},
  };
  return groups;
}

}  // namespace

// Finds the one row of that name and appends to both lists in the same loop, so entry i of one
// belongs to entry i of the other, provided the lists had equal lengths before. "line groups"
// appends "3201" and "Members/Order". "Address Book" is a known group without pages: it appends
// nothing and logs nothing.
void PageCatalogue::getGroupPrograms(QStringList* progNumbers, QStringList* titles, const QString& groupName) {
  // Both pointers are tested before either list is touched, so a refused call cannot leave one
  // list longer than the other.
  if (!progNumbers || !titles) {
    LOG4CXX_ERROR(logger(), "vectors not created yet");
    return;
  }
  // The test is for null. An empty text that is not null passes it, matches no row and ends at the
  // debug message below.
  if (groupName.isNull()) {
    LOG4CXX_ERROR(logger(), "group must be named");
    return;
  }
  for (const Group& g : catalogue()) {
    if (groupName.compare(QLatin1String(g.name), Qt::CaseInsensitive) != 0) continue;
    for (const Page& p : g.pages) {
      progNumbers->append(QString::fromLatin1(p.number));
      titles->append(QString::fromLatin1(p.title));
    }
    // Leaving here keeps the message after the loop for names that matched no row, even when the
    // matching row had no pages.
    return;
  }
  LOG4CXX_DEBUG(logger(), "Unknown group name");
}

bool PageCatalogue::knowsProgram(const QString& progNumber) {
  // Filled once, on the first call, from the pages of all groups, including the status groups, so
  // "1200" is known as well as "1201". Later calls cost one hash lookup instead of a walk over the
  // table.
  static const QSet<QString> known = [] {
    QSet<QString> numbers;
    // The numbers are stored case-folded and the query is folded the same way. Both sides must
    // keep doing so, because a hash set compares exactly.
    for (const Group& g : catalogue())
      for (const Page& p : g.pages) numbers.insert(QString::fromLatin1(p.number).toCaseFolded());
    return numbers;
  }();
  // A null number is answered with false before the set is consulted.
  return !progNumber.isNull() && known.contains(progNumber.toCaseFolded());
}

// The weight does not depend on the table or on how many pages a group has. An unknown name gets 1
// just as a status group does, so the result cannot be used to test whether a group exists. In a
// progress total, "Station Config" counts twice as much as "Line Config" and 128 times as much as
// "Dial Actions".
int PageCatalogue::getGroupWeight(const QString& groupName) {
  if (groupName.compare(QLatin1String(PROG_GROUP_STNCONFIG), Qt::CaseInsensitive) == 0) return 128;
  if (groupName.compare(QLatin1String(PROG_GROUP_LINESCONFIG), Qt::CaseInsensitive) == 0) return 64;
  return 1;
}

// isStatusGroup and isReadOnlyGroup in the header mask single bits out of this result. NoFlags is
// the answer for a plain group and for an unknown name alike, so zero does not tell the two apart.
int PageCatalogue::getGroupFlags(const QString& groupName) {
  for (const Group& g : catalogue())
    if (groupName.compare(QLatin1String(g.name), Qt::CaseInsensitive) == 0) return g.flags;
  return NoFlags;
}

// A row must carry the Status bit, match the name and have a page before its first title is used;
// the last test keeps front() from being called on an empty vector, which is undefined.
// "update9001" gives "System Update Files". Any other text comes back exactly as passed in, so
// "line config" stays in lower case and an unknown name is returned too.
QString PageCatalogue::getGroupTitle(const QString& groupName) {
  for (const Group& g : catalogue())
    if ((g.flags & Status) && groupName.compare(QLatin1String(g.name), Qt::CaseInsensitive) == 0 && !g.pages.empty())
      return QString::fromLatin1(g.pages.front().title);
  return groupName;
}

// Builds a new list on each call, which the caller may change without affecting the catalogue. The
// status groups appear under their internal names, so text meant for a user has to go through
// getGroupTitle.
QStringList PageCatalogue::getGroupNames() {
  QStringList names;
  for (const Group& g : catalogue()) names.append(QString::fromLatin1(g.name));
  return names;
}

}  // namespace zvk
