#pragma once
// What the speed-dial tests share: the one speed-dial record fixture
// (tests/fixtures/speeddial/records.txt) read into its cases, and a speed-dial table driven
// as a user drives it (a type chosen in the row's combo box, text typed into a cell).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"

namespace zvk::test::speeddial {

struct FixtureRecord {
  QString label;       // the comment line above the record
  QByteArray bytes;
  int declared = 0;    // the field's declared length in bytes
  SpeedDialRecord expected;
  QString problem;     // "-", "number" or "name"
  bool roundTrip = false;
  bool declaredIsSize = false;  // the declared length is the byte count ("-")
};

inline QList<FixtureRecord> fixtureRecords() {
  QList<FixtureRecord> out;
  QFile file(QStringLiteral(ZVK_TEST_DATA_DIR "/../fixtures/speeddial/records.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
  QString label;
  while (!file.atEnd()) {
    const QString line = QString::fromLatin1(file.readLine()).chopped(1);
    if (line.startsWith(u'#')) {
      label = line.mid(2);
      continue;
    }
    const QStringList parts = line.split(QStringLiteral(" | "));
    if (parts.size() != 8) continue;
    FixtureRecord r;
    r.label = label;
    r.bytes = QByteArray::fromHex(parts[0].toLatin1());
    r.declaredIsSize = parts[1] == u'-';
    r.declared = r.declaredIsSize ? static_cast<int>(r.bytes.size()) : parts[1].toInt();
    r.expected.type = parts[2].toInt();
    r.expected.lineGroup = parts[3].toInt();
    r.expected.number = parts[4];
    r.expected.name = parts[5];
    r.problem = parts[6];
    r.roundTrip = parts[7] == QLatin1String("yes");
    out << r;
  }
  return out;
}

// Chooses a type in the row's Type combo box as the user does.
inline void chooseType(EditCellTable* table, int row, const QString& type) {
  const QModelIndex index = table->model()->index(row, SpeedDialRecord::ColType);
  table->scrollTo(index);
  table->setCurrentIndex(index);  // the table edits the current cell at once
  if (!table->isEditing()) table->edit(index);
  QCoreApplication::processEvents();
  auto* box = qobject_cast<QComboBox*>(table->indexWidget(index));
  ASSERT_NE(box, nullptr) << row;
  box->setCurrentText(type);
  emit box->activated(box->currentIndex());
  QCoreApplication::processEvents();
}

// Types the text into the cell's editor, replacing what it held, and presses Return.
inline void typeInCell(EditCellTable* table, int row, int column, const QString& text) {
  const QModelIndex index = table->model()->index(row, column);
  table->scrollTo(index);
  table->setCurrentIndex(index);
  if (!table->isEditing()) table->edit(index);
  QCoreApplication::processEvents();
  auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(index));
  ASSERT_NE(editor, nullptr) << row << "/" << column;
  editor->setFocus();
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
}

}  // namespace zvk::test::speeddial
