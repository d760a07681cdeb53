#pragma once
// Swaps the port assignments of two stations (named by extension) or two lines (by number).
#include "view/dialogs/ZVKCopySwapDlg.h"

class QLineEdit;
class QPushButton;

namespace zvk {

class IPortOwner;
class TextFieldDocument;

class SwapDlg : public ZVKCopySwapDlg {
  Q_OBJECT
 public:
  // A source number of 0 or more is written into the source field. Without a mapping or a
  // port owner the owner's main window gives its own (the port owner is its slots tab set,
  // which knows the secondary ports; without one no port is refused as secondary).
  SwapDlg(int mode, QWidget* owner, const QString& title, ZVKAdminApp* app, int sourceNumber,
          IStationMapping* mapping = nullptr, IPortOwner* ports = nullptr);

  // Whether "OK" led to a successful swap.
  bool isSwapDone() const { return m_swapDone; }
  QLineEdit* sourceField() const { return m_source; }
  QLineEdit* destinationField() const { return m_destination; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }
  int largestLineNumber() const { return m_maxLine; }

 private:
  void createSwapPanel();
  // The 0-based port of a field's station extension or line number; -1 when none.
  int portOf(const QString& text) const;
  // The field's rule, shown in the "Error" box as the field shows it when it is left.
  bool fieldPasses(QLineEdit* field, TextFieldDocument* document) const;
  void ok();

  ZVKAdminApp* m_app;
  IStationMapping* m_mapping;
  IPortOwner* m_ports;
  int m_mode;
  int m_sourceNumber;
  QString m_systemType;
  int m_maxLine = 64;
  bool m_swapDone = false;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QLineEdit* m_source = nullptr;
  QLineEdit* m_destination = nullptr;
  TextFieldDocument* m_sourceDoc = nullptr;
  TextFieldDocument* m_destinationDoc = nullptr;
};

}  // namespace zvk
