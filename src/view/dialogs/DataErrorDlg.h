#pragma once
// The data errors gathered since they were last cleared: which group or program failed and
// how ("Receive failed", "Import failed", "Send failed"), in a read-only two-column table.
//
//   DataErrorDlg dlg(mainFrame);
//   dlg.addError(group, message);  // once per failure, in the order to show
//   dlg.create();
//   dlg.exec();
#include <QDialog>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QPushButton;
class QTableView;

namespace zvk {

class DisabledTableModel;

class DataErrorDlg : public QDialog {
  Q_OBJECT
 public:
  static inline const QString TITLE = QStringLiteral("Data Errors");

  explicit DataErrorDlg(QWidget* owner);
  void addError(const QString& group, const QString& message);
  // Builds the controls from the errors added so far; nothing without errors.
  void create();
  // The status bar's form: a dialog of these rows, shown modally; the call returns at once
  // and the dialog deletes itself when closed.
  static DataErrorDlg* showErrors(QWidget* owner, const std::vector<std::pair<QString, QString>>& rows);

  QStringList groupNames() const { return m_groupNames; }
  QStringList errorMessages() const { return m_errorMsgs; }
  QTableView* table() const { return m_rtTable; }
  QPushButton* okButton() const { return m_ok; }

 private:
  QWidget* createButtonPanel();

  QTableView* m_rtTable = nullptr;
  DisabledTableModel* m_tblModel = nullptr;
  QPushButton* m_ok = nullptr;
  QStringList m_groupNames;
  QStringList m_errorMsgs;
};

}  // namespace zvk
