#pragma once
// The base of the copy and swap dialogs: a modal dialog over the main frame that works on
// stations (named by extension, through program 1311) or lines (by line number), and keeps
// the programs the user chose.
#include <QDialog>
#include <QStringList>

namespace zvk {

class IPortOwner;
class IStationMapping;
class TextFieldDocument;
class ZVKAdminApp;

class ZVKCopySwapDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int DLG_STATIONS = 1;
  static constexpr int DLG_LINES = 2;

  ZVKCopySwapDlg(QWidget* owner, const QString& title);
  QStringList getChosenPrograms() const { return m_chosenPrograms; }
  void setChosenPrograms(const QStringList& programs) { m_chosenPrograms = programs; }

 protected:
  // The main window's station mapping table when the owner is the main window.
  static IStationMapping* mappingOf(QWidget* owner);
  // The port registry of the owner's main window (its slots tab set); none before it exists.
  static IPortOwner* portOwnerOf(QWidget* owner);
  // 16 lines on a ZVK-40, 64 on the others.
  static int largestLine(const ZVKAdminApp* app);
  // The error box of these dialogs, titled "Error" and owned by the owner frame.
  void showError(const QString& message) const;
  // A station field's document: an extension of 0-999 that program 1311 maps, up to three
  // digits. A line field's: a line number of 1 to the largest line, up to two digits.
  TextFieldDocument* stationDocument(const QString& label, bool required, IStationMapping* mapping);
  TextFieldDocument* lineDocument(const QString& label, bool required, int largestLine);

  QWidget* m_owner;

 private:
  QStringList m_chosenPrograms;
};

}  // namespace zvk
