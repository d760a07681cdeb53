/*
 * Lets the user choose an install, upgrade or removal for each prompt language and runs the chosen
 * ones as one series of transfers. create() reads the installed versions and fillRows() gives each
 * row a cell editor with only the operations that fit. An edit reports its choice to the canvas,
 * which decides whether Start is available. start() then collects the chosen rows and hands them
 * to the shared prompt transfer. After an outcome the clear timer runs create() again, which reads
 * the versions anew and sets the operations back to "None".
 */
#include "view/canvas/voicemail/ZVKVelloraUpdateCanvas.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "utils/Log.h"
#include "view/panes/tables/CellRenderers.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKVelloraUpdateCanvas")

const QStringList& ZVKVelloraUpdateCanvas::opList() {
  static const QStringList l{QStringLiteral("None"), QStringLiteral("Upgrade"), QStringLiteral("Install"),
                             QStringLiteral("Remove")};
  return l;
}
const QStringList& ZVKVelloraUpdateCanvas::opList1() {
  static const QStringList l{QStringLiteral("None"), QStringLiteral("Install")};
  return l;
}
const QStringList& ZVKVelloraUpdateCanvas::opList2() {
  static const QStringList l{QStringLiteral("None"), QStringLiteral("Upgrade"), QStringLiteral("Remove")};
  return l;
}
const QStringList& ZVKVelloraUpdateCanvas::opList3() {
  static const QStringList l{QStringLiteral("None")};
  return l;
}

ZVKVelloraUpdateCanvas::ZVKVelloraUpdateCanvas(const VelloraContext& context, QWidget* parent)
    : VelloraPromptScreen(context, QStringLiteral("Vellora Prompt Update:  "), QStringLiteral("/VelloraUpdate.png"),
                          parent) {
  setObjectName(QStringLiteral("VelloraUpdate"));
}

void ZVKVelloraUpdateCanvas::createForegroundBox() {
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  QGroupBox* description = descriptionBox(
      {QStringLiteral("Prompt Update is used to add or remove prompt languages, and to update versions for the latest "
                      "Vellora features."),
       QStringLiteral("When more than one language is installed, the highest version will determine the available "
                      "features."),
       QStringLiteral("Legacy prompts are required for ZVK System software versions 1 and 2.")});
  column->addWidget(description);
  QGroupBox* langBox = titledBox(QStringLiteral("Prompt Language Selection"));
  auto* langColumn = new QVBoxLayout(langBox);
  m_model = new QStandardItemModel(NUM_LANGS, 4, this);
  m_model->setHorizontalHeaderLabels({QStringLiteral("Languages"), QStringLiteral("Installed Version"),
                                      QStringLiteral("Latest Version"), QStringLiteral("Operation")});
  // Every cell gets its item now, because fillRows() writes through item() and does not test for
  // null.
  for (int r = 0; r < NUM_LANGS; ++r) {
    for (int c = 0; c < 4; ++c) {
      auto* item = new QStandardItem;
      // Only the Operation column can be edited.
      if (c != 3) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      m_model->setItem(r, c, item);
    }
  }
  m_rtTable = new JTableX(langBox);
  m_rtTable->setModel(m_model);
  // The table is given a plain pointer, so m_rm2 stays the owner and has to live as long as the
  // table uses it.
  m_rm2 = std::make_unique<RowEditorModel>();
  m_rtTable->addRowEditorModel(m_rm2.get(), QStringLiteral("3"));
  m_rtTable->setColumnRenderer(3, new ComboBoxRenderer(m_rtTable));
  // One click on an Operation cell starts its edit.
  m_rtTable->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::DoubleClicked);
  m_rtTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_rtTable->installEventFilter(this);
  m_rtTable->verticalHeader()->hide();
  m_rtTable->setFont(QFont(QStringLiteral("Arial"), 11));
  fitColumns();
  for (int r = 0; r < NUM_LANGS; ++r) m_rtTable->setRowHeight(r, 23);
  // The table is sized to show all rows without scrolling: 23 pixels for each language, the
  // header, and 4 more. The row height here must match the one set above.
  m_rtTable->setFixedHeight(23 * NUM_LANGS + m_rtTable->horizontalHeader()->sizeHint().height() + 4);
  langColumn->addWidget(m_rtTable);
  column->addWidget(langBox);
  buildScreen(content);
  connect(m_cancelBtn, &QPushButton::clicked, this, &ZVKVelloraUpdateCanvas::actionButtonPressed);
}

