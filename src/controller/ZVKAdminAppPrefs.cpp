// The preferences file and the address-book file of the application object.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iostream>

#include "controller/ZVKAdminApp.h"
#include "model/addressbook/AddressBookData.h"
#include "platform/FindInstallDir.h"
#include "utils/AtomicFile.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "ZVKAdminApp")

namespace zvk {

namespace {
// The address-book columns in the order their defaults are set: word, index, visible, width.
struct Column {
  // Prefix of the three preference keys of a column: SystemName gives SystemNameColIndex,
  // SystemNameColVisible and SystemNameColWidth. Changing a word here orphans the values already
  // saved under the old keys.
  const char* word;
  // Display position as text, since the property set holds strings. Over the ten rows the values
  // run from 0 to 9 without a repeat, so a new row needs the next free number.
  const char* index;
  const char* visible;
  const char* width;
};
// Read by both prefsDefaults and getAllPrefsKeys, so a row added here gets its defaults and its
// listed keys together. Row order is not display order: ContactPhone is the third row but has
// index 6.
constexpr Column kColumns[] = {
    {"SystemName", "0", "true", "110"},  {"ContactName", "1", "true", "110"},
    {"ContactPhone", "6", "false", "100"}, {"ContactEmail", "7", "false", "140"},
    {"IPAddr", "3", "true", "140"},      {"IPPort", "9", "false", "66"},
    {"ModemPhone", "4", "true", "120"},  {"ConnectType", "2", "true", "66"},
    {"SystemNotes", "5", "true", "130"}, {"PWD", "8", "false", "80"},
};
}  // namespace

// Builds a new set on each call, so the four folder defaults follow the current m_appDataDir.
// getAllPrefsProperties lays the file's values over it. ConnectAddr, listed by getAllPrefsKeys,
// has no default here.
std::shared_ptr<const JavaProperties> ZVKAdminApp::prefsDefaults() const {
  auto d = std::make_shared<JavaProperties>();
  d->setProperty(QStringLiteral("SystemDirectory"), m_appDataDir);
  d->setProperty(QStringLiteral("DatabaseBackup"), m_appDataDir);
  d->setProperty(QStringLiteral("VelloraBackup"), m_appDataDir);
  d->setProperty(QStringLiteral("VelloraImport"), m_appDataDir);
  d->setProperty(QStringLiteral("UpdatePath"), QStringLiteral("."));
  d->setProperty(QStringLiteral("UpdateFile"), QString());
  d->setProperty(QStringLiteral("ShowSpeedDialNames"), QStringLiteral("false"));
  d->setProperty(QStringLiteral("ModemInit"), QStringLiteral("ATQ0V1E0X4"));
  d->setProperty(QStringLiteral("ModemPort"), QStringLiteral("COM1"));
  d->setProperty(QStringLiteral("ModemTimeout"), QStringLiteral("60"));
  d->setProperty(QStringLiteral("ConnectType"), QStringLiteral("USB"));
  for (int i = 1; i <= 10; ++i) d->setProperty(QStringLiteral("RECENT%1").arg(i), QString());
  // Only the first slot has an address by default, and getRecentIPAddress returns it until the
  // file supplies another IP1; slots 2 to 10 start empty.
  d->setProperty(QStringLiteral("IP1"), QStringLiteral("192.168.1.250"));
  for (int i = 2; i <= 10; ++i) d->setProperty(QStringLiteral("IP%1").arg(i), QString());
  for (int i = 1; i <= 10; ++i) d->setProperty(QStringLiteral("DIAL%1").arg(i), QString());
  d->setProperty(QStringLiteral("AddrVersion"), QStringLiteral("3.1"));
  // The suffixes keep the column keys apart from the plain ones: ConnectType is itself a setting,
  // while its column uses ConnectTypeColIndex and its siblings.
  for (const Column& c : kColumns) {
    const QString w = QString::fromLatin1(c.word);
    d->setProperty(w + QStringLiteral("ColIndex"), QString::fromLatin1(c.index));
    d->setProperty(w + QStringLiteral("ColVisible"), QString::fromLatin1(c.visible));
    d->setProperty(w + QStringLiteral("ColWidth"), QString::fromLatin1(c.width));
  }
  return d;
}

// The single keys are written out here and again in prefsDefaults, so a new one has to be added in
// both places. The list comes to 73 keys: 11 settings, 30 numbered ones, 2 address-book ones and
// 30 for the columns.
QStringList ZVKAdminApp::getAllPrefsKeys() {
  QStringList keys = {QStringLiteral("SystemDirectory"), QStringLiteral("DatabaseBackup"),
                      QStringLiteral("VelloraBackup"),   QStringLiteral("VelloraImport"),
                      QStringLiteral("UpdatePath"),      QStringLiteral("UpdateFile"),
                      QStringLiteral("ShowSpeedDialNames"), QStringLiteral("ModemInit"),
                      QStringLiteral("ModemPort"),       QStringLiteral("ModemTimeout"),
                      QStringLiteral("ConnectType")};
  // Numbering starts at 1, as in prefsDefaults: RECENT1 to RECENT10, then the same for IP and
  // DIAL.
  for (const char* list : {"RECENT", "IP", "DIAL"}) {
    for (int i = 1; i <= 10; ++i) keys << QString::fromLatin1(list) + QString::number(i);
  }
  keys << QStringLiteral("AddrVersion") << QStringLiteral("ConnectAddr");
  for (const Column& c : kColumns) {
    const QString w = QString::fromLatin1(c.word);
    keys << w + QStringLiteral("ColIndex") << w + QStringLiteral("ColVisible") << w + QStringLiteral("ColWidth");
  }
  return keys;
}

// Reads the file again on every call, so nothing is cached between calls. Although const, it
// records in m_prefsReadFailed how the latest read went, and savePreferences acts on that. With no
// file name set, it returns the defaults and leaves the flag as it was.
JavaProperties ZVKAdminApp::getAllPrefsProperties() const {
  JavaProperties prefs(prefsDefaults());
  if (!m_prefsFileName.isEmpty()) {
    QString error;
    QStringList lineErrors;
    bool unreadable = false;
    if (!prefs.loadFile(m_prefsFileName, &error, &lineErrors)) {
      // A missing file is the normal first start: the defaults stand.
      unreadable = QFileInfo::exists(m_prefsFileName);
      if (unreadable) LOG4CXX_ERROR(logger(), "Cannot read " << error);
    }
    for (const QString& e : lineErrors) LOG4CXX_ERROR(logger(), m_prefsFileName << ": " << e);
    // A skipped line would be dropped by the next save: that save keeps the file first.
    m_prefsReadFailed.store(unreadable || !lineErrors.isEmpty());
  }
  // Kept in the set itself so that the next save writes it even when it is the default.
  prefs.setProperty(QStringLiteral("SystemDirectory"),
                    prefs.getProperty(QStringLiteral("SystemDirectory"), m_appDataDir));
  return prefs;
}

// Loads the file once for the whole list, so the values all come from the same reading. The result
// has one element per key, in the order asked.
std::vector<std::optional<QString>> ZVKAdminApp::getPrefValues(const QStringList& keys) const {
  const JavaProperties prefs = getAllPrefsProperties();
  std::vector<std::optional<QString>> values;
  values.reserve(keys.size());
  for (const QString& k : keys) values.push_back(prefs.getProperty(k));
  return values;
}

// Common last step of both save methods. A failure is logged and also printed to the error stream,
// and the caller gets false.
bool ZVKAdminApp::writePropertiesFile(const QString& path, const JavaProperties& props) const {
  QString error;
  // A file the user made read-only is left alone, even though a rename could replace it.
  const bool readOnly = QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner);
  // For a read-only file the write is never attempted and error stays empty, which is why the
  // message below supplies its own reason.
  if (readOnly || !writeFileAtomically(path, props.store(), &error)) {
    LOG4CXX_ERROR(logger(), "File permission on " << path << " are not writable.");
    std::cerr << "Cannot write " << path.toStdString() << ": "
              << (readOnly ? std::string("read-only") : error.toStdString()) << std::endl;
    return false;
  }
  return true;
}

