// The configuration-file side of the configuration database: the open data file, loading
// files and templates over the tree, saving the tree, and the partial imports of files and
// page fragments. The format and the walks themselves are XMLData's.
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <utility>
#include <QIODevice>

#include "model/NotificationBatch.h"
#include "model/files/TemplateSnapshot.h"
#include "model/files/XMLData.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "utils/StartupTrace.h"

namespace zvk {

ZVK_DEFINE_LOGGER(fileLogger, "ZVKData")

namespace {
const char* const kOpenNotParsed = "XMLData file open but not parsed.";
}  // namespace

// ---------------------------------------------------------------- the open data file

QString ZVKData::fileError() const {
  std::lock_guard lock(m_valuesMutex);
  return m_fileError;
}

void ZVKData::setFileError(const QString& reason) {
  std::lock_guard lock(m_valuesMutex);
  m_fileError = reason;
}

std::shared_ptr<XMLData> ZVKData::openDataFile(const QString& fileName, bool forWriting, QString* error,
                                               QString* reason) {
  {
    std::lock_guard lock(m_valuesMutex);
    if (m_xmlData) {
      if (!forWriting && m_xmlData->hasDocument()) return m_xmlData;
      if (error) *error = QString::fromLatin1(kOpenNotParsed);
      return nullptr;
    }
  }
  QString openError;
  std::unique_ptr<XMLData> opened = XMLData::open(this, fileName, forWriting, &openError, reason);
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
  setFileError(QString());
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
  QString reason;
  const std::shared_ptr<XMLData> xml = openDataFile(fileName, true, &error, &reason);
  setFileError(reason);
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
    setFileError(xml->writeError());
    setLocalDataFileName(oldLocalName);
    setDataFileName(oldName);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- loading

namespace {

// Walks a parsed document into the tree under both map locks, then tells the listeners
// once the locks are released (or leaves what it would tell them in the document, when
// `tell` is false).
bool walkIntoTree(ZVKData& db, XMLData& xml, const std::function<bool()>& walk, bool tell = true) {
  bool result = false;
  xml.setDeferNotifications(true);
  {
    const auto groupsLock = db.lockGroupMap();
    const auto itemsLock = db.lockItemMap();
    result = walk();
  }
  xml.setDeferNotifications(false);
  if (tell) {
    NotificationBatch batch(db);
    xml.runDeferredNotifications();
  }
  return result;
}

// A copy, in `scratch`, of the programs of `progNumbers` that `db` holds: each in a group of
// its group's name, with its entries and their fields as they stand.
void copyPrograms(ZVKData& scratch, const ZVKData& db, const QStringList& progNumbers) {
  for (const QString& number : progNumbers) {
    const ZVKProgItemPtr item = db.getProgItem(number);
    const ZVKProgGroupPtr group = item ? item->getGroup() : nullptr;
    if (!group) continue;
    ZVKProgGroupPtr copyGroup = scratch.getProgGroup(group->getGroupName());
    if (!copyGroup) {
      copyGroup = ZVKProgGroup::create(group->getGroupName());
      scratch.addProgGroup(copyGroup);
    }
    const ZVKProgItemPtr copy = copyGroup->itemToLoad(item->getProgItemNumber());
    for (const ZVKProgEntryPtr& entry : item->getProgEntries()) {
      const ZVKProgEntryPtr copyEntry = ZVKProgEntry::create(entry->getEntryNumber());
      for (const ZVKDataFieldPtr& field : entry->getDataFields()) copyEntry->addDataField(ZVKDataField::copyOf(*field));
      copy->addProgEntry(copyEntry);
    }
  }
}

// An import is all or nothing. A walk that stops on a fault (a field without a name, a bad
// hexadecimal value) has already put into the tree what came before the fault, so the walk
// is made first over a copy of the programs it may touch, and into `db` only when no
// program failed there. A refused import leaves `db` as it was and names the programs that
// failed.
bool importWhole(ZVKData& db, XMLData& xml, const QStringList& progNumbers, const std::function<bool()>& walk) {
  {
    ZVKData scratch(nullptr);
    scratch.setSystemType(db.getSystemType());
    copyPrograms(scratch, db, progNumbers);
    xml.setDatabase(&scratch);
    walkIntoTree(scratch, xml, walk, false);
    xml.takeDeferredNotifications();
    xml.setDatabase(&db);
    const QStringList failed = scratch.getImportProgramFailed();
    scratch.releaseMemory();
    if (!failed.isEmpty()) {
      LOG4CXX_ERROR(fileLogger(), "Import refused, nothing of it taken: " << failed.join(QStringLiteral(", ")));
      for (const QString& number : failed) db.addImportProgramFailed(number);
      return false;
    }
  }
  return walkIntoTree(db, xml, walk);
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

bool ZVKData::loadParsedData(const std::shared_ptr<XMLData>& xml, const QString& fileName) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "No filename given");
    return false;
  }
  if (!xml || !xml->hasDocument()) {
    LOG4CXX_ERROR(fileLogger(), "Invalid data file");
    setDataFileName(QString());
    return false;
  }
  setLocalDataFileName(QFileInfo(fileName).fileName());
  setDataFileName(fileName);
  const bool result = walkIntoTree(*this, *xml, [&] { return xml->loadData(false); });
  setFileError(result ? QString() : xml->walkError());
  xml->close();
  return result;
}

bool ZVKData::parseTemplateData(const QString& fileName) {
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
  startup::mark("template parsed");
  const bool result = walkIntoTree(*this, *xml, [&] { return xml->loadData(false); });
  xml->close();
  return result;
}

// One template's tree, as a load of the template into an empty database builds it, and what
// the file was when it was read.
struct ZVKData::TemplateTree {
  QString path;
  bool forty = false;  // built for a ZVK-40 database (which skips some entries)
  // Built ahead of a first load (prepareTemplate) and not handed out since: that load may
  // take the tree itself rather than a copy of it.
  bool ahead = false;
  qint64 size = -1;
  QDateTime modified;
  QDateTime changed;
  std::shared_ptr<ZVKData> tree;
};

namespace {
// A tree read back from its kept copy, built as copyTreeFrom builds a copy into an empty
// database: each group found or made by name, each program as the reader takes it, each
// entry filled before it joins its program, every program marked changed once its entries
// are in, and the groups told of each completed program once the locks are released.
class SnapshotBuilder final : public templatesnapshot::Sink {
 public:
  explicit SnapshotBuilder(ZVKData& db) : m_db(db) {}
  void group(const QString& name) override {
    m_group = m_db.getProgGroup(name);
    if (!m_group) {
      m_group = ZVKProgGroup::create(name);
      m_db.addProgGroup(m_group);
    }
  }
  void item(const QString& number) override { m_item = m_group->itemToLoad(number); }
  void entry(const QString& number, std::size_t fields) override {
    finishEntry();
    m_entry = ZVKProgEntry::create(number);
    m_entry->setDataState(ZVKDataState::DATA_INCOMPLETE);
    m_loader.emplace(*m_entry, fields);
    m_loader->makeTogether(fields);
  }
  void field(QLatin1String number, QLatin1String length, const std::uint8_t* bytes, std::uint32_t size) override {
    m_loader->loadBytes(number, length, bytes, size);
  }
  void endItem() override {
    finishEntry();
    if (const ZVKProgGroupPtr holder = m_item->getGroup()) m_completed.emplace_back(holder, m_item);
    m_item->setDataStateWithEntries(ZVKDataState::DATA_CHANGED);
  }
  void tell() {
    NotificationBatch batch(m_db);
    for (const auto& [group, item] : m_completed) group->loadItemComplete(item);
  }

