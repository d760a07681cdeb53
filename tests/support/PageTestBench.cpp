#include "support/PageTestBench.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <log4cxx/level.h>
#include <log4cxx/logger.h>

#include "controller/ZVKAdminApp.h"
#include "support/LogCapture.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/Startup.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk::test {

namespace {

// The controller's view for the bench: the station mapping and the action bar are the
// configuration area's, as the main window makes them.
class BenchView : public RecordingView {
 public:
  void updateStationMappings(const ZVKProgItemPtr& item) override {
    if (area) area->getStationMappingTable()->updateStationMappings(item);
  }
  void removeStationMappingByProgItemNum(const QString& prog) override {
    if (area) area->getStationMappingTable()->removeStationMappingByProgItemNum(prog);
  }
  void releaseAllStationMappings() override {
    if (area) area->getStationMappingTable()->releaseAllStationMappings();
  }
  ChangeListener* getActionArea() override { return area ? area->getActionArea() : nullptr; }
  bool isAllGroupsRetrieved() const override { return area && area->allGroupsRetrieved(); }
  void enablePagesInPane(const QString& group, bool enable) override {
    if (area) area->enablePagesInPane(group, enable);
  }
  void enableAllPages(bool enable) override {
    if (area) area->enableAllPages(enable);
  }
  // The program's own wait: the window keeps painting and its timers keep running while the
  // user's input waits for the work.
  void waitForWork(const QString& what, const WorkDone& done) override { waits.waitForWork(what, done); }
  void workDone() override { waits.workDone(); }
  ZVKConfigurationArea* area = nullptr;
  AppUi waits;
};

// The build's templates are only read: a link in the bench's install folder serves as well
// as a copy of their megabytes for each bench.
bool copyFile(const QString& from, const QString& to) {
  QFile::remove(to);
  return QFile::link(from, to) || QFile::copy(from, to);
}

// The template's load logs a debug line for each of its thousands of elements and a dump of
// every program it completes: most of a bench's set-up. While no capture records, those lines
// reach only the password scan, and the template holds none of the tests' passwords it looks
// for; the root logger stays at INFO for the load and goes back to DEBUG after it.
class QuietTemplateLoad {
 public:
  QuietTemplateLoad() {
    if (LogCapture::anyRecording()) return;
    m_root = ::log4cxx::Logger::getRootLogger();
    m_before = m_root->getLevel();
    m_root->setLevel(::log4cxx::Level::getInfo());
  }
  ~QuietTemplateLoad() {
    if (m_root) m_root->setLevel(m_before);
  }
  QuietTemplateLoad(const QuietTemplateLoad&) = delete;
  QuietTemplateLoad& operator=(const QuietTemplateLoad&) = delete;

 private:
  ::log4cxx::LoggerPtr m_root;
  ::log4cxx::LevelPtr m_before;
};

}  // namespace

PageTestBench::PageTestBench(const QString& systemType) : PageTestBench(systemType, true) {}

