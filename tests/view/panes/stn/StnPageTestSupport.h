#pragma once
// What the station page tests share: the bench showing a station page, values put into the
// configuration before a page shows them, the station selector driven as a user drives it,
// and golden-fragment texts.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>

#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk::test::stn {

inline const QByteArray kHead = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file>)";
inline const QByteArray kTail = "</Data-file>";

// The text's bytes as hex, then zero bytes up to the width.
inline QString padded(const QByteArray& text, int width) {
  QByteArray bytes = text;
  bytes.append(QByteArray(width - text.size(), '\0'));
  return QString::fromLatin1(bytes.toHex());
}

// Puts program items of one group into the configuration (as a save would).
inline void putConfig(PageTestBench& bench, const QString& group, const QStringList& progs, const QByteArray& items) {
  const QByteArray xml = kHead + "<Prog-group name=\"" + group.toUtf8() + "\">" + items + "</Prog-group>" + kTail;
  ASSERT_TRUE(bench.app().updateProgItem(progs, xml));
  bench.settle();
}

// One entry of a station program, with its fields given as (number, hex) pairs.
inline QByteArray stationItem(const char* prog, const char* entry, const QList<std::pair<QString, QString>>& fields) {
  QByteArray out = QByteArray("<Prog-item name=\"") + prog + "\"><Prog-entry name=\"" + entry + "\">";
  for (const auto& [number, hex] : fields)
    out += "<Prog-data name=\"" + number.toUtf8() + "\">" + hex.toUtf8() + "</Prog-data>";
  return out + "</Prog-entry></Prog-item>";
}

// A program item outside the configuration, with one entry of the given fields (shapes the
// configuration's import would not keep, such as a short entry), for a page's invokeLoadValues.
inline ZVKProgItemPtr looseItem(const char* prog, const char* entry, const QList<std::pair<QString, QString>>& fields) {
  auto item = ZVKProgItem::create(QString::fromLatin1(prog));
  auto e = ZVKProgEntry::create(QString::fromLatin1(entry));
  for (const auto& [number, hex] : fields) {
    auto f = std::make_shared<ZVKDataField>(number, QString::number(hex.size() / 2, 16));
    f->addData(hex);
    e->addDataField(f);
  }
  item->addProgEntry(e);
  return item;
}

template <class W>
W* child(QWidget* page, const QString& name) {
  W* w = page->findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

inline ZVKActionArea* bar(PageTestBench& bench) { return bench.area().getActionArea(); }

// Types the station number into the selector and presses Enter, as a user does.
inline void chooseStation(PageTestBench& bench, int number) {
  PageTestBench::typeInto(bar(bench)->numberField(), QString::number(number));
  PageTestBench::pressEnter(bar(bench)->numberField());
  bench.settle();
}

inline void pressCommand(PageTestBench& bench, const char* command) {
  PageTestBench::click(bar(bench)->button(QString::fromLatin1(command)));
  bench.settle();
}

// Leaves the page's tab for another, which saves the page.
inline void leaveTab(PageTestBench& bench, ZVKPage* page) {
  ZVKTabbedPane* set = page->tabSet();
  const int here = set->indexOf(page);
  PageTestBench::selectTab(set, here == 0 ? 1 : 0);
  bench.settle();
}

// Fields "01" up to `count` (hex field numbers) of a fragment, each with the length text and
// the value the function gives for its 1-based number.
inline QByteArray numberedFields(int count, const char* length, const std::function<QString(int)>& value) {
  QByteArray out;
  for (int n = 1; n <= count; ++n)
    out += QStringLiteral(R"(<Prog-data name="%1" length="%2">%3</Prog-data>)")
               .arg(n, 2, 16, QLatin1Char('0'))
               .arg(QLatin1String(length))
               .arg(value(n))
               .toUtf8();
  return out;
}

// The fragment of one group holding the given items.
inline QByteArray groupFragment(const char* group, int items, const QByteArray& body) {
  return kHead + "<Prog-group name=\"" + group + "\" length=\"" + QByteArray::number(items) + "\">" + body +
         "</Prog-group>" + kTail;
}

// With ZVK_PAGE_SHOTS set, pictures of the page go into the build's screenshots folder.
inline void shoot(QWidget* page, const char* name) {
  if (!qgetenv("ZVK_PAGE_SHOTS").isEmpty()) saveScreenshot(page->window(), QString::fromLatin1(name));
}

}  // namespace zvk::test::stn
