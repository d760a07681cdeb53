// The tab-set catalogue against the window built from it, for each model's New file: every
// set is reached through the Program menu by the titles its row lists, in the row's order,
// and shows that tab; the action bar shows the row's commands in the row's order, its title
// and its record selector with the row's range; the set itself carries out those commands,
// has that selector and builds its pages as the row says. The groups a row names besides its
// own are groups the window knows.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "model/tree/PageCatalogue.h"
#include "view/EndToEndFixture.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/TabSetCatalogue.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/TextFieldDocument.h"

namespace zvk::test {
namespace {

QString areaLabel(TabSetRow::MenuArea area) {
  switch (area) {
    case TabSetRow::MenuArea::System:
      return QStringLiteral("System");
    case TabSetRow::MenuArea::Stations:
      return QStringLiteral("Stations");
    case TabSetRow::MenuArea::Lines:
      return QStringLiteral("Lines");
    case TabSetRow::MenuArea::VoiceMail:
      return QStringLiteral("Voice Mail");
    case TabSetRow::MenuArea::None:
      break;
  }
  return {};
}

QStringList texts(const QList<QAction*>& actions) {
  QStringList out;
  for (const QAction* a : actions)
    if (!a->isSeparator()) out << a->text().remove(u'&');
  return out;
}

class TabSetCatalogueTest : public EndToEndFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  ZVKConfigurationArea* area() const { return gui->getConfigArea(); }
  ZVKActionArea* bar() const { return area()->getActionArea(); }

  // The bar's command buttons, left to right, by command.
  QStringList barCommands() const {
    QStringList out;
    for (QWidget* w : bar()->commandWidgets())
      if (qobject_cast<QPushButton*>(w) && w->isVisibleTo(bar())) out << w->objectName();
    return out;
  }
  // The range the bar's record number takes ({0, 0} without a selector shown).
  std::pair<int, int> barRange() const {
    if (!bar()->selectorWidgets().contains(bar()->numberField())) return {0, 0};
    const auto docs = bar()->numberField()->findChildren<NumericFieldDocument*>();
    return docs.isEmpty() ? std::pair{-1, -1}
                          : std::pair{docs.last()->getMinValue(), docs.last()->getMaxValue()};
  }

  void checkShownSet(const TabSetRow& row, bool zvk80) {
    ZVKTabbedPane* pane = area()->getCurrentPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->getGroupName().toStdString(), row.group);
    EXPECT_EQ(pane->commands().join(u' ').toStdString(), row.commands.join(u' ').toStdString());
    EXPECT_EQ(pane->recordSelector(), row.selector.kind);
    EXPECT_EQ(pane->arePagesBuiltTogether(), row.builtTogether);

    EXPECT_EQ(barCommands().join(u' ').toStdString(), row.commands.join(u' ').toStdString());
    EXPECT_EQ(bar()->titleLabel()->text().toStdString(),
              (row.barTitle.isEmpty() ? QString::fromLatin1(row.group) : row.barTitle).toStdString());
    // The records as the system type has them: the ZVK-40 has 16 lines.
    int last = row.selector.last;
    if (row.selector.kind == ZVKTabbedPane::RecordSelector::Line) last = zvk80 ? 64 : 16;
    if (row.selector.kind == ZVKTabbedPane::RecordSelector::RoutingMailbox)
      last = bar()->getRoutingMBoxCount();
    if (row.selector.kind == ZVKTabbedPane::RecordSelector::DialActionTable) last = bar()->getDATableCount();
    EXPECT_EQ(barRange(), (std::pair{row.selector.first, last}));
    EXPECT_EQ(bar()->selectorWidgets().contains(bar()->extensionField()),
              row.selector.numberingProgram != nullptr);
    EXPECT_EQ(bar()->getCurrentRecord() >= 1, row.selector.kind != ZVKTabbedPane::RecordSelector::None);
  }

  void walk(bool zvk80) {
    const QStringList names = ConfigTabbedPanel::cardNames();
    QMap<TabSetRow::MenuArea, QStringList> submenus;
    for (const TabSetRow& row : tabsets::rows()) {
      SCOPED_TRACE(row.group);
      // The names it reads are the page catalogue's.
      EXPECT_TRUE(PageCatalogue::getGroupNames().contains(QLatin1String(row.group)));
      for (const QString& group : row.prerequisites)
        EXPECT_TRUE(names.contains(group)) << group.toStdString();
      if (!row.statusGroup.isEmpty()) {
        EXPECT_TRUE(PageCatalogue::isStatusGroup(row.statusGroup));
      }

      const QStringList& pages = row.pagesFor(zvk80);
      ASSERT_FALSE(pages.isEmpty());
      if (row.menuArea != TabSetRow::MenuArea::None) submenus[row.menuArea] << row.menuLabel;
      const QStringList path{QStringLiteral("Program"), areaLabel(row.menuArea), row.menuLabel};
      if (row.menuArea != TabSetRow::MenuArea::None) {
        QAction* sub = menuItem(path);
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub->menu(), nullptr);
        EXPECT_EQ(texts(sub->menu()->actions()).join(u'|').toStdString(), pages.join(u'|').toStdString());
      }
      for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        QAction* item =
            row.menuArea == TabSetRow::MenuArea::None ? nullptr : menuItem(path + QStringList{page});
        if (item && item->isEnabled()) {
          item->trigger();
        } else {
          // A set the menu does not offer, or an item off for this system (a mailbox type it
          // lacks): the set is shown by its title as the window shows it from elsewhere.
          area()->navigate(QString::fromLatin1(row.group), page);
        }
        settle();
        ZVKTabbedPane* pane = area()->getCurrentPane();
        ASSERT_NE(pane, nullptr);
        if (!item || item->isEnabled()) {
          EXPECT_EQ(pane->tabText(pane->currentIndex())
                        .replace(QStringLiteral("&&"), QStringLiteral("&"))
                        .toStdString(),
                    page.toStdString());
        }
        checkShownSet(row, zvk80);
      }
    }
    // The submenus of each part of the Program menu are the rows', in order.
    for (auto it = submenus.cbegin(); it != submenus.cend(); ++it) {
      QAction* part = menuItem({QStringLiteral("Program"), areaLabel(it.key())});
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(texts(part->menu()->actions()).join(u'|').toStdString(), it.value().join(u'|').toStdString());
    }
    EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
  }
};

TEST_P(TabSetCatalogueTest, EverySetIsReachedAndShownAsItsRowSays) {
  startProgram();
  ASSERT_TRUE(chooseMenu({"Start", "Off Line", GetParam()}));
  walk(QLatin1String(GetParam()) == QLatin1String("New ZVK-80/160"));
}

INSTANTIATE_TEST_SUITE_P(Models, TabSetCatalogueTest, ::testing::Values("New ZVK-40", "New ZVK-80/160"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "ZVK40" : "ZVK80");
                         });

}  // namespace
}  // namespace zvk::test
