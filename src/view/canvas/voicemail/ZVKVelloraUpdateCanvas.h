#pragma once
// The prompt update screen: the four prompt languages with the version installed on the
// system (program 4200) and the version the program carries; per language the user chooses
// to install, upgrade or remove it, and Start sends the prompt files in row order.
#include <QComboBox>
#include <QTableWidget>

#include "view/canvas/voicemail/VelloraPromptScreen.h"

namespace zvk {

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
  void setPanelEnabled(bool on);

  QTableWidget* table() const { return m_rtTable; }
  // The operation chooser of a row and what it offers.
  QComboBox* operationBox(int row) const;
  QStringList offered(int row) const;

 protected:
  QString fileStatus(int index) const override;
  void clearTimerDone() override;

 private:
  void createForegroundBox();
  void fillRows();
  void actionButtonPressed();
  void start();

  std::optional<std::array<QString, 4>> m_langInstalledVersions;
  QTableWidget* m_rtTable = nullptr;
  QStringList m_importLangs, m_importOperation;
  // Set while the clear timer's end runs `create`: the last result stays shown.
  bool m_fromClearTimer = false;
};

}  // namespace zvk
