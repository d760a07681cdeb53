// Operations of the configuration database whose modules are built separately: the
// request half (connect, retrieve, send). Until that module replaces this file, each
// operation logs that it is not available and answers false or none, so callers take
// their failure paths. (The configuration-file side is in ZVKDataFiles.cpp.)
#include "model/ZVKData.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKData")

bool ZVKData::requestNotAvailable(const char* operation) const {
  LOG4CXX_ERROR(logger(), operation << ": no communication engine available");
  return false;
}

bool ZVKData::connectZVK(const QString&, const QString&) { return requestNotAvailable("connectZVK"); }
bool ZVKData::disconnectZVK(int) { return requestNotAvailable("disconnectZVK"); }
bool ZVKData::disconnectZVKNoTerminate() { return requestNotAvailable("disconnectZVKNoTerminate"); }
bool ZVKData::receiveData(const QString&, int, int, int) { return requestNotAvailable("receiveData"); }
bool ZVKData::receiveData(const QStringList&) { return requestNotAvailable("receiveData"); }
bool ZVKData::receiveDataNext(const QString&) { return requestNotAvailable("receiveDataNext"); }
bool ZVKData::receiveDataNext(const QString&, int, int, int) { return requestNotAvailable("receiveDataNext"); }
bool ZVKData::receiveDataNext(const QString&, const QString&, int, int, int) {
  return requestNotAvailable("receiveDataNext");
}

}  // namespace zvk