QString ZVKVelloraUpdateCanvas::cellText(int row, int column) const {
  // Before the first create() there is no model, and the answer is an empty string.
  return m_model ? m_model->index(row, column).data().toString() : QString();
}

QStringList ZVKVelloraUpdateCanvas::offered(int row) const {
  auto* editor = m_rm2 ? qobject_cast<VRBUpdateOpCellEditor*>(m_rm2->getEditor(row)) : nullptr;
  return editor ? editor->opList() : QStringList();
}

bool ZVKVelloraUpdateCanvas::chooseOperation(int row, const QString& operation) {
  // Goes through the same steps as a user's edit: select the cell, open its editor, pick and
  // commit. It returns false when the row does not offer the operation, such as "Install" on a
  // language that has a version installed. The text must match exactly, including case.
  const QModelIndex index = m_model->index(row, 3);
  m_rtTable->setCurrentIndex(index);
  // Making the cell current may already have opened an editor, so a second one is not asked for.
  if (!m_rtTable->indexWidget(index)) m_rtTable->edit(index);
  auto* box = qobject_cast<QComboBox*>(m_rtTable->indexWidget(index));
  auto* editor = qobject_cast<VRBUpdateOpCellEditor*>(m_rm2->getEditor(row));
  if (!box || !editor || box->findText(operation) < 0) return false;
  box->setCurrentIndex(box->findText(operation));
  // setCurrentIndex() does not send the combo box's activated signal, so the edit has to be ended
  // by hand.
  editor->stopCellEditing(box);
  return true;
}

void ZVKVelloraUpdateCanvas::selectNextCell(bool forward) {
  const int rows = m_model->rowCount();
  const int columns = m_model->columnCount();
  const QModelIndex lead = m_rtTable->currentIndex();
  int r = lead.isValid() ? lead.row() : 0;
  int c = lead.isValid() ? lead.column() : 0;
  // Walks cell by cell with wrap-around and skips column 0. Forward from row 0, column 3, it
  // passes columns 1 and 2 of row 1 and stops at its column 3. Backward from the same cell it ends
  // in the last row. The step limit ends the search when no cell can be edited.
  for (int step = 0; step < rows * columns; ++step) {
    if (forward && ++c >= columns) {
      c = 1;
      r = (r + 1) % rows;
    } else if (!forward && --c < 1) {
      c = columns - 1;
      r = (r + rows - 1) % rows;
    }
    const QModelIndex index = m_model->index(r, c);
    if (!(index.flags() & Qt::ItemIsEditable)) continue;
    setStatusString(QStringLiteral("Ready"));
    m_rtTable->setCurrentIndex(index);
    if (!m_rtTable->indexWidget(index)) m_rtTable->edit(index);
    return;
  }
}

