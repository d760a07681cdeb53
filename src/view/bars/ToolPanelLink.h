#pragma once
// Connects the tool panels' lists to the window: a Start or Online button runs its command
// through the configuration area's tool-button table, a Prog button shows its group.
namespace zvk {

class ZVK_GUI;

void linkToolPanels(ZVK_GUI& gui);

}  // namespace zvk
