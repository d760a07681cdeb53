#pragma once
// Installs the voice-mail maintenance screens in the main window's dialog area.
#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

class ZVKAdminApp;
class ZVKDialogArea;

// Makes the backup, restore, import, mailbox, initialise and prompt update screens under
// their keys, over one controller side shared by all of them, and removes temporary copy
// backups an earlier run left in the documents folder.
void installVelloraScreens(ZVKDialogArea& area, ZVKAdminApp& app);
// The same over a given controller side and mapping (tests put doubles there).
void installVelloraScreens(ZVKDialogArea& area, const VelloraContext& context);

}  // namespace zvk