bool ZVKAdminApp::savePreferences(const JavaProperties& prefs) const {
  if (m_prefsFileName.isEmpty()) return false;
  QFileInfo info(m_prefsFileName);
  if (!info.dir().exists()) QDir().mkpath(info.absolutePath());
  // The copy is made before the write, while the old content is still there. If it fails, the save
  // is given up and the file stays as it was.
  if (m_prefsReadFailed.load() && info.exists() && !keepBackupOf(m_prefsFileName, "preferences")) return false;
  if (!writePropertiesFile(m_prefsFileName, prefs)) return false;
  // Cleared only after a successful write: if the write fails, the flag stays set and the next
  // save again keeps a copy first.
  m_prefsReadFailed.store(false);
  return true;
}

void ZVKAdminApp::setAddressBookFilename(const QString& folder) {
  // A folder without its trailing separator would glue the file name onto the folder name.
  m_addrFileName = (folder.isEmpty() ? m_appDataDir : FindInstallDir::withTrailingSeparator(folder)) +
                   QStringLiteral("ZVKAddressBook.properties");
}

// The password entry is called SystemPassword in the address book, while its column in the
// preferences is PWD; the two names are not interchangeable.
QStringList ZVKAdminApp::getAddressBookKeys() {
  return {QStringLiteral("AddrCount"),    QStringLiteral("SystemName"),   QStringLiteral("ContactName"),
          QStringLiteral("ContactPhone"), QStringLiteral("ContactEmail"), QStringLiteral("IPAddr"),
          QStringLiteral("IPPort"),       QStringLiteral("ModemPhone"),   QStringLiteral("ConnectType"),
          QStringLiteral("SystemNotes"),  QStringLiteral("SystemPassword")};
}

