#pragma once
// The voice-mail initialise screen: the system formats its voice-mail card, then the chosen
// prompt languages are installed on it.
#include <QCheckBox>

#include "view/canvas/voicemail/VelloraPromptScreen.h"

namespace zvk {

class ZVKVelloraInitCanvas : public VelloraPromptScreen {
  Q_OBJECT
 public:
  explicit ZVKVelloraInitCanvas(const VelloraContext& context, QWidget* parent = nullptr);

  void create() override;
  using ZVKCanvas::enableSelection;
  void enableSelection();
  void setPanelEnabled(bool on);
  QStringList getChosenLangs() const { return m_chosenLangs; }

  std::array<QCheckBox*, 4> m_langChkBox{};
  QCheckBox* m_confirmChkBox = nullptr;

 protected:
  QString fileStatus(int index) const override;
  void clearTimerDone() override;

 private:
  void createForegroundBox();
  void actionButtonPressed();
  void start();
  void formatTick();
  void stopFormatTimer();

  QStringList m_chosenLangs;
  QPointer<QTimer> m_timer;
  int m_timerCnt = 0;
  int m_timeout = 120;
};

}  // namespace zvk
