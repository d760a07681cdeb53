#include "view/panes/sys/speeddial/SysSpeedDialSetupPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/panes/PageFragment.h"
#include "view/panes/sys/numbering/EditCellTable.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {

ZVK_DEFINE_LOGGER(logger, "SysSpeedDialSetupPage")

using R = SpeedDialRecord;
constexpr int kEntries = (SysSpeedDialSetupPage::kRows + SysSpeedDialSetupPage::kPerEntry - 1) /
                         SysSpeedDialSetupPage::kPerEntry;

// The Type column: a combo box of the six types; a choice ends the edit at once.
class TypeChoiceEditor : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->addItems(R::typeNames());
    connect(box, &QComboBox::activated, this, [this, box] {
      auto* self = const_cast<TypeChoiceEditor*>(this);
      emit self->commitData(box);
      emit self->closeEditor(box);
    });
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (box && box->currentText() != index.data().toString()) model->setData(index, box->currentText());
  }
};

int declaredLength(const ZVKDataFieldPtr& field) {
  bool ok = false;
  const int length = field->getFieldLength().toInt(&ok, 16);
  return ok ? length : field->getDataSize();
}

}  // namespace

SysSpeedDialSetupPage::SysSpeedDialSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(QStringLiteral("1701"));
  addProgNum(QStringLiteral("1702"));
}

void SysSpeedDialSetupPage::buildControls() {
  m_lines = app() && app()->getSystemType() == QLatin1String("ZVK-40") ? 16 : 64;
  auto* format = new QGroupBox(QStringLiteral(" Format (1701) "), this);
  auto* formatRow = new QHBoxLayout(format);
  formatRow->addWidget(new QLabel(QStringLiteral("Number of Dialable Speed Dials "), format));
  m_format = new QComboBox(format);
  m_format->setObjectName(QStringLiteral("SpeedDialFormat"));
  m_format->addItems({QStringLiteral("9"), QStringLiteral("99"), QStringLiteral("999")});
  if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(m_format, this);
  formatRow->addWidget(m_format);
  formatRow->addStretch(1);
  boxLayout()->addWidget(format);

  QVector<UndoableTableModel::Row> rows;
  rows.reserve(kRows);
  for (int r = 0; r < kRows; ++r)
    rows << UndoableTableModel::Row{QString::number(r + 1), R::typeNames()[R::None], QString(), QString(), QString()};
  m_model = new UndoableTableModel(std::move(rows),
                                   {QStringLiteral("Speed Dial"), QStringLiteral("Type"), QStringLiteral("Line/Group"),
                                    QStringLiteral("Number"), QStringLiteral("Name")},
                                   static_cast<IModifiablePage*>(this), 0, this);
  if (undoMediator()) m_model->addUndoableEditListener(undoMediator());
  m_table = new EditCellTable(this);
  m_table->setObjectName(QStringLiteral("SpeedDialTable"));
  m_table->setModel(m_model);
  m_table->setColumnEditor(R::ColType, new TypeChoiceEditor(m_table));
  m_table->setColumnEditor(R::ColLineGroup, new LineGroupCellEditor(1, m_lines, m_table, this, this, m_table));
  m_table->setColumnEditor(R::ColNumber, new TextFieldCellEditor(0, R::kMaxNumber, QStringLiteral("[0-9*#FWP]*"),
                                                                 QStringLiteral("Number "), this, this, m_table));
  m_table->setColumnEditor(R::ColName, new TextFieldCellEditor(0, R::kMaxName, QStringLiteral("\\p{ASCII}*"),
                                                               QStringLiteral("Name "), this, this, m_table));
  const int widths[] = {70, 80, 70, 130, 205};
  for (int c = 0; c < 5; ++c) m_table->setColumnWidth(c, widths[c]);
  m_table->horizontalHeader()->setSectionsClickable(false);
  auto* assignment = new QGroupBox(QStringLiteral(" Assignment (1702) "), this);
  auto* layout = new QVBoxLayout(assignment);
  layout->addWidget(m_table);
  boxLayout()->addWidget(assignment, 1);
  setLoading(true);
  for (int r = 0; r < kRows; ++r) applyType(r, R::None, false, true);
  setLoading(false);
}

