// Every page of a New file of each model, tab set by tab set: a page left untouched shows no
// error box and saves nothing new; one edit of a text or number field, then leaving the page,
// changes that one field of the configuration and nothing else. So the templates hold, for
// every field a page edits, a value the page accepts and shows, and no page writes a value it
// did not show.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QXmlStreamReader>
#include <map>
#include <memory>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {
namespace {

using test::PageTestBench;
using FieldMap = QMap<QString, QString>;  // "prog/entry/field" -> hex

// The whole configuration, field by field.
FieldMap configuration(ZVKAdminApp& app) {
  FieldMap out;
  for (const ProgramLayout& layout : ProgramLayouts::all()) {
    ZVKProgItemPtr item = app.getProgItem(layout.program);
    if (!item) continue;
    for (const ZVKProgEntryPtr& entry : item->getProgEntries())
      for (const ZVKDataFieldPtr& field : entry->getDataFields())
        out.insert(layout.program.toLower() + u'/' + entry->getEntryNumber().toLower() + u'/' +
                       field->getDataFieldNumber().toLower(),
                   QString::fromLatin1(field->getData().toHex()));
  }
  return out;
}

// The fields of the configuration that differ between two states, as "key: before -> after".
QStringList differences(const FieldMap& before, const FieldMap& after) {
  QStringList out;
  for (auto it = after.begin(); it != after.end(); ++it)
    if (before.value(it.key()) != it.value()) out << it.key() + QStringLiteral(": ") + before.value(it.key()) + QStringLiteral(" -> ") + it.value();
  for (auto it = before.begin(); it != before.end(); ++it)
    if (!after.contains(it.key())) out << it.key() + QStringLiteral(": removed");
  return out;
}

// Fields a page writes as a copy of another field it shows, with the field they copy: the
// department group's name lives in the numbering table and, as its own bytes, in 2301.
struct Copy {
  const char* copy;    // program and field of the copy
  const char* source;  // program and field it copies, in the same entry
};
constexpr Copy kCopies[] = {{"2301/01", "1315/02"}};

// The changes less the copies whose field they copy changed as well: one edit, one value.
QStringList withoutCopies(const QStringList& changes) {
  QStringList out;
  for (const QString& change : changes) {
    const QString key = change.section(u':', 0, 0);
    const QStringList parts = key.split(u'/');
    bool copied = false;
    for (const Copy& c : kCopies) {
      const QStringList copy = QString::fromLatin1(c.copy).split(u'/');
      const QStringList source = QString::fromLatin1(c.source).split(u'/');
      if (parts.size() != 3 || parts[0] != copy[0] || parts[2] != copy[1]) continue;
      const QString sourceKey = source[0] + u'/' + parts[1] + u'/' + source[1] + u':';
      for (const QString& other : changes) copied = copied || other.startsWith(sourceKey);
    }
    if (!copied) out << change;
  }
  return out;
}

// A case walks the tabs of one group whose index leaves `part` over `parts`: the groups with
// many pages are walked in a few cases, each well within the time of one test.
struct WalkCase {
  const char* model;
  const char* group;
  int part = 0;
  int parts = 1;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.model << ' ' << c.group << ' ' << c.part + 1 << '/' << c.parts; }

constexpr const char* kModels[] = {"ZVK-40", "ZVK-80/160"};

// One New file per model, made before the model's first case and dropped after its last: no
// case pays for loading a template, and only one bench lives at a time (benches share the
// process's boxes and settings).
template <int Model>
class NewFilePagesWalk : public ::testing::TestWithParam<WalkCase> {
 protected:
  static PageTestBench& bench() { return *slot(); }
  static void SetUpTestSuite() { slot() = std::make_unique<PageTestBench>(QString::fromLatin1(kModels[Model])); }
  static void TearDownTestSuite() { slot().reset(); }