PageTestBench::PageTestBench(const QString& systemType, bool loadTemplate, int commRetryCount) {
  const QString built = QStringLiteral(ZVK_TEST_BUILD_INSTALL_DIR);
  copyFile(built + QStringLiteral("/ZVK40Template.zvt"), m_install.file(QStringLiteral("ZVK40Template.zvt")));
  copyFile(built + QStringLiteral("/ZVKDefaultTemplate.zvt"), m_install.file(QStringLiteral("ZVKDefaultTemplate.zvt")));
  m_install.write(QStringLiteral("ZVKSysAdmin.properties"),
                  "ZVK40TemplateFile=ZVK40Template.zvt\nZVK180TemplateFile=ZVKDefaultTemplate.zvt\n"
                  "ZVKCommPause=1\nZVKCommRetryCount=" + QByteArray::number(commRetryCount) + "\n");
  m_installEnv = std::make_unique<ScopedEnv>("ZVK_INSTALL_DIR", m_install.path());
  m_homeEnv = std::make_unique<ScopedEnv>("HOME", m_home.path());

  auto view = std::make_unique<BenchView>();
  BenchView* bench = view.get();
  m_view = std::move(view);
  m_app = std::make_unique<ZVKAdminApp>(QString(), m_view.get());

  m_window.setLayout(new QVBoxLayout);
  m_window.layout()->setContentsMargins(0, 0, 0, 0);
  m_window.resize(900, 600);
  m_area = new ZVKConfigurationArea(&m_window, m_app.get(), &m_window);
  m_window.layout()->addWidget(m_area);
  bench->area = m_area;
  m_area->setFragmentObserver([this](const QStringList& programs, const QByteArray& text, bool taken) {
    m_fragments.append(Fragment{programs, text, taken});
  });
  ZVKTabbedPane::setQuestionPresenter([this](QWidget*, const QString& title, const QString& text) {
    m_questions << title + u'|' + text;
    return m_answer;
  });
  DisplayMessage::setPresenter(
      [this](QWidget*, const QString& title, const QString& message) { m_errors << title + u'|' + message; });
  m_area->setRetrieveObserver([this](const QString& group, int entry, bool accepted) {
    m_retrieves << group + u' ' + QString::number(entry) + (accepted ? QStringLiteral(" accepted") : QStringLiteral(" refused"));
  });
  if (!loadTemplate) {
    settle();
    return;
  }

  // As File > New does it.
  m_app->getZVKAppState()->updateState(ZVKAppState::ACTION_ADDRBOOK_CLOSE);
  m_app->setTemplateFileNameType(systemType);
  m_app->setSystemType(systemType);
  bool loaded = false;
  {
    QuietTemplateLoad quiet;
    loaded = m_app->fileNew(m_app->getTemplateFileName());
  }
  EXPECT_TRUE(loaded) << "the install template did not load";
  // The splash area enables every page once a configuration is open off line.
  m_area->enableAllPages(true);
  settle();
}

PageTestBench::~PageTestBench() {
  ZVKTabbedPane::setQuestionPresenter({});
  DisplayMessage::setPresenter({});
  // The area (its pages leave the event registry) goes before the application object.
  delete m_area;
  m_area = nullptr;
  if (m_view) static_cast<BenchView*>(m_view.get())->area = nullptr;
  m_app.reset();
}

bool PageTestBench::waitFor(const std::function<bool()>& condition, int ms) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (m_area && m_area->getActionArea()) m_area->getActionArea()->drainForTest();
  }
  return true;
}

void PageTestBench::settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    if (m_area && m_area->getActionArea()) m_area->getActionArea()->drainForTest();
  }
}

