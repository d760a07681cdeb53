// A template's tree kept between starts: read back, it is the tree the template's text
// gives (every node, length, byte and state, and what an open over it saves), and a copy of
// another template, another build, another model or a damaged copy is never taken for it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <log4cxx/logger.h>
#include <sodium.h>

#include "model/ZVKData.h"
#include "model/files/TemplateSnapshot.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/TempDir.h"
#include "support/XMLTestTree.h"

namespace zvk {
namespace {

// Every node of the tree, in order, with what it holds.
QByteArray describe(const ZVKData& db) {
  QByteArray out;
  out.reserve(4 << 20);
  for (const ZVKProgGroupPtr& group : db.getProgGroups()) {
    out += "G " + group->getGroupName().toUtf8() + " loaded " + QByteArray::number(group->getProgLoadedCnt()) + '\n';
    for (const ZVKProgItemPtr& item : group->getProgItems()) {
      out += " I " + item->getProgItemNumber().toUtf8() + ' ' + QByteArray::number(item->getDataState().getDataState()) + ' ' +
             (item->getGroup() ? item->getGroup()->getGroupName().toUtf8() : QByteArray("-")) + '\n';
      for (const ZVKProgEntryPtr& entry : item->getProgEntries()) {
        out += "  E " + entry->getEntryNumber().toUtf8() + ' ' + QByteArray::number(entry->getDataState().getDataState()) + '\n';
        for (const ZVKDataFieldPtr& field : entry->getDataFields())
          out += "   F " + field->getDataFieldNumber().toUtf8() + " [" + field->getFieldLength().toUtf8() + "] " +
                 field->getData().toHex() + (field->hasByteList() ? " 1\n" : " 0\n");
      }
    }
  }
  return out;
}

QString systemTypeFor(bool forty) { return forty ? QStringLiteral("ZVK-40") : QStringLiteral("ZVK-80/160"); }

class TemplateSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"ZVKDefaultTemplate.zvt", "ZVK40Template.zvt"}) {
      const QByteArray text = test::readAll(QStringLiteral(ZVK_TEST_BUILD_INSTALL_DIR "/") + QLatin1String(name));
      ASSERT_FALSE(text.isEmpty()) << name;
      dir.write(QLatin1String(name), text);
      // The first group of the larger alone: a template to change and damage quickly.
      if (std::strcmp(name, "ZVKDefaultTemplate.zvt") == 0) {
        const qsizetype end = text.indexOf("</Prog-group>");
        ASSERT_GT(end, 0);
        dir.write(QStringLiteral("small.zvt"), text.left(end) + "</Prog-group>\n</Data-file>\n");
      }
    }
    keep(QStringLiteral("stamp-1"));
  }
  void TearDown() override { templatesnapshot::setFolder(QString(), QByteArray()); }

  void keep(const QString& stamp) {
    m_stamp = stamp;
    templatesnapshot::setFolder(dir.file(QStringLiteral("trees")), stamp.toLatin1());
  }
  QString small() const { return dir.file(QStringLiteral("small.zvt")); }
  QString templ(bool forty = false) const {
    return dir.file(forty ? QStringLiteral("ZVK40Template.zvt") : QStringLiteral("ZVKDefaultTemplate.zvt"));
  }
  templatesnapshot::Identity identityOf(const QString& path, bool forty) const {
    const QFileInfo info(path);
    return {info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch(),
            info.metadataChangeTime().toMSecsSinceEpoch(), forty};
  }
  QString keptFile(const QString& path, bool forty) const { return templatesnapshot::fileFor(identityOf(path, forty)); }

  // A database of that model with the template loaded: its own cache of trees is empty, so
  // the tree comes from the kept copy or from the text. `fromCopy` tells which.
  std::unique_ptr<ZVKData> loaded(const QString& path, bool forty, bool* fromCopy = nullptr) {
    auto db = std::make_unique<ZVKData>(nullptr);
    db->setSystemType(systemTypeFor(forty));
    const std::size_t before = templatesnapshot::readsTaken();
    EXPECT_TRUE(db->loadTemplateData(path));
    if (fromCopy) *fromCopy = templatesnapshot::readsTaken() > before;
    return db;
  }
  // The same with nothing kept: the template's text alone.
  std::unique_ptr<ZVKData> fromText(const QString& path, bool forty) {
    templatesnapshot::setFolder(QString(), QByteArray());
    auto db = loaded(path, forty);
    keep(m_stamp);
    return db;
  }

  void checkReadBack(bool fortyTemplate, bool forty, bool withConfiguration);

  test::TempDir dir;
  QString m_stamp;
};

