#pragma once
// The desktop's session message bus, as the program finds it at start-up.
//
// The toolkit's accessibility bridge joins the session bus as the event loop starts. With
// no bus named in the environment and none at the user's runtime folder, the bus library
// asks its launcher (dbus-launch) to find or start one, and forks the program to run it.
// Where no launcher is installed, that fork can only fail, and the start still pays for it:
// the fork marks every page the program has written so far as shared, and each page
// written again after it takes a fault, the memory a file read on the command line has
// just been given back for its next parse included. In that case, and only then, the
// environment names the bus as disabled before the toolkit starts, so that the library
// gives up at once as it would have after the fork; a start with a bus, with a user bus, or
// with a launcher that may yet start one is left as it is. Elsewhere nothing changes.
#include <string>
#include <vector>

namespace zvk::platform {

// What the bus library would look at, as the environment and the disk tell it.
struct BusLookup {
  std::string address;          // DBUS_SESSION_BUS_ADDRESS as set, or empty
  std::string runtimeDir;       // XDG_RUNTIME_DIR as set, or empty
  std::string path;             // PATH as set
  std::vector<std::string> launcherDirs;  // folders the library looks in besides PATH
};

// The folders, besides PATH, where the bus library looks for its launcher.
std::vector<std::string> defaultLauncherDirs();

// True when the library could only fail to find a session bus: none named, nothing at
// <runtimeDir>/bus, and no executable dbus-launch in PATH or the launcher folders.
bool sessionBusIsHopeless(const BusLookup& lookup);

// Before the toolkit starts: where sessionBusIsHopeless holds for this process's
// environment, sets DBUS_SESSION_BUS_ADDRESS to "disabled:". Returns whether it did.
bool skipHopelessSessionBus();

}  // namespace zvk::platform
