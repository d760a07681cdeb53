#pragma once
// What tells this build of the program from another: the size and modification time of
// its executable file, as a short text ("<bytes>-<milliseconds>"). Data the program keeps
// for itself between starts, whose meaning may change from one build to the next, is
// marked with it. Empty where the executable cannot be found (off Linux, before the
// application object exists).
#include <QByteArray>

namespace zvk::platform {

QByteArray programStamp();

}  // namespace zvk::platform