 private:
  void finishEntry() {
    if (!m_entry) return;
    m_loader.reset();
    m_item->addProgEntry(m_entry);
    m_entry.reset();
  }
  ZVKData& m_db;
  ZVKProgGroupPtr m_group;
  ZVKProgItemPtr m_item;
  ZVKProgEntryPtr m_entry;
  std::optional<ZVKProgEntry::FieldLoader> m_loader;
  std::vector<std::pair<ZVKProgGroupPtr, ZVKProgItemPtr>> m_completed;
};

bool buildFromSnapshot(ZVKData& db, const templatesnapshot::Identity& id) {
  SnapshotBuilder builder(db);
  {
    const auto groupsLock = db.lockGroupMap();
    const auto itemsLock = db.lockItemMap();
    if (!templatesnapshot::read(id, builder)) return false;
  }
  builder.tell();
  startup::mark("template tree read back");
  return true;
}

// A ZVK-40 database leaves out program 1313's entries above 15 while it reads.
bool readsAsForty(const QString& systemType) { return systemType == QLatin1String("ZVK-40"); }

bool isCurrent(const QFileInfo& info, qint64 size, const QDateTime& modified, const QDateTime& changed) {
  return size == info.size() && modified == info.lastModified() && changed == info.metadataChangeTime();
}
}  // namespace

std::shared_ptr<const ZVKData> ZVKData::templateTree(const QString& fileName, bool ahead,
                                                     std::optional<bool> asForty) {
  const QFileInfo info(fileName);
  if (!info.exists()) return nullptr;
  const QString path = info.absoluteFilePath();
  const bool forty = asForty ? *asForty : readsAsForty(getSystemType());
  {
    std::lock_guard lock(m_templatesMutex);
    for (const auto& t : m_templateTrees) {
      if (t->path == path && t->forty == forty && isCurrent(info, t->size, t->modified, t->changed)) {
        // Handed out for copies: from now on it is the template's shared tree. Asked for
        // ahead again once no copy is being made of it, the next load into an empty
        // database may take it whole.
        if (!ahead)
          t->ahead = false;
        else if (t->tree.use_count() == 1)
          t->ahead = true;
        return t->tree;
      }
    }
  }
  // What the file is before it is read: a change while it is read (or after) then leaves the
  // tree stale, never the tree of the old text taken for the new file's.
  auto entry = std::make_shared<TemplateTree>();
  entry->path = path;
  entry->forty = forty;
  entry->ahead = ahead;
  entry->size = info.size();
  entry->modified = info.lastModified();
  entry->changed = info.metadataChangeTime();
  // Built outside the lock, in a database of its own that nothing else sees; logged as a
  // load of the template is. A copy of the tree kept from an earlier read of this same
  // template by this same program is read back in place of the template's text; a tree
  // read from the text is kept so for the next start.
  const templatesnapshot::Identity id{path, entry->size, entry->modified.toMSecsSinceEpoch(),
                                      entry->changed.toMSecsSinceEpoch(), forty};
  auto built = std::make_shared<ZVKData>(nullptr);
  if (forty) built->setSystemType(QStringLiteral("ZVK-40"));
  const bool keeping = templatesnapshot::enabled();
  if (!(keeping && buildFromSnapshot(*built, id))) {
    if (!built->parseTemplateData(fileName)) return nullptr;
    if (keeping) templatesnapshot::write(*built, id);
  }
  entry->tree = built;
  std::lock_guard lock(m_templatesMutex);
  // One tree per template and model: a stale one is replaced.
  m_templateTrees.erase(std::remove_if(m_templateTrees.begin(), m_templateTrees.end(),
                                       [&](const auto& t) { return t->path == path && t->forty == forty; }),
                        m_templateTrees.end());
  m_templateTrees.push_back(entry);
  return built;
}

std::shared_ptr<ZVKData> ZVKData::takeTemplateBuiltAhead(const QString& fileName) {
  const std::shared_ptr<TemplateTree> entry = takeTemplateEntryBuiltAhead(fileName);
  return entry ? std::move(entry->tree) : nullptr;
}

std::shared_ptr<ZVKData::TemplateTree> ZVKData::takeTemplateEntryBuiltAhead(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists()) return nullptr;
  const QString path = info.absoluteFilePath();
  const bool forty = readsAsForty(getSystemType());
  std::lock_guard lock(m_templatesMutex);
  for (auto it = m_templateTrees.begin(); it != m_templateTrees.end(); ++it) {
    const TemplateTree& t = **it;
    if (t.path != path || t.forty != forty) continue;
    // A tree of a template since changed on disk is no longer that template's; one held
    // elsewhere (a copy being made of it) is not this load's to take.
    if (!t.ahead || !isCurrent(info, t.size, t.modified, t.changed) || t.tree.use_count() != 1) return nullptr;
    std::shared_ptr<TemplateTree> taken = std::move(*it);
    m_templateTrees.erase(it);
    return taken;
  }
  return nullptr;
}

