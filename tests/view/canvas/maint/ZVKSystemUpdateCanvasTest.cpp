// The remote system update screen's widgets against a scripted controller: the list request,
// the table filled from program 9001, the installation request and the licence notice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include "controller/ControllerFixture.h"
#include "support/Screenshot.h"
#include "controller/maintenance/ScriptedMaintenanceRequests.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "view/Pictures.h"
#include "view/canvas/maint/ZVKSystemUpdateCanvas.h"

namespace zvk {
namespace {

// Drives the system update canvas by hand, with a scripted requests object in place of a real
// system and a fixed clock. Each test builds a screen with makeScreen, sets the answer and
// operation code on scripted, then ticks the screen's timers itself, so no test waits on real
// time. Rows reach the table through loadValues, fed by list9001, separately from the request that
// asks for them. Results are read back from the status text, the widgets and the recorded calls.
class ZVKSystemUpdateCanvasTest : public test::ControllerFixture {
 protected:
  // Not owned: the object goes to the screen in makeScreen, so this is valid only while the latest
  // screen lives.
  test::ScriptedMaintenanceRequests* scripted = nullptr;

  std::unique_ptr<ZVKSystemUpdateCanvas> makeScreen(int version = 0x34312) {
    makeApp();
    auto r = std::make_unique<test::ScriptedMaintenanceRequests>();
    // Taken before the move below, which leaves r null.
    scripted = r.get();
    // Set before the screen exists, because the status right after create() already depends on it:
    // 0x30400 is turned down, the default 0x34312 is not.
    scripted->version = version;
    auto s = std::make_unique<ZVKSystemUpdateCanvas>(app.get(), std::move(r),
                                                     [] { return QDateTime(QDate(2031, 3, 5), QTime(14, 10)); });
    s->resize(820, 560);
    s->create();
    return s;
  }

