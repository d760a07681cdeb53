/*
 * Supplies the base table page with two table definitions, the master first and the ports second;
 * the class adds no behaviour beyond this setup.
 */
#include "view/panes/sys/numbering/SysNumberingVoiceMailPage.h"

namespace zvk {

namespace {

NumberingTableDef voiceMailMaster() {
  NumberingTableDef def =
      NumberingTableDef::make("1318", " Voice Mail Master (1318) ", "Master", 1, 100, "1").withReadOnlyNames();
  // Switched off for the master alone; the ports table keeps the defaults for both flags.
  def.writesName = false;
  def.tabKeys = false;
  return def;
}

NumberingTableDef voiceMailPorts() {
  NumberingTableDef def =
      NumberingTableDef::make("1312", " Assignments (1312) ", "Stations", 8, 150, "08").withReadOnlyNames();
  def.firstLabel = 201;
  return def;
}

}  // namespace

SysNumberingVoiceMailPage::SysNumberingVoiceMailPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : SysNumberingTablePage(area, tabSet, {voiceMailMaster(), voiceMailPorts()}, QString(),
                            {QStringLiteral("4111")}) {}

}  // namespace zvk
