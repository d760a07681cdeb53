#pragma once
// File Import's choice of programs: every importable program of the catalogue as a check
// box, under four major tabs (System, Stations, Lines, Vellora) of one tab per group. "OK"
// imports the ticked programs from the parsed file into the configuration being edited.
#include <QDialog>
#include <QStringList>
#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;

namespace zvk {

class MajorGroupImportPane;
class XMLData;
class ZVKAdminApp;

class ZVKImportDlg : public QDialog {
  Q_OBJECT
 public:
  ZVKImportDlg(QWidget* owner, const QString& title, ZVKAdminApp* app, std::shared_ptr<XMLData> importFile);

  QTabWidget* mainTabs() const { return m_mainTabs; }
  std::vector<MajorGroupImportPane*> majorPanes() const;
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }
  QStringList chosenPrograms() const { return m_chosen; }

 private:
  void ok();

  ZVKAdminApp* m_app;
  QWidget* m_owner;
  std::shared_ptr<XMLData> m_importFile;
  QStringList m_chosen;
  QTabWidget* m_mainTabs = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};

// The OK / Cancel row of the small dialogs: two 60 x 22 buttons side by side, centred; OK
// is the dialog's default button (Enter).
QWidget* makeOkCancelRow(QWidget* parent, QPushButton** ok, QPushButton** cancel, QSize rowSize);

}  // namespace zvk
