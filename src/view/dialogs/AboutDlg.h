#pragma once
// The program's About box: a picture beside the program's name and version, and OK.
//
//   AboutDlg(mainFrame).exec();
#include <QDialog>

class QPushButton;

namespace zvk {

class AboutDlg : public QDialog {
  Q_OBJECT
 public:
  static inline const QString TITLE = QStringLiteral("About ZVK System Administrator 3");
  explicit AboutDlg(QWidget* owner);
  QPushButton* okButton() const { return m_okBtn; }

 private:
  QPushButton* m_okBtn = nullptr;
};

}  // namespace zvk
