#pragma once
// Gives the configuration database the real software-update thread, which it makes when the
// update utility opens the USB link.
namespace zvk {
class ZVKData;
void installSysUpdateThreadFactory(ZVKData& data);
}  // namespace zvk
