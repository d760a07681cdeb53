#pragma once
// A connect screen of one mode in a shown test window, over a whole application object
// (temporary install and home folders), with the boxes answered from a script.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <array>
#include <deque>
#include <memory>
#include <ostream>

#include "controller/ControllerFixture.h"
#include "model/addressbook/AddressBookData.h"
#include "view/canvas/connect/ZVKConnectCanvas.h"

// Failure messages show texts as texts.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
static void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const QString& t : list) *os << " \"" << t.toStdString() << '"';
  *os << " }";
}

namespace zvk::test {

// What the screen asked, as "kind|title|message", and the answers it gets.
struct PromptScript {
  QStringList asked;
  std::deque<int> choices;                   // option boxes; none left: the last option (Cancel)
  std::deque<std::optional<QString>> texts;  // input boxes; none left: cancelled
  std::deque<QString> folders;               // folder choosers; none left: cancelled
};

class ScriptedPrompts : public ConnectPrompts {
 public:
  explicit ScriptedPrompts(PromptScript& script) : m_script(script) {}
  void error(QWidget*, const QString& title, const QString& message) override {
    m_script.asked << QStringLiteral("error|") + title + u'|' + message;
  }
  int choose(QWidget*, const QString& title, const QString& message, const QStringList& options, int,
             QMessageBox::Icon) override {
    m_script.asked << QStringLiteral("choose|") + title + u'|' + message;
    if (m_script.choices.empty()) return static_cast<int>(options.size()) - 1;
    const int c = m_script.choices.front();
    m_script.choices.pop_front();
    return c;
  }
  std::optional<QString> askText(QWidget*, const QString& title, const QString& label, const QString&) override {
    m_script.asked << QStringLiteral("text|") + title + u'|' + label;
    if (m_script.texts.empty()) return std::nullopt;
    auto t = m_script.texts.front();
    m_script.texts.pop_front();
    return t;
  }
  bool askYesNo(QWidget*, const QString& title, const QString& text) override {
    m_script.asked << QStringLiteral("yesno|") + title + u'|' + text;
    return true;
  }
  std::optional<QString> chooseFolder(QWidget*, const QString&, const QString&, const QString&) override {
    if (m_script.folders.empty()) return std::nullopt;
    const QString folder = m_script.folders.front();
    m_script.folders.pop_front();
    return folder;
  }

 private:
  PromptScript& m_script;
};

class ConnectScreenFixture : public ControllerFixture {
 protected:
  ~ConnectScreenFixture() override {
    screens.clear();
    window.reset();
  }
  ZVKAdminApp& start() {
    makeApp();
    QDir().mkpath(QFileInfo(app->getAddressBookFilename()).path());
    window = std::make_unique<QWidget>();
    window->setLayout(new QVBoxLayout);
    window->resize(800, 480);
    return *app;
  }
  // A new screen of the mode in the window, shown and created.
  ZVKConnectCanvas& screen(int mode) {
    if (!app) start();
    auto s = std::make_unique<ZVKConnectCanvas>(app.get(), mode, window.get());
    s->setPrompts(std::make_unique<ScriptedPrompts>(script));
    window->layout()->addWidget(s.get());
    for (auto& other : screens) other->hide();
    window->show();
    s->show();
    s->create();
    screens.push_back(std::move(s));
    return *screens.back();
  }
  // Sites (name, address, password) put into the address-book file.
  void seedDirectory(const std::vector<std::array<QString, 3>>& sites) {
    if (!app) start();
    AddressBookData* book = app->getAddressBookData();
    for (const auto& s : sites) {
      book->addEntry(std::make_shared<AddressBookEntry>(s[0], QString(), QString(), QString(), s[1], QString(),
                                                        QString(), QStringLiteral("Ethernet"), QString(), s[2],
                                                        nullptr));
    }
    JavaProperties props = app->getAllAddressBookProperties();
    book->saveEntries(props);
    app->saveAddressBookProperties(props);
  }
  QStringList directoryNames() const { return app->getAddressBookData()->getEntryNamesVector(0); }
  QString pref(const QString& key) const { return app->getAllPrefsProperties().getProperty(key, QString()); }
  void setPref(const QString& key, const QString& value) {
    if (!app) start();
    JavaProperties prefs = app->getAllPrefsProperties();
    prefs.setProperty(key, value);
    app->savePreferences(prefs);
  }
  // Types into a field as the user does (the key releases run the screen's refresh).
  static void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
  static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

  ScopedEnv xdg{"XDG_CONFIG_HOME", home.path() + QStringLiteral("/.config")};
  ScopedEnv usb{"ZVK_USB_PORT", QString()};
  PromptScript script;
  std::unique_ptr<QWidget> window;
  std::vector<std::unique_ptr<ZVKConnectCanvas>> screens;
};

}  // namespace zvk::test
