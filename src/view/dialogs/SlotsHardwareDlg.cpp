/*
 * Builds a modal, read-only table with one row per hardware slot, setting the reported card beside
 * the programmed station and line cards. The constructor does all the work: it checks the lengths
 * of the four lists, turns their numbers into text rows, and hands the rows to a model and the raw
 * numbers to the delegate that colours the cells. Numbers without a name become a placeholder and
 * are logged, so one odd slot does not stop the report.
 */
#include "view/dialogs/SlotsHardwareDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "utils/Log.h"
#include "view/canvas/sys/SlotCardNames.h"
#include "view/dialogs/DialogPlacement.h"
#include "view/dialogs/DialogTables.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/ReadOnlyTableModels.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SlotsHardwareDlg")

namespace {

const QString kUninstalled = QStringLiteral("Uninstalled");
const QString kUnknown = QStringLiteral(" -- ");

// A card name by index; an index the lists do not have is shown as unknown and logged.
QString cardName(const QStringList& names, int index, int slot) {
  const QString name = slotcards::nameAt(names, index);
  // Tests for null, not empty: a name that is present but blank would be returned as it is,
  // without a log entry.
  if (!name.isNull()) return name;
  LOG4CXX_ERROR(logger(), "Card index " << index << " out of bounds for slot " << slot);
  return kUnknown;
}

}  // namespace

SlotsHardwareDlg::SlotsHardwareDlg(QWidget* owner, const QString& title, ZVKAdminApp* app, const QString& callingOp,
                                   const std::vector<int>& category, const std::vector<int>& systemCard,
                                   const std::vector<int>& programmedStationCard,
                                   const std::vector<int>& programmedLineCard, bool reportOnly)
    : QDialog(owner), m_theApp(app), m_callingOp(callingOp) {
  (void)reportOnly;  // always a report
  setModal(true);
  setWindowTitle(title);
  // Holds pointers to the caller's lists, so nothing is copied for the check.
  const std::pair<const std::vector<int>*, const char*> checks[] = {
      {&category, "category list incomplete."},
      {&systemCard, "System list incomplete."},
      {&programmedStationCard, "localstn list incomplete."},
      {&programmedLineCard, "localline list incomplete."}};
  // Must run before the row loop, which indexes all four lists unchecked. On a short list the
  // constructor returns early, so table(), model() and closeButton() keep returning null. Longer
  // lists pass, but only their first eight values become rows.
  for (const auto& [list, message] : checks) {
    if (list->size() < SLOTS) {
      LOG4CXX_ERROR(logger(), message);
      return;
    }
  }
  // The position is the category code, so the order must match the 0, 1, 2 tests in the loop
  // below.
  static const QStringList categoryStr{kUninstalled, QStringLiteral("Station"), QStringLiteral("Line")};

  auto* content = new QVBoxLayout(this);
  QVector<QStringList> rows;
  for (int i = 0; i < SLOTS; ++i) {
    const auto s = static_cast<size_t>(i);
    const int cat = category[s];
    QString catText = slotcards::nameAt(categoryStr, cat);
    if (catText.isNull()) {
      LOG4CXX_ERROR(logger(), "Card category " << cat << " out of bounds for slot " << i + 1);
      catText = kUnknown;
    }
    QString system;
    // The category picks the list in which the reported index is looked up: the same number 3 is a
    // station card under category 1 and a line card under category 2. Under category 0 the
    // reported index is not read for the text.
    if (cat == 0)
      system = kUninstalled;
    else if (cat == 1)
      system = cardName(slotcards::stationCards(), systemCard[s], i + 1);
    else if (cat == 2)
      system = cardName(slotcards::lineCards(), systemCard[s], i + 1);
    else
      system = kUnknown;
    const int stn = programmedStationCard[s];
    const int line = programmedLineCard[s];
    // Slots are numbered from 1 on screen. A programmed index of 0 or less reads "Uninstalled"
    // without a lookup, so it logs nothing.
    rows.append(QStringList{QString::number(i + 1), catText, system,
                 stn < 1 ? kUninstalled : cardName(slotcards::stationCards(), stn, i + 1),
                 line < 1 ? kUninstalled : cardName(slotcards::lineCards(), line, i + 1)});
  }
  // The view does not take ownership of its model, so the dialog is made the parent and deletes
  // it.
  m_tblModel = new DisabledTableModel(rows,
                                      {QStringLiteral("Slot"), QStringLiteral("Category"), QStringLiteral("System Card"),
                                       QStringLiteral("Programmed Station Card"), QStringLiteral("Programmed Line Card")},
                                      this);
  m_rtTable = new QTableView(this);
  m_rtTable->setModel(m_tblModel);
  // A slot whose reported card is not the programmed one: the two cards side by side in yellow.
  m_rtTable->setItemDelegate(new SlotCellRenderer(category, systemCard, programmedStationCard, programmedLineCard,
                                                  DEF_COLOR, HI_COLOR, m_rtTable));
  m_rtTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  styleDialogTable(m_rtTable);
  // The widths add up to 525, just under the table's fixed 533; widening a column means adjusting
  // both.
  const int widths[] = {45, 90, 90, 150, 150};
  for (int c = 0; c < 5; ++c) m_rtTable->setColumnWidth(c, widths[c]);
  m_rtTable->setFixedSize(533, 214);
  content->addWidget(m_rtTable);

  auto* buttons = new QWidget(this);
  buttons->setFixedHeight(80);
  auto* row = new QHBoxLayout(buttons);
  m_closeBtn = new QPushButton(QStringLiteral("Close"), buttons);
  m_closeBtn->setFixedWidth(60);
  row->addStretch(1);
  row->addWidget(m_closeBtn);
  row->addStretch(1);
  content->addWidget(buttons);
  connect(m_closeBtn, &QPushButton::clicked, this, [this]() {
    LOG4CXX_DEBUG(logger(), "close hardware compatibility report");
    accept();
  });
  setFixedSize(556, 330);
  centreOnOwner(this);
}

}  // namespace zvk
