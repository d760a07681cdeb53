#pragma once
// What the voice-mail page tests share: program values put into the configuration as the
// system would send them, golden data elements, and pictures of the pages.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/PageTestBench.h"

namespace zvk::test::vm {

// Puts items of one program group into the configuration (numbering programs also update
// the station mapping, as a retrieve does).
inline void put(PageTestBench& bench, const char* group, const QStringList& progs, const QByteArray& items) {
  const QByteArray xml = QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name=")") + group +
                         R"(">)" + items + "</Prog-group></Data-file>";
  ASSERT_TRUE(bench.app().updateProgItem(progs, xml));
  bench.settle();
}

// Empties an entry of the configuration, so the next put leaves it as short as the system
// might send it.
inline void emptyEntry(PageTestBench& bench, const char* prog, const char* entryNumber) {
  if (ZVKProgItemPtr item = bench.app().getProgItem(QLatin1String(prog)))
    if (ZVKProgEntryPtr e = item->getProgEntry(QLatin1String(entryNumber))) e->clearDataFields();
}

// One entry of a program with its fields as hex texts, numbered from "01".
inline QByteArray entry(const char* number, const QStringList& fields) {
  QByteArray xml = QByteArray(R"(<Prog-entry name=")") + number + R"(">)";
  for (int i = 0; i < fields.size(); ++i)
    xml += QStringLiteral(R"(<Prog-data name="%1">%2</Prog-data>)")
               .arg(i + 1, 2, 16, QLatin1Char('0'))
               .arg(fields[i])
               .toLatin1();
  return xml + "</Prog-entry>";
}

inline QByteArray item(const char* prog, const QByteArray& entries) {
  return QByteArray(R"(<Prog-item name=")") + prog + R"(">)" + entries + "</Prog-item>";
}

// The text's bytes as hex, then zero bytes up to the width.
inline QString padded(const QByteArray& text, int width) {
  QByteArray bytes = text;
  bytes.append(QByteArray(width - text.size(), '\0'));
  return QString::fromLatin1(bytes.toHex());
}

inline QString data(const QString& field, const QString& length, const QString& hex) {
  return QStringLiteral(R"(<Prog-data name="%1" length="%2">%3</Prog-data>)").arg(field, length, hex);
}

inline QString groupOpen(const char* group, int items) {
  return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="%1" length="%2">)")
      .arg(QLatin1String(group))
      .arg(items);
}

inline const char* groupClose() { return "</Prog-group></Data-file>"; }

// With ZVK_PAGE_SHOTS set to a folder, the page is saved there as a picture for a look.
inline void shoot(QWidget* page, const char* name) {
  const QByteArray dir = qgetenv("ZVK_PAGE_SHOTS");
  if (!dir.isEmpty()) page->window()->grab().save(QString::fromLocal8Bit(dir) + u'/' + QLatin1String(name) + ".png");
}

template <class W>
W* child(QWidget* page, const QString& name) {
  W* w = page->findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

}  // namespace zvk::test::vm