// A missing file is not an error: the set then answers AddrCount with 0, and m_addrReadFailed
// keeps its earlier value.
JavaProperties ZVKAdminApp::getAllAddressBookProperties() const {
  auto defaults = std::make_shared<JavaProperties>();
  defaults->setProperty(QStringLiteral("AddrCount"), QStringLiteral("0"));
  JavaProperties props(defaults);
  if (!m_addrFileName.isEmpty() && QFileInfo::exists(m_addrFileName)) {
    QString error;
    QStringList lineErrors;
    const bool read = props.loadFile(m_addrFileName, &error, &lineErrors);
    if (!read) LOG4CXX_ERROR(logger(), "Cannot read " << error);
    for (const QString& e : lineErrors) LOG4CXX_ERROR(logger(), m_addrFileName << ": " << e);
    // A skipped line (it may be a site's password) counts as a failed read too.
    m_addrReadFailed = !read || !lineErrors.isEmpty();
  }
  return props;
}

bool ZVKAdminApp::keepBackupOf(const QString& path, const char* what) const {
  // The file could not be read whole, so the set in memory may lack entries the file still
  // holds: keep the file beside the new one instead of silently replacing it.
  QString backup = path + QStringLiteral(".bak");
  // Looks for a free name, because QFile::copy does not overwrite. If
  // ZVKAddressBook.properties.bak exists, it tries ZVKAddressBook.properties.1.bak, then .2.bak,
  // so earlier copies survive.
  for (int i = 1; QFileInfo::exists(backup); ++i) backup = path + QStringLiteral(".%1.bak").arg(i);
  if (!QFile::copy(path, backup)) {
    LOG4CXX_ERROR(logger(), "Cannot keep a copy of " << path << " as " << backup << "; the " << what
                                                    << " were not saved");
    return false;
  }
  LOG4CXX_ERROR(logger(), "The " << what << " in " << path << " could not be read whole; the old file is kept as "
                                 << backup);
  return true;
}

bool ZVKAdminApp::saveAddressBookProperties(const JavaProperties& props) const {
  if (m_addrFileName.isEmpty()) return false;
  // A failed read can be recorded in two places, here or in the address-book data object, which
  // may not exist yet. Either one is enough to require a copy.
  const bool loadFailed = m_addrReadFailed || (m_addressBookData && m_addressBookData->loadFailed());
  if (loadFailed && QFileInfo::exists(m_addrFileName)) {
    if (!keepBackupOf(m_addrFileName, "address-book entries")) return false;
  }
  if (!writePropertiesFile(m_addrFileName, props)) return false;
  // Both records are reset together, and only once the new file is written; leaving one set would
  // make every later save produce another copy.
  m_addrReadFailed = false;
  if (m_addressBookData) m_addressBookData->clearLoadFailed();
  return true;
}

// One key asked gives exactly one value, so front() has an element; a missing value becomes an
// empty string.
QString ZVKAdminApp::getRecentIPAddress() const {
  return getPrefValues({QStringLiteral("IP1")}).front().value_or(QString());
}

QString ZVKAdminApp::getRecentModemDialString() const {
  return getPrefValues({QStringLiteral("DIAL1")}).front().value_or(QString());
}

}  // namespace zvk
