#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <log4cxx/logger.h>
#include <random>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"
#include "model/addressbook/AddressBookData.h"
#include "model/tree/ZVK1104Mask.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using zvk::ZVKAdminApp;

namespace {

class RecordingUi : public zvk::IAppUi {
 public:
  void showErrorBox(const QString& title, const QString& message, bool withMainFrame) override {
    boxes.append(title + "|" + message + (withMainFrame ? "|frame" : "|none"));
  }
  void createMainWindow(ZVKAdminApp&) override { ++windows; }
  QStringList boxes;
  int windows = 0;
};

// Points the program at a temporary install folder and a temporary home folder.
class AppFixture : public ::testing::Test {
 protected:
  QString docs() const { return home.path() + "/Documents/Harlune/ZVK System Administrator 3/"; }
  QString myDocs() const { return home.path() + "/My Documents/Harlune/ZVK System Administrator 3/"; }
  void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  zvk::test::TempDir install, home;
  zvk::test::ScopedEnv installEnv{"ZVK_INSTALL_DIR", install.path()};
  zvk::test::ScopedEnv homeEnv{"HOME", home.path()};
  RecordingUi ui;
};

TEST(JoinArguments, JoinsWithBlanksAndTrims) {
  EXPECT_EQ(ZVKAdminApp::joinArguments({}), "");
  EXPECT_EQ(ZVKAdminApp::joinArguments({"a.zvk"}), "a.zvk");
  EXPECT_EQ(ZVKAdminApp::joinArguments({"My", "File.zvk"}), "My File.zvk");
  EXPECT_EQ(ZVKAdminApp::joinArguments({"C:\\a", "b.zvk"}), "C:\\a b.zvk");
  EXPECT_EQ(ZVKAdminApp::joinArguments({"  x ", "\t"}), "x");
}

TEST_F(AppFixture, MissingSettingsFileLogsEveryDefault) {
  zvk::test::LogCapture log;
  ZVKAdminApp app("", &ui);
  ASSERT_TRUE(app.isInstalled());
  const QStringList expected = {
      "ZVK40TemplateFile property = " + install.folder() + "ZVK40Template.zvt",
      "ZVK180TemplateFile property = " + install.folder() + "ZVKDefaultTemplate.zvt",
      "ZVKCommPause property = 5", "ZVKCommRetryCount property = 1400", "ZVKUSBPacing property = 20",
      "ZVKHeartBeatRetryCount property = 1", "UpgradeTimeoutMinutes property = 6",
      "SyncTimeServerTimeout property = 4", "Lang1 property = English (Legacy)", "Lang2 property = English",
      "Lang3 property = French", "Lang4 property = Spanish", "Lang1File property = US_English_(Legacy)_",
      "Lang2File property = US_English_", "Lang3File property = French_(Canadian)_",
      "Lang4File property = Spanish_(Mexican)_", "Lang1Ver property = 1.40", "Lang2Ver property = 2.20",
      "Lang3Ver property = 2.20", "Lang4Ver property = 2.20",
      "Log4jPropertyFile property = " + install.folder() + "log4j.properties",
      "ZVKAdminApp constructor complete"};
  for (const QString& line : expected) EXPECT_TRUE(log.messages().contains(line)) << line.toStdString();
  EXPECT_EQ(app.getZVKCommPause(), 5);
  EXPECT_EQ(app.getCommRetryCount(), 1400);
  EXPECT_EQ(app.getZVKUSBPacing(), 20);
  EXPECT_EQ(app.getHeartBeatRetryCount(), 1);
  EXPECT_EQ(app.getUpgradeTimeoutMins(), 6);
  EXPECT_EQ(app.getSyncTimeServerTimeout(), 4);
  EXPECT_EQ(app.getLangCnt(), 4);
  EXPECT_EQ(app.getDef40TemplateFileName(), install.folder() + "ZVK40Template.zvt");
  // The template is chosen again by the file operations; none is held after start-up.
  EXPECT_EQ(app.getTemplateFileName(), QString());
  EXPECT_EQ(ui.windows, 1);
  EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxes.join("\n").toStdString();
}

TEST_F(AppFixture, SettingsOverlayDefaultsAndBadNumbersFallBack) {
  install.write("ZVKSysAdmin.properties", "ZVKCommPause=10\nZVKCommRetryCount=abc\nLang2File=\nZVKUSBPacing= 7\nZVK1104Mask=1a2b3c4d\n");
  zvk::test::LogCapture log;
  ZVKAdminApp app("", &ui);
  EXPECT_EQ(app.getZVKCommPause(), 10);
  EXPECT_EQ(app.getCommRetryCount(), 1400);
  EXPECT_EQ(app.getZVKUSBPacing(), 7);  // the format drops the blank after '='
  EXPECT_EQ(app.getUpgradeTimeoutMins(), 6);
  EXPECT_EQ(app.getLangFiles().at(1), "");
  EXPECT_EQ(app.getLangFiles().at(0), "US_English_(Legacy)_");
  EXPECT_EQ(zvk::ZVK1104Mask::value(), 0x1A2B3C4Du);
  EXPECT_FALSE(log.all().contains("1A2B3C4D", Qt::CaseInsensitive));
  zvk::ZVK1104Mask::set(0);
  EXPECT_TRUE(log.contains("ZVKCommRetryCount property = abc"));
  EXPECT_EQ(log.count("Invalid number for ZVKCommRetryCount"), 1);
  EXPECT_TRUE(log.contains("ZVKAdminApp constructor complete"));
  EXPECT_EQ(ui.windows, 1);
}

TEST_F(AppFixture, NoInstallFolderShowsOneBoxAndWritesNothing) {
  installEnv.set(install.path() + "/nowhere");
  zvk::test::LogCapture log;
  ZVKAdminApp app("a.zvk", &ui);
  EXPECT_FALSE(app.isInstalled());
  EXPECT_EQ(ui.boxes, QStringList{"Installation Error|Registry entry for Install directory is missing.\n"
                                  "Please reinstall ZVK System Administrator.|none"});
  EXPECT_EQ(ui.windows, 0);
  EXPECT_TRUE(log.contains("ZVKAdminApp constructor complete"));
  EXPECT_FALSE(log.contains("property = "));
  EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(AppFixture, DocumentsFolderChoice) {
  {
    ZVKAdminApp app("", nullptr);
    EXPECT_EQ(app.getAppDataDir(), docs());
    EXPECT_EQ(app.getPrefsFilename(), docs() + "ZVKEditPrefs.properties");
  }
  // A preferences file under "My Documents" wins even when the other folder has one too.
  writeFile(docs() + "ZVKEditPrefs.properties", "ModemPort=COM2\n");
  writeFile(myDocs() + "ZVKEditPrefs.properties", "ModemPort=COM3\n");
  ZVKAdminApp app("", nullptr);
  EXPECT_EQ(app.getAppDataDir(), myDocs());
  EXPECT_EQ(app.getAllPrefsProperties().getProperty("ModemPort"), QString("COM3"));
}

TEST_F(AppFixture, PreferenceDefaults) {
  ZVKAdminApp app("", nullptr);
  const auto prefs = app.getAllPrefsProperties();
  for (const char* key : {"SystemDirectory", "DatabaseBackup", "VelloraBackup", "VelloraImport"}) {
    EXPECT_EQ(prefs.getProperty(key), docs()) << key;
  }
  EXPECT_EQ(prefs.getProperty("IP1"), QString("192.168.1.250"));
  EXPECT_EQ(prefs.getProperty("ConnectAddr"), std::nullopt);
  EXPECT_EQ(prefs.getProperty("ModemInit"), QString("ATQ0V1E0X4"));
  EXPECT_EQ(prefs.getProperty("PWDColWidth"), QString("80"));
  EXPECT_EQ(prefs.getProperty("ConnectTypeColIndex"), QString("2"));
  const QStringList keys = ZVKAdminApp::getAllPrefsKeys();
  EXPECT_EQ(keys.size(), 73);
  EXPECT_EQ(keys.first(), "SystemDirectory");
  EXPECT_EQ(keys.at(keys.indexOf("AddrVersion") + 1), "ConnectAddr");
  EXPECT_EQ(keys.last(), "PWDColWidth");
  const auto values = app.getAllPrefs();
  ASSERT_EQ(values.size(), 73u);
  EXPECT_FALSE(values[keys.indexOf("ConnectAddr")].has_value());
  EXPECT_EQ(app.getRecentIPAddress(), "192.168.1.250");
  EXPECT_EQ(app.getRecentModemDialString(), "");
}

// The preferences dialog fires after it saved: each listener hears the application once, in
// the order they registered, and a removed one no more.
TEST_F(AppFixture, SavedPreferencesReachTheListenersInOrder) {
  struct Recorder : zvk::ChangeListener {
    Recorder(std::vector<std::pair<int, const zvk::ChangeNotifier*>>& log, int id) : log(log), id(id) {}
    void stateChanged(const zvk::ChangeEvent& event) override { log.emplace_back(id, event.getSource()); }
    std::vector<std::pair<int, const zvk::ChangeNotifier*>>& log;
    int id;
  };
  std::vector<std::pair<int, const zvk::ChangeNotifier*>> heard;
  Recorder first(heard, 1), second(heard, 2);
  ZVKAdminApp app("", nullptr);
  app.addChangeListener(&second);
  app.addChangeListener(&first);
  app.fireStateChanged();
  const zvk::ChangeNotifier* source = &app;
  EXPECT_EQ(heard, (std::vector<std::pair<int, const zvk::ChangeNotifier*>>{{2, source}, {1, source}}));
  app.removeChangeListener(&second);
  heard.clear();
  app.fireStateChanged();
  EXPECT_EQ(heard, (std::vector<std::pair<int, const zvk::ChangeNotifier*>>{{1, source}}));
}

TEST_F(AppFixture, SavingWritesOnlyOwnEntries) {
  writeFile(docs() + "ZVKEditPrefs.properties", "ModemPort=COM3\n");
  ZVKAdminApp app("", nullptr);
  ASSERT_TRUE(app.savePreferences(app.getAllPrefsProperties()));
  zvk::JavaProperties back;
  back.load(readFile(docs() + "ZVKEditPrefs.properties"));
  EXPECT_EQ(back.ownKeys().size(), 2);
  EXPECT_EQ(back.getProperty("ModemPort"), QString("COM3"));
  EXPECT_EQ(back.getProperty("SystemDirectory"), docs());
  EXPECT_TRUE(readFile(docs() + "ZVKEditPrefs.properties").startsWith('#'));

  // IP1 set to the empty text is not the default.
  auto prefs = app.getAllPrefsProperties();
  prefs.setProperty("IP1", "");
  ASSERT_TRUE(app.savePreferences(prefs));
  EXPECT_EQ(app.getRecentIPAddress(), "");
}

TEST_F(AppFixture, ReadOnlyPreferencesAreLeftAlone) {
  const QString path = docs() + "ZVKEditPrefs.properties";
  writeFile(path, "ModemPort=COM3\n");
  ZVKAdminApp app("", nullptr);
  QFile::setPermissions(path, QFileDevice::ReadOwner);
  auto prefs = app.getAllPrefsProperties();
  prefs.setProperty("ModemPort", "COM9");
  zvk::test::LogCapture log;
  EXPECT_FALSE(app.savePreferences(prefs));
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_TRUE(log.contains("File permission on " + path + " are not writable."));
  EXPECT_EQ(readFile(path), QByteArray("ModemPort=COM3\n"));
}

TEST_F(AppFixture, AddressBookPath) {
  ZVKAdminApp app("", nullptr);
  EXPECT_EQ(app.getAddressBookFilename(), docs() + "ZVKAddressBook.properties");
  EXPECT_EQ(app.getAllAddressBookProperties().getProperty("AddrCount"), QString("0"));
  app.setAddressBookFilename("D:\\Sites\\");
  EXPECT_EQ(app.getAddressBookFilename(), "D:\\Sites\\ZVKAddressBook.properties");
  app.setAddressBookFilename(home.path() + "/sites");
  EXPECT_EQ(app.getAddressBookFilename(), home.path() + "/sites/ZVKAddressBook.properties");
  EXPECT_EQ(ZVKAdminApp::getAddressBookKeys().size(), 11);

  // A system directory named in the preferences places the address book there at start-up.
  writeFile(docs() + "ZVKEditPrefs.properties", ("SystemDirectory=" + home.path() + "/dir/\n").toLatin1());
  ZVKAdminApp second("", nullptr);
  EXPECT_EQ(second.getAddressBookFilename(), home.path() + "/dir/ZVKAddressBook.properties");
}

TEST_F(AppFixture, UnreadableAddressBookIsKeptBesideTheNewOne) {
  const QByteArray old = "SystemName0=Head office\nIPAddr0=10.0.0.5\n";  // entries but no AddrCount
  writeFile(docs() + "ZVKAddressBook.properties", old);
  zvk::test::LogCapture log;
  ZVKAdminApp app("", nullptr);
  ASSERT_NE(app.getAddressBookData(), nullptr);
  zvk::JavaProperties props;
  props.setProperty("AddrCount", "0");
  ASSERT_TRUE(app.saveAddressBookProperties(props));
  EXPECT_EQ(readFile(docs() + "ZVKAddressBook.properties.bak"), old);
  zvk::JavaProperties back;
  back.load(readFile(docs() + "ZVKAddressBook.properties"));
  EXPECT_EQ(back.getProperty("AddrCount"), QString("0"));

  // Once a save has gone through, the next one replaces the file without another copy.
  ASSERT_TRUE(app.saveAddressBookProperties(props));
  EXPECT_EQ(QDir(docs()).entryList({"*.bak"}, QDir::Files).size(), 1);
}

// A line with a bad \u escape is skipped on reading; the log names its line number only
// (it may hold a password), and the next save keeps the old file first so the line is
// not silently lost.
TEST_F(AppFixture, MalformedLineIsLoggedByNumberAndItsFileKeptOnSave) {
  struct Case {
    const char* file;
    QByteArray content;
    bool (*save)(ZVKAdminApp&);
  };
  const Case cases[] = {
      {"ZVKAddressBook.properties", "AddrCount=1\nSystemName0=Head office\nSystemPassword0=pa55\\uZZword\n",
       [](ZVKAdminApp& app) {
         zvk::JavaProperties props = app.getAllAddressBookProperties();
         app.getAddressBookData()->saveEntries(props);
         return app.saveAddressBookProperties(props);
       }},
      {"ZVKEditPrefs.properties", "ModemPort=COM3\n# dial string\nDIAL1=9,pa55\\u12x4\n",
       [](ZVKAdminApp& app) { return app.savePreferences(app.getAllPrefsProperties()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = docs() + c.file;
    writeFile(path, c.content);
    zvk::test::LogCapture log;
    ZVKAdminApp app("", nullptr);
    ASSERT_TRUE(c.save(app));
    EXPECT_TRUE(log.contains(path + ": Malformed \\uXXXX encoding at line 3")) << log.all().toStdString();
    EXPECT_FALSE(log.all().contains("pa55"));
    EXPECT_EQ(readFile(path + ".bak"), c.content);
    EXPECT_FALSE(readFile(path).contains("pa55"));

    // The file now written is whole: the next save replaces it without another copy.
    ASSERT_TRUE(c.save(app));
    EXPECT_EQ(QDir(docs()).entryList({QString(c.file) + "*.bak"}, QDir::Files).size(), 1);
  }
}

// Bytes of some other file (a half-written block, a stray copy) where a settings file should be.
QByteArray randomBytes(int size, unsigned seed) {
  std::mt19937 gen(seed);
  QByteArray bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(gen() & 0xFF);
  bytes[0] = '\0';
  return bytes;
}

bool hasErrorLine(const zvk::test::LogCapture& log, const QString& part) {
  for (const QString& line : log.lines()) {
    if (line.startsWith("ERROR") && line.contains(part)) return true;
  }
  return false;
}

// A preferences or address-book file that is not properties text is reported at error
// level and kept, byte for byte, before the first save replaces it.
TEST_F(AppFixture, DamagedFilesAreLoggedAndKeptBesideTheNewOnes) {
  struct Case {
    const char* file;
    QByteArray content;
    const char* error;
    bool (*save)(ZVKAdminApp&);
  };
  const auto saveBook = [](ZVKAdminApp& app) {
    zvk::JavaProperties props = app.getAllAddressBookProperties();
    app.getAddressBookData()->saveEntries(props);
    return app.saveAddressBookProperties(props);
  };
  const auto savePrefs = [](ZVKAdminApp& app) { return app.savePreferences(app.getAllPrefsProperties()); };
  const Case cases[] = {
      {"ZVKEditPrefs.properties", randomBytes(4096, 7), "Control characters at line 1", savePrefs},
      {"ZVKAddressBook.properties", randomBytes(4096, 11), "Control characters at line 1", saveBook},
      {"ZVKEditPrefs.properties", "Dear user,\nthank you for your order\n", "No key=value line in 2 lines", savePrefs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = docs() + c.file;
    QDir(docs()).removeRecursively();
    writeFile(path, c.content);
    zvk::test::LogCapture log;
    ZVKAdminApp app("", nullptr);
    EXPECT_TRUE(hasErrorLine(log, path + ": " + c.error)) << log.all().toStdString();
    ASSERT_TRUE(c.save(app));
    EXPECT_EQ(readFile(path + ".bak"), c.content);
    EXPECT_TRUE(hasErrorLine(log, "the old file is kept as " + path + ".bak"));
    zvk::JavaProperties written;
    QStringList errors;
    written.load(readFile(path), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(", ").toStdString();
  }
}

// Files that read fine are used and replaced in place, with no copy and no error.
TEST_F(AppFixture, GoodFilesAreNotKeptAside) {
  writeFile(docs() + "ZVKEditPrefs.properties", "#Sat Jan 03 10:00:00 UTC 2026\nModemPort=COM3\nUpdatePath=C\\:\\\\Caf\xe9\n");
  writeFile(docs() + "ZVKAddressBook.properties", "AddrCount=1\nSystemName0=Head office\n");
  install.write("ZVKSysAdmin.properties", "# site settings\nZVKCommPause=10\n");
  zvk::test::LogCapture log;
  ZVKAdminApp app("", nullptr);
  EXPECT_EQ(app.getZVKCommPause(), 10);
  EXPECT_EQ(app.getAllPrefsProperties().getProperty("UpdatePath"), QString::fromUtf8("C:\\Café"));
  ASSERT_TRUE(app.savePreferences(app.getAllPrefsProperties()));
  zvk::JavaProperties book = app.getAllAddressBookProperties();
  app.getAddressBookData()->saveEntries(book);
  ASSERT_TRUE(app.saveAddressBookProperties(book));
  EXPECT_TRUE(QDir(docs()).entryList({"*.bak"}, QDir::Files).isEmpty());
  EXPECT_TRUE(QDir(install.path()).entryList({"*.bak"}, QDir::Files).isEmpty());
  EXPECT_FALSE(hasErrorLine(log, "")) << log.all().toStdString();
}

// The settings file is never written: a damaged one is reported at error level and left as
// it is, and the program starts on the defaults. Read before the toolkit started (a file on
// the command line), it is read and reported once all the same.
TEST_F(AppFixture, DamagedSettingsFileIsReportedAndTheDefaultsStand) {
  const QByteArray damaged = randomBytes(2048, 3);
  install.write("ZVKSysAdmin.properties", damaged);
  const QString path = install.folder() + "ZVKSysAdmin.properties";
  writeFile(home.path() + "/site.zvk", "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\"></Data-file>\n");
  for (const bool early : {false, true}) {
    SCOPED_TRACE(early ? "settings read before the toolkit" : "settings read by the constructor");
    ui.windows = 0;
    zvk::test::LogCapture log;
    const QString file = early ? home.path() + "/site.zvk" : QString();
    ZVKAdminApp app(file, &ui, early ? ZVKAdminApp::readAheadEarly(file) : nullptr);
    EXPECT_EQ(log.count(path + ": Control characters at line 1"), 1) << log.all().toStdString();
    EXPECT_EQ(log.count("The settings in " + path + " could not be read whole"), 1);
    EXPECT_EQ(app.getZVKCommPause(), 5);
    EXPECT_EQ(app.getCommRetryCount(), 1400);
    EXPECT_EQ(readFile(path), damaged);
    EXPECT_EQ(ui.windows, 1);
  }
}

// Files that could not be read whole are told to the user in one message once the window
// is up, each with what stands instead: the settings (a retry count and a pause out of range
// are refused as any bad value is, logged and their defaults kept), the preferences and the
// address book. Sound files give no message (GoodFilesAreNotKeptAside and the rest).
TEST_F(AppFixture, DamagedFilesAreToldInOneMessageAtStartUp) {
  install.write("ZVKSysAdmin.properties", "ZVKCommRetryCount=-3\nZVKCommPause=0\nZVKUSBPacing=7\nLang2=\\uZZZZ\n");
  writeFile(docs() + "ZVKEditPrefs.properties", randomBytes(4096, 7));
  writeFile(docs() + "ZVKAddressBook.properties", randomBytes(4096, 11));
  zvk::test::LogCapture log;
  ZVKAdminApp app("", &ui);
  EXPECT_EQ(app.getCommRetryCount(), 1400);
  EXPECT_EQ(app.getZVKCommPause(), 5);
  EXPECT_EQ(app.getZVKUSBPacing(), 7);
  EXPECT_EQ(log.count("Invalid number for ZVKCommRetryCount in " + install.folder() + "ZVKSysAdmin.properties: \"-3\""), 1);
  EXPECT_EQ(log.count("Invalid number for ZVKCommPause"), 1);
  const QString settings = install.folder() + "ZVKSysAdmin.properties";
  ASSERT_EQ(ui.boxes.size(), 1) << ui.boxes.join("\n---\n").toStdString();
  EXPECT_EQ(ui.boxes[0].toStdString(),
            ("Settings Not Read|These files could not be read whole:\n\n" + settings +
             "\nThe default settings stand for the lines that could not be read."
             "\nZVKCommPause \"0\" is no valid value: the default 5 stands instead."
             "\nZVKCommRetryCount \"-3\" is no valid value: the default 1400 stands instead.\n\n" +
             docs() + "ZVKEditPrefs.properties\nThe default preferences stand for what could not be read; the file is "
             "kept as a .bak copy when the preferences are next saved.\n\n" +
             docs() + "ZVKAddressBook.properties\nThe address book holds the entries that could be read; the file is "
             "kept as a .bak copy when the address book is next saved.|frame")
                .toStdString());

  // Read before the toolkit started (a file on the command line), the same one message.
  writeFile(home.path() + "/site.zvk", "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\"></Data-file>\n");
  RecordingUi early;
  const QString file = home.path() + "/site.zvk";
  ZVKAdminApp again(file, &early, ZVKAdminApp::readAheadEarly(file));
  ASSERT_FALSE(early.boxes.isEmpty());
  EXPECT_EQ(early.boxes[0], ui.boxes[0]);
}

// A logging file that gives no appender (damaged, or naming none) would leave the program
// without a log: the program's own log file stands instead, and the message says so.
TEST_F(AppFixture, ALoggingFileThatGivesNoLogFallsBackToTheDefaultLogFile) {
  for (const QByteArray& text : {QByteArray("log4j.rootLogger=INFO\n"), randomBytes(1024, 5)}) {
    SCOPED_TRACE(text.left(20).toStdString());
    ui.boxes.clear();
    QDir(docs()).removeRecursively();
    install.write("log4j.properties", text);
    {
      ZVKAdminApp app("", &ui);
      LOG4CXX_ERROR(log4cxx::Logger::getLogger("FallbackTest"), "after the fallback");
    }
    zvk::test::LogCapture::installGlobal();  // back to capturing for the other tests
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0], "Settings Not Read|These files could not be read whole:\n\n" + install.folder() +
                               "log4j.properties\nIt gives no log: the log is written to " + docs() +
                               "ZVKSysAdmin.log instead.|frame");
    const QByteArray logged = readFile(docs() + "ZVKSysAdmin.log");
    EXPECT_TRUE(logged.contains("ERROR [")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("FallbackTest - after the fallback"));
    EXPECT_TRUE(logged.contains("log4j.properties"));
  }
}

}  // namespace