void ZVKData::prepareTemplate(const QString& fileName) {
  if (!fileName.isEmpty()) templateTree(fileName, true);
}

void ZVKData::prepareTemplate(const QString& fileName, bool forty) {
  if (!fileName.isEmpty()) templateTree(fileName, true, forty);
}

bool ZVKData::templateReadsAsForty() const { return readsAsForty(getSystemType()); }

void ZVKData::takeTemplateTreesFrom(ZVKData& other) {
  if (&other == this) return;
  std::vector<std::shared_ptr<TemplateTree>> taken;
  {
    std::lock_guard lock(other.m_templatesMutex);
    taken.swap(other.m_templateTrees);
  }
  std::lock_guard lock(m_templatesMutex);
  for (std::shared_ptr<TemplateTree>& t : taken) {
    // One tree per template and model, the one taken in place of any held already.
    m_templateTrees.erase(std::remove_if(m_templateTrees.begin(), m_templateTrees.end(),
                                         [&](const auto& held) { return held->path == t->path && held->forty == t->forty; }),
                          m_templateTrees.end());
    m_templateTrees.push_back(std::move(t));
  }
}

bool ZVKData::loadTemplateData(const QString& fileName) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "No filename given");
    return false;
  }
  // The first load after a tree was built ahead for it (the open of the command line's
  // file) takes that tree whole, into an empty database: no copy is made. The next load
  // of the template builds its shared tree again.
  if (getNumProgGroups() == 0) {
    if (const std::shared_ptr<ZVKData> ahead = takeTemplateBuiltAhead(fileName)) {
      if (!adoptTreeFrom(*ahead)) copyTreeFrom(*ahead);
      return true;
    }
  }
  if (const std::shared_ptr<const ZVKData> tree = templateTree(fileName)) {
    copyTreeFrom(*tree);
    return true;
  }
  // A template that cannot be read, or whose walk failed, is read here as ever (and logged
  // as ever): whatever of it was built stays in the tree.
  return parseTemplateData(fileName);
}