void SysSpeedDialSetupPage::clearPage() {
  m_format = nullptr;
  m_model = nullptr;
  m_table = nullptr;
  m_lines = 64;
  ZVKPage::clearPage();
}

// ---------------------------------------------------------------- row types

void SysSpeedDialSetupPage::setCell(int row, int column, const QString& value) {
  if (m_model->getValueAt(row, column).toString() == value) return;
  m_model->setValueAt(value, row, column, !isLoading());
}

void SysSpeedDialSetupPage::applyType(int row, int type, bool chosen, bool keepLineGroup) {
  if (type < R::None || type > R::PrimeLine) return;
  m_applying = true;
  for (int column = R::ColType; column <= R::ColName; ++column) {
    m_model->enableCellEditing(row, column, R::isEditable(type, column));
    if (chosen && R::clearsOnChoice(type, column)) setCell(row, column, QString());
  }
  const QString lineGroup = R::defaultLineGroup(type);
  if (chosen && !lineGroup.isEmpty() &&
      (!keepLineGroup || m_model->getValueAt(row, R::ColLineGroup).toString().isEmpty()))
    setCell(row, R::ColLineGroup, lineGroup);
  m_applying = false;
}

void SysSpeedDialSetupPage::rowTypeChanged(int row, int column, const QString& value, int tableId) {
  if (row < 0) {
    LOG4CXX_DEBUG(logger(), "Invalid row selection");
    return;
  }
  if (m_applying || column != R::ColType || tableId != 0 || !m_model) return;
  applyType(row, R::typeCode(value), true, false);
  if (m_table) m_table->viewport()->update();
}

void SysSpeedDialSetupPage::enableProgControls(bool enable, const QString& progNumber) {
  if (!m_model) return;
  setLoading(true);
  if (progNumber == QLatin1String("1701")) {
    m_format->setEnabled(enable);
  } else if (progNumber == QLatin1String("1702")) {
    if (!enable) {
      m_model->enableCellEditing(-1, -1, false);
    } else {
      for (int r = 0; r < kRows; ++r)
        applyType(r, R::typeCode(m_model->getValueAt(r, R::ColType).toString()), true, true);
    }
    m_table->viewport()->update();
  }
  setLoading(false);
}

// ---------------------------------------------------------------- loading

void SysSpeedDialSetupPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !m_model) return;
  setLoading(true);
  const QString prog = item->getProgItemNumber();
  if (prog == QLatin1String("1701")) {
    if (ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0000"))) {
      if (entry->getNumDataFields() < 1) LOG4CXX_ERROR(logger(), "ProgItem 1701:  not enough data fields");
      if (ZVKDataFieldPtr field = entry->getDataField(QStringLiteral("01"))) {
        const int v = ZVKMsg::bytes2hex(field->getData()).toInt(nullptr, 16);
        if (v > 0 && v <= m_format->count())
          m_format->setCurrentIndex(v - 1);
        else
          LOG4CXX_ERROR(logger(), "Number of Speed Dials from ZVK is invalid = index:  " << v);
      }
    }
  } else if (prog == QLatin1String("1702")) {
    loadList(item);
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
}

void SysSpeedDialSetupPage::loadList(const ZVKProgItemPtr& item) {
  int row = 0;
  for (const ZVKProgEntryPtr& entry : item->getProgEntries()) {
    if (row >= kRows) break;
    if (entry->getNumDataFields() > kPerEntry) LOG4CXX_ERROR(logger(), "ProgItem 1702:  too many data fields");
    for (int f = 1; f <= kPerEntry && row < kRows; ++f) {
      ZVKDataFieldPtr field = entry->getDataField(ZVKMsg::int2hex2(f));
      if (!field) continue;
      const QByteArray bytes = field->getData();
      LOG4CXX_DEBUG(logger(), "Entry: " << entry->getEntryNumber() << " " << field->getDataFieldNumber() << " "
                                        << ZVKMsg::bytes2hex(bytes));
      R::Problems problems;
      const R record = R::decode(bytes, declaredLength(field), &problems);
      if (problems.badNumber) LOG4CXX_ERROR(logger(), "Invalid phone number field");
      if (problems.noName) LOG4CXX_ERROR(logger(), "Has no name field");
      showRecord(row, record);
      ++row;
    }
  }
}