// Read from the text, kept, read back: the same tree; and a configuration loaded over each
// (one field changed) saves the same text and leaves the same states.
void TemplateSnapshotTest::checkReadBack(bool fortyTemplate, bool forty, bool withConfiguration) {
  const QString path = templ(fortyTemplate);
  bool fromCopy = true;
  const auto text = loaded(path, forty, &fromCopy);
  EXPECT_FALSE(fromCopy) << "nothing kept yet: the text is read, and its tree kept";
  const QByteArray expected = describe(*text);
  ASSERT_GT(expected.size(), 100000);
  ASSERT_TRUE(QFileInfo::exists(keptFile(path, forty)));
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_FALSE(QFileInfo(keptFile(path, forty)).permissions() & others)
      << "the user's alone: a template may hold the system's passwords";
  const auto again = loaded(path, forty, &fromCopy);
  EXPECT_TRUE(fromCopy);
  EXPECT_TRUE(describe(*again) == expected);
  if (!withConfiguration) return;

  QByteArray config = test::readAll(path);
  const QByteArray from = "<Prog-data name=\"01\" length=\"12\">000000000000000000000000000000000000</Prog-data>";
  const qsizetype at = config.indexOf(from);
  ASSERT_GE(at, 0);
  config.replace(at, from.size(), "<Prog-data name=\"01\" length=\"12\">42656e636820536974650000000000000000</Prog-data>");
  dir.write(QStringLiteral("config.zvk"), config);
  ASSERT_TRUE(text->loadData(dir.file(QStringLiteral("config.zvk"))));
  const auto overCopy = loaded(path, forty, &fromCopy);
  EXPECT_TRUE(fromCopy);
  ASSERT_TRUE(overCopy->loadData(dir.file(QStringLiteral("config.zvk"))));
  EXPECT_TRUE(describe(*overCopy) == describe(*text));
  EXPECT_TRUE(test::savedBytes(*overCopy, dir, QStringLiteral("c.zvk")) == test::savedBytes(*text, dir, QStringLiteral("d.zvk")));
}

TEST_F(TemplateSnapshotTest, TheLargerTemplatesTreeReadBackIsItsTextsTree) { checkReadBack(false, false, true); }
TEST_F(TemplateSnapshotTest, TheZvk40TemplatesTreeReadBackIsItsTextsTree) { checkReadBack(true, true, true); }
// The reader leaves out what a ZVK-40 does not have: the copy holds the tree so read.
TEST_F(TemplateSnapshotTest, TheLargerTemplateReadForAZvk40ReadBackIsItsTextsTree) { checkReadBack(false, true, false); }

