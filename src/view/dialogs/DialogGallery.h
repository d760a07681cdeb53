#pragma once
// The dialogs the window opens beyond its menus' own ones: Edit > Preferences, a schedule
// entry, the program import, and those that only a telephone system's answer brings up
// (hardware compatibility, modem set-up, the waiting dialogs, data errors, the software
// update), and the voice-mail dialog forms that nothing in the window opens
// (the voice-mail restore is the backup dialog after a file chooser, so the backup stands for
// it). Each is built as the program builds it, with sample
// contents, and opened modally over the window with a ZVK-80/160 file open. The picture tool
// and the layout check both go through this table, so neither misses a dialog.
#include <functional>
#include <vector>

namespace zvk {

class ZVK_GUI;
class ZVKAdminApp;

struct GalleryDialog {
  const char* name;
  // Opens the dialog; returns once it is closed (the caller closes it while open) or, for a
  // dialog that shows itself and returns, once it is shown.
  std::function<void(ZVK_GUI& window, ZVKAdminApp& app)> open;
};

const std::vector<GalleryDialog>& dialogGallery();

}  // namespace zvk
