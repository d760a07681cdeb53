/*
 * Shows a fixed-size modal table with one row per record, giving the mailbox name and its two
 * message counts, all filled in by the constructor.
 */
#include "view/canvas/voicemail/VelloraBackupReportDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "model/voicemail/VelloraProcessing.h"

namespace zvk {

// The records are read only during construction and no reference to them is kept, so the caller
// may release the vector afterwards.
VelloraBackupReportDlg::VelloraBackupReportDlg(QWidget* owner, const QString& title,
                                               const std::vector<VelloraBackupData>& records)
    : QDialog(owner) {
  setWindowTitle(title);
  setModal(true);
  m_numMailboxes = static_cast<int>(records.size());
  m_rtTable = new QTableWidget(m_numMailboxes, 3, this);
  m_rtTable->setHorizontalHeaderLabels(
      {QStringLiteral("Mailbox"), QStringLiteral("Outgoing Messages"), QStringLiteral("Incoming Messages")});
  m_rtTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int row = 0; row < m_numMailboxes; ++row) {
    const VelloraBackupData& r = records[static_cast<size_t>(row)];
    // The table takes ownership of each item passed to setItem, so nothing here deletes them.
    m_rtTable->setItem(row, 0, new QTableWidgetItem(r.getMailboxName()));
    m_rtTable->setItem(row, 1, new QTableWidgetItem(r.getOutMsgs()));
    m_rtTable->setItem(row, 2, new QTableWidgetItem(r.getSubMsgs()));
    m_rtTable->setRowHeight(row, 23);
  }
  // The three widths add up to 110 + 150 + 150 = 410, the width given to the dialog below.
  m_rtTable->setColumnWidth(0, 110);
  m_rtTable->setColumnWidth(1, 150);
  m_rtTable->setColumnWidth(2, 150);
  m_rtTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_closeBtn = new QPushButton(QStringLiteral("Close"), this);
  // Closing only hides the dialog; the object lives on until its owner or creator destroys it.
  connect(m_closeBtn, &QPushButton::clicked, this, &QDialog::hide);
  auto* column = new QVBoxLayout(this);
  column->addWidget(m_rtTable);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(m_closeBtn);
  row->addStretch();
  column->addLayout(row);
  setFixedSize(410, 475);
}

}  // namespace zvk
