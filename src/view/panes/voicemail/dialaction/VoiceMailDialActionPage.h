#pragma once
// One dial action table of the built-in voice mail (program 4231, the table the action bar
// shows): for each digit, "*", "#" and the time-out, the action, its routing text and the
// dialed transfer. The routing field is open only for actions that route somewhere; the
// dialed transfer only from software 3.42.05 on, and not for a routing text with more than
// one X.
#include <QList>

#include "view/panes/ZVKPage.h"

class QComboBox;
class QLineEdit;

namespace zvk {

class VoiceMailDialActionPage : public ZVKPage {
  Q_OBJECT
 public:
  static constexpr int ROWS = 13;
  static constexpr int ROUTING_CHARS = 6;

  VoiceMailDialActionPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  // The row labels, in field order: "1" ... "9", "0", "*", "#", "T/O".
  static const QStringList& rowLabels();
  // Whether the software has 32 tables, the routing letter A and the dialed transfer.
  bool isExtended() const;
  // The routing text holds at most one X (an empty text passes).
  static bool passesXTest(const QString& routing);

  void enablePage(bool enable) override;
  void enableDialedTransfer(int row, bool enable);
  void clearPage() override;

  QComboBox* actionBox(int row) const { return m_actionCoBox.value(row); }
  QLineEdit* routingField(int row) const { return m_routingFld.value(row); }
  QComboBox* dialedTransferBox(int row) const { return m_dialedTransferCoBox.value(row); }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  // Each routing field is checked when it loses the focus; the save checks none.
  bool verifyFields() override { return true; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void actionChanged(int row);
  bool routes(int row) const;

  QList<QComboBox*> m_actionCoBox;
  QList<QLineEdit*> m_routingFld;
  QList<QComboBox*> m_dialedTransferCoBox;
};

}  // namespace zvk
