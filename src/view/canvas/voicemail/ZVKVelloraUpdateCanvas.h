#pragma once
// The prompt update screen: the four prompt languages with the version installed on the
// system (program 4200) and the version the program carries; per language the user chooses
// to install, upgrade or remove it, and Start sends the prompt files in row order.
#include <QComboBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <memory>

#include "view/canvas/voicemail/VelloraPromptScreen.h"
#include "view/panes/tables/JTableX.h"

namespace zvk {

class ZVKVelloraUpdateCanvas;

// The editor of one row's Operation cell: a combo box over the operations that row allows.
// Ending an edit tells the screen the chosen operation before the table keeps it; Tab and
// Shift+Tab in the open box end the edit and walk on to the next or previous Operation cell.
class VRBUpdateOpCellEditor : public QStyledItemDelegate {
  Q_OBJECT
 public:
  VRBUpdateOpCellEditor(QStringList opList, ZVKVelloraUpdateCanvas* parentCanvas);
  const QStringList& opList() const { return m_opList; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  // Ends the edit of the open box with its choice.
  void stopCellEditing(QWidget* editor);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStringList m_opList;
  ZVKVelloraUpdateCanvas* m_parentCanvas;
  mutable int m_row = -1;
};

class ZVKVelloraUpdateCanvas : public VelloraPromptScreen {
  Q_OBJECT
 public:
  static const QStringList& opList();
  static const QStringList& opList1();
  static const QStringList& opList2();
  static const QStringList& opList3();

  explicit ZVKVelloraUpdateCanvas(const VelloraContext& context, QWidget* parent = nullptr);

  void create() override;
  void clearCanvas() override;
  using ZVKCanvas::enableSelection;
  void enableSelection();
  // An edit of a row's operation ends: Start is offered when this or another row has one.
  void enableSelection(const QString& operation, int row);
  void setPanelEnabled(bool on);

  JTableX* table() const { return m_rtTable; }
  QString cellText(int row, int column) const;
  // A row's operation, what its editor offers, and a choice made through that editor.
  QString operation(int row) const { return cellText(row, 3); }
  QStringList offered(int row) const;
  bool chooseOperation(int row, const QString& operation);
  // Tab and Shift+Tab: from the table's lead cell on to the next (previous) editable cell,
  // whose edit starts.
  void selectNextCell(bool forward);

 protected:
  QString fileStatus(int index) const override;
  void clearTimerDone() override;

 private:
  void createForegroundBox();
  void fillRows();
  void fitColumns();
  // Whether a row other than `row` has an operation chosen (-1: any row).
  bool anyChosenBut(int row) const;
  // Start is offered when an operation is chosen; the status reads "Ready" then, or always.
  void showSelection(bool chosen, bool ready);
  void actionButtonPressed();
  void start();
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::optional<std::array<QString, 4>> m_langInstalledVersions;
  JTableX* m_rtTable = nullptr;
  QStandardItemModel* m_model = nullptr;
  // The Operation column's editors, one per row.
  std::unique_ptr<RowEditorModel> m_rm2;
  QStringList m_importLangs, m_importOperation;
  // Set while the clear timer's end runs `create`: the last result stays shown.
  bool m_fromClearTimer = false;
};

}  // namespace zvk