 private:
  static std::unique_ptr<PageTestBench>& slot() {
    static std::unique_ptr<PageTestBench> b;
    return b;
  }
};
using NewFile40PagesWalkTest = NewFilePagesWalk<0>;
using NewFile80PagesWalkTest = NewFilePagesWalk<1>;

void walk(PageTestBench& b, const WalkCase& c) {
  const QString group = QString::fromLatin1(c.group);
  b.navigate(group);
  ZVKTabbedPane* pane = b.area().getPane(group);
  ASSERT_NE(pane, nullptr);
  for (int tab = c.part; tab < pane->count(); tab += c.parts) {
    if (!pane->isTabEnabled(tab) || !pane->isTabVisible(tab)) continue;
    SCOPED_TRACE((group + QStringLiteral(" > ") + pane->tabText(tab)).toStdString());
    b.selectTab(pane, tab);
    ZVKPage* page = pane->getSelectedPage();
    if (!page || !page->isEnabled()) continue;
    // Untouched, the page is left for another tab and back, or for another group.
    FieldMap before = configuration(b.app());
    const qsizetype boxes = b.errorBoxes().size();
    b.navigate(QStringLiteral("Caller ID") == group ? QStringLiteral("Text Messages") : QStringLiteral("Caller ID"));
    b.navigate(group);
    b.selectTab(pane, tab);
    EXPECT_EQ(b.errorBoxes().size(), boxes) << b.errorBoxes().join(u'\n').toStdString();
    EXPECT_EQ(differences(before, configuration(b.app())), QStringList{});

    // One edit of the first text or number field that takes one.
    before = configuration(b.app());
    QLineEdit* edited = b.editFirstTextField(page);
    if (!edited) {
      // A page without a free text field (check boxes, lists, tables) is walked above only.
      if (page->isModified()) page->saveValues();
      continue;
    }
    const qsizetype boxesBefore = b.errorBoxes().size();
    b.navigate(QStringLiteral("Caller ID") == group ? QStringLiteral("Text Messages") : QStringLiteral("Caller ID"));
    EXPECT_EQ(b.errorBoxes().size(), boxesBefore) << b.errorBoxes().join(u'\n').toStdString();
    const QStringList changed = withoutCopies(differences(before, configuration(b.app())));
    EXPECT_EQ(changed.size(), 1) << edited->objectName().toStdString() << ":\n" << changed.join(u'\n').toStdString();
    b.navigate(group);
  }
}

TEST_P(NewFile40PagesWalkTest, UntouchedPagesSaveNothingAndOneEditChangesOneField) { walk(bench(), GetParam()); }
TEST_P(NewFile80PagesWalkTest, UntouchedPagesSaveNothingAndOneEditChangesOneField) { walk(bench(), GetParam()); }

template <int Model>
std::vector<WalkCase> walkCases() {
  std::vector<WalkCase> out;
  static const std::pair<const char*, int> kGroups[] = {
      {"System Config", 2},     {"System Slots", 3},     {"System Options", 1},    {"Class of Service", 3},
      {"System Timers", 2},     {"System Speed Dial", 1}, {"System VoIP", 2},      {"Voice Mail", 1},
      {"Automation", 1},        {"System Numbering", 2}, {"Station Config", 3},    {"Department Groups", 1},
      {"DSS Consoles", 1},      {"Text Messages", 1},    {"Line Config", 1},       {"Line Groups", 3},
      {"Direct Inward Dialing", 1}, {"Access Codes", 1}, {"Toll Restriction", 2},  {"Caller ID", 1},
      {"Schedules", 2},         {"Vellora Config", 1},   {"Routing Mailboxes", 1}, {"Dial Actions", 1}};
  for (const auto& [group, parts] : kGroups)
    for (int part = 0; part < parts; ++part) out.push_back({kModels[Model], group, part, parts});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<WalkCase>& info) {
  QString name = QString::fromLatin1(info.param.group);
  name.remove(u' ');
  if (info.param.parts > 1) name += QStringLiteral("_%1of%2").arg(info.param.part + 1).arg(info.param.parts);
  return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryPage, NewFile40PagesWalkTest, ::testing::ValuesIn(walkCases<0>()), caseName);
INSTANTIATE_TEST_SUITE_P(EveryPage, NewFile80PagesWalkTest, ::testing::ValuesIn(walkCases<1>()), caseName);

// ---------------------------------------------------------------- a working start

// A New file is numbered: the record selectors step through its stations and lines, which
// show their extensions, and Default on the numbering pages brings the plan back.
class NewFileRecordsTest : public ::testing::TestWithParam<const char*> {
 protected:
  NewFileRecordsTest() : bench(QString::fromLatin1(GetParam())) {}
  ZVKActionArea* bar() { return bench.area().getActionArea(); }
  // The record the selector shows, as "number/extension".
  QString shown() { return bar()->numberField()->text() + u'/' + bar()->extensionField()->text(); }
  void press(const char* command) {
    QPushButton* button = bar()->button(QString::fromLatin1(command));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << command << " at " << shown().toStdString();
    PageTestBench::click(button);
    bench.settle();
  }
  void choose(int record) {
    PageTestBench::typeInto(bar()->numberField(), QString::number(record));
    PageTestBench::pressEnter(bar()->numberField());
    bench.settle();
  }
  bool small() const { return QString::fromLatin1(GetParam()) == QLatin1String("ZVK-40"); }
  PageTestBench bench;
};

TEST_P(NewFileRecordsTest, NextAndPreviousStepThroughStationsAndLines) {
  bench.navigate(QStringLiteral("Station Config"));
  EXPECT_EQ(shown(), "1/100");
  EXPECT_FALSE(bar()->button(QStringLiteral("PrevBtn"))->isEnabled());
  press("NextBtn");
  EXPECT_EQ(shown(), "2/101");
  press("NextBtn");
  EXPECT_EQ(shown(), "3/102");
  press("PrevBtn");
  EXPECT_EQ(shown(), "2/101");
  // The last station has no next one.
  choose(128);
  EXPECT_EQ(shown(), "128/227");
  EXPECT_FALSE(bar()->button(QStringLiteral("NextBtn"))->isEnabled());
  press("PrevBtn");
  EXPECT_EQ(shown(), "127/226");

  const int lines = small() ? 16 : 64;
  bench.navigate(QStringLiteral("Line Config"));
  EXPECT_EQ(shown(), "1/301");
  press("NextBtn");
  EXPECT_EQ(shown(), "2/302");
  press("PrevBtn");
  EXPECT_EQ(shown(), "1/301");
  choose(lines);
  EXPECT_EQ(shown(), QStringLiteral("%1/%2").arg(lines).arg(300 + lines));
  EXPECT_FALSE(bar()->button(QStringLiteral("NextBtn"))->isEnabled());
  EXPECT_EQ(bench.errorBoxes(), QStringList{});
}

// The numbering programs of the configuration (1301 to 1318), field by field.
FieldMap numbering(ZVKAdminApp& app) {
  FieldMap out;
  const FieldMap all = configuration(app);
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it.key().startsWith(QLatin1String("13"))) out.insert(it.key(), it.value());
  return out;
}

