// The program-layout table and the two model templates generated from it at build time.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include "model/tree/PageCatalogue.h"
#include "model/ProgramLayout.h"
#include "support/XMLTestTree.h"

namespace zvk {
namespace {

using test::hexAt;

QStringList catalogueProgramsOf(const QString& group) {
  QStringList numbers, titles;
  PageCatalogue::getGroupPrograms(&numbers, &titles, group);
  return numbers;
}

QStringList allCataloguePrograms() {
  QStringList all;
  for (const QString& group : PageCatalogue::getGroupNames()) all += catalogueProgramsOf(group);
  return all;
}

QString installedTemplate(SystemModel model) {
  return QStringLiteral(ZVK_TEST_BUILD_INSTALL_DIR) + (model == SystemModel::ZVK40
                                                           ? QStringLiteral("ZVK40Template.zvt")
                                                           : QStringLiteral("ZVKDefaultTemplate.zvt"));
}

// ---------------------------------------------------------------- the table

TEST(ProgramLayoutTable, CoversEveryCatalogueProgramInCatalogueOrderWithConsistentFields) {
  const QStringList catalogue = allCataloguePrograms();
  ASSERT_EQ(catalogue.size(), 193);
  QStringList tableOrder;
  for (const ProgramLayout& p : ProgramLayouts::all()) tableOrder.append(p.program);
  EXPECT_EQ(tableOrder, catalogue);

  for (const ProgramLayout& p : ProgramLayouts::all()) {
    EXPECT_TRUE(catalogueProgramsOf(p.group).contains(p.program)) << p.program.toStdString();
    for (SystemModel model : {SystemModel::ZVK40, SystemModel::ZVK80}) {
      EXPECT_GE(p.entryCount(model), 1) << p.program.toStdString();
      ASSERT_FALSE(p.fields(model).empty()) << p.program.toStdString();
      QSet<QString> numbers;
      for (const FieldLayout& f : p.fields(model)) {
        EXPECT_GT(f.length, 0) << p.program.toStdString() << " " << f.number.toStdString();
        EXPECT_EQ(f.defaultBytes.size(), f.length)
            << p.program.toStdString() << " " << f.number.toStdString();
        EXPECT_EQ(f.number.size(), 2);
        EXPECT_EQ(f.number, f.number.toLower());
        EXPECT_FALSE(numbers.contains(f.number))
            << p.program.toStdString() << " repeats " << f.number.toStdString();
        numbers.insert(f.number);
      }
    }
  }
}

TEST(ProgramLayoutTable, ModelCountsAndFieldLengths) {
  struct Case {
    const char* program;
    int entries40;
    int entries80;
    int fields40;
    int fields80;
  };
  const Case cases[] = {
      {"1311", 128, 128, 2, 2},  // stations
      {"2101", 128, 128, 8, 8},   {"2151", 128, 128, 20, 20},
      {"3101", 16, 64, 7, 7},  // lines
      {"1313", 16, 64, 3, 3},     {"3143", 16, 64, 9, 9},
      {"2131", 128, 128, 16, 64},  // one field per line
      {"2132", 128, 128, 16, 64}, {"1532", 1, 1, 16, 64},
      {"3201", 9, 9, 16, 64},     {"1702", 50, 50, 20, 20},
      {"3601", 1000, 1000, 1, 1}, {"1904", 256, 256, 5, 5},
  };
  for (const Case& c : cases) {
    const ProgramLayout* p = ProgramLayouts::find(c.program);
    ASSERT_TRUE(p) << c.program;
    EXPECT_EQ(p->entryCount(SystemModel::ZVK40), c.entries40) << c.program;
    EXPECT_EQ(p->entryCount(SystemModel::ZVK80), c.entries80) << c.program;
    EXPECT_EQ(p->fields(SystemModel::ZVK40).size(), static_cast<size_t>(c.fields40)) << c.program;
    EXPECT_EQ(p->fields(SystemModel::ZVK80).size(), static_cast<size_t>(c.fields80)) << c.program;
  }
  EXPECT_EQ(ProgramLayouts::fieldLength("1011", "01"), 18);
  EXPECT_EQ(ProgramLayouts::fieldLength("1023", "02"), 48);
  EXPECT_EQ(ProgramLayouts::fieldLength("2106", "09"), 12);
  EXPECT_EQ(ProgramLayouts::fieldLength("3801", "14"), 43);
  EXPECT_EQ(ProgramLayouts::fieldLength("2132", "40"), 1);
  EXPECT_EQ(ProgramLayouts::fieldLength("1011", "05"), -1);
  EXPECT_EQ(ProgramLayouts::fieldLength("5555", "01"), -1);
  EXPECT_EQ(ProgramLayouts::modelOf("zvk-40"), SystemModel::ZVK40);
  EXPECT_EQ(ProgramLayouts::modelOf("ZVK-80/160"), SystemModel::ZVK80);
  EXPECT_EQ(ProgramLayouts::modelOf(""), SystemModel::ZVK80);
}

TEST(ProgramLayoutTable, DefaultsMarkWhetherTheyAreStatedOrChosen) {
  const FieldLayout* port = ProgramLayouts::find("1105")->field("03");
  EXPECT_EQ(port->defaultBytes.toHex(), "ffff");
  EXPECT_EQ(port->source, DefaultSource::Neutral);
  const FieldLayout* schedule = ProgramLayouts::find("3801")->field("01");
  EXPECT_EQ(schedule->defaultBytes.toHex(), QByteArray(48, '0') + "0000000000000000000000fffcfffffffcffff");
  EXPECT_EQ(schedule->source, DefaultSource::Named);
  const FieldLayout* name = ProgramLayouts::find("1311")->field("02");
  EXPECT_EQ(name->defaultBytes, QByteArray(18, '\0'));
  EXPECT_EQ(name->source, DefaultSource::Neutral);
}

// ---------------------------------------------------------------- the generated templates

class ModelTemplate : public ::testing::TestWithParam<SystemModel> {};

// Creating a new configuration reads the template as a configuration file into an empty
// database; the result holds every program a file can hold, with the model's entries.
TEST_P(ModelTemplate, NewConfigurationHoldsEveryCatalogueProgramWithTheModelsEntries) {
  const SystemModel model = GetParam();
  const QString path = installedTemplate(model);
  ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
  ZVKData db(nullptr);
  EXPECT_EQ(db.loadSystemType(path), ProgramLayouts::systemTypeText(model));
  db.setSystemType(ProgramLayouts::systemTypeText(model));
  db.getSoftwareSupport().clearSystemVersion();
  ASSERT_TRUE(db.loadData(path));

  int checked = 0;
  for (const ProgramLayout& p : ProgramLayouts::all()) {
    const ZVKProgItemPtr item = db.getProgItem(p.program);
    if (ProgramLayouts::isStatusProgram(p.program)) {
      EXPECT_FALSE(item) << p.program.toStdString();  // the system's own reports are never in a file
      continue;
    }
    ASSERT_TRUE(item) << p.program.toStdString();
    ASSERT_TRUE(db.getProgGroup(p.group) && db.getProgGroup(p.group)->getProgItem(p.program))
        << p.program.toStdString() << " not in " << p.group.toStdString();
    ASSERT_EQ(item->getNumProgEntries(), p.entryCount(model)) << p.program.toStdString();
    const QString first = ZVKProgGroup::entryNumberText(0);
    for (const FieldLayout& f : p.fields(model))
      EXPECT_EQ(hexAt(db, p.program, first, f.number), QString::fromLatin1(p.defaultBytes(model, 0, f).toHex()))
          << p.program.toStdString() << " " << f.number.toStdString();
    ++checked;
  }
  EXPECT_EQ(checked, 188);
  const int lines = model == SystemModel::ZVK40 ? 16 : 64;
  EXPECT_EQ(db.getProgItem("3101")->getNumProgEntries(), lines);
  EXPECT_EQ(db.getProgItem("2101")->getNumProgEntries(), 128);
  EXPECT_EQ(db.getProgItem("2132")->getProgEntry("007f")->getNumDataFields(), lines);
  EXPECT_EQ(db.getProgItem("1702")->getProgEntry("0031")->getNumDataFields(), 19);
  // Entries that start apart from their fields' defaults: the small model's fixed slot sections.
  EXPECT_EQ(hexAt(db, "1201", "0003", "01"), model == SystemModel::ZVK40 ? "0c" : "00");
  EXPECT_EQ(hexAt(db, "1211", "0005", "01"), model == SystemModel::ZVK40 ? "01" : "00");
}

TEST_P(ModelTemplate, ParsesWithXmllintAndRoundTripsByteIdentical) {
  const QString path = installedTemplate(GetParam());
  const QByteArray original = test::readAll(path);
  ASSERT_FALSE(original.isEmpty());
  EXPECT_TRUE(original.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\""));

  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
  ASSERT_TRUE(lint.waitForFinished(60000));
  EXPECT_EQ(lint.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

  // Read as Open reads a file: the system type first, then the configuration.
  ZVKData db(nullptr);
  db.setSystemType(db.loadSystemType(path));
  ASSERT_TRUE(db.loadData(path));
  test::TempDir dir;
  EXPECT_TRUE(test::savedBytes(db, dir) == original);

  // The installed file is what the table gives today.
  ZVKData fresh(nullptr);
  ProgramLayouts::fillTemplate(fresh, GetParam());
  EXPECT_TRUE(test::savedBytes(fresh, dir, QStringLiteral("fresh.zvt")) == original);
}

INSTANTIATE_TEST_SUITE_P(Models, ModelTemplate, ::testing::Values(SystemModel::ZVK40, SystemModel::ZVK80),
                         [](const auto& info) {
                           return info.param == SystemModel::ZVK40 ? std::string("ZVK40")
                                                                   : std::string("ZVK80");
                         });

// A configuration saved by an older release lacks programs; when the application goes off
// line they are completed from the template of the model.
TEST(ModelTemplateCompletion, ProgramsAnOlderReleaseLacksComeFromTheGeneratedTemplate) {
  const QString tmpl = installedTemplate(SystemModel::ZVK80);
  test::TempDir dir;
  {
    ZVKData old(nullptr);
    ASSERT_TRUE(old.loadData(tmpl));
    for (const char* missing : {"1114", "1803", "2149", "2318"}) {
      const ProgramLayout* p = ProgramLayouts::find(missing);
      ASSERT_TRUE(old.getProgGroup(p->group)->removeProgItem(missing)) << missing;
    }
    test::fieldOf(old, "System Config", "1011", "0000", "01", "4f6c64");
    ASSERT_TRUE(old.saveData(dir.file("old.zvk")));
  }

  test::ImportingController controller;
  ZVKData db(&controller);
  controller.db = &db;
  controller.templateFile = tmpl;
  ASSERT_TRUE(db.loadData(dir.file("old.zvk")));
  ASSERT_FALSE(db.getProgItem("2149"));
  db.getSoftwareSupport().setSystemVersion("030442");  // 3.42.04: steps 1 to 3 apply
  db.getSoftwareSupport().createProgsNotSupported("030442");

  EXPECT_TRUE(db.importProgsNotSupported());
  for (const char* program : {"1114", "1803", "2149", "2318"}) {
    const ZVKProgItemPtr item = db.getProgItem(program);
    ASSERT_TRUE(item) << program;
    EXPECT_EQ(item->getNumProgEntries(), ProgramLayouts::find(program)->entryCount(SystemModel::ZVK80))
        << program;
  }
  EXPECT_EQ(hexAt(db, "1114", "0000", "01"), "01");
  EXPECT_EQ(hexAt(db, "1011", "0000", "01"), "4f6c64");  // the file's own values stay
}

}  // namespace
}  // namespace zvk
