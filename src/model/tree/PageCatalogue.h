#pragma once
// The page catalogue: for each program group, the programs that belong to it, in the order
// they are retrieved and shown, with their page titles; and each group's progress weight.
// It is fixed data, usable without any window.
#include <QString>
#include <QStringList>

namespace zvk {

class PageCatalogue {
 public:
  static constexpr const char* PROG_GROUP_SYSCONFIG = "System Config";
  static constexpr const char* PROG_GROUP_SYSSLOTS = "System Slots";
  static constexpr const char* PROG_GROUP_SYSOPTIONS = "System Options";
  static constexpr const char* PROG_GROUP_SLOTS1200 = "Slots1200only";
  static constexpr const char* PROG_GROUP_VOIP1800 = "VOIP1800only";
  static constexpr const char* PROG_GROUP_LINESSCHEDULE3800 = "Schedules3800only";
  static constexpr const char* PROG_GROUP_VM4200 = "VM4200only";
  static constexpr const char* PROG_GROUP_UPDATE9001 = "Update9001";
  static constexpr const char* PROG_GROUP_SYSNUMBERING = "System Numbering";
  static constexpr const char* PROG_GROUP_SYSCOS = "Class of Service";
  static constexpr const char* PROG_GROUP_SYSTIMERS = "System Timers";
  static constexpr const char* PROG_GROUP_SYSSPEEDDIAL = "System Speed Dial";
  static constexpr const char* PROG_GROUP_SYSVOIP = "System VoIP";
  static constexpr const char* PROG_GROUP_SYSVOICEMAIL = "Voice Mail";
  static constexpr const char* PROG_GROUP_SYSHOMEAUTO = "Automation";
  static constexpr const char* PROG_GROUP_STNCONFIG = "Station Config";
  static constexpr const char* PROG_GROUP_STNUCDGROUPS = "Department Groups";
  static constexpr const char* PROG_GROUP_STNDSSCONSOLES = "DSS Consoles";
  static constexpr const char* PROG_GROUP_STNTEXTMSGS = "Text Messages";
  static constexpr const char* PROG_GROUP_LINESCONFIG = "Line Config";
  static constexpr const char* PROG_GROUP_LINESGROUPS = "Line Groups";
  static constexpr const char* PROG_GROUP_LINESDIDTRANS = "Direct Inward Dialing";
  static constexpr const char* PROG_GROUP_LINESACCESSCODES = "Access Codes";
  static constexpr const char* PROG_GROUP_LINESTOLLREST = "Toll Restriction";
  static constexpr const char* PROG_GROUP_LINESCALLERID = "Caller ID";
  static constexpr const char* PROG_GROUP_LINESSCHEDULE = "Schedules";
  static constexpr const char* PROG_GROUP_VMCONFIG = "Vellora Config";
  static constexpr const char* PROG_GROUP_VMROUTING = "Routing Mailboxes";
  static constexpr const char* PROG_GROUP_VMDIALACTIONS = "Dial Actions";
  static constexpr const char* ADDRESS_BOOK = "Address Book";

  // Appends the group's program numbers and their titles, pair by pair, in catalogue
  // order; the lists are not cleared first. Names compare ignoring case. Missing lists log
  // "vectors not created yet", a missing (null) name "group must be named"; an unknown
  // name logs "Unknown group name" at debug level; nothing is appended in those cases.
  static void getGroupPrograms(QStringList* progNumbers, QStringList* titles, const QString& groupName);
  // 128 for "Station Config", 64 for "Line Config", 1 for every other name.
  static int getGroupWeight(const QString& groupName);
  // Whether some group of the catalogue lists the program (compared ignoring case).
  static bool knowsProgram(const QString& progNumber);
  // The group as a user reads it: a status group's name is the program's own ("VOIP1800only"),
  // so it is shown by the title of the one program it holds ("VOIP Status"); any other group
  // by its name.
  static QString getGroupTitle(const QString& groupName);
  // The 30 group names in catalogue order.
  static QStringList getGroupNames();

  // What a group is, beyond its programs. A status group holds one status program of the
  // system (1200, 1800, 3800, 4200, 9001): it is read afresh for the screens that show it
  // and never written back, to the system or to a file.
  enum GroupFlag { NoFlags = 0, Status = 1, ReadOnly = 2 };
  // The group's flags (compared ignoring case); none for an unknown name.
  static int getGroupFlags(const QString& groupName);
  static bool isStatusGroup(const QString& groupName) { return (getGroupFlags(groupName) & Status) != 0; }
  static bool isReadOnlyGroup(const QString& groupName) { return (getGroupFlags(groupName) & ReadOnly) != 0; }
};

}  // namespace zvk
