#pragma once
// The whole program as a user meets it: the real start-up (install folder with the generated
// model templates, the view's own message boxes and main window), driven only through its
// menus, tool panels, pages and dialogs. Modal dialogs are answered by a guard that also
// closes, and records, any dialog no step expected, so a stray question fails the test
// instead of hanging it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "controller/ControllerFixture.h"
#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/FileChooser.h"
#include "support/PageTestBench.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "panes/sys/slots/SysSlotsPick.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/Startup.h"
#include "view/ZVK_GUI.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk::test {

// Answers modal dialogs in the order the steps expect them; any other modal dialog is
// recorded as "class|title|text" and closed.
class ModalGuard {
 public:
  using Answer = std::function<bool(QWidget*)>;
  ModalGuard() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() { tick(); });
    m_timer.start();
  }
  void expect(Answer answer) { m_answers.push_back(std::move(answer)); }
  // Accepts the next file chooser with the path typed in. A chooser that does not take it
  // is recorded and closed, as any other dialog no step expected.
  void chooseFile(const QString& path) {
    expect([this, path](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog) return false;
      if (!typeIntoChooser(dialog, path)) {
        unexpected << QStringLiteral("QFileDialog|did not take ") + path;
        dialog->reject();
      }
      return true;
    });
  }
  // Presses the button of the next message box, keeping its "title|text".
  void answerBox(QMessageBox::StandardButton button) {
    expect([this, button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->button(button)) return false;
      answered << box->windowTitle() + u'|' + box->text();
      box->button(button)->click();
      return true;
    });
  }
  bool allAnswered() const { return m_answers.empty(); }
  // Drops the answers still waiting (a step whose dialog never came).
  void forget() { m_answers.clear(); }
  // Leaves the dialogs to a test that answers them itself.
  void stop() { m_timer.stop(); }

  QStringList answered;
  QStringList unexpected;

 private:
  void tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == m_closing) return;
    if (!m_answers.empty()) {
      Answer answer = m_answers.front();
      if (answer(modal)) {
        m_answers.pop_front();
        return;
      }
    }
    QString text = QString::fromLatin1(modal->metaObject()->className()) + u'|' + modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) text += u'|' + box->text();
    unexpected << text;
    m_closing = modal;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
  QTimer m_timer;
  std::deque<Answer> m_answers;
  QPointer<QWidget> m_closing;
};

class EndToEndFixture : public ::testing::Test {
 public:
  EndToEndFixture() {
    const QString built = QStringLiteral(ZVK_TEST_BUILD_INSTALL_DIR);
    for (const char* name : {"ZVK40Template.zvt", "ZVKDefaultTemplate.zvt"})
      QFile::copy(built + u'/' + QLatin1String(name), install.file(QLatin1String(name)));
    install.write(QStringLiteral("ZVKSysAdmin.properties"),
                  "ZVK40TemplateFile=ZVK40Template.zvt\nZVK180TemplateFile=ZVKDefaultTemplate.zvt\n"
                  "ZVKCommPause=1\nZVKCommRetryCount=1000\n");
    DisplayMessage::setPresenter([this](QWidget*, const QString& title, const QString& message) {
      errorBoxes << title + u'|' + message;
    });
  }
  ~EndToEndFixture() override {
    closeProgram();
    DisplayMessage::setPresenter({});
  }

  // Starts the program as its entry does, with the command line's file, if any.
  ZVK_GUI& startProgram(const QString& commandLine = QString()) {
    ui = std::make_unique<AppUi>();
    app = createAndShowGUI(commandLine, *ui);
    EXPECT_TRUE(app) << "the program did not start";
    gui = qobject_cast<ZVK_GUI*>(ui->mainFrame());
    EXPECT_NE(gui, nullptr);
    // Exit ends the event loop in the program; here it is counted and the program closed
    // by the test, as the entry does once the loop has ended.
    gui->getMenu()->setExitApp([this]() { ++exits; });
    QApplication::setActiveWindow(gui);
    settle();
    return *gui;
  }
  void closeProgram() {
    app.reset();
    ui.reset();
    gui = nullptr;
  }

