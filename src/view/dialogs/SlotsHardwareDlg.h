#pragma once
// Compares, slot by slot, the cards the connected telephone system reports with the cards
// programmed in the configuration. A slot whose reported card differs from the programmed
// one is highlighted in yellow.
#include <QColor>
#include <QDialog>
#include <QString>
#include <vector>

class QPushButton;
class QTableView;

namespace zvk {

class DisabledTableModel;
class ZVKAdminApp;

class SlotsHardwareDlg : public QDialog {
  Q_OBJECT
 public:
  static inline const QString TITLE = QStringLiteral("Hardware Compatibility");
  static constexpr int SLOTS = 8;
  inline static const QColor DEF_COLOR{255, 255, 255};
  inline static const QColor HI_COLOR{255, 255, 0};

  // Per slot: category (0 uninstalled, 1 station card, 2 line card), the card the system
  // reports (-1: none), the programmed station card and the programmed line card (indices
  // in the slot pages' card lists). A list shorter than eight slots leaves the dialog empty.
  SlotsHardwareDlg(QWidget* owner, const QString& title, ZVKAdminApp* app, const QString& callingOp,
                   const std::vector<int>& category, const std::vector<int>& systemCard,
                   const std::vector<int>& programmedStationCard, const std::vector<int>& programmedLineCard,
                   bool reportOnly);

  QTableView* table() const { return m_rtTable; }
  DisabledTableModel* model() const { return m_tblModel; }
  QPushButton* closeButton() const { return m_closeBtn; }
  QString callingOp() const { return m_callingOp; }

 private:
  ZVKAdminApp* m_theApp;
  QString m_callingOp;
  QPushButton* m_closeBtn = nullptr;
  QTableView* m_rtTable = nullptr;
  DisabledTableModel* m_tblModel = nullptr;
};

}  // namespace zvk