void SysSpeedDialSetupPage::showRecord(int row, const SpeedDialRecord& record) {
  setCell(row, R::ColType, record.type >= 0 ? R::typeNames()[record.type] : QString());
  applyType(row, record.type, false, true);
  setCell(row, R::ColLineGroup, record.lineGroup > 0 ? QString::number(record.lineGroup) : QString());
  setCell(row, R::ColNumber, record.number);
  setCell(row, R::ColName, record.name);
  // The cells the type has no use for are emptied.
  for (int column = R::ColLineGroup; column <= R::ColName; ++column)
    if (R::clearsOnChoice(record.type, column)) setCell(row, column, QString());
}

// ---------------------------------------------------------------- saving

SpeedDialRecord SysSpeedDialSetupPage::recordOf(int row) const {
  SpeedDialRecord record;
  record.type = R::typeCode(m_model->getValueAt(row, R::ColType).toString());
  record.lineGroup = m_model->getValueAt(row, R::ColLineGroup).toString().toInt();
  record.number = m_model->getValueAt(row, R::ColNumber).toString();
  record.name = m_model->getValueAt(row, R::ColName).toString();
  return record;
}

bool SysSpeedDialSetupPage::stopTableEditing() { return !m_table || m_table->stopEditing(); }

bool SysSpeedDialSetupPage::saveValues() {
  if (!stopTableEditing()) return false;
  return ZVKPage::saveValues();
}

void SysSpeedDialSetupPage::writeValues(PageFragment& fragment) {
  fragment.item(QStringLiteral("1701"), QStringLiteral("1"));
  fragment.entry(QStringLiteral("0000"), QStringLiteral("1"));
  fragment.hexData(QStringLiteral("01"), ZVKMsg::int2hex2(m_format->currentIndex() + 1), QStringLiteral("1"));
  fragment.item(QStringLiteral("1702"), ZVKMsg::int2hex2(kEntries));
  for (int e = 0; e < kEntries; ++e) {
    const int count = std::min(kPerEntry, kRows - e * kPerEntry);
    fragment.entry(ZVKMsg::int2hex4(e), ZVKMsg::int2hex2(count));
    for (int k = 0; k < count; ++k) {
      const QString hex = recordOf(e * kPerEntry + k).encodeHex();
      fragment.hexData(ZVKMsg::int2hex2(k + 1), hex, ZVKMsg::int2hex2(static_cast<int>(hex.size() / 2)));
    }
  }
}

// ---------------------------------------------------------------- clear and import

void SysSpeedDialSetupPage::clearValues() {
  if (!m_model) return;
  for (int r = 0; r < kRows; ++r) {
    m_model->setValueAt(R::typeNames()[R::None], r, R::ColType);
    // A row that already was "None" still loses whatever its cells held.
    applyType(r, R::None, true, false);
  }
  m_table->viewport()->update();
  if (undoMediator()) undoMediator()->discardAllEdits();
}

bool SysSpeedDialSetupPage::importWorkbook(const QString& path) {
  if (!m_model) return false;
  const SpeedDialWorkbook book = SpeedDialWorkbook::read(path);
  if (!book.error.isEmpty()) {
    DisplayMessage::showError(frame() ? frame() : this, QStringLiteral("Speed Dial Import"),
                              book.error + QStringLiteral("\n") + path);
    return false;
  }
  for (const SpeedDialWorkbook::Entry& e : book.entries) {
    const int row = e.speedDial - 1;
    m_model->setValueAt(R::typeNames()[R::LineGroup], row, R::ColType);
    m_model->setValueAt(QStringLiteral("90"), row, R::ColLineGroup);
    m_model->setValueAt(e.number, row, R::ColNumber);
    m_model->setValueAt(e.name, row, R::ColName);
  }
  m_table->viewport()->update();
  const QString summary = book.summary();
  if (!summary.isEmpty())
    DisplayMessage::showError(frame() ? frame() : this, QStringLiteral("Speed Dial Import"), summary);
  return true;
}

}  // namespace zvk
