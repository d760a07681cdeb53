/*
 * Decides from the environment and the disk whether a session bus could be found, and if not,
 * names it as disabled in this process's environment. skipHopelessSessionBus() gathers the values
 * and sessionBusIsHopeless() judges them without reading the environment itself. Off Linux both
 * just return false.
 */
#include "platform/SessionBus.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zvk::platform {

namespace {
const char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

#if defined(__linux__)
bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}
#endif

// Unset and empty both come back as an empty string, which the lookup treats alike.
std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}
}  // namespace

std::vector<std::string> defaultLauncherDirs() { return {"/usr/bin", "/bin"}; }

bool sessionBusIsHopeless(const BusLookup& lookup) {
#if defined(__linux__)
  if (!lookup.address.empty()) return false;
  // Anything at the runtime folder's bus is for the library to judge.
  if (!lookup.runtimeDir.empty() && exists(lookup.runtimeDir + "/bus")) return false;
  std::vector<std::string> dirs;
  std::string::size_type from = 0;
  // The bound includes the end of the text so that a trailing colon still yields its empty entry:
  // "/usr/bin:" gives "/usr/bin" and ".". An empty PATH gives "." alone.
  while (from <= lookup.path.size()) {
    const std::string::size_type colon = lookup.path.find(':', from);
    const std::string::size_type end = colon == std::string::npos ? lookup.path.size() : colon;
    // An empty entry of PATH is the current folder.
    dirs.push_back(end == from ? std::string(".") : lookup.path.substr(from, end - from));
    if (colon == std::string::npos) break;
    from = colon + 1;
  }
  dirs.insert(dirs.end(), lookup.launcherDirs.begin(), lookup.launcherDirs.end());
  for (const std::string& dir : dirs)
    if (isExecutableFile(dir + "/dbus-launch")) return false;
  return true;
#else
  (void)lookup;
  return false;
#endif
}

bool skipHopelessSessionBus() {
#if defined(__linux__)
  BusLookup lookup;
  lookup.address = variable(kAddressVariable);
  lookup.runtimeDir = variable("XDG_RUNTIME_DIR");
  lookup.path = variable("PATH");
  lookup.launcherDirs = defaultLauncherDirs();
  // Changing the environment is not safe while other threads read it, so this belongs before
  // threads are started.
  if (!sessionBusIsHopeless(lookup)) return false;
  // Unset or empty, as checked: either way the library would look further.
  return ::setenv(kAddressVariable, "disabled:", 1) == 0;
#else
  return false;
#endif
}

}  // namespace zvk::platform
