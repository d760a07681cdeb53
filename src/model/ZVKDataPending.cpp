// Operations of the configuration database whose modules are built separately: the
// configuration-file side and the request half (connect, retrieve, send). Until those
// modules replace this file, each operation logs that it is not available and answers
// false or none, so callers take their failure paths.
#include "model/ZVKData.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKData")

bool ZVKData::requestNotAvailable(const char* operation) const {
  LOG4CXX_ERROR(logger(), operation << ": no communication engine available");
  return false;
}

namespace {
bool fileNotAvailable(const char* operation) {
  LOG4CXX_ERROR(logger(), operation << ": configuration file support not available");
  return false;
}
}  // namespace

std::shared_ptr<XMLData> ZVKData::getDataFile(const QString&, bool) {
  fileNotAvailable("getDataFile");
  return nullptr;
}

std::shared_ptr<XMLData> ZVKData::getImportDataFile(const QString&) {
  fileNotAvailable("getImportDataFile");
  return nullptr;
}

bool ZVKData::closeXMLData() {
  std::lock_guard lock(m_valuesMutex);
  m_xmlData.reset();
  return true;
}

bool ZVKData::loadData(const QString&) { return fileNotAvailable("loadData"); }
bool ZVKData::loadTemplateData(const QString&) { return fileNotAvailable("loadTemplateData"); }
bool ZVKData::loadSystemType(const QString&) { return fileNotAvailable("loadSystemType"); }
bool ZVKData::saveData(const QString&) { return fileNotAvailable("saveData"); }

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
