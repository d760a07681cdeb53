// Every page of every tab set of both models (a new file from each model's template), and the
// window's own screens, lay out whole at the window's own size: see LayoutCheck.h for what
// is checked. A case per tab set shares one started program and new file per model.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMap>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include "view/EndToEndFixture.h"
#include "view/LayoutCheck.h"
#include "controller/ZVKAppState.h"
#include "view/ZVKSplashArea.h"
#include "view/dialogs/DialogGallery.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKActionArea.h"

namespace zvk::test {
namespace {

using Program = KeptProgram;

// The program with a new file of the model open (started afresh when another model is open).
Program& programWith(const QString& model) {
  return keptProgram(QStringLiteral("layout ") + model, [&model](Program& program) {
    program.startProgram();
    program.gui->getMenu()->dispatch(model == QLatin1String("ZVK-40") ? QStringLiteral("FileNew40")
                                                                       : QStringLiteral("FileNew80"));
    program.settle();
  });
}

QString caseName(const QString& text) {
  QString name = text;
  return name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
}

void settleLayouts(Program& program) {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    program.settle();
  }
}

struct TabSetCase {
  QString model;
  QString group;
};

std::vector<TabSetCase> tabSetCases() {
  std::vector<TabSetCase> cases;
  for (const char* model : {"ZVK-40", "ZVK-80/160"})
    for (const QString& group : ConfigTabbedPanel::cardNames()) cases.push_back({QLatin1String(model), group});
  return cases;
}

void PrintTo(const TabSetCase& c, std::ostream* os) { *os << (c.model + ' ' + c.group).toStdString(); }

// The pages wider than the window's page area by their nature, with the reason: only these
// may scroll sideways at the window's size. A page listed here that fits fails too, so the
// list stays the list of wide pages.
const QMap<QString, QString>& widePages() {
  static const QMap<QString, QString> pages = [] {
    // Page (after the model) and why it is wider than the page area.
    const std::pair<const char*, const char*> wide[] = {
        {"System Timers \u203a Features",
         "three timers a row, each a caption, an 80-pixel field and its unit"},
        {"System Timers \u203a CO Interface Card",
         "three timers a row, each a caption, an 80-pixel field and its unit"},
        {"System VoIP \u203a Setup", "its three sections are 800 pixels wide each"},
        {"Station Config \u203a Vellora Pro", "the notification table's columns have fixed widths"},
        {"Department Groups \u203a Vellora Pro", "the notification table's columns have fixed widths"},
    };
    QMap<QString, QString> out;
    for (const char* model : {"ZVK-40", "ZVK-80/160"})
      for (const auto& [page, why] : wide)
        out.insert(QLatin1String(model) + u' ' + QString::fromUtf8(page), QString::fromUtf8(why));
    return out;
  }();
  return pages;
}

// A page or screen that scrolls sideways though not listed, or listed though it fits.
QStringList sidewaysFaults(const QString& where, QWidget* shown, const QMap<QString, QString>& wide) {
  const int sideways = LayoutCheck::sidewaysScroll(shown);
  if (sideways > 0 && !wide.contains(where))
    return {where + QStringLiteral(": scrolls sideways by ") + QString::number(sideways) +
            QStringLiteral(" pixels at the window's size")};
  if (sideways == 0 && wide.contains(where))
    return {where + QStringLiteral(": listed as wide (") + wide.value(where) + QStringLiteral(") but fits")};
  return {};
}

class PageLayoutTest : public ::testing::TestWithParam<TabSetCase> {
 protected:
  static void TearDownTestSuite() { dropKeptProgram(); }
};

TEST_P(PageLayoutTest, EveryPageLaysOutWholeAtTheWindowsSize) {
  const TabSetCase& c = GetParam();
  Program& program = programWith(c.model);
  ASSERT_NE(program.gui, nullptr);
  ZVKConfigurationArea* area = program.gui->getConfigArea();
  area->navigate(c.group, QString());
  settleLayouts(program);
  ZVKTabbedPane* pane = area->getPane(c.group);
  ASSERT_NE(pane, nullptr);
  ASSERT_GT(pane->count(), 0) << "no page in " << c.group.toStdString();
  QStringList faults;
  for (int i = 0; i < pane->count(); ++i) {
    pane->setCurrentIndex(i);
    settleLayouts(program);
    const QString where = c.model + ' ' + c.group + " \u203a " + pane->tabText(i);
    if (!pane->widget(i)->isVisible()) {
      faults << where + ": the page is not shown";
      continue;
    }
    faults << LayoutCheck(where).allowWide(widePages().contains(where)).check(pane->widget(i));
    faults << sidewaysFaults(where, pane, widePages());
  }
  // The window around the page: its bars and the configuration area's action bar.
  faults << LayoutCheck(c.model + ' ' + c.group + " (window)").check(program.gui->getConfigArea()->getActionArea());
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  program.modals.unexpected.clear();
}

INSTANTIATE_TEST_SUITE_P(TabSets, PageLayoutTest, ::testing::ValuesIn(tabSetCases()),
                         [](const ::testing::TestParamInfo<TabSetCase>& info) {
                           return caseName(info.param.model + info.param.group).toStdString();
                         });

// The operation screens of the window's dialog area. The connect screens are shown as their
// menu commands show them; the others, which the program shows once connected, are shown in
// the dialog area as the connect step shows it (their layout does not depend on the link).
class ScreenLayoutTest : public ::testing::TestWithParam<QString> {};

TEST_P(ScreenLayoutTest, TheScreenLaysOutWholeAtTheWindowsSize) {
  Program program;
  program.startProgram();
  ASSERT_NE(program.gui, nullptr);
  const QString key = GetParam();
  ZVKSplashArea* splash = program.gui->getSplashArea();
  const QMap<QString, QString> connectCommands{{QStringLiteral("SystemConnect"), QStringLiteral("SystemNewConnect")},
                                               {QStringLiteral("RecentConnect"), QStringLiteral("SystemRecentConnect")},
                                               {QStringLiteral("AddressBook"), QStringLiteral("EditAddressBook")}};
  if (connectCommands.contains(key)) {
    program.gui->getMenu()->dispatch(connectCommands.value(key));
  } else {
    program.app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN);
    program.settle();
    splash->navigate2Dialog(key);
  }
  settleLayouts(program);
  QWidget* screen = splash->getDialogArea()->getDlg(key);
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(screen->isVisible()) << key.toStdString() << " is not shown";
  QStringList faults = LayoutCheck(key).check(screen);
  // No operation screen is wide by nature: each fits the window's width.
  faults << sidewaysFaults(key, screen, {});
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest, ::testing::ValuesIn(ZVKDialogArea::screenKeys()),
                         [](const ::testing::TestParamInfo<QString>& info) { return caseName(info.param).toStdString(); });

