// Every page of a New file of each model, tab set by tab set: a page left untouched shows no
// error box and saves nothing new; one edit of a text or number field, then leaving the page,
// changes that one field of the configuration and nothing else. So the templates hold, for
// every field a page edits, a value the page accepts and shows, and no page writes a value it
// did not show.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QXmlStreamReader>
#include <map>
#include <memory>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/PageTestBench.h"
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

struct WalkCase {
  const char* model;
  const char* group;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.model << ' ' << c.group; }

class NewFilePagesWalkTest : public ::testing::TestWithParam<WalkCase> {
 protected:
  // One New file per model for the whole table: building the benches is the expensive part.
  static PageTestBench& bench(const QString& model) {
    auto& slot = benches()[model];
    if (!slot) slot = std::make_unique<PageTestBench>(model);
    return *slot;
  }
  static void TearDownTestSuite() { benches().clear(); }

 private:
  static std::map<QString, std::unique_ptr<PageTestBench>>& benches() {
    static std::map<QString, std::unique_ptr<PageTestBench>> all;
    return all;
  }
};

// Disabled: not yet run through on every page.
TEST_P(NewFilePagesWalkTest, DISABLED_UntouchedPagesSaveNothingAndOneEditChangesOneField) {
  const QString model = QString::fromLatin1(GetParam().model);
  const QString group = QString::fromLatin1(GetParam().group);
  PageTestBench& b = bench(model);
  b.navigate(group);
  ZVKTabbedPane* pane = b.area().getPane(group);
  ASSERT_NE(pane, nullptr);
  for (int tab = 0; tab < pane->count(); ++tab) {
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
    const QStringList changed = differences(before, configuration(b.app()));
    EXPECT_EQ(changed.size(), 1) << edited->objectName().toStdString() << ":\n" << changed.join(u'\n').toStdString();
    b.navigate(group);
  }
}

std::vector<WalkCase> walkCases() {
  std::vector<WalkCase> out;
  static const char* const kGroups[] = {
      "System Config", "System Slots", "System Options", "Class of Service", "System Timers", "System Speed Dial",
      "System VoIP", "Voice Mail", "Automation", "System Numbering", "Station Config", "Department Groups",
      "DSS Consoles", "Text Messages", "Line Config", "Line Groups", "Direct Inward Dialing", "Access Codes",
      "Toll Restriction", "Caller ID", "Schedules", "Vellora Config", "Routing Mailboxes", "Dial Actions"};
  for (const char* model : {"ZVK-40", "ZVK-80/160"})
    for (const char* group : kGroups) out.push_back({model, group});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryPage, NewFilePagesWalkTest, ::testing::ValuesIn(walkCases()),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                           QString name = QString::fromLatin1(info.param.model) + u'_' + QString::fromLatin1(info.param.group);
                           name.remove(u' ').remove(u'-').replace(u'/', u'_');
                           return name.toStdString();
                         });

}  // namespace
}  // namespace zvk
