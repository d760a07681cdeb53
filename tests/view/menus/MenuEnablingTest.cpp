// Which menu items each application state enables, checked on the real menu bar against a
// table written out here state by state.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QMenu>

#include "MenuFixture.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

using menus::Item;

// The items in the order of the expectation strings below.
const std::vector<Item> kItems{Item::NewConnection, Item::RecentConnections, Item::SystemDirectory,
                               Item::ApplyChanges,  Item::Retrieve,          Item::Disconnect,
                               Item::New40,         Item::New80,             Item::Open,
                               Item::Save,          Item::SaveAs,            Item::Import,
                               Item::Exit,          Item::ProgramMenu,       Item::SwapStations,
                               Item::SwapLines,     Item::HardwareReport};

struct Row {
  int state;
  bool fileChanged;
  const char* expected;  // one '1' or '0' per item of kItems
};

// Off line, editing off, nothing unsent, not an update connection.
const Row kRows[] = {
    {4, false, "11100011100010000"},  {5, false, "00000000001111110"}, {5, true, "00000000011111110"},
    {6, false, "00000000000000000"},  {7, false, "00000000000000000"}, {8, false, "00000100000010000"},
    {9, false, "00000000000010000"},  {10, false, "00000000000010000"}, {11, false, "00000100001010000"},
    {11, true, "00000100011010000"},  {12, false, "00000000000010000"}, {13, false, "11100011100010000"},
    {14, false, "11100011100010000"}, {15, false, "11100011100010000"}, {16, false, "11100011100010000"},
    {17, false, "11100011100010000"}, {18, false, "11100011100010000"}, {19, false, "00000100000010000"},
    {20, false, "00000000000010000"}, {21, false, "11100011100010000"}, {22, false, "11100011100010000"},
    {23, false, "00000000000000000"},
};

class MenuEnablingTest : public test::MenuFixture {
 protected:
  QString flags() {
    QString out;
    for (Item item : kItems) out += menu().itemAction(item)->isEnabled() ? u'1' : u'0';
    return out;
  }
};

TEST_F(MenuEnablingTest, StartUpEnablesOnlyTheSessionAndFileOpeningItems) {
  makeWindow();
  EXPECT_EQ(flags(), QStringLiteral("11100011100010000"));
  EXPECT_FALSE(menu().itemAction(Item::ProgramMenu)->isEnabled());
}

TEST_F(MenuEnablingTest, EveryStateFollowsTheTable) {
  makeWindow();
  for (const Row& row : kRows) {
    menu().updateEnabledState(row.fileChanged ? ZVKFileState::FILE_CHANGED : ZVKFileState::FILE_UNCHANGED, row.state,
                              false);
    EXPECT_EQ(flags(), QString::fromLatin1(row.expected)) << "state " << row.state << " changed " << row.fileChanged;
  }
}

TEST_F(MenuEnablingTest, UnknownAndStartStatesChangeNothing) {
  makeWindow();
  const QString before = flags();
  test::LogCapture log;
  menu().updateEnabledState(0, 99, false);
  menu().updateEnabledState(0, ZVKAppState::APP_START, false);
  EXPECT_EQ(flags(), before);
  EXPECT_TRUE(log.contains(QStringLiteral("ZVKMenu:  unknown appstate:99")));
  EXPECT_TRUE(log.contains(QStringLiteral("Entered Start State. Should never see this.")));
}