  // Program 9001 with the given rows of version, date, description and file name.
  static ZVKProgItemPtr list9001(const std::vector<std::array<QString, 4>>& rows) {
    auto item = ZVKProgItem::create(QStringLiteral("9001"));
    for (size_t i = 0; i < rows.size(); ++i) {
      // Entry numbers are zero-padded to four digits: row 0 becomes "0000", row 1 "0001".
      auto entry = ZVKProgEntry::create(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
      for (int f = 0; f < 4; ++f) {
        // Field numbers start at 01, so version is 01, date 02, description 03 and file name 04.
        // The order of the strings in each row decides this.
        auto field = ZVKDataField::create(QStringLiteral("%1").arg(f + 1, 2, 10, QLatin1Char('0')), "20");
        field->addAsciiData(rows[i][f]);
        entry->addDataField(field);
      }
      item->addProgEntry(entry);
    }
    return item;
  }
};

TEST_F(ZVKSystemUpdateCanvasTest, OldSystemSoftwareAsksNothing) {
  auto screen = makeScreen(0x30400);
  EXPECT_EQ(screen->statusText(), "System Update:  Not Available for this ZVK System Software Version");
  // With the start timer idle, the tick that sends the list request in the next test has nothing
  // to set it off.
  EXPECT_FALSE(screen->logic().isTimerRunning(MaintScreenLogic::StartTimer));
  EXPECT_FALSE(screen->actionButton()->isEnabled());
}

TEST_F(ZVKSystemUpdateCanvasTest, ListThenInstallImmediately) {
  auto screen = makeScreen();
  EXPECT_EQ(screen->statusText(), "System Update:  Requesting List of Available Updates");
  EXPECT_FALSE(screen->table()->isEnabled());
  screen->logic().tick(MaintScreenLogic::StartTimer);
  // Four empty arguments ask for the list; the installation below uses the same call with the file
  // name in the last one.
  EXPECT_EQ(scripted->calls, QStringList{"updateSystemSoftware [][][][]"});

  scripted->operationCode = "FF";
  screen->logic().tick(MaintScreenLogic::WaitTimer);
  EXPECT_EQ(screen->statusText(), "System Update:  Retrieving List of Available Updates");

  // A description is shown as it came, never as markup.
  screen->loadValues(list9001({{"3.06.01", "2031/02/01", "<b>Fixes</b>", "zvk30601.bin"},
                               {"3.06.00", "2031/01/10", "Release", "zvk30600.bin"},
                               {"", "", "", ""}}));
  EXPECT_EQ(screen->statusText(), "System Update:  Ready");
  // The table puts the date first, before the version, and turns its slashes into dots.
  EXPECT_EQ(screen->table()->item(0, 0)->text(), "2031.02.01");
  EXPECT_EQ(screen->table()->item(0, 1)->text(), "3.06.01");
  EXPECT_EQ(screen->table()->item(0, 2)->text(), "<b>Fixes</b>");
  EXPECT_EQ(screen->table()->item(1, 1)->text(), "3.06.00");
  EXPECT_TRUE(screen->table()->item(2, 1)->text().isEmpty());
  EXPECT_TRUE(screen->table()->isEnabled());
  // A filled table is not enough: no row is selected yet and the immediate box has not been
  // clicked.
  EXPECT_FALSE(screen->actionButton()->isEnabled());

  // The second row is chosen so that sending the first row's file by mistake would show up in the
  // recorded call.
  screen->table()->selectRow(1);
  screen->immediateBox()->click();
  EXPECT_TRUE(screen->actionButton()->isEnabled());
  screen->grab().save(QStringLiteral("/tmp/zvk_sysupdate_canvas.png"));

  scripted->calls.clear();
  // The "FF" left from the list request would otherwise still be there when the installation's own
  // code is looked for.
  scripted->operationCode.clear();
  screen->actionButton()->click();
  EXPECT_EQ(scripted->calls, QStringList{"updateSystemSoftware [][][][zvk30600.bin]"});
  EXPECT_EQ(screen->statusText(), "System Update:  Software Being Downloaded to System");
  scripted->operationCode = "FF";
  screen->logic().tick(MaintScreenLogic::DownloadTimer);
  EXPECT_EQ(screen->statusText(),
            "System Update:  Download Complete (The System Will Now Reset to Complete Installation)");
}

TEST_F(ZVKSystemUpdateCanvasTest, RefusalsShowTheirFailureTexts) {
  struct Case {
    bool answer;
    const char* code;
    const char* status;
  };
  // With answer false the request itself is refused; with true it is accepted and the failure
  // comes from the code read later. An empty code or an unlisted one such as "7Z" gives the bare
  // "Failed".
  for (const Case& c : {Case{false, "", "Failed"}, Case{false, "04", "Failed (Invalid Login Credentials)"},
                        Case{true, "09", "Failed (Domain Name Cannot be Resolved)"},
                        Case{true, "7Z", "Failed"}}) {
    auto screen = makeScreen();
    // Must follow makeScreen, which replaces the scripted object on each pass.
    scripted->answer = c.answer;
    scripted->codeAfterRequest = QString::fromLatin1(c.code);
    scripted->setCodeAfterRequest = true;
    screen->logic().tick(MaintScreenLogic::StartTimer);
    // A refused request must show its failure straight after the start tick, so the wait tick is
    // left out for it.
    if (c.answer) screen->logic().tick(MaintScreenLogic::WaitTimer);
    EXPECT_EQ(screen->statusText(), QStringLiteral("System Update:  ") + c.status) << c.code;
  }
}

TEST_F(ZVKSystemUpdateCanvasTest, LicenceNoticeOpensOnlyAnExistingFileAsAFileUrl) {
  auto screen = makeScreen();
  QList<QUrl> opened;
  // Records the address instead of opening it on the machine that runs the test.
  screen->openUrl = [&](const QUrl& u) { opened << u; };
  screen->licenceButton()->click();
  EXPECT_TRUE(opened.isEmpty());
  // The same screen is used before and after the file appears, so its existence has to be checked
  // at each click.
  install.write(ZVKSystemUpdateCanvas::GPL_INFORMATION, "<html></html>");
  screen->licenceButton()->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened.front().isLocalFile());
  EXPECT_EQ(QFileInfo(opened.front().toLocalFile()).fileName(), ZVKSystemUpdateCanvas::GPL_INFORMATION);
}

// The licence button shows its pictures (no stand-in text), the other one under the pointer,
// and opens the notice page the install folder ships, which names the components used.
TEST_F(ZVKSystemUpdateCanvasTest, LicenceButtonShowsItsPicturesAndTheShippedNoticeNamesTheComponents) {
  auto screen = makeScreen();
  // The screen at the size it has in the main window, its picture behind it.
  screen->resize(825, 650);
  test::saveScreenshot(screen.get(), QStringLiteral("system-update-screen"));
  QPushButton* button = screen->licenceButton();
  EXPECT_TRUE(button->text().isEmpty());
  ASSERT_FALSE(button->icon().isNull());
  // Reads the icon afresh at each call, since the enter and leave events below swap it.
  const auto shown = [button] { return button->icon().pixmap(QSize(116, 18)).toImage(); };
  const QImage plain = Pictures::load(QStringLiteral("/GPLLicenseInfo.gif")).toImage();
  const QImage hilight = Pictures::load(QStringLiteral("/GPLLicenseHilight.gif")).toImage();
  EXPECT_EQ(shown(), plain);
  QEvent enter(QEvent::Enter);
  // sendEvent delivers before it returns, so the icon can be compared at once without a real
  // pointer.
  QCoreApplication::sendEvent(button, &enter);
  EXPECT_EQ(shown(), hilight);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button, &leave);
  EXPECT_EQ(shown(), plain);

  // Read from the source tree's install folder, not the test's own one, so the real page is
  // checked.
  QFile notice(QStringLiteral(ZVK_SOURCE_INSTALL_DIR "/") + ZVKSystemUpdateCanvas::GPL_INFORMATION);
  ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
  const QString page = QString::fromUtf8(notice.readAll());
  // Plain case-sensitive text search; a component added to the program has to be added here by
  // hand.
  for (const char* component : {"Qt 6", "pugixml", "log4cxx", "libzip", "FreeXL", "libsodium", "Apache Portable Runtime",
                                "LGPL", "MIT License", "Apache License 2.0", "ISC License"})
    EXPECT_TRUE(page.contains(QLatin1String(component))) << component;
}

}  // namespace
}  // namespace zvk
