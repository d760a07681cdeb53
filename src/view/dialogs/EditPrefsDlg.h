#pragma once
// The preferences as a two-column table, Preference and Value, whose values the user may
// change and save to the preferences file. After a save the application tells its change
// listeners, so what depends on a preference redraws.
//
//   EditPrefsDlg dlg(mainFrame, QStringLiteral("Edit Preferences"), &app);
//   dlg.exec();
//
// Remembered connections (RECENT1 to RECENT10) hold remembered passwords: they are shown
// with the password masked and cannot be edited here; a save keeps them as stored.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVector>

#include "utils/JavaProperties.h"

class QPushButton;

namespace zvk {

class UndoableTableModel;
class ZVKAdminApp;

// The table of the preferences dialog: Tab and Shift+Tab walk the value column (wrapping
// from the last row to the first and back) and start editing the cell reached.
class PrefsTable : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;
  // Ends an edit in progress so its text reaches the model.
  void stopEditing();
  void selectNextCell();
  void selectPrevCell();

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class EditPrefsDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ROWS = 40;
  static constexpr int FIRST_RECENT_ROW = 11;
  static constexpr int LAST_RECENT_ROW = 20;

  EditPrefsDlg(QWidget* owner, const QString& title, ZVKAdminApp* app);

  // A remembered connection as the table shows it: its link, the password part masked,
  // its address.
  static QString maskRecentEntry(const QString& stored);

  PrefsTable* table() const { return m_rtTable; }
  UndoableTableModel* model() const { return m_tblModel; }
  QPushButton* saveButton() const { return m_saveBtn; }
  QPushButton* cancelButton() const { return m_cancelBtn; }

 private:
  void onSave();

  ZVKAdminApp* m_theApp;
  QPushButton* m_saveBtn = nullptr;
  QPushButton* m_cancelBtn = nullptr;
  PrefsTable* m_rtTable = nullptr;
  UndoableTableModel* m_tblModel = nullptr;
  QStringList m_keys;
  QVector<QString> m_storedValues;  // as read, by row
  JavaProperties m_appProps;
};

}  // namespace zvk