bool ZVKVelloraUpdateCanvas::eventFilter(QObject* watched, QEvent* event) {
  // This serves Tab while the table itself has the focus; an open combo box is served by the
  // editor's own filter. Returning true keeps the table from moving the selection a second time.
  if (watched == m_rtTable && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      selectNextCell(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return VelloraPromptScreen::eventFilter(watched, event);
}

// Each row offers what fits its installed version; a place program 4200 left empty, or no
// answer at all, offers only "None".
void ZVKVelloraUpdateCanvas::fillRows() {
  for (int r = 0; r < NUM_LANGS; ++r) {
    m_model->item(r, 0)->setText(m_langNames.value(r));
    // Without an answer the column keeps its earlier text, while the operations offered below
    // shrink to "None".
    if (m_langInstalledVersions) m_model->item(r, 1)->setText((*m_langInstalledVersions)[r]);
    m_model->item(r, 2)->setText(m_langVersions.value(r));
    const QString installed = m_langInstalledVersions ? (*m_langInstalledVersions)[r] : QString();
    const QStringList& ops = installed.isEmpty()                     ? opList3()
                             : installed == u"Not Installed" ? opList1()
                                                                     : opList2();
    // A new editor for the row, in place of the one it had.
    if (QAbstractItemDelegate* previous = m_rm2->getEditor(r)) {
      // An edit still open on the old editor ends without a choice.
      if (QWidget* open = m_rtTable->indexWidget(m_model->index(r, 3))) emit previous->closeEditor(open);
      // Deletion waits for the event loop, so the table can finish closing the edit with the old
      // delegate.
      previous->deleteLater();
    }
    // The canvas is the parent of the new editor and deletes it if no later fill replaces it.
    m_rm2->addEditorForRow(r, new VRBUpdateOpCellEditor(ops, this));
    m_model->item(r, 3)->setText(QStringLiteral("None"));
  }
  fitColumns();
}

void ZVKVelloraUpdateCanvas::fitColumns() {
  // 100 pixels a column, or what its title or its widest text needs: nothing is cut at the
  // table's font.
  for (int c = 0; c < 4; ++c) {
    m_rtTable->resizeColumnToContents(c);
    m_rtTable->setColumnWidth(c, std::max(100, m_rtTable->columnWidth(c)));
  }
}

void ZVKVelloraUpdateCanvas::create() {
  // The clear timer runs on after the screen was left: while another screen's transfer holds
  // the link, program 4200 is not asked for in the middle of its stream, and the rows keep
  // the versions last read; the next showing reads them again.
  if (!linkInTransfer()) m_langInstalledVersions = app().getLangPromptInstallVersions();
  m_bCancelled = false;
  if (!isBuilt()) createForegroundBox();
  if (m_vrbProcessingDlg) return;  // a transfer still runs: its rows stay as they are
  // The rows are filled before the selection is worked out, so that Start reflects the fresh
  // "None" entries and not the choices of the last run.
  fillRows();
  enableSelection();
  setConnectionString();
  // When the clear timer brought us here, the outcome of the last run stays readable.
  if (!isClearTimerRunning() && !m_fromClearTimer) setStatusString(QStringLiteral("Ready"));
}

// Dropping the versions keeps a later fill from offering operations for a system that was read
// earlier.
void ZVKVelloraUpdateCanvas::clearCanvas() { m_langInstalledVersions.reset(); }

void ZVKVelloraUpdateCanvas::setPanelEnabled(bool on) { m_rtTable->setEnabled(on); }

namespace {
// Anything other than "None" counts as a choice, even an empty text, so rows must be filled before
// they are tested.
bool isChosen(const QString& operation) { return operation.compare(u"None", Qt::CaseInsensitive) != 0; }
}  // namespace

bool ZVKVelloraUpdateCanvas::anyChosenBut(int row) const {
  for (int r = 0; r < NUM_LANGS; ++r)
    if (r != row && isChosen(operation(r))) return true;
  return false;
}

// The progress is cleared only once something is chosen. After a run all rows are back at "None",
// so the final bar and status stay until the user makes a new choice.
void ZVKVelloraUpdateCanvas::showSelection(bool chosen, bool ready) {
  setPanelEnabled(true);
  m_cancelBtn->setText(QStringLiteral("Start"));
  m_cancelBtn->setEnabled(chosen);
  if (ready || chosen) setStatusString(QStringLiteral("Ready"));
  if (chosen) {
    resetTotalProgressCnt();
    resetTotalProgressBar();
  }
}

// Rows count from 0, so -1 leaves none of them out.
void ZVKVelloraUpdateCanvas::enableSelection() { showSelection(anyChosenBut(-1), false); }

void ZVKVelloraUpdateCanvas::enableSelection(const QString& op, int row) {
  // While an edit is being committed the model still holds the row's old value. The new text is
  // therefore judged by itself and the row is left out of the search.
  showSelection(isChosen(op) || anyChosenBut(row), true);
}

QString ZVKVelloraUpdateCanvas::fileStatus(int index) const {
  // The index counts from 0 and the text from 1: index 1 in a run of three reads "(Operation 2 of
  // 3)".
  return m_importOperation.value(index) + m_importLangs.value(index) + QStringLiteral(" (Operation ") +
         QString::number(index + 1) + QStringLiteral(" of ") + QString::number(m_importCount) + u')';
}

void ZVKVelloraUpdateCanvas::actionButtonPressed() {
  if (actionIsCancel()) cancelPressed();
  else start();
}

void ZVKVelloraUpdateCanvas::start() {
  setPanelEnabled(false);
  beginRequest();
  const QString installDir = app().getAppInstallDir();
  // The three lists are filled from the front and share one index. With rows 1 and 3 chosen, their
  // entries go to places 0 and 1 and m_importCount becomes 2, while the remaining places stay
  // empty.
  m_importFileNames = QStringList(NUM_LANGS, QString());
  m_importLangs = QStringList(NUM_LANGS, QString());
  m_importOperation = QStringList(NUM_LANGS, QString());
  m_importCount = 0;
  for (int r = 0; r < NUM_LANGS; ++r) {
    const QString op = operation(r);
    QString verb;
    QString version = m_langVersions.value(r);
    if (op.compare(u"Upgrade", Qt::CaseInsensitive) == 0) verb = QStringLiteral("Upgrading ");
    else if (op.compare(u"Install", Qt::CaseInsensitive) == 0) verb = QStringLiteral("Installing ");
    else if (op.compare(u"Remove", Qt::CaseInsensitive) == 0) {
      verb = QStringLiteral("Removing ");
      // A removal also goes through a prompt file, found with this word in place of a version.
      version = QStringLiteral("remove");
    } else {
      continue;
    }
    const std::optional<QString> file = promptFile(installDir, m_langFiles.value(r), version);
    // One bad entry ends the whole run. All files are settled before the first transfer, so no
    // language has been changed by then.
    if (!file) {
      setStatusString(QStringLiteral("Failed (Invalid Prompt File Setting)"));
      startClearTimer();
      return;
    }
    m_importFileNames[m_importCount] = *file;
    m_importLangs[m_importCount] = m_langNames.value(r);
    m_importOperation[m_importCount] = verb;
    ++m_importCount;
  }
  if (m_importCount == 0) {
    setStatusString(QStringLiteral("Failed (No Languages Selected)"));
    startClearTimer();
    return;
  }
  m_bCancelled = false;
  resetTotalProgressBar();
  // The button was not enabled earlier because there is nothing to cancel until the transfers have
  // started. If they do not start, the clear timer gives the panel back.
  if (processLanguageRestore(QStringLiteral("Vellora Prompt Update:  "))) m_cancelBtn->setEnabled(true);
  else startClearTimer();
}

// ---- VRBUpdateOpCellEditor ----

VRBUpdateOpCellEditor::VRBUpdateOpCellEditor(QStringList opList, ZVKVelloraUpdateCanvas* parentCanvas)
    : QStyledItemDelegate(parentCanvas), m_opList(std::move(opList)), m_parentCanvas(parentCanvas) {}

QWidget* VRBUpdateOpCellEditor::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                             const QModelIndex& index) const {
  // The row is remembered for setModelData(), which reports it to the canvas together with the
  // choice.
  m_row = index.row();
  auto* box = new QComboBox(parent);
  box->addItems(m_opList);
  // A choice in the list ends the edit at once.
  connect(box, &QComboBox::activated, this, [this, box] { const_cast<VRBUpdateOpCellEditor*>(this)->stopCellEditing(box); });
  return box;
}

void VRBUpdateOpCellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // A text that is not in the list gives -1, which becomes 0 and so selects "None", the first
  // entry of each list.
  if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentIndex(std::max(0, box->findText(index.data().toString())));
}

void VRBUpdateOpCellEditor::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = qobject_cast<QComboBox*>(editor);
  if (!box) return;
  // The canvas is told before the model changes, and its enableSelection() relies on getting the
  // new text from here.
  if (m_parentCanvas) m_parentCanvas->enableSelection(box->currentText(), m_row);
  model->setData(index, box->currentText());
}

void VRBUpdateOpCellEditor::stopCellEditing(QWidget* editor) {
  // The commit has to come first, since closing the editor before it would lose the choice.
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool VRBUpdateOpCellEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (auto* editor = qobject_cast<QWidget*>(watched);
        editor && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
      // The choice is stored and this editor closed before the next cell opens its own. NoHint
      // leaves the move to selectNextCell(), so the view does not make one as well.
      stopCellEditing(editor);
      if (m_parentCanvas) m_parentCanvas->selectNextCell(forward);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

void ZVKVelloraUpdateCanvas::clearTimerDone() {
  // The flag holds only during this call and tells create() to leave the status text alone. Left
  // set, it would keep later showings from saying "Ready".
  m_fromClearTimer = true;
  create();
  m_fromClearTimer = false;
}

}  // namespace zvk
