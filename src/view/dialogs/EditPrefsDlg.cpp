/*
 * Shows the preferences as an editable table and writes them back when Save is pressed. The
 * constructor reads keys, properties and values from the application, masks the remembered
 * connections and keeps every raw value by row; edits then live only in the table model until
 * onSave copies them into the property set and hands that to the application. The row number ties
 * the keys, the stored values and the model together, so all three must keep the same order.
 * PrefsTable adds the keyboard walk through the values, and its stopEditing has to run before the
 * model is read.
 */
#include "view/dialogs/EditPrefsDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "utils/Latin1.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/panes/fields/IModifiablePage.h"
#include "view/dialogs/DialogPlacement.h"
#include "view/dialogs/DialogTables.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {

// ---------------------------------------------------------------- PrefsTable

void PrefsTable::stopEditing() {
  // Without an open editor there is nothing to commit. The handler below is called directly, not
  // through the selection, so the current cell stays where it is.
  if (state() != EditingState) return;
  // Leaving the current cell commits its editor's text and closes it.
  QTableView::currentChanged(QModelIndex(), currentIndex());
}

// Redefines only the Next and Previous steps, and both land in column 1 because the names cannot
// be edited. The read-only rows 11 to 20 are not skipped.
QModelIndex PrefsTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  const int rows = model() ? model()->rowCount() : 0;
  if (rows > 0 && current.isValid() && (action == MoveNext || action == MovePrevious)) {
    int row = current.row();
    if (action == MoveNext) {
      // From a name, Next goes to the value beside it; from a value it goes one row down, so with
      // 40 rows row 39 leads to row 0.
      if (current.column() == 1) row = row + 1 > rows - 1 ? 0 : row + 1;
    } else {
      // Previous goes up a row from either column, and row 0 leads to the last row.
      row = row - 1 < 0 ? rows - 1 : row - 1;
    }
    return model()->index(row, 1);
  }
  // Arrows, Home, End and the like keep the standard behaviour, as does any step in an empty
  // table.
  return QTableView::moveCursor(action, modifiers);
}

// The base class moves the current cell first, through moveCursor; opening the editor before that
// would edit the cell being left.
void PrefsTable::keyPressEvent(QKeyEvent* event) {
  QTableView::keyPressEvent(event);
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) edit(currentIndex());
}

void PrefsTable::selectNextCell() {
  setCurrentIndex(moveCursor(MoveNext, Qt::NoModifier));
  edit(currentIndex());
}

void PrefsTable::selectPrevCell() {
  setCurrentIndex(moveCursor(MovePrevious, Qt::NoModifier));
  edit(currentIndex());
}

// ---------------------------------------------------------------- EditPrefsDlg

QString EditPrefsDlg::maskRecentEntry(const QString& stored) {
  // An unused slot stays blank instead of showing a mask.
  if (stored.isEmpty()) return stored;
  // Entries of older files were written without Base64.
  QString entry = stored;
  if (!stored.startsWith(QLatin1String("USB")) && !stored.startsWith(QLatin1String("Ethernet")) &&
      !stored.startsWith(QLatin1String("Modem"))) {
    entry = text::fromBytes(QByteArray::fromBase64(stored.toLatin1()));
  }
  // The form is link:password:address. A colon at position 0 means there is no link, and colons
  // after the second belong to the address.
  const qsizetype first = entry.indexOf(u':');
  const qsizetype second = first >= 1 ? entry.indexOf(u':', first + 1) : -1;
  // Without two colons the password cannot be located, so the whole text is hidden.
  if (second < 0) return QStringLiteral("********");
  const QString password = entry.mid(first + 1, second - first - 1);
  // "Ethernet:abcd:10" has its colons at 8 and 13 and becomes "Ethernet:^********:10". The mask
  // has a fixed length, so it does not tell how long the password is; an empty password shows no
  // mask.
  return entry.left(first + 1) + (password.isEmpty() ? QString() : QStringLiteral("^********")) + entry.mid(second);
}