TEST_P(NewFileRecordsTest, NumberingDefaultRestoresThePlan) {
  const FieldMap plan = numbering(bench.app());
  // The plan itself: 0 the operator, 1 to 8 three-digit extensions, 9 the line groups.
  EXPECT_EQ(plan.value("1301/0000/0a"), "0101");
  for (const char* digit : {"01", "02", "03", "04", "05", "06", "07", "08"})
    EXPECT_EQ(plan.value(QStringLiteral("1301/0000/") + QLatin1String(digit)), "0203") << digit;
  EXPECT_EQ(plan.value("1301/0000/09"), "0302");

  // The user changes the dial plan; a station and a line are numbered otherwise.
  bench.navigate(QStringLiteral("System Numbering"), QStringLiteral("Dialing Plan"));
  ZVKPage* page = bench.area().getPane(QStringLiteral("System Numbering"))->getSelectedPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(PageTestBench::choose(page->findChild<QComboBox*>(QStringLiteral("Type1")), QStringLiteral("Operator")));
  bench.navigate(QStringLiteral("System Numbering"), QStringLiteral("Stations"));
  for (const auto& [prog, ext] : {std::pair{"1311", "0309"}, std::pair{"1313", "030a"}}) {
    const QByteArray fragment =
        QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Numbering" length="1">)"
                   R"(<Prog-item name=")") +
        prog + R"(" length="1"><Prog-entry name="0000" length="1"><Prog-data name="01" length="2">)" + ext +
        R"(</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>)";
    ASSERT_TRUE(bench.app().updateProgItem({QString::fromLatin1(prog)}, fragment)) << prog;
  }
  bench.settle();
  const QStringList changed = differences(plan, numbering(bench.app()));
  ASSERT_EQ(changed.size(), 3) << changed.join(u'\n').toStdString();

  bench.navigate(QStringLiteral("System Numbering"), QStringLiteral("Lines"));
  bench.answerQuestions(true);
  PageTestBench::click(bar()->button(QStringLiteral("DefaultBtn")));
  bench.settle();
  EXPECT_EQ(differences(plan, numbering(bench.app())), QStringList{});
  bench.window().resize(950, 723);
  test::saveScreenshot(&bench.window(), QStringLiteral("new-file-numbering-lines-") + (small() ? "40" : "80"));
  // The selectors follow the plan again.
  bench.navigate(QStringLiteral("Station Config"));
  choose(1);
  EXPECT_EQ(shown(), "1/100");
  bench.navigate(QStringLiteral("Line Config"));
  choose(1);
  EXPECT_EQ(shown(), "1/301");
  EXPECT_EQ(bench.errorBoxes(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Models, NewFileRecordsTest, ::testing::Values("ZVK-40", "ZVK-80/160"),
                         [](const auto& info) {
                           return std::string(QString::fromLatin1(info.param) == QLatin1String("ZVK-40") ? "ZVK40"
                                                                                                        : "ZVK80");
                         });

}  // namespace
}  // namespace zvk