using Completions = std::vector<std::pair<ZVKProgGroupPtr, ZVKProgItemPtr>>;

struct LoadedAhead {
  std::shared_ptr<ZVKData::TemplateTree> tree;  // the template's, as built, with the file walked in
  bool loaded = false;
  // What the template's load and then the file's walk would have told the groups, told
  // when the open takes the tree: each template program completed, in the tree's order,
  // then what the walk told, in its order.
  Completions templatePrograms;
  std::vector<std::function<void()>> fileNotifications;

  // Into an empty database, the source's groups and programs themselves (see adoptTreeFrom);
  // the groups hear of the completed programs `told`, or of every program in the source's
  // order.
  static bool adopt(ZVKData& into, ZVKData& source, const Completions* told);
};

std::shared_ptr<LoadedAhead> ZVKData::loadAhead(const QString& templatePath,
                                               const std::shared_ptr<XMLData>& xml,
                                               const std::function<void(ZVKData&)>& prepare) {
  if (!xml || !xml->hasDocument()) return nullptr;
  std::shared_ptr<TemplateTree> entry = takeTemplateEntryBuiltAhead(templatePath);
  if (!entry || !entry->tree) return nullptr;
  ZVKData& tree = *entry->tree;
  if (prepare) prepare(tree);
  auto ahead = std::make_shared<LoadedAhead>();
  for (const ZVKProgGroupPtr& group : tree.getProgGroups())
    for (const ZVKProgItemPtr& item : group->getProgItems())
      if (const ZVKProgGroupPtr holder = item->getGroup()) ahead->templatePrograms.emplace_back(holder, item);
  // Nothing is told while the tree is nobody's: the open tells this database's listeners,
  // on its own thread, once it takes the tree.
  xml->setDatabase(&tree);
  ahead->loaded = walkIntoTree(tree, *xml, [&] { return xml->loadData(false); }, false);
  if (xml->pieceUnparsed()) {
    xml->takeDeferredNotifications();
    xml->setDatabase(this);
    return nullptr;
  }
  setFileError(ahead->loaded ? QString() : xml->walkError());
  ahead->fileNotifications = xml->takeDeferredNotifications();
  xml->setDatabase(this);
  ahead->tree = std::move(entry);
  return ahead;
}

