#include "view/panes/lines/schedules/LinesSchedulesTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/lines/schedules/LinesSchedulesPage.h"

namespace zvk {

LinesSchedulesTabbedPane::LinesSchedulesTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_LINESSCHEDULE) {}

void LinesSchedulesTabbedPane::createPages() {
  for (int n = 0; n < kSchedules; ++n)
    addPage(new LinesSchedulesPage(n, area(), this), QStringLiteral("Schedule ") + QString::number(n + 1));
}

LinesSchedulesPage* LinesSchedulesTabbedPane::schedulePage(int index) const {
  return qobject_cast<LinesSchedulesPage*>(pageAt(index));
}

void LinesSchedulesTabbedPane::clearSchedules() {
  if (!isBuilt()) return;
  // A schedule not shown yet holds no table: it shows the data when it is first shown.
  for (int i = 0; i < count(); ++i)
    if (LinesSchedulesPage* page = schedulePage(i); page && page->isBuilt()) page->clearEntries();
}

void LinesSchedulesTabbedPane::selectFirstRows() {
  // The schedules built so far; one built later offers its first row when its tab is picked
  // (stateChanged).
  for (int i = 0; i < count(); ++i)
    if (LinesSchedulesPage* page = schedulePage(i); page && page->isBuilt()) page->selectFirstRowIfNone();
}

void LinesSchedulesTabbedPane::showEvent(QShowEvent* event) {
  ZVKTabbedPane::showEvent(event);
  selectFirstRows();
}

void LinesSchedulesTabbedPane::stateChanged(const ChangeEvent& event) {
  ZVKTabbedPane::stateChanged(event);
  // The schedule shown (perhaps the one a refused save kept) offers its first row.
  if (event.getSource() == this)
    if (LinesSchedulesPage* page = qobject_cast<LinesSchedulesPage*>(getSelectedPage())) page->selectFirstRowIfNone();
}

void LinesSchedulesTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  // Clearing entries cannot be undone: the page's history is dropped with every change.
  if (command.compare(QLatin1String("DeleteBtn"), Qt::CaseInsensitive) == 0) {
    if (confirmNotUndoable()) page->deleteEntry();
    return;
  }
  ZVKTabbedPane::runCommand(command, page);
}

}  // namespace zvk
