/*
 * Collects failures as pairs of group and message, then turns them into a fixed-size table with an
 * OK button. The errors must be added before create() runs, because it copies them into the
 * table's rows once and later additions do not reach the table. It is meant to run once per
 * dialog, since it installs the dialog's layout.
 */
#include "view/dialogs/DataErrorDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "view/dialogs/DialogPlacement.h"
#include "view/dialogs/DialogTables.h"
#include "view/panes/tables/ReadOnlyTableModels.h"

namespace zvk {

DataErrorDlg::DataErrorDlg(QWidget* owner) : QDialog(owner) {
  setModal(true);
  setWindowTitle(TITLE);
}

// Both lists grow together, so an index names the same failure in each; create() relies on this
// when it pairs them into rows.
void DataErrorDlg::addError(const QString& group, const QString& message) {
  m_groupNames << group;
  m_errorMsgs << message;
}

QWidget* DataErrorDlg::createButtonPanel() {
  auto* panel = new QWidget(this);
  panel->setFixedHeight(80);
  auto* row = new QHBoxLayout(panel);
  m_ok = new QPushButton(QStringLiteral("OK"), panel);
  m_ok->setFixedSize(60, 22);
  row->addStretch(1);
  row->addWidget(m_ok);
  row->addStretch(1);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  return panel;
}

void DataErrorDlg::create() {
  // Without errors the dialog stays bare, and table() and okButton() keep returning null.
  if (m_errorMsgs.size() < 1) return;
  // The table's 400 pixels and the button row's 80 fill the dialog's 480 exactly.
  auto* content = new QVBoxLayout(this);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  QVector<QStringList> rows;
  for (qsizetype i = 0; i < m_errorMsgs.size(); ++i) rows.append(QStringList{m_groupNames.at(i), m_errorMsgs.at(i)});
  m_tblModel = new DisabledTableModel(rows, {QStringLiteral("Group/Program"), QStringLiteral("Error Message")}, this);
  m_rtTable = new QTableView(this);
  m_rtTable->setModel(m_tblModel);
  m_rtTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  styleDialogTable(m_rtTable);
  m_rtTable->setColumnWidth(0, 145);
  // The columns take 145 + 200 = 345 of the dialog's 365 pixels.
  m_rtTable->setColumnWidth(1, 200);
  m_rtTable->setFixedHeight(400);
  content->addWidget(m_rtTable);
  content->addWidget(createButtonPanel());
  setFixedSize(365, 480);
  centreOnOwner(this);
}

DataErrorDlg* DataErrorDlg::showErrors(QWidget* owner, const std::vector<std::pair<QString, QString>>& rows) {
  auto* dlg = new DataErrorDlg(owner);
  // The dialog must live on the heap for this. A caller may use the returned pointer only until
  // the dialog closes.
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  for (const auto& [group, message] : rows) dlg->addError(group, message);
  dlg->create();
  dlg->open();
  return dlg;
}

}  // namespace zvk
