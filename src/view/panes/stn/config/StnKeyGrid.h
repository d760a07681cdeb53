#pragma once
// The drawn face of a telephone's programmable keys, shared by the station key pages: key
// cells (KeyPanel) either in rows (feature and DSS keys: 4 rows of 6) or down both sides of
// the display (soft keys: the key texts inside the display, a button beside each). Keys past
// what the station type has are drawn in the inactive colour but can still be pressed.
#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <functional>

class QLabel;

namespace zvk {

class KeyPanel;
class RingDownKeyPanel;

class StnKeyGrid : public QFrame {
  Q_OBJECT
 public:
  enum class Face { Rows, DisplaySides };
  // What a cell holds besides its number and text: the key button, or a ring-type selector
  // (RingDownKeyPanel) for keys that ring.
  enum class Cell { Button, RingType };
  static inline const QColor ACTIVE{Qt::white};
  static inline const QColor INACTIVE{221, 221, 221};

  // The usable keys of a station type code: 0 for none, -1 for a code past the list.
  static int usableKeys(int stationType);

  // onPress gets the 1-based key number. Rows: `perRow` keys a row.
  // onPress gets the 1-based key number of a pressed button or a changed selector.
  StnKeyGrid(int keys, Face face, int perRow, const QString& initialText, QWidget* parent,
             std::function<void(int)> onPress, Cell cell = Cell::Button);

  int keyCount() const { return m_cells.size(); }
  KeyPanel* key(int number) const { return m_cells.value(number - 1); }
  // The ring-type cell of a key (Cell::RingType grids), or null.
  RingDownKeyPanel* ringKey(int number) const;
  // The text shown for a key (on the key, or in the display beside it) and its tool tip.
  void setKeyText(int number, const QString& text, const QString& toolTip = QString());
  QString keyText(int number) const;
  // Draws the keys a station type has as active; false (nothing changed) for a code past
  // the list.
  bool showStationType(int stationType);
  // Keys 1..usable active, the rest inactive.
  void setUsableKeys(int usable);
  void setAllActive(bool active);
  void setButtonsEnabled(bool enable);
  QFrame* display() const { return m_display; }
  // DisplaySides: a caption (white) with a small button under it, above each column of keys.
  void setColumnCaptions(const QString& left, const QString& right);
  static inline const QColor FACE{113, 111, 100};
  static inline const QColor SCREEN{200, 205, 200};

 private:
  QList<KeyPanel*> m_cells;
  QList<QLabel*> m_displayTexts;  // DisplaySides only
  QFrame* m_display = nullptr;
};

}  // namespace zvk