TEST_F(MenuEnablingTest, OnlineEditingOpensProgramSwapImportAndApply) {
  makeWindow();
  // Column P with online editing: Retrieve, Disconnect, Program and both swaps.
  menus::Facts facts;
  facts.editOnline = true;
  facts.toSend = true;
  for (Item item : {Item::Retrieve, Item::Disconnect, Item::ProgramMenu, Item::SwapStations, Item::SwapLines,
                    Item::ApplyChanges})
    EXPECT_EQ(menus::enabledFor(item, menus::Column::P, facts), std::optional<bool>(true));
  EXPECT_EQ(menus::enabledFor(Item::Import, menus::Column::P, facts), std::optional<bool>(false));
  EXPECT_EQ(menus::enabledFor(Item::Import, menus::Column::L, facts), std::optional<bool>(true));
  // The Vellora and DID items keep their state where the Program menu is off.
  EXPECT_FALSE(menus::enabledFor(Item::Vellora, menus::Column::I, facts).has_value());
  EXPECT_FALSE(menus::enabledFor(Item::DIDSetup, menus::Column::B, facts).has_value());
  // In state 20 Disconnect needs editing or an update connection; in state 8 it is always on.
  facts = {};
  facts.state = 20;
  EXPECT_EQ(menus::enabledFor(Item::Disconnect, menus::Column::N, facts), std::optional<bool>(false));
  facts.update = true;
  EXPECT_EQ(menus::enabledFor(Item::Disconnect, menus::Column::N, facts), std::optional<bool>(true));
}

// Off line, a new connection is offered only for edits a lost link left unsent.
TEST_F(MenuEnablingTest, OffLineOffersANewConnectionOnlyForEditsALostLinkLeft) {
  menus::Facts facts;
  for (bool kept : {false, true}) {
    facts.keptEdits = kept;
    for (Item item : {Item::NewConnection, Item::RecentConnections}) {
      EXPECT_EQ(menus::enabledFor(item, menus::Column::O, facts), std::optional<bool>(kept)) << kept;
      EXPECT_EQ(menus::enabledFor(item, menus::Column::L, facts), std::optional<bool>(false)) << kept;
    }
  }
}

TEST_F(MenuEnablingTest, ANewFileOffLineEnablesSaveAsAndTheProgramMenu) {
  makeWindow();
  choose(QStringLiteral("FileNew40"));
  EXPECT_EQ(app->getZVKAppState()->getAppState(), 5);
  EXPECT_TRUE(menu().itemAction(Item::SaveAs)->isEnabled());
  EXPECT_TRUE(menu().itemAction(Item::ProgramMenu)->isEnabled());
  EXPECT_FALSE(menu().itemAction(Item::NewConnection)->isEnabled());
}

// The mailbox pages of stations and department groups are offered only when the system's
// voice mail (4101) is the built-in one.
TEST_F(MenuEnablingTest, MailboxPagesFollowTheVoiceMailType) {
  makeWindow();
  choose(QStringLiteral("FileNew80"));
  QByteArray text(
      "<Data-file><Prog-group name=\"Voice Mail\" length=\"01\"><Prog-item name=\"4101\" length=\"01\">"
      "<Prog-entry name=\"0000\" length=\"02\"><Prog-data name=\"01\" length=\"01\">01</Prog-data>"
      "<Prog-data name=\"02\" length=\"01\">00</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>");
  QBuffer fragment(&text);
  ASSERT_TRUE(fragment.open(QIODevice::ReadOnly));
  ASSERT_TRUE(app->getZVKData()->importData(QStringLiteral("4101"), &fragment));
  const ZVKProgItemPtr item = app->getProgItem(QStringLiteral("4101"));
  ASSERT_TRUE(item && item->getProgEntry(QStringLiteral("0000")));
  const ZVKDataFieldPtr type = item->getProgEntry(QStringLiteral("0000"))->getDataField(QStringLiteral("01"));
  ASSERT_TRUE(type);
  const QStringList words{"Station ConfigVellora", "Station ConfigVellora Pro", "Department GroupsVellora",
                          "Department GroupsVellora Pro"};
  struct Case {
    const char* hex;
    bool enabled;
  };
  for (const Case& c : {Case{"02", true}, Case{"01", false}, Case{"02", true}, Case{"00", false}, Case{"", false}}) {
    type->clearData();
    type->addData(QString::fromLatin1(c.hex));
    menu().updateEnabledState(ZVKFileState::FILE_CHANGED, ZVKAppState::APP_OFFLINE, false);
    for (const QString& word : words) {
      QAction* action = menu().findCommand(word);
      ASSERT_NE(action, nullptr) << word.toStdString();
      // A field without a number leaves the items as the last readable type set them.
      EXPECT_EQ(action->isEnabled(), c.enabled) << c.hex << " " << word.toStdString();
    }
  }
}

}  // namespace
}  // namespace zvk
