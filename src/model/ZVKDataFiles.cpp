// The configuration-file side of the configuration database: the open data file, loading
// files and templates over the tree, saving the tree, and the partial imports of files and
// page fragments. The format and the walks themselves are XMLData's.
#include <QFileInfo>
#include <QIODevice>

#include "model/files/XMLData.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKProgGroup.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(fileLogger, "ZVKData")

namespace {
const char* const kOpenNotParsed = "XMLData file open but not parsed.";
}  // namespace

// ---------------------------------------------------------------- the open data file

std::shared_ptr<XMLData> ZVKData::openDataFile(const QString& fileName, bool forWriting, QString* error) {
  {
    std::lock_guard lock(m_valuesMutex);
    if (m_xmlData) {
      if (!forWriting && m_xmlData->hasDocument()) return m_xmlData;
      if (error) *error = QString::fromLatin1(kOpenNotParsed);
      return nullptr;
    }
  }
  QString openError;
  std::unique_ptr<XMLData> opened = XMLData::open(this, fileName, forWriting, &openError);
  if (!opened) {
    if (error) *error = openError;
    return nullptr;
  }
  std::shared_ptr<XMLData> xml(std::move(opened));
  {
    std::lock_guard lock(m_valuesMutex);
    if (m_xmlData) {  // another thread opened one meanwhile
      if (error) *error = QString::fromLatin1(kOpenNotParsed);
      return nullptr;
    }
    m_xmlData = xml;
  }
  setLocalDataFileName(QFileInfo(fileName).fileName());
  setDataFileName(fileName);
  return xml;
}

std::shared_ptr<XMLData> ZVKData::getDataFile(const QString& fileName, bool forWriting) {
  QString error;
  std::shared_ptr<XMLData> xml = openDataFile(fileName, forWriting, &error);
  if (!xml) LOG4CXX_ERROR(fileLogger(), "Could not access the file: " << error);
  return xml;
}

std::shared_ptr<XMLData> ZVKData::getImportDataFile(const QString& fileName) {
  QString error;
  std::unique_ptr<XMLData> xml = XMLData::open(this, fileName, false, &error);
  if (!xml) LOG4CXX_ERROR(fileLogger(), "Failed to open the file: " << error);
  return std::shared_ptr<XMLData>(std::move(xml));
}

bool ZVKData::closeXMLData() {
  std::shared_ptr<XMLData> xml;
  {
    std::lock_guard lock(m_valuesMutex);
    xml.swap(m_xmlData);
  }
  return xml ? xml->close() : true;
}

// ---------------------------------------------------------------- saving

bool ZVKData::saveData() { return saveData(getDataFileName()); }

bool ZVKData::saveData(const QString& fileName) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "No filename given");
    return false;
  }
  if (getNumProgGroups() == 0) {
    LOG4CXX_ERROR(fileLogger(), "No data to save");
    return false;
  }
  const QString oldName = getDataFileName();
  const QString oldLocalName = getLocalDataFileName();
  QString error;
  const std::shared_ptr<XMLData> xml = openDataFile(fileName, true, &error);
  if (!xml) {
    LOG4CXX_ERROR(fileLogger(), "Could not access the file: " << error);
    LOG4CXX_ERROR(fileLogger(), "Error finding or creating the file: " << fileName);
    return false;
  }
  xml->writeXMLPrefix();
  xml->writeXMLStart(XMLData::kDataFile, getSystemType());
  {
    const auto groupsLock = lockGroupMap();
    for (const QString& name : getGroupCatalogue())
      if (const ZVKProgGroupPtr group = getProgGroup(name)) group->saveData(xml.get());
  }
  xml->writeXMLEnd(XMLData::kDataFile);
  if (!closeXMLData()) {
    // The old file is whole; the configuration still belongs to it.
    LOG4CXX_ERROR(fileLogger(), "Trouble closing the XMLData: " << xml->writeError());
    setLocalDataFileName(oldLocalName);
    setDataFileName(oldName);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- loading

namespace {

// Walks a parsed document into the tree under both map locks, then tells the listeners
// once the locks are released.
bool walkIntoTree(ZVKData& db, XMLData& xml, const std::function<bool()>& walk) {
  bool result = false;
  xml.setDeferNotifications(true);
  {
    const auto groupsLock = db.lockGroupMap();
    const auto itemsLock = db.lockItemMap();
    result = walk();
  }
  xml.setDeferNotifications(false);
  xml.runDeferredNotifications();
  return result;
}

}  // namespace

bool ZVKData::loadData(const QString& fileName) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "No filename given");
    return false;
  }
  QString error;
  std::shared_ptr<XMLData> xml = openDataFile(fileName, false, &error);
  if (!xml) {
    LOG4CXX_DEBUG(fileLogger(), "Datafile already open but not parsed: " << error);
    xml = getXMLData();
  }
  if (!xml) {
    LOG4CXX_ERROR(fileLogger(), "Error finding or creating the file: " << fileName);
    return false;
  }
  // The whole file is parsed before anything of it reaches the tree.
  if (!xml->hasDocument() && !xml->parse()) {
    LOG4CXX_ERROR(fileLogger(), "Invalid data file");
    setDataFileName(QString());
    closeXMLData();
    return false;
  }
  const bool result = walkIntoTree(*this, *xml, [&] { return xml->loadData(false); });
  closeXMLData();
  return result;
}

