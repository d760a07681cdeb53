/*
 * Shows the update screen: a table of available versions, a licence button and a schedule row for
 * the installation. When the logic wants the list, it calls retrieveList(), which empties the
 * program group and requests its data. The answer arrives as a change event, passes through
 * stateChanged() to loadValues() on the user-interface thread, and goes into the logic as a list.
 * render() then fills the table from the logic's rows, while selections in the table go to the
 * logic.
 */
#include "view/canvas/maint/ZVKSystemUpdateCanvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/Pictures.h"
#include "view/panes/tables/CellRenderers.h"

namespace zvk {

ZVK_DEFINE_LOGGER(updateCanvasLogger, "ZVKSystemUpdateCanvas")

namespace {
// Test mode is off unless the preference holds "true", ignoring case and surrounding spaces: "
// TRUE " turns it on, "1" does not. A missing owner or value also means off.
bool testModeSetting(ZVKAdminApp* owner) {
  if (!owner) return false;
  const auto v = owner->getPrefValues({ZVKSystemUpdateCanvas::TEST_MODE_PREF});
  return !v.empty() && v.front() && v.front()->trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

const QString kUpdateGroup = QLatin1String(PageCatalogue::PROG_GROUP_UPDATE9001);
}  // namespace

// The timeout and test mode are read once here, so a later change of either needs a new canvas.
// Without an application the timeout is 6 minutes.
ZVKSystemUpdateCanvas::ZVKSystemUpdateCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests,
                                             std::function<QDateTime()> now, QWidget* parent)
    : ZVKMaintCanvas(owner, requestsOrAdapter(owner, std::move(requests)), parent),
      m_logic(this->requests(), owner ? owner->getUpgradeTimeoutMins() : 6, testModeSetting(owner),
              [this] { retrieveList(); }, std::move(now)) {
  setLogic(&m_logic);
  setListenedPrograms({QStringLiteral("9001")});
  // Held as a replaceable function, so a caller can catch the URL without opening a viewer.
  openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

void ZVKSystemUpdateCanvas::clearCanvas() {
  ZVKMaintCanvas::clearCanvas();
  m_rtTable = nullptr;
  m_gplBtn = nullptr;
  m_row.clear();
}

// The old entries are removed before the request, so that versions from an earlier list do not mix
// with the new one. Without an application nothing is requested.
void ZVKSystemUpdateCanvas::retrieveList() {
  ZVKAdminApp* app = getOwner();
  if (!app) return;
  if (ZVKProgGroupPtr group = app->getProgGroup(kUpdateGroup)) group->clearEntries();
  app->retrieveDataNext(kUpdateGroup, -1, -1, -1);
}

void ZVKSystemUpdateCanvas::createForegroundBox() {
  QVBoxLayout* layout = buildContent(
      {QStringLiteral("System Update is used to remotely upgrade ZVK systems running version 3.05 or higher."),
       QStringLiteral("An active internet connection is required, since the system communicates directly with "
                      "Harlune's servers."),
       QStringLiteral("The system will reboot to install the software, either immediately following the download or "
                      "at the scheduled time.")});
  QWidget* panel = layout->parentWidget();

  auto* versions = new QGroupBox(QStringLiteral("Available Versions "), panel);
  versions->setFont(boldFont());
  auto* vrow = new QHBoxLayout(versions);
  m_rtTable = new QTableWidget(SystemUpdateLogic::kNumUpdates, 3, versions);
  // Set the weight itself: a font that leaves it unset takes the bold of the box title.
  QFont tableFont = plainFont();
  tableFont.setBold(false);
  m_rtTable->setFont(tableFont);
  m_rtTable->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Version"), QStringLiteral("Description")});
  m_rtTable->verticalHeader()->hide();
  m_rtTable->verticalHeader()->setDefaultSectionSize(23);
  m_rtTable->setItemDelegate(new TextAreaRenderer(23, m_rtTable));
  m_rtTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_rtTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_rtTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_rtTable->setFixedSize(480, 93);
  m_rtTable->setColumnWidth(0, 95);
  m_rtTable->setColumnWidth(1, 80);
  m_rtTable->horizontalHeader()->setStretchLastSection(true);
  // Every cell gets its item now because render() writes to the items without testing for null.
  for (int r = 0; r < SystemUpdateLogic::kNumUpdates; ++r)
    for (int c = 0; c < 3; ++c) m_rtTable->setItem(r, c, new QTableWidgetItem);
  // The signal also comes when render() clears the selection; m_rendering keeps that from going
  // back to the logic as a user's choice. An empty selection is passed as row -1.
  connect(m_rtTable, &QTableWidget::itemSelectionChanged, this, [this] {
    if (m_rendering) return;
    const auto rows = m_rtTable->selectionModel()->selectedRows();
    m_logic.selectRow(rows.isEmpty() ? -1 : rows.front().row());
  });
  m_gplBtn = new QPushButton(versions);
  m_gplBtn->setFixedSize(120, 22);
  m_gplBtn->setToolTip(QStringLiteral("Open Source Licence Information"));
  // Both pictures are kept as members because eventFilter() swaps them as the mouse enters and
  // leaves the button.
  m_gplPicture = Pictures::load(QStringLiteral("/GPLLicenseInfo.gif"));
  m_gplHilight = Pictures::load(QStringLiteral("/GPLLicenseHilight.gif"));
  if (!m_gplPicture.isNull()) {
    m_gplBtn->setIcon(QIcon(m_gplPicture));
    m_gplBtn->setIconSize(QSize(116, 18));
    m_gplBtn->installEventFilter(this);
  } else {
    // Without the installed picture the button still says what it opens.
    m_gplBtn->setText(QStringLiteral("License Info"));
    m_gplBtn->setFont(tableFont);
  }
  connect(m_gplBtn, &QPushButton::clicked, this, [this] { openLicenceNotice(); });
  vrow->addWidget(m_rtTable);
  vrow->addWidget(m_gplBtn, 0, Qt::AlignTop);
  vrow->addStretch(1);
  layout->addWidget(versions);

  auto* box = new QGroupBox(QStringLiteral("Installation "), panel);
  box->setFont(boldFont());
  m_row.build(box, QStringLiteral("Immediately Following Download"), QStringLiteral("Scheduled for:"), this);
  layout->addWidget(box);
  finishContent();
  setBuilt(true);
}

// Returns true when the notice file exists, even if openUrl is empty; it does not tell whether a
// viewer opened. A missing file is logged and gives false.
bool ZVKSystemUpdateCanvas::openLicenceNotice() {
  m_logic.fieldEdited(true);
  ZVKAdminApp* app = getOwner();
  const QString path = (app ? app->getAppInstallDir() : QString()) + GPL_INFORMATION;
  // Only an existing local file, only as a file URL: nothing is handed to a shell.
  if (!QFileInfo(path).isFile()) {
    LOG4CXX_WARN(updateCanvasLogger(), "Licence notice not found: " << path);
    return false;
  }
  // The path is made absolute because a relative one would not give a full file URL.
  if (openUrl) openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
  return true;
}

bool ZVKSystemUpdateCanvas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_gplBtn && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    // If the highlight picture could not be loaded, the normal one stays on while the mouse is
    // over the button.
    const bool over = event->type() == QEvent::Enter && !m_gplHilight.isNull();
    m_gplBtn->setIcon(QIcon(over ? m_gplHilight : m_gplPicture));
  }
  // Applies to each widget this filter is installed on, so focusing the licence button also makes
  // the row read its fields.
  if (event->type() == QEvent::FocusIn) m_row.read(true);
  return ZVKMaintCanvas::eventFilter(watched, event);
}

