// The application object's configuration files: New from each model's template, Save As and
// reopen byte-identical, open over the template, the imports, and bad input that must leave
// the configuration in hand as it was.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "ControllerFixture.h"
#include "controller/ZVKEventRegistration.h"
#include "model/ZVKData.h"
#include "model/files/TemplateSnapshot.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

#include <log4cxx/level.h>
#include <log4cxx/logger.h>

namespace zvk {
namespace {

using test::LogCapture;

QByteArray fieldBytes(ZVKAdminApp& app, const char* prog, const char* entry, const char* field) {
  const ZVKProgItemPtr item = app.getProgItem(QLatin1String(prog));
  const ZVKProgEntryPtr e = item ? item->getProgEntry(QLatin1String(entry)) : nullptr;
  const ZVKDataFieldPtr f = e ? e->getDataField(QLatin1String(field)) : nullptr;
  return f ? f->getData().toHex() : QByteArray("<none>");
}

QByteArray fragment1011(const char* hex) {
  return QByteArray("<Prog-item name=\"1011\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
                    "<Prog-data name=\"01\" length=\"02\">") +
         hex + "</Prog-data></Prog-entry></Prog-item>";
}

// A configuration nested past the reader's depth limit.
QByteArray deepFile() {
  QByteArray text = "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\">";
  for (int i = 0; i < 40; ++i) text += "<Prog-group name=\"x\">";
  for (int i = 0; i < 40; ++i) text += "</Prog-group>";
  return text + "</Data-file>\n";
}

// The root logger at INFO, as the installed program logs, while this lives: the command
// line's file is then read in pieces where its text allows (a debug trace asks for the whole
// walk, which tells of every element).
class LoggingAsInstalled {
 public:
  LoggingAsInstalled() : m_root(::log4cxx::Logger::getRootLogger()), m_before(m_root->getLevel()) {
    m_root->setLevel(::log4cxx::Level::getInfo());
  }
  ~LoggingAsInstalled() { m_root->setLevel(m_before); }
  LoggingAsInstalled(const LoggingAsInstalled&) = delete;
  LoggingAsInstalled& operator=(const LoggingAsInstalled&) = delete;