ZVKPage* PageTestBench::navigate(const QString& group, const QString& tabTitle) {
  if (!m_window.isVisible()) {
    m_window.show();
    QApplication::setActiveWindow(&m_window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
  }
  m_area->navigate(group, tabTitle);
  settle();
  ZVKTabbedPane* pane = m_area->getPane(group);
  return pane ? pane->getSelectedPage() : nullptr;
}

// ---------------------------------------------------------------- acting as the user

void PageTestBench::typeInto(QLineEdit* field, const QString& text, bool replace) {
  if (!field) {
    ADD_FAILURE() << "no field to type into";
    return;
  }
  field->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  if (replace) {
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
    if (!field->selectedText().isEmpty() || !field->text().isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
  }
  QTest::keyClicks(field, text);
}

void PageTestBench::pressEnter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }

void PageTestBench::click(QAbstractButton* button) {
  if (!button) {
    ADD_FAILURE() << "no button to click";
    return;
  }
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

bool PageTestBench::choose(QComboBox* box, const QString& text) {
  const int target = box ? box->findText(text) : -1;
  if (target < 0) return false;
  box->setFocus(Qt::MouseFocusReason);
  // A box that does not move (disabled, or an item it skips) is left after one pass.
  for (int step = 0; box->currentIndex() != target && step < box->count(); ++step)
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  return box->currentIndex() == target;
}

void PageTestBench::selectTab(QTabWidget* tabs, int index) {
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
  QCoreApplication::processEvents();
}

void PageTestBench::tabAway(QWidget* from) {
  QTest::keyClick(from, Qt::Key_Tab);
  QCoreApplication::processEvents();
}

namespace {
// Values to try in a field, as a user would: a number near the one shown, or a short word.
QStringList editCandidates(const QString& shown) {
  bool number = false;
  const qlonglong value = shown.toLongLong(&number);
  if (number) return {QString::number(value + 1), QString::number(value - 1), QStringLiteral("2")};
  if (shown.isEmpty()) return {QStringLiteral("Ab"), QStringLiteral("7"), QStringLiteral("1")};
  return {shown.left(std::max<qsizetype>(1, shown.size() - 1)) + u'Z', QStringLiteral("Ab")};
}
}  // namespace

QLineEdit* PageTestBench::editFirstTextField(QWidget* page) {
  auto* modifiable = dynamic_cast<ZVKPage*>(page);
  for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
    if (!field->isVisible() || !field->isEnabled() || field->isReadOnly() || field->echoMode() != QLineEdit::Normal)
      continue;
    // A field that refuses what it shows (a required field left blank) cannot be put back as
    // it was, so it is not the one to edit.
    auto* verifier = field->findChild<TextFieldInputVerifier*>(QString(), Qt::FindDirectChildrenOnly);
    if (verifier && !verifier->verify(field)) continue;
    const QString shown = field->text();
    for (const QString& value : editCandidates(shown)) {
      const qsizetype errors = m_errors.size();
      typeInto(field, value);
      tabAway(field);
      if (m_errors.size() == errors && field->text() == value && (!modifiable || modifiable->isModified())) return field;
      // Refused: the shown value goes back.
      dropErrorBoxes(errors);
      typeInto(field, shown);
      tabAway(field);
      dropErrorBoxes(errors);
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- fragments

QStringList PageTestBench::fragmentLines(const QByteArray& fragment) {
  QString text = QString::fromUtf8(fragment);
  text.replace(QLatin1String("><"), QLatin1String(">\n<"));
  return text.split(u'\n');
}

::testing::AssertionResult PageTestBench::sameFragment(const QByteArray& expected, const QByteArray& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  const QStringList want = fragmentLines(expected);
  const QStringList got = fragmentLines(actual);
  QString diff;
  const qsizetype n = std::max(want.size(), got.size());
  bool marked = false;
  for (qsizetype i = 0; i < n; ++i) {
    const QString w = i < want.size() ? want.at(i) : QString();
    const QString g = i < got.size() ? got.at(i) : QString();
    if (w == g) {
      diff += QStringLiteral("    ") + w + u'\n';
    } else {
      diff += (marked ? QStringLiteral("  - ") : QStringLiteral("=>- ")) + w + u'\n';
      diff += (marked ? QStringLiteral("  + ") : QStringLiteral("=>+ ")) + g + u'\n';
      marked = true;
    }
  }
  return ::testing::AssertionFailure() << "fragment differs (- expected, + actual):\n" << diff.toStdString();
}

::testing::AssertionResult PageTestBench::lastFragmentIs(const QByteArray& golden) const {
  if (m_fragments.isEmpty()) return ::testing::AssertionFailure() << "no fragment was handed to the controller";
  return sameFragment(golden, m_fragments.last().text);
}

QString PageTestBench::fieldHex(const QString& prog, const QString& entry, const QString& field) const {
  ZVKProgItemPtr item = m_app->getProgItem(prog);
  ZVKProgEntryPtr e = item ? item->getProgEntry(entry) : nullptr;
  ZVKDataFieldPtr f = e ? e->getDataField(field) : nullptr;
  return f ? QString::fromLatin1(f->getData().toHex()) : QString();
}

void PageTestBench::emptyNumbering() {
  for (const char* prog : {"1311", "1312", "1313", "1315", "1316", "1317", "1318"}) {
    ZVKProgItemPtr item = m_app->getProgItem(QString::fromLatin1(prog));
    if (!item) continue;
    for (const ZVKProgEntryPtr& entry : item->getProgEntries())
      if (ZVKDataFieldPtr f = entry->getDataField(QStringLiteral("01"))) {
        f->clearData();
        f->addData(QStringLiteral("ffff"));
      }
    m_area->getStationMappingTable()->updateStationMappings(item);
  }
}

}  // namespace zvk::test