bool ZVKData::takeLoadedAhead(LoadedAhead& ahead, const QString& templatePath, const QString& fileName,
                              bool* loaded) {
  if (!ahead.tree || !ahead.tree->tree) return false;
  const TemplateTree& t = *ahead.tree;
  const QFileInfo info(templatePath);
  // A template changed on disk since is read again, and the file loaded over it again.
  if (!info.exists() || info.absoluteFilePath() != t.path || t.forty != readsAsForty(getSystemType()) ||
      !isCurrent(info, t.size, t.modified, t.changed))
    return false;
  if (!LoadedAhead::adopt(*this, *t.tree, &ahead.templatePrograms)) return false;
  ahead.tree.reset();
  setLocalDataFileName(QFileInfo(fileName).fileName());
  setDataFileName(fileName);
  {
    NotificationBatch batch(*this);
    for (const auto& tell : std::exchange(ahead.fileNotifications, {})) tell();
  }
  if (loaded) *loaded = ahead.loaded;
  return true;
}

bool ZVKData::adoptTreeFrom(ZVKData& source) { return LoadedAhead::adopt(*this, source, nullptr); }

bool LoadedAhead::adopt(ZVKData& into, ZVKData& source, const Completions* told) {
  // The nodes end as a copy would make them: the groups this database's, each program
  // marked changed, the groups' counts of loaded programs started again, and the groups
  // hearing of each completed program once the locks are released, in the source's order.
  Completions completed;
  {
    const auto groupsLock = into.lockGroupMap();
    const auto itemsLock = into.lockItemMap();
    if (!into.m_groups.empty() || !into.m_items.empty()) return false;
    std::vector<ZVKData::GroupSlot> groups;
    QHash<QString, ZVKProgItemPtr> items;
    {
      const auto sourceGroupsLock = source.lockGroupMap();
      const auto sourceItemsLock = source.lockItemMap();
      groups = source.m_groups.takeAll();
      items.swap(source.m_items);
    }
    into.m_items = std::move(items);
    for (const ZVKData::GroupSlot& slot : groups) {
      const ZVKProgGroupPtr& group = slot.second;
      group->removeChangeListener(&source);
      into.addProgGroup(group);
      group->resetProgLoadedCnt();
      for (const ZVKProgItemPtr& item : group->getProgItems()) {
        item->setDataStateWithEntries(ZVKDataState::DATA_CHANGED);
        if (const ZVKProgGroupPtr holder = item->getGroup(); holder && !told) completed.emplace_back(holder, item);
      }
    }
  }
  NotificationBatch batch(into);
  for (const auto& [group, item] : told ? *told : completed) group->loadItemComplete(item);
  return true;
}