// A file opened over a tree read back, whatever the file's shape (numbers in other letters,
// fields missing, added, out of order or given twice, a value that is not hexadecimal, an
// entry or program the template lacks), leaves the tree, the saved text, the counts and
// the walk's outcome that the open over the text's tree leaves, through a copy of the tree
// read back and through the tree read back itself.
TEST_F(TemplateSnapshotTest, AFileOfAnyShapeOpenedOverTheTreeReadBackLeavesWhatItLeavesOverTheText) {
  const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
                          "<Prog-group name=\"System Config\" length=\"02\">\n";
  const QByteArray tail = "</Prog-group>\n</Data-file>\n";
  const auto entry = [](const char* number, const QByteArray& fields) {
    return "<Prog-entry name=\"" + QByteArray(number) + "\" length=\"01\">\n" + fields + "</Prog-entry>\n";
  };
  const auto item = [](const char* number, const QByteArray& entries) {
    return "<Prog-item name=\"" + QByteArray(number) + "\" length=\"01\">\n" + entries + "</Prog-item>\n";
  };
  const auto field = [](const char* number, const char* length, const char* hex) {
    return "<Prog-data name=\"" + QByteArray(number) + "\"" + (length ? " length=\"" + QByteArray(length) + "\"" : QByteArray()) +
           ">" + hex + "</Prog-data>\n";
  };
  const QByteArray entry0 = field("01", "02", "0102") + field("02", "01", "03") + field("0A", "01", "04") +
                            field("10", "0c", "000102030405060708090a0b");
  const QByteArray templateText = head +
                                  item("1011", entry("0000", entry0) + entry("0001", field("01", "01", "05")) +
                                                   entry("0002", QByteArray())) +
                                  item("1012", entry("0000", field("01", "01", "06"))) + tail;
  dir.write(QStringLiteral("t.zvt"), templateText);
  const QString path = dir.file(QStringLiteral("t.zvt"));
  const auto withEntry0 = [&](const QByteArray& fields) {
    return head + item("1011", entry("0000", fields) + entry("0001", field("01", "01", "05"))) +
           item("1012", entry("0000", field("01", "01", "06"))) + tail;
  };
  struct Case {
    const char* what;
    QByteArray file;
  } cases[] = {
      {"every field again, one value changed",
       withEntry0(field("01", "02", "0102") + field("02", "01", "09") + field("0A", "01", "04") +
                  field("10", "0c", "000102030405060708090a0b"))},
      {"a number in other letters", withEntry0(field("01", "02", "0102") + field("0a", "02", "0708"))},
      {"fewer fields", withEntry0(field("10", "01", "ff"))},
      {"fields the template lacks", withEntry0(field("7F", "01", "11") + field("00", "01", "12") + field("02", "01", "13"))},
      {"fields out of order", withEntry0(field("10", "01", "21") + field("01", "01", "22") + field("0A", "01", "23"))},
      {"a field given twice", withEntry0(field("01", "01", "31") + field("01", "02", "3233"))},
      {"a value not hexadecimal",
       withEntry0(field("01", "02", "0102") + field("02", "01", "zz") + field("0A", "01", "05"))},
      {"a field with no length", withEntry0(field("02", nullptr, "44"))},
      {"an entry and a program the template lacks",
       head + item("1011", entry("0007", field("01", "01", "51"))) + item("1013", entry("0000", field("01", "01", "52"))) +
           tail},
      {"no entries at all", head + tail},
  };
  const auto fromTheText = [&] {
    templatesnapshot::setFolder(QString(), QByteArray());
    auto db = std::make_unique<ZVKData>(nullptr);
    EXPECT_TRUE(db->loadTemplateData(path));
    keep(m_stamp);
    return db;
  };
  loaded(path, false);  // keeps the copy
  // Each entry's count, asked for before anything reads the fields out.
  const auto counts = [](const ZVKData& db) {
    QByteArray out;
    for (const ZVKProgGroupPtr& group : db.getProgGroups())
      for (const ZVKProgItemPtr& it : group->getProgItems())
        for (const ZVKProgEntryPtr& e : it->getProgEntries())
          out += it->getProgItemNumber().toUtf8() + '/' + e->getEntryNumber().toUtf8() + ' ' +
                 QByteArray::number(e->getNumDataFields()) + '\n';
    return out;
  };
  // The reader walks a file's fields in a run of its own, and the tree's nodes leave their
  // values as they are, unless they log each one, as they do at the debug level.
  const log4cxx::LoggerPtr root = log4cxx::Logger::getRootLogger();
  const log4cxx::LevelPtr rootLevel = root->getLevel();
  for (const bool logged : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(logged ? "each element logged" : "the fields read in runs");
    root->setLevel(logged ? rootLevel : log4cxx::Level::getInfo());
    dir.write(QStringLiteral("c.zvk"), c.file);
    const QString file = dir.file(QStringLiteral("c.zvk"));
    const auto overText = fromTheText();
    const bool textLoaded = overText->loadData(file);
    const QByteArray expectedCounts = counts(*overText);
    const QByteArray expectedSave = test::savedBytes(*overText, dir, QStringLiteral("text.zvk"));
    const QByteArray expected = describe(*overText);
    for (const bool whole : {false, true}) {
      SCOPED_TRACE(whole ? "the tree read back itself" : "a copy of the tree read back");
      auto db = std::make_unique<ZVKData>(nullptr);
      const std::size_t before = templatesnapshot::readsTaken();
      if (whole) db->prepareTemplate(path);
      ASSERT_TRUE(db->loadTemplateData(path));
      ASSERT_GT(templatesnapshot::readsTaken(), before);
      EXPECT_EQ(db->loadData(file), textLoaded);
      EXPECT_EQ(counts(*db).toStdString(), expectedCounts.toStdString());
      EXPECT_EQ(test::savedBytes(*db, dir, QStringLiteral("kept.zvk")).toStdString(), expectedSave.toStdString());
      EXPECT_EQ(describe(*db).toStdString(), expected.toStdString());
    }
  }
  root->setLevel(rootLevel);
}