 private:
  ::log4cxx::LoggerPtr m_root;
  ::log4cxx::LevelPtr m_before;
};

// The ways a file is opened: the menu's Open, the command line's file, and the command
// line's file read from before the toolkit started.
enum class OpenedBy { Menu, CommandLine, ReadEarly };
const OpenedBy kCommandLineWays[] = {OpenedBy::CommandLine, OpenedBy::ReadEarly};
const char* nameOf(OpenedBy way) {
  return way == OpenedBy::Menu ? "menu" : way == OpenedBy::CommandLine ? "command line" : "read early";
}

class FileOperationsTest : public test::ControllerFixture {
 protected:
  // New for a model as the File/New command does it.
  bool newFor(const QString& type) {
    if (!app->setTemplateFileNameType(type)) return false;
    app->setSystemType(type);
    return app->fileNew(app->getTemplateFileName());
  }
  // Close off line as the menu's Stop Edit does it.
  void closeOffline() {
    ASSERT_TRUE(app->fileClose());
    app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT_CLOSE);
  }
  ZVKData& db() { return *app->getZVKData(); }
  // A new application opens the file that way, with no box shown and nothing changed, and
  // saves it: the saved text.
  QByteArray openedAndSaved(OpenedBy way, const QString& path) {
    app.reset();
    if (way == OpenedBy::ReadEarly) {
      makeAppReadEarly(path);
    } else if (way == OpenedBy::CommandLine) {
      makeApp(path);
    } else {
      makeApp();
      EXPECT_TRUE(app->fileOpen(path));
    }
    EXPECT_EQ(view.boxes(), QStringList());
    EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
    const QString saved = work.file(QStringLiteral("saved.zvk"));
    EXPECT_TRUE(app->fileSave(saved));
    QFile file(saved);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
};

TEST_F(FileOperationsTest, NewFromEachModelEditSaveAsAndReopenByteIdentical) {
  makeApp();
  struct Model {
    QString type;
    const char* onlyHere;
    const char* notHere;
  };
  for (const Model& m : {Model{QStringLiteral("ZVK-40"), "3101", "2101"},
                         Model{QStringLiteral("ZVK-80/160"), "2101", "3101"}}) {
    SCOPED_TRACE(m.type.toStdString());
    ASSERT_EQ(app->getAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
    LogCapture log;
    ASSERT_TRUE(newFor(m.type));
    EXPECT_EQ(app->getAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
    EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
    EXPECT_TRUE(app->getProgItem(QLatin1String(m.onlyHere)));
    EXPECT_FALSE(app->getProgItem(QLatin1String(m.notHere)));
    EXPECT_EQ(app->getFileName(), QString());
    EXPECT_TRUE(log.messages().contains(QStringLiteral("FileNew loadData from:  ") + app->getTemplateFileName()));
    EXPECT_EQ(view.navigations.last(), QStringLiteral("System Config/Setup"));

    // A new configuration has no name: only Save As can write it.
    EXPECT_FALSE(app->fileSave());
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Must have a filename for fileSave")));

    ASSERT_TRUE(app->updateProgItem(QStringLiteral("1011"), fragment1011("abcd")));
    EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
    const QString saved = work.file(QStringLiteral("saved.zvk"));
    ASSERT_TRUE(app->fileSave(saved));
    EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
    EXPECT_EQ(app->getAppState()->getAppState(), ZVKAppState::APP_OFFLINE);  // 5 -> 23 -> 5
    EXPECT_TRUE(log.messages().contains(QStringLiteral("PrevState: 23 changed to NewState: 5")));

    closeOffline();
    ASSERT_TRUE(app->fileOpen(saved));
    EXPECT_EQ(fieldBytes(*app, "1011", "0000", "01"), QByteArray("abcd"));
    EXPECT_EQ(app->getSystemType(), m.type);
    const QString again = work.file(QStringLiteral("again.zvk"));
    ASSERT_TRUE(app->fileSave(again));
    EXPECT_EQ(work.read(QStringLiteral("again.zvk")), work.read(QStringLiteral("saved.zvk")));
    closeOffline();
  }
}

TEST_F(FileOperationsTest, OpenReadsTheFileOverItsModelsTemplate) {
  // A ZVK-80/160 file with its own 1011 and 1031 entry 0000 only: 2101 comes from the
  // template, 1031's template entry 0002 does not survive.
  work.write(QStringLiteral("site.zvk"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
             "<Prog-group name=\"System Config\" length=\"02\">\n"
             "<Prog-item name=\"1011\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
             "<Prog-data name=\"01\" length=\"02\">1234</Prog-data></Prog-entry></Prog-item>\n"
             "<Prog-item name=\"1031\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
             "<Prog-data name=\"01\" length=\"01\">07</Prog-data></Prog-entry></Prog-item>\n"
             "</Prog-group>\n</Data-file>\n");
  makeApp(work.file(QStringLiteral("site.zvk")));  // the command line's file
  EXPECT_TRUE(view.boxes().isEmpty());
  EXPECT_EQ(app->getAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  EXPECT_EQ(fieldBytes(*app, "1011", "0000", "01"), QByteArray("1234"));
  EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("06"));
  EXPECT_EQ(fieldBytes(*app, "1031", "0000", "01"), QByteArray("07"));
  EXPECT_FALSE(app->getProgItem(QStringLiteral("1031"))->getProgEntry(QStringLiteral("0002")));
  EXPECT_EQ(app->getTemplateFileName(), install.folder() + k80Template);
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
}

TEST_F(FileOperationsTest, FailedOpensLeaveNothingBehindAndTheNextNewIsClean) {
  makeApp();
  // Parses, but a program outside any group makes the load fail after the template went in.
  work.write(QStringLiteral("broken.zvk"),
             "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
             "<Prog-item name=\"1011\" length=\"01\"></Prog-item>\n</Data-file>\n");
  work.write(QStringLiteral("notxml.zvk"), "this is not a configuration");
  work.write(QStringLiteral("deep.zvk"), deepFile());
  work.write(QStringLiteral("forty.zvk"), test::template40());
  struct Case {
    QString file;
    std::optional<QString> expected;
  };
  for (const Case& c : {Case{QStringLiteral("broken.zvk"), std::nullopt}, Case{QStringLiteral("notxml.zvk"), std::nullopt},
                        Case{QStringLiteral("deep.zvk"), std::nullopt},
                        Case{QStringLiteral("missing.zvk"), std::nullopt},
                        Case{QStringLiteral("forty.zvk"), QStringLiteral("ZVK-80/160")}}) {
    SCOPED_TRACE(c.file.toStdString());
    EXPECT_FALSE(app->fileOpen(work.file(c.file), c.expected));
    EXPECT_EQ(db().getNumProgGroups(), 0);
    EXPECT_EQ(app->getFileName(), QString());
    EXPECT_EQ(app->getAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
    EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CLOSED);
  }
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-40")));
  EXPECT_FALSE(app->getProgItem(QStringLiteral("2101")));
  EXPECT_TRUE(app->getProgItem(QStringLiteral("3101")));
}

// A file of the other model, opened after one of this model, is read over its own model's
// template: the programs it lacks come from that template and none of the first model's
// programs stay behind.
TEST_F(FileOperationsTest, AFileOfTheOtherModelOpensOverItsOwnTemplate) {
  work.write(QStringLiteral("eighty.zvk"), test::template80());
  work.write(QStringLiteral("forty.zvk"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-40\">\n"
             "<Prog-group name=\"System Config\" length=\"01\">\n" +
                 fragment1011("5678") + "\n</Prog-group>\n</Data-file>\n");
  makeApp();
  ASSERT_TRUE(app->fileOpen(work.file(QStringLiteral("eighty.zvk"))));
  closeOffline();
  ASSERT_TRUE(app->fileOpen(work.file(QStringLiteral("forty.zvk"))));
  EXPECT_EQ(app->getSystemType(), QStringLiteral("ZVK-40"));
  EXPECT_EQ(app->getTemplateFileName(), install.folder() + k40Template);
  EXPECT_EQ(fieldBytes(*app, "1011", "0000", "01"), QByteArray("5678"));
  EXPECT_TRUE(app->getProgItem(QStringLiteral("3101")));
  EXPECT_FALSE(app->getProgItem(QStringLiteral("2101")));
}

// Each open starts from the model's template as the file on disk holds it: what the user
// changed in the last configuration is not carried over, and a template changed between
// two opens is read again.
TEST_F(FileOperationsTest, EachOpenStartsFromTheTemplateAsItIsOnDisk) {
  work.write(QStringLiteral("site.zvk"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
             "<Prog-group name=\"System Config\" length=\"01\">\n"
             "<Prog-item name=\"1011\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
             "<Prog-data name=\"01\" length=\"02\">1234</Prog-data></Prog-entry></Prog-item>\n"
             "</Prog-group>\n</Data-file>\n");
  const QString site = work.file(QStringLiteral("site.zvk"));
  makeApp();
  ASSERT_TRUE(app->fileOpen(site));
  EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("06"));
  const ZVKDataFieldPtr edited = app->getProgItem(QStringLiteral("2101"))->getProgEntry(QStringLiteral("0001"))
                                     ->getDataField(QStringLiteral("01"));
  edited->clearData();
  edited->addData(QStringLiteral("0a"));
  closeOffline();

  ASSERT_TRUE(app->fileOpen(site));
  EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("06"));
  EXPECT_EQ(fieldBytes(*app, "1011", "0000", "01"), QByteArray("1234"));
  EXPECT_FALSE(app->getProgItem(QStringLiteral("1031"))->getProgEntry(QStringLiteral("0002")));
  closeOffline();

  QByteArray changed = test::template80();
  ASSERT_TRUE(changed.contains(">06</Prog-data>"));
  changed.replace(">06</Prog-data>", ">09</Prog-data>");
  install.write(QString::fromLatin1(k80Template), changed);
  {
    QFile touched(install.file(QString::fromLatin1(k80Template)));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  }
  ASSERT_TRUE(app->fileOpen(site));
  EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("09"));
}

// Trees built ahead on a thread of their own change no open: each open, into an empty tree, over a
// loaded file, from the menu's read aside, after a close and after the template changed on
// disk, saves what the same open saves with nothing built ahead, whether the opens wait for
// the building to end or come while it goes on.
TEST_F(FileOperationsTest, TemplatesBuiltAheadLeaveEveryOpenAsItWouldBe) {
  const QByteArray partial =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
      "<Prog-group name=\"System Config\" length=\"01\">\n" +
      fragment1011("1234") + "\n</Prog-group>\n</Data-file>\n";
  work.write(QStringLiteral("partial.zvk"), partial);
  work.write(QStringLiteral("forty.zvk"), test::template40());
  const QByteArray original80 = test::template80();
  enum class Ahead { None, Idle, AtOnce };
  const auto run = [&](Ahead ahead) {
    SCOPED_TRACE(ahead == Ahead::None ? "none" : ahead == Ahead::Idle ? "idle" : "at once");
    install.write(QString::fromLatin1(k80Template), original80);
    app.reset();
    makeApp();
    if (ahead != Ahead::None) app->readTemplatesAhead();
    QList<QByteArray> saved;
    const auto step = [&](const std::function<bool()>& open) {
      if (ahead == Ahead::Idle) EXPECT_TRUE(waitFor([&] { return !app->isReadingTemplatesAhead(); }));
      EXPECT_TRUE(open());
      EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
      const QString to = work.file(QStringLiteral("saved.zvk"));
      EXPECT_TRUE(app->fileSave(to));
      QFile file(to);
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      saved << file.readAll();
    };
    const QString partialPath = work.file(QStringLiteral("partial.zvk"));
    step([&] { return app->fileOpen(partialPath); });
    step([&] { return app->fileOpenAside(work.file(QStringLiteral("forty.zvk"))); });
    closeOffline();
    step([&] { return app->fileOpen(partialPath); });
    closeOffline();
    QByteArray changed = original80;
    changed.replace(">06</Prog-data>", ">09</Prog-data>");
    install.write(QString::fromLatin1(k80Template), changed);
    {
      QFile touched(install.file(QString::fromLatin1(k80Template)));
      EXPECT_TRUE(touched.open(QIODevice::ReadWrite));
      EXPECT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    }
    step([&] { return app->fileOpenAside(partialPath); });
    EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("09"));
    step([&] { return app->fileOpen(partialPath); });
    return saved;
  };
  const QList<QByteArray> plain = run(Ahead::None);
  ASSERT_EQ(plain.size(), 5);
  for (Ahead ahead : {Ahead::Idle, Ahead::AtOnce}) {
    const QList<QByteArray> got = run(ahead);
    ASSERT_EQ(got.size(), plain.size());
    for (int i = 0; i < plain.size(); ++i) EXPECT_TRUE(got[i] == plain[i]) << "open " << i + 1;
  }
}

// An open refused because the file is of another model keeps the file's type as the
// application's and leaves the configuration in hand, its file name included, as it was.
TEST_F(FileOperationsTest, AnOpenRefusedForItsModelChangesNothingButTheFilesType) {
  work.write(QStringLiteral("eighty.zvk"), test::template80());
  work.write(QStringLiteral("forty.zvk"), test::template40());
  makeApp();
  ASSERT_TRUE(app->fileOpen(work.file(QStringLiteral("eighty.zvk"))));
  EXPECT_FALSE(app->fileOpen(work.file(QStringLiteral("forty.zvk")), QStringLiteral("ZVK-80/160")));
  EXPECT_EQ(app->getFileSystemType(), QStringLiteral("ZVK-40"));
  EXPECT_EQ(db().getDataFileName(), work.file(QStringLiteral("eighty.zvk")));
  EXPECT_EQ(db().getSystemType(), QStringLiteral("ZVK-80/160"));
  EXPECT_TRUE(app->getProgItem(QStringLiteral("2101")));
  EXPECT_FALSE(app->getProgItem(QStringLiteral("3101")));
  EXPECT_EQ(fieldBytes(*app, "1011", "0000", "01"), QByteArray("38302d54"));
}

TEST_F(FileOperationsTest, NewEmptiesWhatTheDatabaseStillHeld) {
  makeApp();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-80/160")));
  // A second New without a close (the database is not emptied by the command itself).
  app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT_CLOSE);
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-40")));
  EXPECT_FALSE(app->getProgItem(QStringLiteral("2101")));
  EXPECT_TRUE(app->getProgItem(QStringLiteral("3101")));
}

TEST_F(FileOperationsTest, MissingTemplatesAreReportedAndOpenGoesOnWithoutOne) {
  QFile::remove(install.file(QLatin1String(k80Template)));
  makeApp();
  LogCapture log;
  EXPECT_FALSE(app->setTemplateFileNameType(QStringLiteral("ZVK-80/160")));
  EXPECT_TRUE(log.messages().contains(QStringLiteral("def180Template does not exist: ") + install.folder() +
                                      k80Template));
  EXPECT_FALSE(app->fileNew(install.file(QLatin1String(k80Template))));
  EXPECT_TRUE(log.messages().contains(QStringLiteral("File does not exist: ") + install.file(QLatin1String(k80Template))));
  EXPECT_FALSE(app->fileNew(QString()));
  EXPECT_TRUE(log.messages().contains(QStringLiteral("Must have a filename for fileNew")));

  work.write(QStringLiteral("eighty.zvk"), test::template80());
  ASSERT_TRUE(app->fileOpen(work.file(QStringLiteral("eighty.zvk"))));
  EXPECT_TRUE(app->getProgItem(QStringLiteral("2101")));
}

// A failed save or open keeps its box's words and gives the system's or the parser's reason
// on a second line: a folder the system will not let the program write in, a write cut
// short, a file that is not there, a text the parser stops in.
TEST_F(FileOperationsTest, AFailedSaveOrOpenSaysWhy) {
  makeApp();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-80/160")));
  const QString save = QStringLiteral("Save failed for file: ");
  EXPECT_FALSE(app->fileSave(QStringLiteral("/sys/site.zvk")));
  EXPECT_EQ(app->fileFailureText(save, QStringLiteral("/sys/site.zvk")),
            QStringLiteral("Save failed for file: /sys/site.zvk\nPermission denied"));
  {
    test::FileSizeLimit limit(100);
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(app->fileSave(work.file(QStringLiteral("big.zvk"))));
    EXPECT_EQ(app->fileFailureText(save, work.file(QStringLiteral("big.zvk"))).toStdString(),
              (save + work.file(QStringLiteral("big.zvk")) + QStringLiteral("\n") + test::FileSizeLimit::reason()).toStdString());
  }
  EXPECT_FALSE(app->fileSave(work.file(QStringLiteral("folder/"))));
  EXPECT_EQ(app->fileFailureText(save, QStringLiteral("x")), save + QStringLiteral("x"))
      << "no reason of an earlier failure";
  ASSERT_TRUE(app->fileSave(work.file(QStringLiteral("site.zvk"))));
  EXPECT_EQ(app->fileFailureText(save, QStringLiteral("x")), save + QStringLiteral("x")) << "no reason after a success";

  const QString open = QStringLiteral("Open failed for file: ");
  work.write(QStringLiteral("cut.zvk"), "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\"><Prog-group");
  closeOffline();
  struct Case {
    QString path;
    const char* reason;
  };
  for (const Case& c : {Case{work.file(QStringLiteral("missing.zvk")), "No such file or directory"},
                        Case{work.file(QStringLiteral("cut.zvk")), "Error parsing start element tag at offset 64"}}) {
    SCOPED_TRACE(c.reason);
    EXPECT_FALSE(app->fileOpen(c.path));
    EXPECT_EQ(app->fileFailureText(open, c.path).toStdString(),
              (open + c.path + QStringLiteral("\n") + QLatin1String(c.reason)).toStdString());
  }
}

TEST_F(FileOperationsTest, SaveToAFolderNameFailsAndRaisesNothing) {
  makeApp();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-40")));
  LogCapture log;
  EXPECT_FALSE(app->fileSave(QStringLiteral("C:\\configs\\")));
  EXPECT_FALSE(app->fileSave(QString()));
  EXPECT_EQ(log.count(QStringLiteral("Must have a filename for fileSave with fileName")), 2);
  EXPECT_FALSE(log.contains(QStringLiteral("Action: 54")));
}

TEST_F(FileOperationsTest, CommandLineFileThatCannotBeOpenedShowsOneBox) {
  makeApp(QStringLiteral("C:\\a b.zvk"));
  EXPECT_EQ(view.boxes(),
            QStringList{QStringLiteral("File/Open Error|Open failed for file: C:\\a b.zvk\nNo such file or directory|frame")});
  EXPECT_EQ(app->getAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
}

// The three ways a file is opened: the menu's Open, the command line read while the window is
// built, and the command line read from before the toolkit started.

// A file named on the command line is read ahead of the window on threads of their own;
// what it opens to must be what the menu's Open makes of the same file, even when its first
// line names the other model (the read-ahead guesses the template from that line alone).
TEST_F(FileOperationsTest, ACommandLineFileOpensAsTheMenusOpenWouldOpenIt) {
  const LoggingAsInstalled installed;
  QByteArray misleading = test::template40();
  misleading.replace("<Data-file", "<!-- <Data-file SysType=\"ZVK-80/160\"> -->\n<Data-file");
  struct Case {
    const char* file;
    QByteArray text;
    const char* type;
  };
  // Most programs from the template, its second trunk entry dropped.
  const QByteArray partial =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
      "<Prog-group name=\"System Config\" length=\"01\">\n"
      "<Prog-item name=\"1011\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
      "<Prog-data name=\"01\" length=\"02\">1234</Prog-data></Prog-entry></Prog-item>\n"
      "</Prog-group>\n</Data-file>\n";
  for (const Case& c : {Case{"eighty.zvk", test::template80(), "ZVK-80/160"},
                        Case{"forty.zvk", test::template40(), "ZVK-40"},
                        Case{"misleading.zvk", misleading, "ZVK-40"}, Case{"partial.zvk", partial, "ZVK-80/160"}}) {
    SCOPED_TRACE(c.file);
    work.write(QString::fromLatin1(c.file), c.text);
    const QString path = work.file(QString::fromLatin1(c.file));
    const auto opened = [&](OpenedBy way) {
      SCOPED_TRACE(nameOf(way));
      const QByteArray text = openedAndSaved(way, path);
      EXPECT_EQ(app->getSystemType(), QString::fromLatin1(c.type));
      return text;
    };
    const QByteArray fromMenu = opened(OpenedBy::Menu);
    EXPECT_FALSE(fromMenu.isEmpty());
    for (OpenedBy way : kCommandLineWays) EXPECT_EQ(opened(way).toStdString(), fromMenu.toStdString()) << nameOf(way);
  }
}

// The template's tree is kept in the user's data folder once read from its text; each later
// open, by the menu, the command line or a read from before the toolkit, reads it back from
// there, and opens the file to the same text and states as the first.
TEST_F(FileOperationsTest, LaterOpensReadTheTemplatesKeptTreeAndOpenAsTheFirstDid) {
  QByteArray text = test::template80();
  const qsizetype at = text.indexOf("</Prog-data>");
  ASSERT_GT(at, 4);
  text.replace(at - 4, 4, "4142");  // a value of the file's own over the template's
  work.write(QStringLiteral("site.zvk"), text);
  const QString path = work.file(QStringLiteral("site.zvk"));
  const auto opened = [&](OpenedBy way, bool* fromCopy) {
    SCOPED_TRACE(nameOf(way));
    const std::size_t before = templatesnapshot::readsTaken();
    const QByteArray saved = openedAndSaved(way, path);
    *fromCopy = templatesnapshot::readsTaken() > before;
    return saved;
  };
  const auto keptCopies = [&] {
    QStringList found;
    QDirIterator it(home.path(), {QStringLiteral("*.tree")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
  };
  ASSERT_TRUE(keptCopies().isEmpty());
  bool fromCopy = true;
  const QByteArray first = opened(OpenedBy::Menu, &fromCopy);
  EXPECT_FALSE(fromCopy) << "nothing kept before the first open";
  EXPECT_TRUE(first.contains("4142"));
  EXPECT_EQ(keptCopies().size(), 1);
  for (OpenedBy way : {OpenedBy::Menu, OpenedBy::CommandLine, OpenedBy::ReadEarly}) {
    EXPECT_EQ(opened(way, &fromCopy).toStdString(), first.toStdString()) << nameOf(way);
    EXPECT_TRUE(fromCopy) << nameOf(way);
  }
}

// A read from before the toolkit started of another file than the one the application
// object is made for (a toolkit option was among the arguments) is not taken: the open is
// of its own file, as if nothing had been read.
TEST_F(FileOperationsTest, AnEarlyReadOfAnotherFileIsNotTaken) {
  QByteArray site = test::template80();
  ASSERT_TRUE(site.contains(">06</Prog-data>"));
  site.replace(">06</Prog-data>", ">0a</Prog-data>");
  work.write(QStringLiteral("site.zvk"), site);
  work.write(QStringLiteral("other.zvk"), test::template40());
  makeAppReadEarly(work.file(QStringLiteral("site.zvk")), work.file(QStringLiteral("other.zvk")));
  EXPECT_EQ(view.boxes(), QStringList());
  EXPECT_EQ(app->getSystemType(), QStringLiteral("ZVK-80/160"));
  EXPECT_EQ(db().getDataFileName(), work.file(QStringLiteral("site.zvk")));
  EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("0a"));
}

// A command line's file that reads but cannot be loaded (a field outside any entry, a value
// that is not hexadecimal in its last program), or does not read at all (at its start, or
// only in its last program, after programs read in pieces), fails as the menu's Open of it
// fails, though it was read ahead on another thread: one box, the same log, the same record
// of the failed read, nothing of the template or the file left behind.
TEST_F(FileOperationsTest, ACommandLineFileThatFailsItsLoadFailsAsTheMenusOpen) {
  const LoggingAsInstalled installed;
  QByteArray lateValue = test::template80();
  lateValue.insert(lateValue.lastIndexOf("</Prog-data>"), "zz");
  QByteArray lateEnd = test::template80();
  lateEnd.replace(lateEnd.lastIndexOf("</Prog-entry>"), 13, "</Prog-entri>");
  struct Case {
    const char* name;
    QByteArray text;
    const char* logged;
    const char* reason;  // the box's second line
  };
  for (const Case& c :
       {Case{"damaged.zvk",
             "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\">"
             "<Prog-data name=\"01\" length=\"01\">00</Prog-data></Data-file>\n",
             "LoadElement error: Missing Entry", "Missing Entry"},
        Case{"unreadable.zvk", "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\"><Prog-group",
             "Invalid import file", "Error parsing start element tag at offset 64"},
        Case{"latevalue.zvk", lateValue, "Prog-data number format exception", "a value is not a hexadecimal number"},
        Case{"lateend.zvk", lateEnd, "Invalid import file", "Start-end tags mismatch at offset 802"}}) {
    SCOPED_TRACE(c.name);
    work.write(QString::fromLatin1(c.name), c.text);
    const QString path = work.file(QString::fromLatin1(c.name));
    int menuErrors = 0;
    QStringList menuFailures;
    {
      app.reset();
      makeApp();
      LogCapture log;
      EXPECT_FALSE(app->fileOpen(path));
      menuErrors = log.count(QString::fromLatin1(c.logged));
      EXPECT_EQ(menuErrors, 1);
      menuFailures = db().getImportProgramFailed();
    }
    for (OpenedBy way : kCommandLineWays) {
      SCOPED_TRACE(nameOf(way));
      app.reset();
      view.clearBoxes();
      LogCapture log;
      if (way == OpenedBy::ReadEarly)
        makeAppReadEarly(path);
      else
        makeApp(path);
      EXPECT_EQ(view.boxes().join(u'\n').toStdString(),
                (QStringLiteral("File/Open Error|Open failed for file: ") + path + QStringLiteral("\n") +
                 QLatin1String(c.reason) + QStringLiteral("|frame"))
                    .toStdString());
      EXPECT_EQ(log.count(QString::fromLatin1(c.logged)), menuErrors);
      EXPECT_EQ(db().getImportProgramFailed(), menuFailures);
      EXPECT_EQ(db().getNumProgGroups(), 0);
      EXPECT_TRUE(db().getDataFileName().isEmpty());
      EXPECT_EQ(app->getAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
    }
  }
}

// The template changes on disk while the command line's file is read ahead over it: the
// open reads the template as it is now.
TEST_F(FileOperationsTest, ATemplateChangedWhileTheCommandLinesFileIsReadAheadIsReadAgain) {
  const LoggingAsInstalled installed;
  QByteArray changed = test::template80();
  ASSERT_TRUE(changed.contains(">06</Prog-data>"));
  changed.replace(">06</Prog-data>", ">09</Prog-data>");
  // The file lacks the program whose value changes, so only the template can bring it.
  QByteArray file = test::template80();
  const qsizetype begin = file.indexOf("<Prog-item name=\"2101\"");
  const qsizetype end = file.indexOf("</Prog-item>", begin) + qsizetype(sizeof("</Prog-item>") - 1);
  ASSERT_TRUE(begin > 0 && end > begin);
  file.remove(begin, end - begin);
  work.write(QStringLiteral("site.zvk"), file);
  const QString site = work.file(QStringLiteral("site.zvk"));
  for (OpenedBy way : kCommandLineWays) {
    SCOPED_TRACE(nameOf(way));
    app.reset();
    install.write(QString::fromLatin1(k80Template), test::template80());
    view.onWindow = [&] {
      install.write(QString::fromLatin1(k80Template), changed);
      QFile touched(install.file(QString::fromLatin1(k80Template)));
      ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
      ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    };
    if (way == OpenedBy::ReadEarly)
      makeAppReadEarly(site);
    else
      makeApp(site);
    EXPECT_EQ(view.boxes(), QStringList());
    EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("09"));
  }
}

// ---------------------------------------------------------------- imports

class ImportTest : public FileOperationsTest {
 protected:
  void SetUp() override {
    makeApp();
    ASSERT_TRUE(newFor(QStringLiteral("ZVK-80/160")));
    work.write(QStringLiteral("other.zvk"),
               "<?xml version=\"1.0\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
               "<Prog-group name=\"System Config\" length=\"01\">\n"
               "<Prog-item name=\"1011\" length=\"01\"><Prog-entry name=\"0000\" length=\"02\">"
               "<Prog-data name=\"01\" length=\"02\">aaaa</Prog-data>"
               "<Prog-data name=\"02\" length=\"01\">bb</Prog-data></Prog-entry></Prog-item>\n"
               "</Prog-group>\n<Prog-group name=\"Station Config\" length=\"01\">\n"
               "<Prog-item name=\"2101\" length=\"02\"><Prog-entry name=\"0000\" length=\"01\">"
               "<Prog-data name=\"01\" length=\"01\">0e</Prog-data></Prog-entry>"
               "<Prog-entry name=\"0001\" length=\"01\"><Prog-data name=\"01\" length=\"01\">0f</Prog-data>"
               "</Prog-entry></Prog-item>\n</Prog-group>\n</Data-file>\n");
    other = work.file(QStringLiteral("other.zvk"));
  }
  void expectUntouched() {
    EXPECT_EQ(fieldBytes(*app, "1011", "0000", "01"), QByteArray("38302d54"));
    EXPECT_EQ(fieldBytes(*app, "2101", "0000", "01"), QByteArray("05"));
    EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("06"));
    EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_UNCHANGED);
  }
  QString other;
};

TEST_F(ImportTest, ChosenProgramsFromAFile) {
  ASSERT_TRUE(app->fileImport(other, QStringList{QStringLiteral("2101")}));
  EXPECT_EQ(fieldBytes(*app, "2101", "0000", "01"), QByteArray("0e"));
  EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("0f"));
  EXPECT_EQ(fieldBytes(*app, "1011", "0000", "01"), QByteArray("38302d54"));
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
  EXPECT_EQ(app->getAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
}

TEST_F(ImportTest, ParsedDocumentThenChosenPrograms) {
  std::shared_ptr<XMLData> document = app->importFile(other);
  ASSERT_TRUE(document);
  ASSERT_TRUE(app->fileImport(document, QStringList{QStringLiteral("1011")}));
  EXPECT_EQ(fieldBytes(*app, "1011", "0000", "02"), QByteArray("bb"));
  EXPECT_EQ(fieldBytes(*app, "2101", "0000", "01"), QByteArray("05"));
}

TEST_F(ImportTest, OneEntryAndOneField) {
  ASSERT_TRUE(app->fileImport(other, QStringList{QStringLiteral("2101")}, QStringLiteral("0001")));
  EXPECT_EQ(fieldBytes(*app, "2101", "0001", "01"), QByteArray("0f"));
  EXPECT_EQ(fieldBytes(*app, "2101", "0000", "01"), QByteArray("05"));
  ASSERT_TRUE(app->fileImport(other, QStringList{QStringLiteral("1011")}, QStringLiteral("0000"),
                              QStringLiteral("01")));
  EXPECT_EQ(fieldBytes(*app, "1011", "0000", "01"), QByteArray("aaaa"));
  EXPECT_EQ(fieldBytes(*app, "1011", "0000", "02"), QByteArray("<none>"));  // only the one field
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
}

TEST_F(ImportTest, BadImportsLeaveTheConfigurationAsItWas) {
  work.write(QStringLiteral("junk.zvk"), "<not-closed");
  work.write(QStringLiteral("deep.zvk"), deepFile());
  const QString junk = work.file(QStringLiteral("junk.zvk"));
  const QString deep = work.file(QStringLiteral("deep.zvk"));
  const QStringList station{QStringLiteral("2101")};
  const QStringList lacking{QStringLiteral("2101"), QStringLiteral("9999")};
  struct Case {
    const char* name;
    std::function<bool()> run;
    const char* line;
  };
  const Case cases[] = {
      {"not a configuration", [&] { return app->fileImport(junk, station); }, "Invalid import file: "},
      {"too deep", [&] { return app->fileImport(deep, station); }, "Invalid import file: "},
      {"entry form, not a configuration", [&] { return app->fileImport(junk, station, QStringLiteral("0000")); },
       "Invalid import file: "},
      {"field form, too deep",
       [&] { return app->fileImport(deep, station, QStringLiteral("0000"), QStringLiteral("01")); },
       "Invalid import file: "},
      {"a program the file lacks", [&] { return app->fileImport(other, lacking); }, "Invalid import file: "},
      {"an entry the file lacks", [&] { return app->fileImport(other, station, QStringLiteral("0005")); },
       "Invalid import file: "},
      {"a field the file lacks",
       [&] { return app->fileImport(other, station, QStringLiteral("0000"), QStringLiteral("09")); },
       "Invalid import file: "},
      {"no file name", [&] { return app->fileImport(QString(), station); }, "Must have a filename for fileImport"},
      {"no file", [&] { return app->fileImport(work.file(QStringLiteral("none.zvk")), station, QStringLiteral("0000")); },
       "File does not exist: "},
      {"no entry", [&] { return app->fileImport(other, station, QString()); }, "Must have an entry"},
      {"no document", [&] { return app->fileImport(std::shared_ptr<XMLData>(), station); },
       "Must have a parsed dataFile for fileImport"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(c.run());
    EXPECT_TRUE(log.contains(QLatin1String(c.line)));
    expectUntouched();
  }
  // Nothing chosen: true, nothing changes.
  EXPECT_TRUE(app->fileImport(other, QStringList{}, QStringLiteral("0000")));
  expectUntouched();
}

}  // namespace
}  // namespace zvk