void ZVKData::copyTreeFrom(const ZVKData& source) {
  // The source is a tree no thread changes while it is copied: a template's shared tree,
  // or one built ahead that nobody else holds.
  // Each node is found or created as the reader finds or creates it, the fields take the
  // source's declared lengths and bytes, every program is marked changed, and the groups
  // hear of each completed program once the locks are released, in the source's order.
  std::vector<std::pair<ZVKProgGroupPtr, ZVKProgItemPtr>> completed;
  {
    const auto groupsLock = lockGroupMap();
    const auto itemsLock = lockItemMap();
    for (const ZVKProgGroupPtr& sourceGroup : source.getProgGroups()) {
      const QString name = sourceGroup->getGroupName();
      ZVKProgGroupPtr group = getProgGroup(name);
      if (!group) {
        group = ZVKProgGroup::create(name);
        addProgGroup(group);
      }
      for (const ZVKProgItemPtr& sourceItem : sourceGroup->getProgItems()) {
        const ZVKProgItemPtr item = group->itemToLoad(sourceItem->getProgItemNumber());
        // Into a new program or entry (an open into an empty tree), nothing is looked up.
        const bool newItem = !item->hasProgEntries();
        for (const ZVKProgEntryPtr& sourceEntry : sourceItem->getProgEntries()) {
          const QString entryNumber = sourceEntry->getEntryNumber();
          ZVKProgEntryPtr entry = newItem ? nullptr : item->getProgEntry(entryNumber);
          const bool newEntry = !entry;
          if (newEntry) {
            // Filled before it joins the tree, in one step: the source is a tree nobody
            // changes.
            entry = ZVKProgEntry::create(entryNumber);
            entry->setDataState(ZVKDataState::DATA_INCOMPLETE);
            entry->copyFieldsOfFrozen(*sourceEntry);
            item->addProgEntry(entry);
            continue;
          }
          for (const ZVKDataFieldPtr& sourceField : sourceEntry->getDataFields()) {
            if (const ZVKDataFieldPtr field = entry->getDataField(sourceField->getDataFieldNumber())) {
              field->assignValueOf(*sourceField);
              continue;
            }
            entry->addDataField(ZVKDataField::copyOf(*sourceField));
          }
        }
        if (const ZVKProgGroupPtr holder = item->getGroup()) completed.emplace_back(holder, item);
        item->setDataStateWithEntries(ZVKDataState::DATA_CHANGED);
      }
    }
  }
  NotificationBatch batch(*this);
  for (const auto& [group, item] : completed) group->loadItemComplete(item);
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

std::shared_ptr<XMLData> ZVKData::importFile(const QString& fileName, bool inPieces) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(fileLogger(), "No filename given");
    return nullptr;
  }
  QString error;
  QString reason;
  std::unique_ptr<XMLData> xml = XMLData::open(this, fileName, false, &error, &reason);
  setFileError(reason);
  if (!xml) {
    LOG4CXX_ERROR(fileLogger(), "Failed to open the file: " << error);
    LOG4CXX_ERROR(fileLogger(), "Error finding or creating the file: " << fileName);
    return nullptr;
  }
  if (!(inPieces ? xml->parseInPieces() : xml->parse())) {
    LOG4CXX_ERROR(fileLogger(), "Invalid import file");
    addImportProgramFailed(QStringLiteral("Invalid data file"));
    setFileError(xml->parseError());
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
  const bool result = importWhole(*this, *xml, progNumbers, [&] { return xml->importData(progNumbers); });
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
  const bool result = importWhole(*this, *xml, progNumbers, [&] {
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
  const bool result = importWhole(*this, xml, progNumbers, [&] { return xml.importData(progNumbers); });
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