TEST_F(TemplateSnapshotTest, ACopyOfAnotherTemplateBuildOrModelIsNotTaken) {
  const QString path = small();
  loaded(path, false);  // keeps the copy
  bool fromCopy = false;
  loaded(path, false, &fromCopy);
  ASSERT_TRUE(fromCopy);

  // Another build of the program: read from the text, and kept anew for that build. What
  // a write cut short long ago left beside the copy is cleared; nothing else is left.
  const QString leftOver = keptFile(path, false) + QStringLiteral(".new-1-0");
  {
    QFile f(leftOver);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("part of a copy");
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
  keep(QStringLiteral("stamp-2"));
  loaded(path, false, &fromCopy);
  EXPECT_FALSE(fromCopy);
  EXPECT_FALSE(QFileInfo::exists(leftOver));
  EXPECT_EQ(QDir(dir.file(QStringLiteral("trees"))).entryList(QDir::Files).join(u' ').toStdString(),
            QFileInfo(keptFile(path, false)).fileName().toStdString());
  loaded(path, false, &fromCopy);
  EXPECT_TRUE(fromCopy);

  // Another model reads the same template apart.
  loaded(path, true, &fromCopy);
  EXPECT_FALSE(fromCopy);
  EXPECT_NE(keptFile(path, true), keptFile(path, false));

  // The template changed on disk, to the same size: its new text is read, not the copy.
  QByteArray text = test::readAll(path);
  const qsizetype at = text.indexOf("length=\"12\">000000");
  ASSERT_GE(at, 0);
  text[at + 12] = '4';
  text[at + 13] = '1';
  dir.write(QStringLiteral("small.zvt"), text);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  }
  const auto changed = loaded(path, false, &fromCopy);
  EXPECT_FALSE(fromCopy);
  EXPECT_TRUE(describe(*changed) == describe(*fromText(path, false)));
  EXPECT_TRUE(describe(*changed).contains("[12] 41"));
  const auto keptAgain = loaded(path, false, &fromCopy);
  EXPECT_TRUE(fromCopy);
  EXPECT_TRUE(describe(*keptAgain) == describe(*changed));
}

