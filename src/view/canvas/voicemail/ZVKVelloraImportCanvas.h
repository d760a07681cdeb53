#pragma once
// The voice-mail import screen: one WAV recording on the PC goes into a mailbox of the
// voice-mail card or of the built-in auto attendant. Start checks the file and the mailbox,
// sends the restore request and, once accepted, runs the transfer of the converted file.
#include <QLabel>

#include "view/canvas/voicemail/VelloraFileScreen.h"
#include "view/canvas/voicemail/VelloraImportGrid.h"

namespace zvk {

class ZVKVelloraImportCanvas : public VelloraFileScreen {
  Q_OBJECT
 public:
  explicit ZVKVelloraImportCanvas(const VelloraContext& context, QWidget* parent = nullptr);

  QPushButton* browseButton() const { return m_fileBrowseBtn; }
  QString formatLine(int i) const { return m_formatLines[i]->text(); }
  bool formatLineRed(int i) const;
  QString getImportFileName() const { return m_fileName; }
  QString getEntryName() const { return m_entryName; }
  VelloraImportGrid m_grid;

  void enableMBSelection() { m_grid.applyRules(); }
  bool qualifyFileField(const QString& text) override;
  void validateWavFile();
  bool openImportFile();
  bool getExtMBRange() override;
  QString getLogicalPortInExtensionFld();

 protected:
  void transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) override;

 private:
  void createForegroundBox() override;
  void resetSelection() override { m_grid.reset(); }
  void setSelectionEnabled(bool on) override;
  bool selectionReady() const override;
  void selectionChanged(QObject* source) override;
  void fileButtonPressed() override;
  void fileShown() override { validateWavFile(); }
  bool prepareStart() override;
  QByteArray requestOptions() const override;
  bool sendRequest() override;
  std::shared_ptr<VelloraProcessing> makeTransfer() override;
  std::optional<QString> chooseImportFileOpen();
  void setFormatLines(const QString& first, bool red, const QString& second);

  std::array<QLabel*, 3> m_formatLines{};
  QString m_entryName;
};

}  // namespace zvk