bool ZVKData::loadTemplateData(const QString& fileName) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "No filename given");
    return false;
  }
  QString error;
  std::unique_ptr<XMLData> xml = XMLData::open(this, fileName, false, &error);
  if (!xml) {
    LOG4CXX_ERROR(fileLogger(), "Failed to open the file: " << error);
    LOG4CXX_ERROR(fileLogger(), "Error finding or creating the file: " << fileName);
    return false;
  }
  if (!xml->parse()) {
    LOG4CXX_ERROR(fileLogger(), "Invalid template file");
    xml->close();
    return false;
  }
  const bool result = walkIntoTree(*this, *xml, [&] { return xml->loadData(false); });
  xml->close();
  return result;
}

QString ZVKData::loadSystemType(const QString& fileName) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "No filename given");
    return QString();
  }
  QString error;
  std::shared_ptr<XMLData> xml = openDataFile(fileName, false, &error);
  if (!xml) {
    if (error == QLatin1String(kOpenNotParsed))
      LOG4CXX_DEBUG(fileLogger(), "Already have a file open");
    else
      LOG4CXX_DEBUG(fileLogger(), "Datafile already open but not parsed: " << error);
    xml = getXMLData();
  }
  if (!xml) {
    LOG4CXX_ERROR(fileLogger(), "Error finding or creating the file: " << fileName);
    return QString();
  }
  QString type;
  if (xml->hasDocument() || xml->parse()) type = xml->getSysType();
  if (!closeXMLData()) LOG4CXX_ERROR(fileLogger(), "Problems closing the XMLData");
  LOG4CXX_DEBUG(fileLogger(), "Exit loadSystemType");
  return type;
}

// ---------------------------------------------------------------- partial import

std::shared_ptr<XMLData> ZVKData::importFile(const QString& fileName) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "No filename given");
    return nullptr;
  }
  QString error;
  std::unique_ptr<XMLData> xml = XMLData::open(this, fileName, false, &error);
  if (!xml) {
    LOG4CXX_ERROR(fileLogger(), "Failed to open the file: " << error);
    LOG4CXX_ERROR(fileLogger(), "Error finding or creating the file: " << fileName);
    return nullptr;
  }
  if (!xml->parse()) {
    LOG4CXX_ERROR(fileLogger(), "Invalid import file");
    addImportProgramFailed(QStringLiteral("Invalid data file"));
    xml->close();
    return nullptr;
  }
  return std::shared_ptr<XMLData>(std::move(xml));
}

bool ZVKData::importData(const std::shared_ptr<XMLData>& xml, const QStringList& progNumbers) {
  LOG4CXX_DEBUG(fileLogger(), "Enter importData");
  if (!xml) {
    LOG4CXX_ERROR(fileLogger(), "No datafile given");
    return false;
  }
  if (progNumbers.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "Must have progNumbers vector");
    return false;
  }
  const bool result = walkIntoTree(*this, *xml, [&] { return xml->importData(progNumbers); });
  if (!xml->close()) LOG4CXX_ERROR(fileLogger(), "Trouble closing the XMLData");
  LOG4CXX_DEBUG(fileLogger(), "Exit importData");
  return result;
}

bool ZVKData::importData(const QString& fileName, const QStringList& progNumbers, const QString& entryNumber,
                         const QString& fieldNumber) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "No filename given");
    return false;
  }
  if (progNumbers.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "Must have progNumbers vector");
    return false;
  }
  if (entryNumber.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "Must have entry number");
    return false;
  }
  const std::shared_ptr<XMLData> xml = importFile(fileName);
  if (!xml) return false;
  const bool result = walkIntoTree(*this, *xml, [&] {
    return fieldNumber.isEmpty() ? xml->importEntryData(progNumbers, entryNumber)
                                 : xml->importFieldData(progNumbers, entryNumber, fieldNumber);
  });
  if (!xml->close()) LOG4CXX_ERROR(fileLogger(), "Trouble closing the XMLData");
  return result;
}

bool ZVKData::importStream(const QStringList& progNumbers, QIODevice* stream, bool listForm) {
  if (!stream) {
    LOG4CXX_ERROR(fileLogger(), "No xml stream given");
    return false;
  }
  if (progNumbers.isEmpty() || progNumbers.first().isEmpty()) {
    if (listForm)
      LOG4CXX_ERROR(fileLogger(), "Must have a list of progNumbers to import");
    else
      LOG4CXX_ERROR(fileLogger(), "Must have progNumber to update");
    return false;
  }
  XMLData xml(this);
  if (listForm) LOG4CXX_DEBUG(fileLogger(), "XMLData importData from stream: parse XML");
  if (!xml.parseStream(stream)) {
    LOG4CXX_ERROR(fileLogger(), "Invalid import stream");
    addImportProgramFailed(QStringLiteral("Invalid data"));
    return false;
  }
  const bool result = walkIntoTree(*this, xml, [&] { return xml.importData(progNumbers); });
  xml.close();
  return result;
}

bool ZVKData::importData(const QStringList& progNumbers, QIODevice* stream) {
  return importStream(progNumbers, stream, true);
}

bool ZVKData::importData(const QString& progNumber, QIODevice* stream) {
  return importStream(QStringList{progNumber}, stream, false);
}

}  // namespace zvk