// The panel is built and the events are registered before the logic starts, because loadValues()
// drops data that arrives while the screen is not built.
void ZVKSystemUpdateCanvas::create() {
  fetchMainFrame();
  setImage(IMAGE_FILENAME);
  if (!isBuilt()) createForegroundBox();
  registerEvents();
  m_logic.create();
}

// Sources other than a program item are ignored. The lock gives null if no shared pointer holds
// the item any more, and the event is then dropped.
void ZVKSystemUpdateCanvas::stateChanged(const ChangeEvent& event) {
  if (auto* item = dynamic_cast<ZVKProgItem*>(event.getSource())) {
    // The item is shared: keep it alive until the user-interface thread has read it.
    if (ZVKProgItemPtr p = item->weak_from_this().lock()) safeLoadValues(p);
  }
}

// Turns the program item into a fixed array for the logic. Entries are looked up by four-digit
// keys from "0000" and their fields by "01" to "04". A missing entry leaves its own slot empty and
// does not move the later ones up, so the index still matches the table row.
void ZVKSystemUpdateCanvas::loadValues(const ZVKProgItemPtr& item) {
  if (!item || !isBuilt() || item->getProgItemNumber() != QLatin1String("9001")) return;
  std::array<std::optional<SystemUpdateLogic::ListEntry>, SystemUpdateLogic::kNumUpdates> entries;
  for (int i = 0; i < SystemUpdateLogic::kNumUpdates; ++i) {
    ZVKProgEntryPtr e = item->getProgEntry(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
    if (!e) continue;
    SystemUpdateLogic::ListEntry le;
    // Counts all the fields of the entry, which need not be the four that are read below.
    le.fieldCount = static_cast<int>(e->getDataFields().size());
    for (int f = 0; f < 4; ++f)
      if (ZVKDataFieldPtr d = e->getDataField(QStringLiteral("%1").arg(f + 1, 2, 10, QLatin1Char('0'))))
        le.fields[f] = d->getDataAsString();
    entries[i] = le;
  }
  m_logic.loadList(entries);
}

void ZVKSystemUpdateCanvas::render() {
  renderCommon();
  if (m_rtTable) {
    // Set for the whole table update so that the selection handler ignores signals caused by it;
    // it must be reset before leaving this block.
    m_rendering = true;
    const auto& rows = m_logic.rows();
    for (int r = 0; r < SystemUpdateLogic::kNumUpdates; ++r) {
      // Texts from the update server are shown as plain cell text, never as markup.
      m_rtTable->item(r, 0)->setText(rows[r].date);
      m_rtTable->item(r, 1)->setText(rows[r].version);
      m_rtTable->item(r, 2)->setText(rows[r].description);
    }
    // Only the cleared state is copied to the table. A selected row needs no copying, as the
    // selection was made in the table and reported from there.
    if (m_logic.selectedRow() < 0) m_rtTable->clearSelection();
    const bool on = m_logic.view().inputsEnabled;
    m_rtTable->setEnabled(on);
    m_rendering = false;
  }
  m_row.show();
  syncTimers();
}

}  // namespace zvk
