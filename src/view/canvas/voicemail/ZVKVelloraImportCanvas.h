#pragma once
// The voice-mail import screen: one WAV recording on the PC goes into a mailbox of the
// voice-mail card or of the built-in auto attendant. Start checks the file and the mailbox,
// sends the restore request and, once accepted, runs the transfer of the converted file.
#include <QLabel>
#include <QLineEdit>

#include "utils/JavaProperties.h"
#include "view/canvas/voicemail/VelloraImportGrid.h"
#include "view/canvas/voicemail/VelloraScreen.h"

namespace zvk {

class ZVKVelloraImportCanvas : public VelloraScreen {
  Q_OBJECT
 public:
  explicit ZVKVelloraImportCanvas(const VelloraContext& context, QWidget* parent = nullptr);

  void create() override;

  QLineEdit* fileField() const { return m_fileFld; }
  QPushButton* browseButton() const { return m_browseBtn; }
  QString formatLine(int i) const { return m_formatLines[i]->text(); }
  bool formatLineRed(int i) const;
  QString getImportFileName() const { return m_importFileName; }
  QString getStartExtMB() const { return m_startExtMB; }
  QString getEntryName() const { return m_entryName; }
  QByteArray getOptionsMask() const { return m_optionsMask; }
  VelloraImportGrid m_grid;

  void enableMBSelection() { m_grid.applyRules(); }
  void enableCancelBtn();
  void setPanelEnabled(bool on);
  bool qualifyFileField(const QString& text);
  void validateWavFile();
  bool openImportFile();
  bool getExtMBRange();
  QString getLogicalPortInExtensionFld();

 protected:
  void transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) override;
  void clearTimerDone() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createForegroundBox();
  void selectionChanged(QObject* source);
  void browse();
  std::optional<QString> chooseImportFileOpen();
  void actionButtonPressed();
  void start();
  void setFormatLines(const QString& first, bool red, const QString& second);

  QLineEdit* m_fileFld = nullptr;
  QPushButton* m_browseBtn = nullptr;
  std::array<QLabel*, 3> m_formatLines{};
  QString m_importDirectory;
  QString m_importFileName;
  bool m_manualFileEntry = false;
  JavaProperties m_appProps;
  QString m_startExtMB, m_endExtMB, m_entryName;
  QByteArray m_optionsMask{2, '\0'};
};

}  // namespace zvk