  // Runs what the window's listeners posted.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      if (gui) gui->drainForTest();
    }
  }
  bool waitFor(const std::function<bool()>& condition, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
      if (deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (gui) gui->drainForTest();
    }
    return true;
  }

  // The menu item at the end of the path of labels, from the menu bar down.
  QAction* menuItem(const QStringList& path) const {
    QList<QAction*> actions = gui->getMenu()->actions();
    QAction* found = nullptr;
    for (const QString& label : path) {
      found = nullptr;
      for (QAction* a : actions) {
        if (a->text().remove(u'&') == label) {
          found = a;
          break;
        }
      }
      if (!found) return nullptr;
      if (found->menu()) actions = found->menu()->actions();
    }
    return found;
  }
  // Chooses the menu item as the user does: it must be there and enabled.
  ::testing::AssertionResult chooseMenu(const QStringList& path) {
    QAction* item = menuItem(path);
    if (!item) return ::testing::AssertionFailure() << "no menu item " << path.join(u'/').toStdString();
    if (!item->isEnabled())
      return ::testing::AssertionFailure() << "menu item " << path.join(u'/').toStdString() << " is disabled";
    item->trigger();
    settle();
    return ::testing::AssertionSuccess();
  }

  // The page the configuration area shows.
  ZVKPage* shownPage() const {
    ZVKConfigurationArea* area = gui ? gui->getConfigArea() : nullptr;
    ZVKTabbedPane* pane = area ? area->getCurrentPane() : nullptr;
    return pane ? pane->getSelectedPage() : nullptr;
  }
  template <class W>
  W* control(const char* name) const {
    ZVKPage* page = shownPage();
    W* w = page ? page->findChild<W*>(QLatin1String(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // A field of the configuration in memory as lower-case hex ("" when absent).
  QString fieldHex(const QString& prog, const QString& entry, const QString& field) const {
    ZVKProgItemPtr item = app->getProgItem(prog);
    ZVKProgEntryPtr e = item ? item->getProgEntry(entry) : nullptr;
    ZVKDataFieldPtr f = e ? e->getDataField(field) : nullptr;
    return f ? QString::fromLatin1(f->getData().toHex()) : QString();
  }

  TempDir install, home, work;
  ScopedEnv installEnv{"ZVK_INSTALL_DIR", install.path()};
  ScopedEnv homeEnv{"HOME", home.path()};
  ScopedEnv xdgEnv{"XDG_CONFIG_HOME", home.path() + QStringLiteral("/.config")};
  ScopedEnv usbEnv{"ZVK_USB_PORT", QString()};
  FocusHandler focusHandler;
  ModalGuard modals;
  QStringList errorBoxes;
  int exits = 0;
  std::unique_ptr<AppUi> ui;
  std::unique_ptr<ZVKAdminApp> app;
  ZVK_GUI* gui = nullptr;
};

// A started program kept for the cases of a suite that share it (a model's new file open,
// say): the cases pay for one start.
class KeptProgram : public EndToEndFixture {
 public:
  void TestBody() override {}
};

inline std::unique_ptr<KeptProgram>& keptProgramSlot() {
  static std::unique_ptr<KeptProgram> program;
  return program;
}

// The kept program for the key, started afresh by `start` when another key's program is kept.
inline KeptProgram& keptProgram(const QString& key, const std::function<void(KeptProgram&)>& start) {
  static QString keptKey;
  std::unique_ptr<KeptProgram>& program = keptProgramSlot();
  if (program && keptKey != key) program.reset();
  if (!program) {
    program = std::make_unique<KeptProgram>();
    start(*program);
    keptKey = key;
  }
  return *program;
}

// Ends the kept program (a suite's last case is done).
inline void dropKeptProgram() { keptProgramSlot().reset(); }

// One field edited on one page, as the user does it, and where the edit lands.
struct PageEdit {
  const char* what;
  QStringList menuPath;  // the page's item in the Program menu
  std::function<void(EndToEndFixture&)> edit;
  std::function<QString(EndToEndFixture&)> shown;  // what the page shows of the field
  QString shownAfter;
  QString prog, entry, field, hex;
  // Other fields the edit changes in the system ("prog/entry/field" -> hex).
  QMap<QString, QString> also = {};
};

// The text's bytes as hex, then zero bytes up to the width.
inline QString paddedHex(const QByteArray& text, int width) {
  return QString::fromLatin1((text + QByteArray(width - text.size(), '\0')).toHex());
}

// One field on each of a System Config, a station, a line, a slot and a voice-mail page.
inline std::vector<PageEdit> fivePageEdits() {
  auto lineText = [](const char* name) {
    return [name](EndToEndFixture& f) {
      QLineEdit* field = f.control<QLineEdit>(name);
      return field ? field->text() : QString();
    };
  };
  auto comboText = [](const char* name) {
    return [name](EndToEndFixture& f) {
      QComboBox* box = f.control<QComboBox>(name);
      return box ? box->currentText() : QString();
    };
  };
  auto typeInto = [](const char* name, const char* text) {
    return [name, text](EndToEndFixture& f) {
      PageTestBench::typeInto(f.control<QLineEdit>(name), QString::fromLatin1(text));
    };
  };
  return {
      {"system name", {"Program", "System", "Config", "Setup"}, typeInto("SystemName", "Main Office"),
       lineText("SystemName"), "Main Office", "1011", "0000", "01", paddedHex("Main Office", 18)},
      {"station name", {"Program", "Stations", "Config", "Setup"}, typeInto("Name", "Front desk"), lineText("Name"),
       "Front desk", "1311", "0000", "02", paddedHex("Front desk", 18)},
      {"line name", {"Program", "Lines", "Config", "Setup"}, typeInto("Name", "Trunk one"), lineText("Name"),
       "Trunk one", "1313", "0000", "02", paddedHex("Trunk one", 18)},
      {"slot 1 card",
       {"Program", "System", "Ports", "Slot 1"},
       [](EndToEndFixture& f) { EXPECT_TRUE(pick(f.control<QComboBox>("CardTypeOps"), "8 KSPB")); },
       comboText("CardTypeOps"),
       "8 KSPB",
       "1201",
       "0000",
       "01",
       "01",
       // The card's eight ports take the first free ports.
       {{"1202/0000/01", "0001"}, {"1202/0000/02", "0002"}, {"1202/0000/03", "0003"}, {"1202/0000/04", "0004"},
        {"1202/0000/05", "0005"}, {"1202/0000/06", "0006"}, {"1202/0000/07", "0007"}, {"1202/0000/08", "0008"}}},
      {"voice-mail day toll level",
       {"Program", "System", "Voice Mail", "Setup"},
       [](EndToEndFixture& f) { EXPECT_TRUE(PageTestBench::choose(f.control<QComboBox>("DayTollLevel"), "3")); },
       comboText("DayTollLevel"),
       "3",
       "4111",
       "0000",
       "03",
       "03"},
  };
}

}  // namespace zvk::test
