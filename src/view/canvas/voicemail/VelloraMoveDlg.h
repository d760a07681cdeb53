#pragma once
// The first half of a voice-mail mailbox copy as a modal dialog: the source mailbox's backup
// request, with the destination and the clean-first choice kept for the caller. No command
// or screen of the main window opens it: the mailbox screen does the same work itself.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

class VelloraMoveDlg : public QDialog {
  Q_OBJECT
 public:
  // What the dialog ended with: -1 closed (its value when made), -2 cancelled, 1 the system
  // accepted the source mailbox's backup.
  static constexpr int kClosed = -1, kCancelled = -2, kAccepted = 1;
  VelloraMoveDlg(const VelloraContext& context, const QString& title, QWidget* owner);

  int getOutcome() const { return m_outcome; }
  // The mailboxes as four lower-case hexadecimal digits of their logical port ("FFFF": none).
  QString getStartMB() const { return m_startMB; }
  QString getEndMB() const { return m_endMB; }
  // Where the caller keeps the source mailbox's backup.
  QString getTempFilename() const;
  bool isCleanBox() const { return m_bCleanBox; }

  QLineEdit* sourceField() const { return m_srcFld; }
  QLineEdit* destinationField() const { return m_destFld; }
  QCheckBox* cleanBox() const { return m_cleanChkBox; }
  QPushButton* copyButton() const { return m_copyBtn; }
  QPushButton* cancelButton() const { return m_cancelBtn; }

  void copyPressed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Copy is offered while the field that last acted or lost the focus holds a valid text.
  void fieldActed(QLineEdit* field);
  QString mailboxOf(QLineEdit* field) const;

  QWidget* m_parentFrame;
  VelloraContext m_ctx;
  int m_outcome = kClosed;
  QString m_startMB, m_endMB;
  bool m_bCleanBox = false;
  QLineEdit* m_srcFld = nullptr;
  QLineEdit* m_destFld = nullptr;
  QCheckBox* m_cleanChkBox = nullptr;
  QPushButton* m_copyBtn = nullptr;
  QPushButton* m_cancelBtn = nullptr;
};

}  // namespace zvk
