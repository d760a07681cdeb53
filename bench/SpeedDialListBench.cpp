// The system speed-dial page with a full list of 999 speed dials: loading program 1702 into
// the table, writing the save fragment, and importing a 999-row workbook. Each of these is
// one step on the user-interface thread, so each should stay well under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "BenchApplication.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/messages/ZVKMsg.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/panes/PageFragment.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"
#include "view/panes/sys/speeddial/SysSpeedDialSetupPage.h"

namespace {

using namespace zvk;
using bench::application;

// The page without a configuration area, its load and save reachable.
class BenchPage : public SysSpeedDialSetupPage {
 public:
  BenchPage() : SysSpeedDialSetupPage(nullptr, nullptr) { buildPage(); }
  void load(const ZVKProgItemPtr& item) {
    setModified(false);
    loadValues(item);
  }
  QByteArray save() {
    PageFragment fragment(QStringLiteral("System Speed Dial"));
    writeValues(fragment);
    return fragment.toBytes();
  }
};

// 999 speed dials, each with a 10-digit number and a name.
ZVKProgItemPtr fullList() {
  ZVKProgItemPtr item = ZVKProgItem::create(QStringLiteral("1702"));
  for (int e = 0; e < 50; ++e) {
    ZVKProgEntryPtr entry = ZVKProgEntry::create(ZVKMsg::int2hex4(e));
    for (int k = 0; k < 20 && e * 20 + k < 999; ++k) {
      const int n = e * 20 + k + 1;
      const SpeedDialRecord record{SpeedDialRecord::LineGroup, 90, QStringLiteral("555%1").arg(n, 7, 10, QChar(u'0')),
                                   QStringLiteral("Speed dial %1").arg(n)};
      const QByteArray bytes = record.encode();
      ZVKDataFieldPtr field = ZVKDataField::create(ZVKMsg::int2hex2(k + 1), ZVKMsg::int2hex2(bytes.size()));
      field->addData(QString::fromLatin1(bytes.toHex()));
      entry->addDataField(field);
    }
    item->addProgEntry(entry);
  }
  return item;
}

void BM_SpeedDialLoad999(benchmark::State& state) {
  application();
  BenchPage page;
  const ZVKProgItemPtr item = fullList();
  for (auto _ : state) page.load(item);
}
BENCHMARK(BM_SpeedDialLoad999)->Unit(benchmark::kMillisecond);

void BM_SpeedDialSave999(benchmark::State& state) {
  application();
  BenchPage page;
  page.load(fullList());
  for (auto _ : state) benchmark::DoNotOptimize(page.save());
}
BENCHMARK(BM_SpeedDialSave999)->Unit(benchmark::kMillisecond);

void BM_SpeedDialImport999(benchmark::State& state) {
  application();
  BenchPage page;
  // A message box would wait for a user: none here.
  DisplayMessage::setPresenter([](QWidget*, const QString&, const QString&) {});
  // The source path as the compiler saw it: relative paths start in the build folder, the
  // parent of the executable's folder.
  QString source = QStringLiteral(__FILE__);
  if (QFileInfo(source).isRelative())
    source = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(source);
  const QString workbook =
      QFileInfo(source).absolutePath() + QStringLiteral("/../tests/fixtures/speeddial/speeddials-full.xls");
  if (!QFileInfo::exists(workbook)) {
    state.SkipWithError("workbook fixture not found");
    return;
  }
  SpeedDialWorkbook::setReaderProgram(QStringLiteral(ZVK_BENCH_XLS_READER));
  for (auto _ : state) {
    if (!page.importWorkbook(workbook)) state.SkipWithError("workbook not read");
  }
}
BENCHMARK(BM_SpeedDialImport999)->Unit(benchmark::kMillisecond);

}  // namespace
