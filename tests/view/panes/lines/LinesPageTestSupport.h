#pragma once
// What the line page tests share: putting bytes into the loaded configuration as a retrieve
// would, cutting one program out of a fragment, and building golden element texts.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QLineEdit>
#include <QString>
#include <array>
#include <vector>

#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/PageTestBench.h"
#include "view/panes/lines/LinesTablePage.h"

namespace zvk::test {

// Puts bytes into a field of the loaded configuration (the entry must exist).
inline void setField(PageTestBench& bench, const QString& prog, const QString& entry, const QString& field,
                     const QString& hex) {
  ZVKProgItemPtr item = bench.app().getProgItem(prog);
  ASSERT_TRUE(item) << prog.toStdString();
  ZVKProgEntryPtr e = item->getProgEntry(entry);
  ASSERT_TRUE(e) << prog.toStdString() << " " << entry.toStdString();
  ZVKDataFieldPtr f = e->getDataField(field);
  if (!f) {
    f = ZVKDataField::create(field, QString::number(hex.size() / 2, 16));
    e->addDataField(f);
  }
  f->clearData();
  f->addData(hex);
}

using FieldList = std::vector<std::array<const char*, 3>>;  // prog, field, hex

inline void setFields(PageTestBench& bench, const FieldList& fields, const char* entry = "0000") {
  for (const auto& f : fields) setField(bench, f[0], entry, f[1], f[2]);
}

// The Prog-item element of one program in a fragment, or "" when it holds none.
inline QString itemOf(const QByteArray& fragment, const QString& prog) {
  const QString text = QString::fromUtf8(fragment);
  const int start = text.indexOf(QStringLiteral("<Prog-item name=\"%1\"").arg(prog));
  if (start < 0) return {};
  const int end = text.indexOf(QStringLiteral("</Prog-item>"), start);
  return text.mid(start, end + 12 - start);
}

inline QString zeros(int bytes) { return QString(bytes * 2, u'0'); }

inline QString dataElement(const QString& field, const QString& length, const QString& hex) {
  return QStringLiteral(R"(<Prog-data name="%1" length="%2">%3</Prog-data>)").arg(field, length, hex);
}

// The opening of a program's element with one entry, and the closing of both.
inline QString itemHead(const QString& prog, const QString& entry, const QString& entryLength) {
  return QStringLiteral(R"(<Prog-item name="%1" length="1"><Prog-entry name="%2" length="%3">)").arg(prog, entry, entryLength);
}
inline QString itemTail() { return QStringLiteral("</Prog-entry></Prog-item>"); }
// Data field n, named by its two hex digits.
inline QString fieldElement(int n, const QString& hex, const QString& length = QStringLiteral("1")) {
  return dataElement(QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')), length, hex);
}

template <class W>
W* child(QWidget* page, const QString& name) {
  W* w = page->findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

// With ZVK_PAGE_SHOTS set to a folder, the page's window is saved there as a picture.
inline void shoot(QWidget* page, const QString& name) {
  const QByteArray dir = qgetenv("ZVK_PAGE_SHOTS");
  if (!dir.isEmpty()) page->window()->grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
}

// Opens the cell's editor as a click would, types the text and ends the edit with Enter.
inline void editCell(LinesTable* table, int row, int column, const QString& text) {
  const QModelIndex at = table->model()->index(row, column);
  table->stopEditing();
  table->setCurrentIndex(at);  // moving there opens the editor, as a click does
  if (!table->indexWidget(at)) table->edit(at);
  auto* field = qobject_cast<QLineEdit*>(table->indexWidget(at));
  ASSERT_NE(field, nullptr) << row << "," << column;
  PageTestBench::typeInto(field, text);
  PageTestBench::pressEnter(field);
}

}  // namespace zvk::test
