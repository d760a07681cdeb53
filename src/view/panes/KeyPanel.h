#pragma once
// One programmable key of a telephone, as the station key pages draw it: the key button, a
// caption and a description, in a fixed-size panel (its parts kept inside its border) whose
// colour shows whether the key is active. RingDownKeyPanel adds the " Ring Type " selector,
// enabled only for key types that ring.
#include <QColor>
#include <QFrame>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace zvk {

// The read-only text of a key: drawn word-wrapped in the key's colour, as many lines as the
// cell has room for (the tool tip holds the whole text). A painted cell, not an editor, so a
// page of keys is quick to build.
class KeyTextCell : public QWidget {
  Q_OBJECT
 public:
  explicit KeyTextCell(QWidget* parent = nullptr);
  QString text() const { return m_text; }
  void setText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_text;
};

class KeyPanel : public QFrame {
  Q_OBJECT
 public:
  KeyPanel(QSize size, const QColor& activeColor, const QColor& inactiveColor, QWidget* parent = nullptr);

  // The key button: fixed size, named "KeyBtn " + number; `onPress` runs on its clicks.
  void setKeyButton(QSize size, int number, std::function<void()> onPress = {});
  void setLabel1(const QString& text, QSize size, const QString& toolTip = QString());
  void setLabel2(const QString& text, QSize maxSize);
  void setLabel1Text(const QString& text, const QString& toolTip = QString());
  QString getLabel1String() const;
  void setLabel2Text(const QString& text);
  QPushButton* getKeyBtn() const { return m_keyButton; }
  QLabel* caption() const { return m_caption; }
  KeyTextCell* textArea() const { return m_textArea; }

  // Paints the panel in the active or inactive colour; the same value again does nothing.
  virtual void enableKeyPanel(bool active);
  bool isActive() const { return m_active; }

  int getType() const { return m_keyType; }
  virtual void setType(int type) { m_keyType = type; }
  QString getDataStr() const { return m_dataStr; }
  void setDataStr(const QString& data) { m_dataStr = data; }
  int getLogicalPort() const { return m_logicalPort; }
  void setLogicalPort(int port) { m_logicalPort = port; }
  // How often the panel has been repainted for a colour change (tests).
  int colourChanges() const { return m_colourChanges; }

 protected:
  void paintColours();
  QGridLayout* grid() const { return m_grid; }

 private:
  bool m_active = true;
  KeyTextCell* m_textArea;
  QLabel* m_caption;
  QPushButton* m_keyButton;
  QGridLayout* m_grid;
  int m_keyType = -1;
  QString m_dataStr;
  QColor m_activeColor;
  QColor m_inactiveColor;
  int m_logicalPort = -1;
  int m_colourChanges = 0;
};

class RingDownKeyPanel : public KeyPanel {
  Q_OBJECT
 public:
  using KeyPanel::KeyPanel;
  static const QStringList& ringTypeNames();

  void setRingDownComboBox(QSize size, std::function<void(int)> onChange = {});
  void setRingDownType(int index);
  int getRingDownType() const;
  QComboBox* getRingTypeCobox() const { return m_ringType; }
  bool isRingDownBoxEnabled() const;
  void setType(int type) override;
  // Enables the selector for the key types that ring (1, 2, 3, 6, 8, 9, 11).
  void enableRingDownBox();
  void enableKeyPanel(bool active) override;

 private:
  QComboBox* m_ringType = nullptr;
};

}  // namespace zvk