TEST_F(TemplateSnapshotTest, ADamagedCopyIsNotTakenAndTheTextIsReadInstead) {
  const QString path = small();
  const QByteArray expected = describe(*fromText(path, false));
  loaded(path, false);
  const QString kept = keptFile(path, false);
  const QByteArray good = test::readAll(kept);
  ASSERT_GT(good.size(), 1000);
  ASSERT_GT(expected.count('\n'), 100) << "a template of some size";
  QByteArray flippedMiddle = good;
  flippedMiddle[good.size() / 2] = static_cast<char>(flippedMiddle[good.size() / 2] ^ 0x01);
  QByteArray flippedDigest = good;
  flippedDigest[good.size() - 1] = static_cast<char>(flippedDigest[good.size() - 1] ^ 0x80);
  QByteArray otherMagic = good;
  otherMagic[7] = 2;
  struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {{"empty", QByteArray()},
               {"cut in half", good.left(good.size() / 2)},
               {"cut by one byte", good.left(good.size() - 1)},
               {"longer by one byte", good + 'x'},
               {"a byte changed", flippedMiddle},
               {"its digest changed", flippedDigest},
               {"another form", otherMagic},
               {"not a copy at all", QByteArray(good.size(), 'z')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(kept);
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    bool fromCopy = true;
    const auto db = loaded(path, false, &fromCopy);
    EXPECT_FALSE(fromCopy);
    EXPECT_TRUE(describe(*db) == expected);
    // ... and the text's tree is kept again in its place.
    EXPECT_TRUE(test::readAll(kept) == good);
  }

  // A folder where the copy would be: neither read nor written, and the text serves.
  QFile::remove(kept);
  ASSERT_TRUE(QDir().mkpath(kept));
  bool fromCopy = true;
  const auto db = loaded(path, false, &fromCopy);
  EXPECT_FALSE(fromCopy);
  EXPECT_TRUE(describe(*db) == expected);
  EXPECT_TRUE(QFileInfo(kept).isDir());
}

// Tells how much it was told.
struct CountingSink : templatesnapshot::Sink {
  int told = 0;
  void group(const QString&) override { ++told; }
  void item(const QString&) override { ++told; }
  void entry(const QString&, std::size_t) override { ++told; }
  void field(QLatin1String, QLatin1String, const std::uint8_t*, std::uint32_t) override { ++told; }
  void endItem() override { ++told; }
};

TEST_F(TemplateSnapshotTest, ACopyWhoseDigestHoldsButWhoseCountsDoNotIsRefusedWhole) {
  // A small tree of one group, one program, two entries.
  ZVKData tree(nullptr);
  test::fieldOf(tree, QStringLiteral("System Config"), QStringLiteral("1020"), QStringLiteral("0000"), QStringLiteral("01"), QStringLiteral("0a0b"));
  test::fieldOf(tree, QStringLiteral("System Config"), QStringLiteral("1020"), QStringLiteral("0001"), QStringLiteral("02"), QStringLiteral("0c"));
  const templatesnapshot::Identity id{QStringLiteral("/t/template.zvt"), 10, 20, 30, false};
  QByteArray good;
  ASSERT_TRUE(templatesnapshot::encode(tree, id, "stamp", &good));
  CountingSink whole;
  ASSERT_TRUE(templatesnapshot::decode(good, id, "stamp", whole));
  EXPECT_EQ(whole.told, 1 + 1 + 2 + 2 + 1);

  // The digest made again over each change, as a copy written by a faulty program would
  // carry it: only the counts and lengths can refuse it. The records start after the
  // form's name, the template's path, size and times, the model, the stamp and the
  // records' length.
  const qsizetype start = 8 + 4 + id.path.toUtf8().size() + 3 * 8 + 1 + 4 + qsizetype(std::strlen("stamp")) + 8;
  ASSERT_LT(start, good.size() - 16);
  struct Case {
    const char* what;
    qsizetype offset;  // from the payload's start
    char value;
  } cases[] = {{"more groups than the copy holds", 0, 9},
               {"a group's name running past the end", 4, 0x7f},
               {"an entry with no number", 4 + 2 + static_cast<qsizetype>(std::strlen("System Config")) + 4 + 2 + 4 + 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray bad = good;
    bad[start + c.offset] = c.value;
    unsigned char digest[16];
    ASSERT_GE(sodium_init(), 0) << "the digest's library";
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(bad.constData()),
                       static_cast<std::size_t>(bad.size() - 16), nullptr, 0);
    std::memcpy(bad.data() + bad.size() - 16, digest, sizeof digest);
    CountingSink sink;
    EXPECT_FALSE(templatesnapshot::decode(bad, id, "stamp", sink));
    EXPECT_EQ(sink.told, 0);
  }
  // Another template or build: refused before anything is read.
  CountingSink other;
  EXPECT_FALSE(templatesnapshot::decode(good, {id.path, id.size + 1, id.modifiedMs, id.changedMs, false}, "stamp", other));
  EXPECT_FALSE(templatesnapshot::decode(good, id, "stamp-2", other));
  EXPECT_EQ(other.told, 0);
}

TEST_F(TemplateSnapshotTest, ATreeThatTheFormCannotKeepAsItStandsIsNotKept) {
  ZVKData tree(nullptr);
  test::fieldOf(tree, QStringLiteral("System Config"), QStringLiteral("1020"), QStringLiteral("00é0"), QStringLiteral("01"), QStringLiteral("0a"));
  const templatesnapshot::Identity id{QStringLiteral("/t/template.zvt"), 10, 20, 30, false};
  QByteArray out;
  EXPECT_FALSE(templatesnapshot::encode(tree, id, "stamp", &out));
  EXPECT_FALSE(templatesnapshot::write(tree, id));
  EXPECT_FALSE(QFileInfo::exists(templatesnapshot::fileFor(id)));
}

}  // namespace
}  // namespace zvk