// The start screen (no file open) and the window with a file open: the window's own tool bar,
// tool panels and status bar around the pages checked above.
TEST(WindowLayoutTest, TheWindowLaysOutWholeWithAndWithoutAFile) {
  Program program;
  program.startProgram();
  ASSERT_NE(program.gui, nullptr);
  settleLayouts(program);
  QStringList faults = LayoutCheck(QStringLiteral("start screen")).check(program.gui);
  program.gui->getMenu()->dispatch(QStringLiteral("FileNew40"));
  settleLayouts(program);
  faults << LayoutCheck(QStringLiteral("window with a ZVK-40 file")).check(program.gui);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Every dialog of the program, each checked while it is open: the ones the menus and the
// action bar open, and the dialog gallery (the rest, built as the program builds them).
struct DialogCase {
  const char* name;
  const char* model;
  std::function<void(Program&)> open;  // opens the dialog; a modal one is checked while open
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

std::function<void(Program&)> menuCommand(const char* command) {
  return [command](Program& p) { p.gui->getMenu()->dispatch(QLatin1String(command)); };
}

std::function<void(Program&)> actionButton(const char* group, const char* button) {
  return [group, button](Program& p) {
    ZVKConfigurationArea* area = p.gui->getConfigArea();
    area->navigate(QLatin1String(group), QString());
    settleLayouts(p);
    area->getActionArea()->button(QLatin1String(button))->click();
  };
}

std::vector<DialogCase> dialogCases() {
  std::vector<DialogCase> cases{
      {"SwapStationPorts40", "ZVK-40", menuCommand("SwapStationPorts")},
      {"SwapLinePorts40", "ZVK-40", menuCommand("SwapLinePorts")},
      {"About", "ZVK-80/160", menuCommand("HelpAbout")},
      {"SwapStationPorts80", "ZVK-80/160", menuCommand("SwapStationPorts")},
      {"SwapLinePorts80", "ZVK-80/160", menuCommand("SwapLinePorts")},
      {"CopyStation", "ZVK-80/160", actionButton("Station Config", "CopyBtn")},
      {"CopyLine", "ZVK-80/160", actionButton("Line Config", "CopyBtn")},
  };
  for (const GalleryDialog& dialog : dialogGallery())
    cases.push_back({dialog.name, "ZVK-80/160", [open = dialog.open](Program& p) { open(*p.gui, *p.app); }});
  return cases;
}

class DialogLayoutTest : public ::testing::TestWithParam<DialogCase> {
 protected:
  static void TearDownTestSuite() { dropKeptProgram(); }
};

TEST_P(DialogLayoutTest, TheDialogLaysOutWholeAtItsOwnSize) {
  const DialogCase& c = GetParam();
  Program& program = programWith(QLatin1String(c.model));
  ASSERT_NE(program.gui, nullptr);
  QStringList faults;
  bool opened = false;
  program.modals.expect([&](QWidget* dialog) {
    opened = true;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    faults = LayoutCheck(QLatin1String(c.name)).check(dialog);
    // A dialog fits on the window's screen size without being scrolled or cut.
    if (dialog->width() > 950 || dialog->height() > 723)
      faults << QLatin1String(c.name) + QStringLiteral(": ") + QString::number(dialog->width()) + u'x' +
                    QString::number(dialog->height()) + QStringLiteral(" is larger than the window (950x723)");
    for (QScrollArea* scroll : dialog->findChildren<QScrollArea*>())
      if (scroll->isVisible() && scroll->widget()) faults << sidewaysFaults(QLatin1String(c.name), scroll->widget(), {});
    if (auto* d = qobject_cast<QDialog*>(dialog))
      d->reject();
    else
      dialog->close();
    return true;
  });
  c.open(program);
  const bool shown = program.waitFor([&] { return opened; }, 5000);
  program.modals.forget();
  ASSERT_TRUE(shown) << "no dialog opened for " << c.name;
  program.settle();
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  program.modals.unexpected.clear();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLayoutTest, ::testing::ValuesIn(dialogCases()),
                         [](const ::testing::TestParamInfo<DialogCase>& info) {
                           return caseName(QLatin1String(info.param.name)).toStdString();
                         });

}  // namespace
}  // namespace zvk::test
