#pragma once
// What the backup, restore and import screens share: a file on the PC, typed or chosen in
// the "File Selection" box, whose folder the preferences remember; a mailbox selection that
// must be complete before Start is offered; and the run of Start: the file checked, the
// mailbox range worked out, the request sent (its refusal shown) and, once the system
// accepts it, the transfer started and followed.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QList>
#include <memory>

#include "utils/JavaProperties.h"
#include "utils/Log.h"
#include "view/canvas/voicemail/VelloraScreen.h"

namespace zvk {

class VelloraFileScreen : public VelloraScreen {
  Q_OBJECT
 public:
  void create() override;

  QLineEdit* fileField() const { return m_fileFld; }
  QString getStartExtMB() const { return m_startExtMB; }
  QString getEndExtMB() const { return m_endExtMB; }
  QByteArray getOptionsMask() const { return m_optionsMask; }

  // Start is offered once a file name (not a bare folder) is typed and the selection is whole.
  void enableCancelBtn();
  void setPanelEnabled(bool on);
  // The typed or chosen text as the screen's file: true (the file and its folder taken) when usable.
  virtual bool qualifyFileField(const QString& text) = 0;
  // The request's mailbox range from the selection; false when a typed mailbox is not one.
  virtual bool getExtMBRange() = 0;

 protected:
  // `prefsKey`: the preference that remembers the folder; `log`: the screen's own logger.
  VelloraFileScreen(const VelloraContext& context, const QString& statusPrefix, const QString& picture,
                    const QString& prefsKey, log4cxx::LoggerPtr log, QWidget* parent);

  // The "File Selection" box: the file field and the chooser button reading `buttonText`.
  QGroupBox* buildFileBox(const QString& buttonText);
  // After buildScreen: the selection's buttons and mailbox fields, the file field, the
  // chooser and the action button connected to the screen.
  void connectControls(const QList<QAbstractButton*>& buttons, const QList<QLineEdit*>& fields);

  virtual void createForegroundBox() = 0;
  // The initial selections, every time the screen is shown.
  virtual void resetSelection() = 0;
  virtual void setSelectionEnabled(bool on) = 0;
  virtual bool selectionReady() const = 0;
  virtual void selectionChanged(QObject* source) = 0;
  virtual void fileButtonPressed() = 0;
  // The shown file may have changed (the screen shown, the file field left).
  virtual void fileShown() {}

  // Start's steps: the screen's file checked and the preferences saved (false: the screen
  // said why), the option bytes of the request, the request sent (false: refused), and the
  // transfer of an accepted request.
  virtual bool prepareStart() = 0;
  virtual QByteArray requestOptions() const = 0;
  virtual bool sendRequest() = 0;
  virtual std::shared_ptr<VelloraProcessing> makeTransfer() = 0;

  void savePrefs();
  // The head of an event of the running transfer: its progress taken and logged. False for
  // an event of another transfer; `over` tells that more came than the transfer announced.
  bool followTransfer(const std::shared_ptr<VelloraProcessing>& transfer, bool showPercent, bool& over);
  void clearTimerDone() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  const log4cxx::LoggerPtr& log() const { return m_log; }

  QLineEdit* m_fileFld = nullptr;
  QPushButton* m_fileBrowseBtn = nullptr;
  QString m_fileFolder;
  QString m_fileName;
  bool m_manualFileEntry = false;
  JavaProperties m_appProps;
  QString m_startExtMB, m_endExtMB;
  QByteArray m_optionsMask{2, '\0'};

 private:
  void actionButtonPressed();
  void start();
  void showRefusal();

  const QString m_prefsKey;
  const log4cxx::LoggerPtr m_log;
};

}  // namespace zvk
