#pragma once
// The remote system update screen: the table of versions the system found on its update
// servers, the licence-notice button, the installation schedule and the shared bottom panel.
#include <QUrl>

#include "controller/maintenance/SystemUpdateLogic.h"
#include "view/canvas/maint/ScheduleRow.h"
#include "view/canvas/maint/ZVKMaintCanvas.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zvk {

class ZVKSystemUpdateCanvas : public ZVKMaintCanvas {
  Q_OBJECT
 public:
  static inline const QString IMAGE_FILENAME = QStringLiteral("/SystemUpdateScreen.png");
  static inline const QString GPL_INFORMATION = QStringLiteral("SystemUpdateGPLLicenseInfo.html");
  // The preference that asks the update servers for their test list; off unless "true".
  static inline const QString TEST_MODE_PREF = QStringLiteral("SystemUpdateTestMode");

  explicit ZVKSystemUpdateCanvas(ZVKAdminApp* owner, std::unique_ptr<IMaintenanceRequests> requests = nullptr,
                                 std::function<QDateTime()> now = &QDateTime::currentDateTime,
                                 QWidget* parent = nullptr);

  void create() override;
  void clearCanvas() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void stateChanged(const ChangeEvent& event) override;
  SystemUpdateLogic& logic() { return m_logic; }
  QTableWidget* table() const { return m_rtTable; }
  QPushButton* licenceButton() const { return m_gplBtn; }
  QCheckBox* immediateBox() const { return m_row.nowBox(); }
  QCheckBox* scheduledBox() const { return m_row.laterBox(); }
  // Opens a file URL with the desktop's default viewer; a test replaces it.
  std::function<void(const QUrl&)> openUrl;
  // Opens the licence notice when the file is there; false when it is missing.
  bool openLicenceNotice();

 protected:
  void render() override;
  void onButton() override { m_logic.start(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createForegroundBox();
  void retrieveList();

  SystemUpdateLogic m_logic;
  ScheduleRow m_row{m_logic};
  QTableWidget* m_rtTable = nullptr;
  QPushButton* m_gplBtn = nullptr;
  // The licence button's picture, and the one shown while the pointer is over it.
  QPixmap m_gplPicture, m_gplHilight;
  bool m_rendering = false;
};

}  // namespace zvk
