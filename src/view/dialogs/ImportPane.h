#pragma once
// Panels of program check boxes shared by the program-import dialog and the copy dialog: a
// pane of boxes with "All" and "None" below them, the pane of one catalogue group, and the
// major tab that holds group panes with its own "All" and "None".
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QCheckBox;
class QTabWidget;

namespace zvk {

class ImportPane : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRows = 12;  // check boxes per column
  explicit ImportPane(QWidget* parent = nullptr);

  bool areAllChecked() const;
  bool areNoneChecked() const;
  // "All" to the value and "None" to its opposite; then every box ticked (true) or cleared.
  void checkAllBtn(bool value);
  // "None" to the value and "All" to its opposite; then every box cleared (true) or ticked.
  void checkNoneBtn(bool value);
  // One box per program, "1011  (Identification)", 12 to a column; nothing without lists.
  void createPane(const QStringList& programs, const QStringList& titles);
  bool isAllBtnSelected() const;
  bool isNoneBtnSelected() const;
  void selectAll();
  void selectNone();

  QCheckBox* allBox() const { return m_allBox; }
  QCheckBox* noneBox() const { return m_noneBox; }
  const std::vector<QCheckBox*>& programBoxes() const { return m_boxes; }
  QStringList programs() const { return m_programs; }
  // The ticked boxes' program numbers, in order.
  QStringList checkedPrograms() const;

 private:
  void programClicked(bool checked);

  std::vector<QCheckBox*> m_boxes;
  QCheckBox* m_allBox = nullptr;
  QCheckBox* m_noneBox = nullptr;
  QStringList m_programs;
  QStringList m_titles;
};

// The programs of one catalogue group, less those the import never offers.
class GroupImportPane : public ImportPane {
  Q_OBJECT
 public:
  explicit GroupImportPane(const QString& groupName, QWidget* parent = nullptr);
  // 1021, 1112, 1113, 1200, 1222, 1651-1654, 1800, 3800, 4200 and 9100.
  static const QStringList& neverOffered();
};

// One major tab: a tab set of group panes with the major tab's name and its own "All" and
// "None" below it, which follow and drive the group panes' own.
class MajorGroupImportPane : public QWidget {
  Q_OBJECT
 public:
  explicit MajorGroupImportPane(const QString& name, QWidget* parent = nullptr);

  bool areAllPanesAll() const;
  bool areAllPanesNone() const;
  void checkGroupAll(bool value);
  void checkGroupNone(bool value);
  // Takes the tab set of group panes and listens to their "All" and "None".
  void createPane(QTabWidget* tabbedPane);
  QTabWidget* getTabbedPane() const { return m_tabs; }
  QString name() const { return m_name; }
  QCheckBox* allBox() const { return m_allBox; }
  QCheckBox* noneBox() const { return m_noneBox; }
  std::vector<ImportPane*> groupPanes() const;

 private:
  void groupAllChanged(bool checked);
  void groupNoneChanged(bool checked);

  QCheckBox* m_allBox = nullptr;
  QCheckBox* m_noneBox = nullptr;
  QString m_name;
  QTabWidget* m_tabs = nullptr;
};

}  // namespace zvk