EditPrefsDlg::EditPrefsDlg(QWidget* owner, const QString& title, ZVKAdminApp* app) : QDialog(owner), m_theApp(app) {
  setModal(true);
  setWindowTitle(title);
  // The dialog may live on the caller's stack, so closing must not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  m_keys = ZVKAdminApp::getAllPrefsKeys();
  std::vector<std::optional<QString>> values;
  if (app) {
    m_appProps = app->getAllPrefsProperties();
    values = app->getAllPrefs();
  }
  QVector<UndoableTableModel::Row> rows;
  for (int i = 0; i < ROWS && i < m_keys.size(); ++i) {
    const auto at = static_cast<size_t>(i);
    // A missing value becomes an empty string, so m_storedValues gets one item per row and onSave
    // can index it by row.
    const QString value = at < values.size() && values[at] ? *values[at] : QString(QLatin1String(""));
    m_storedValues << value;
    const bool remembered = i >= FIRST_RECENT_ROW && i <= LAST_RECENT_ROW;
    rows.append(UndoableTableModel::Row{m_keys.at(i), remembered ? maskRecentEntry(value) : value});
  }
  m_tblModel = new UndoableTableModel(rows, {QStringLiteral("Preference"), QStringLiteral("Value")},
                                      static_cast<IModifiablePage*>(nullptr), 0, this);
  // The whole value column is opened first, then the remembered connections are closed again,
  // since an edit there would only change the mask.
  m_tblModel->enableCellEditing(-1, 1, true);
  m_tblModel->enableCellEditing(-1, 0, false);
  for (int r = FIRST_RECENT_ROW; r <= LAST_RECENT_ROW; ++r) m_tblModel->enableCellEditing(r, 1, false);

  auto* outer = new QVBoxLayout(this);
  m_rtTable = new PrefsTable(this);
  m_rtTable->setModel(m_tblModel);
  // Without this, Tab would leave the table and never reach moveCursor.
  m_rtTable->setTabKeyNavigation(true);
  m_rtTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_rtTable->setSelectionBehavior(QAbstractItemView::SelectItems);
  m_rtTable->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::CurrentChanged |
                             QAbstractItemView::AnyKeyPressed);
  styleDialogTable(m_rtTable);
  m_rtTable->setColumnWidth(0, 170);  // wide enough for the longest preference name
  m_rtTable->setColumnWidth(1, 450);
  m_rtTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_rtTable->setItemDelegateForColumn(1, new IPCellEditor(this, m_rtTable));
  m_rtTable->setItemDelegateForColumn(0, new TextFieldRenderer(m_rtTable));
  m_rtTable->setFixedHeight(308);
  outer->addWidget(m_rtTable);

  auto* buttonPanel = new QWidget(this);
  auto* grid = new QGridLayout(buttonPanel);
  grid->addWidget(new QLabel(QStringLiteral("Current preferences are shown above."), buttonPanel), 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("To edit, change the value next to the preference and Save."), buttonPanel),
                  1, 0, 1, 2);
  m_saveBtn = new QPushButton(QStringLiteral("Save"), buttonPanel);
  m_saveBtn->setFixedSize(60, 22);
  m_cancelBtn = new QPushButton(QStringLiteral("Cancel"), buttonPanel);
  m_cancelBtn->setFixedSize(60, 22);
  grid->addWidget(m_saveBtn, 2, 0, Qt::AlignLeft);
  grid->addWidget(m_cancelBtn, 2, 1, Qt::AlignRight);
  outer->addWidget(buttonPanel);
  connect(m_saveBtn, &QPushButton::clicked, this, &EditPrefsDlg::onSave);
  connect(m_cancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  setFixedSize(660, 430);
  centreOnOwner(this);
}

void EditPrefsDlg::onSave() {
  // An editor still open holds text the model does not have yet.
  m_rtTable->stopEditing();
  for (int row = 0; row < m_tblModel->rowCount() && row < m_keys.size(); ++row) {
    // Writing the table's text back here would replace the stored password with asterisks. A key
    // absent from the properties stays absent.
    if (row >= FIRST_RECENT_ROW && row <= LAST_RECENT_ROW) {
      // Shown masked: the stored form stays as it is.
      if (m_appProps.getProperty(m_keys.at(row)))
        m_appProps.setProperty(m_keys.at(row), m_storedValues.at(row));
      continue;
    }
    const QVariant value = m_tblModel->getValueAt(row, 1);
    if (!value.isNull()) m_appProps.setProperty(m_keys.at(row), value.toString());
  }
  if (m_theApp) {
    if (!m_theApp->savePreferences(m_appProps)) {
      // Closing would look like a save: the dialog stays with the edits, to be saved again
      // or cancelled.
      DisplayMessage::showError(this, QStringLiteral("Save Error"),
                                QStringLiteral("The preferences could not be written to ") +
                                    m_theApp->getPrefsFilename() + u'.');
      return;
    }
    // Listeners hear of the change only after the file has been written.
    m_theApp->fireStateChanged();
  }
  accept();
}

}  // namespace zvk
