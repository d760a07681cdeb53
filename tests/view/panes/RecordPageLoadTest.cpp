// A record page shown while its record is not whole (the system answers one program after
// another): it stays cleared and disabled, saves nothing, and once the last of its record
// programs holds the entry every program of the page loads, those held before as well.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/lines/config/LinesConfigSetupPage.h"
#include "view/panes/voicemail/VoiceMailPageTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::vm;

const QStringList kLinePrograms{"3101", "3102", "3103", "3121", "3122"};

// Entry 0004 of the program as entry 0000 holds it, as an answer carries it.
QByteArray lineFiveLikeLineOne(PageTestBench& bench, const QString& prog) {
  ZVKProgEntryPtr first = bench.app().getProgItem(prog)->getProgEntry(QStringLiteral("0000"));
  QStringList fields;
  for (const ZVKDataFieldPtr& f : first->getDataFields()) fields << QString::fromLatin1(f->getData().toHex());
  return item(prog.toLatin1().constData(), entry("0004", fields));
}

TEST(RecordPageLoadTest, ARecordShownBeforeItIsWholeLoadsEveryProgramOnceTheLastEntryArrives) {
  PageTestBench bench;
  // The numbering holds line 5 already; its line programs do not.
  put(bench, "System Numbering", {"1313"},
      item("1313", entry("0004", {"0004", padded("LineFive", 18), padded("5551234", 18)})));
  QMap<QString, QByteArray> answers;
  for (const QString& prog : kLinePrograms) {
    answers.insert(prog, lineFiveLikeLineOne(bench, prog));
    ASSERT_TRUE(bench.app().getProgItem(prog)->removeProgEntry(QStringLiteral("0004")));
  }
  auto* page = bench.showPage<LinesConfigSetupPage>("Line Config", "Setup");
  ASSERT_NE(page, nullptr);
  QLineEdit* number = bench.area().getActionArea()->numberField();
  PageTestBench::typeInto(number, QStringLiteral("5"));
  PageTestBench::pressEnter(number);
  bench.settle();
  ASSERT_EQ(page->entryNumber(), "0004");
  auto* name = child<QLineEdit>(page, "Name");

  bench.clearFragments();
  for (qsizetype i = 0; i < kLinePrograms.size(); ++i) {
    SCOPED_TRACE(kLinePrograms[i].toStdString());
    EXPECT_TRUE(page->isEntryMissing());
    EXPECT_FALSE(page->isEnabled());
    EXPECT_EQ(name->text(), "");
    // Nothing of the cleared controls is written while the record waits.
    EXPECT_TRUE(page->saveValues());
    EXPECT_TRUE(bench.fragments().isEmpty());
    put(bench, "Line Config", {kLinePrograms[i]}, answers.value(kLinePrograms[i]));
  }
  EXPECT_FALSE(page->isEntryMissing());
  EXPECT_TRUE(page->isEnabled());
  EXPECT_EQ(name->text(), "LineFive");
  EXPECT_EQ(child<QLineEdit>(page, "PhoneNumber")->text(), "5551234");

  // An edit now writes the line's name as the numbering holds it.
  PageTestBench::click(child<QCheckBox>(page, "PBX Line"));
  ASSERT_TRUE(page->isModified());
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("1313", "0004", "02"), padded("LineFive", 18));
}

}  // namespace
}  // namespace zvk
