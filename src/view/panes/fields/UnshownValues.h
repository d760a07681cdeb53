#pragma once
// Stored values a control could not show: a port the numbering cannot name (the field shows
// blank), a code beyond a choice list (the list keeps its old selection). The page notes the
// stored bytes with what the control showed; a save writes those bytes back as long as the
// control still shows the same, so a value the user never saw is never replaced by a blank,
// FFFF or the list's first entry. Showing a value the control can show forgets the note.
//
//   const auto ext = mapping->getExtByLogicalPort(port, progs);
//   m_field->setText(ext.value_or(QString()));
//   unshown().note(m_field, port, ext.has_value());
//   ...
//   out.hexData("02", unshown().storedOr(m_field, portOfFieldText()), "2");
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace zvk {

class UnshownValues {
 public:
  // After a load set the control: shown false keeps the stored bytes with the control's
  // present look; shown true forgets any kept bytes of the control.
  void note(QWidget* control, const QString& storedHex, bool shown);
  // A port field after a load set its text: blank for a port other than "FFFF" (no port)
  // means the numbering could not name it, and the port is kept.
  void notePort(QLineEdit* field, const QString& storedPort);
  // After a load set the control: a control whose save would write other bytes than the
  // stored ones (a code the list shows as another entry, a flag beyond on and off, a text
  // it cannot show) keeps the stored bytes; one that writes them back forgets any kept.
  void noteWritten(QWidget* control, const QString& storedHex, const QString& writtenHex) {
    note(control, storedHex, storedHex.compare(writtenHex, Qt::CaseInsensitive) == 0);
  }
  void forget(const QWidget* control) {
    m_kept.remove(control);
    m_together.remove(control);
  }
  void clear() {
    m_kept.clear();
    m_together.clear();
  }
  // The kept bytes while the control still looks as it did when they were kept; none once
  // the user changed it (or nothing was kept).
  std::optional<QString> kept(const QWidget* control) const;
  bool isKept(const QWidget* control) const { return kept(control).has_value(); }
  // The kept bytes, else the value the page computed from the control.
  QString storedOr(const QWidget* control, const QString& computedHex) const {
    return kept(control).value_or(computedHex);
  }
  // Selects a stored list position; a position the list lacks leaves the selection as it
  // was and keeps the stored bytes. False for such a position.
  bool select(QComboBox* box, long long position, const QString& storedHex);
  // Ticks a box from a stored flag ("01" ticks it); a byte other than 00 and 01 shows
  // unticked and is kept.
  void check(QAbstractButton* box, const QString& storedHex);
  // What a tick saves: the kept flag byte, else 01 or 00.
  QString flagOr(const QAbstractButton* box) const;
  // What a list saves: the kept bytes, else its position plus `offset` as one byte.
  QString choiceOr(const QComboBox* box, int offset = 0) const;
  // A stored value that several controls show together (a type with its value or port, and
  // a key; a missing one is left out): kept under the first of them, apart from what each
  // keeps alone, when the save would write other bytes than the stored ones (not empty);
  // forgotten when it writes them back.
  void noteWrittenTogether(const QList<const QWidget*>& controls, const QString& storedHex,
                           const QString& writtenHex);
  // The bytes kept for those controls while every one of them still looks as it did, else
  // the value the page computed from them.
  QString storedTogetherOr(const QList<const QWidget*>& controls, const QString& computedHex) const;

  // What a control shows, for the comparison (texts, list selection, check state).
  static QString look(const QWidget* control);

 private:
  struct Kept {
    QString hex;
    QString look;
  };
  static QString looks(const QList<const QWidget*>& controls);
  QHash<const QWidget*, Kept> m_kept;
  QHash<const QWidget*, Kept> m_together;  // under the first control of each group
};

// The same for the cells of a table, which are no controls of their own: a cell's stored
// bytes kept with what the cell showed (its text, or the bytes its text writes) when they
// were noted, and written back while it still shows that.
class UnshownCells {
 public:
  // After a load set the cell: a cell whose save would write other bytes than the stored
  // ones keeps the stored bytes with `shown`; one that writes them back forgets any kept.
  void noteWritten(int row, int column, const QString& storedHex, const QString& writtenHex, const QString& shown);
  void clear() { m_kept.clear(); }
  // The kept bytes while the cell still shows what it showed, else the value computed.
  QString storedOr(int row, int column, const QString& shown, const QString& computedHex) const;

 private:
  struct Kept {
    QString hex;
    QString shown;
  };
  QHash<QPair<int, int>, Kept> m_kept;
};

}  // namespace zvk
