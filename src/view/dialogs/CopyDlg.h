#pragma once
// Copies the chosen station (line) programs of one source station (line) to a destination
// station (line) or a range of them. Stations are named by extension, lines by number; the
// controller checks the request against the port and extension mapping and does the copy.
#include "view/dialogs/ZVKCopySwapDlg.h"

class QLineEdit;
class QPushButton;

namespace zvk {

class GroupImportPane;
class TextFieldDocument;

class CopyDlg : public ZVKCopySwapDlg {
  Q_OBJECT
 public:
  // A source number of 0 or more is written into the source field. Without a mapping the
  // owner's main window gives its own.
  CopyDlg(int mode, QWidget* owner, const QString& title, ZVKAdminApp* app, int sourceNumber,
          IStationMapping* mapping = nullptr);

  GroupImportPane* programPane() const { return m_programPane; }
  QLineEdit* sourceField() const { return m_source; }
  QLineEdit* destinationField() const { return m_destination; }
  QLineEdit* throughField() const { return m_through; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }
  int largestLineNumber() const { return m_maxLine; }

 private:
  QWidget* createProgramSection();
  QWidget* createSelectionSection();
  // False (after its error box) when the field's text fails its document's full check.
  bool fieldPasses(QLineEdit* field, TextFieldDocument* document);
  void ok();

  ZVKAdminApp* m_app;
  IStationMapping* m_mapping;
  int m_mode;
  int m_sourceNumber;
  int m_maxLine;
  QString m_mappingProgram;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  GroupImportPane* m_programPane = nullptr;
  QLineEdit* m_source = nullptr;
  QLineEdit* m_destination = nullptr;
  QLineEdit* m_through = nullptr;
  TextFieldDocument* m_sourceDoc = nullptr;
  TextFieldDocument* m_destinationDoc = nullptr;
  TextFieldDocument* m_throughDoc = nullptr;
};

}  // namespace zvk
