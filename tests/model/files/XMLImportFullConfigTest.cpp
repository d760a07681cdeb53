// Whole programs imported from a full-size file into a full-size configuration: what the
// tree holds and says of itself afterwards, program by program and entry by entry, and the
// file it saves, for every program of the file and for a third of them.
#include <gtest/gtest.h>

#include <log4cxx/logger.h>

#include <QFile>
#include <set>

#include "fixtures/FullConfigBuilder.h"
#include "model/ZVKData.h"
#include "model/files/XMLData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/TempDir.h"

namespace zvk {
namespace {

using fixtures::FullConfigBuilder;
using S = ZVKDataState;

std::unique_ptr<ZVKData> full80() {
  auto data = FullConfigBuilder::makeFull(FullConfigBuilder::Options());
  data->setSystemType(QStringLiteral("ZVK-80/160"));
  return data;
}

// Every byte of the program's fields turned over: the file's values, none equal to the
// configuration's.
void turnOver(const ZVKProgItemPtr& item) {
  for (const ZVKProgEntryPtr& entry : item->getProgEntries())
    for (const ZVKDataFieldPtr& field : entry->getDataFields()) {
      QByteArray bytes = field->getData();
      for (char& b : bytes) b = static_cast<char>(~b);
      field->clearData();
      field->addData(QString::fromLatin1(bytes.toHex()));
    }
}

void setHex(ZVKData& data, const char* prog, const char* entry, const char* field, const char* hex) {
  const ZVKDataFieldPtr f =
      data.getProgItem(QLatin1String(prog))->getProgEntry(QLatin1String(entry))->getDataField(QLatin1String(field));
  f->clearData();
  f->addData(QLatin1String(hex));
}

// An entry of program 1102 the configuration lacks.
ZVKProgEntryPtr extraEntry() {
  auto entry = ZVKProgEntry::create(QStringLiteral("00ff"));
  auto field = ZVKDataField::create(QStringLiteral("01"), QStringLiteral("01"));
  field->addData(QStringLiteral("3c"));
  entry->addDataField(field);
  return entry;
}

// The file's program 2101 a second time, in a group of its own after the others: its one
// field is the last the import walks.
const QByteArray kSecond2101 =
    "<Prog-group name=\"Station Config\" length=\"01\">\n<Prog-item name=\"2101\" length=\"01\">\n"
    "<Prog-entry name=\"0000\" length=\"01\">\n<Prog-data name=\"01\" length=\"01\">5a</Prog-data>\n"
    "</Prog-entry>\n</Prog-item>\n</Prog-group>\n";

TEST(XMLImportFullConfigTest, TheChosenProgramsTakeTheFilesValuesAndStatesAndTheRestStayAsTheyWere) {
  // Logged as the installed program logs: the walk takes its fast path, as the user's does.
  struct InfoLogging {
    log4cxx::LevelPtr before = log4cxx::Logger::getRootLogger()->getLevel();
    InfoLogging() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getInfo()); }
    ~InfoLogging() { log4cxx::Logger::getRootLogger()->setLevel(before); }
  } infoLogging;
  test::TempDir dir;
  // The file: every value of the configuration turned over, an entry more in 1102, and 2101
  // twice.
  {
    auto source = full80();
    for (const ZVKProgItemPtr& item : source->getProgItems()) turnOver(item);
    source->getProgItem(QStringLiteral("1102"))->addProgEntry(extraEntry());
    ASSERT_TRUE(source->saveData(dir.file("site.zvk")));
    QByteArray text = dir.read("site.zvk");
    const qsizetype end = text.lastIndexOf("</Data-file>");
    ASSERT_GT(end, 0);
    text.insert(end, kSecond2101);
    dir.write("site.zvk", text);
  }
  QStringList all;
  for (const ZVKProgGroupPtr& group : full80()->getProgGroups())
    for (const ZVKProgItemPtr& item : group->getProgItems())
      // The status programs are read afresh from the system, never saved.
      if (!QStringList{"1200", "1800", "3800", "4200", "9001"}.contains(item->getProgItemNumber()))
        all << item->getProgItemNumber();
  ASSERT_GT(all.size(), 150);
  QStringList third;
  for (qsizetype i = 0; i < all.size(); i += 3) third << all.at(i);
  // With the program the file holds twice and the one it holds an entry more of.
  for (const char* number : {"2101", "1102"})
    if (!third.contains(QLatin1String(number))) third << QLatin1String(number);

  for (const QStringList& chosen : {all, third}) {
    SCOPED_TRACE(chosen.size());
    const std::set<QString> picked(chosen.begin(), chosen.end());
    auto db = full80();
    const std::shared_ptr<XMLData> xml = db->importFile(dir.file("site.zvk"));
    ASSERT_TRUE(xml);
    ASSERT_TRUE(xml->missingPrograms(chosen).isEmpty());
    ASSERT_TRUE(db->importData(xml, chosen));
    EXPECT_TRUE(db->getImportProgramFailed().isEmpty());

    // The same configuration with the file's values set by hand where it was chosen.
    auto expected = full80();
    for (const QString& number : chosen) turnOver(expected->getProgItem(number));
    expected->getProgItem(QStringLiteral("1102"))->addProgEntry(extraEntry());
    setHex(*expected, "2101", "0000", "01", "5a");
    ASSERT_TRUE(db->saveData(dir.file("imported.zvk")));
    ASSERT_TRUE(expected->saveData(dir.file("expected.zvk")));
    EXPECT_TRUE(dir.read("imported.zvk") == dir.read("expected.zvk"));

    // Each program chosen is changed (the clock excepted: its values are the system's own),
    // with every entry the file holds of it; the others stay in step.
    int checked = 0;
    for (const ZVKProgItemPtr& item : db->getProgItems()) {
      const QString number = item->getProgItemNumber();
      SCOPED_TRACE(number.toStdString());
      const bool in = picked.count(number) > 0;
      const int itemState = !in ? S::DATA_UNCHANGED : number == u"1021" ? S::DATA_UNCHANGED : S::DATA_CHANGED;
      EXPECT_EQ(item->getDataState().getDataState(), itemState);
      for (const ZVKProgEntryPtr& entry : item->getProgEntries()) {
        EXPECT_EQ(entry->getDataState().getDataState(), in ? S::DATA_CHANGED : S::DATA_UNCHANGED)
            << entry->getEntryNumber().toStdString();
        ++checked;
      }
    }
    EXPECT_GT(checked, 1000);
  }
}

}  // namespace
}  // namespace zvk
