#pragma once
// The layout of one address-book table column: its label (the key by which an entry's
// value is picked), its fixed model position, its position on screen, width and visibility.
#include <QString>

namespace zvk {

class AddressBookColumnData {
 public:
  // From the preference texts. Before parsing: model and view position -1, width 80,
  // hidden. Taken in the order model position, view position, visible (only the exact
  // text "true"), width; the first number that does not parse is logged and ends the
  // parsing, the rest keep those values. A null text counts as not parsing.
  AddressBookColumnData(const QString& columnKey, const QString& modelIndex, const QString& viewIndex,
                        const QString& visible, const QString& width);
  AddressBookColumnData(const QString& columnKey, int modelIndex, int viewIndex, bool visible, int width);

  QString getColumnKey() const { return m_columnKey; }
  void setColumnKey(const QString& key) { m_columnKey = key; }
  int getColumnModelIndex() const { return m_modelIndex; }
  void setColumnModelIndex(int i) { m_modelIndex = i; }
  int getColumnViewIndex() const { return m_viewIndex; }
  void setColumnViewIndex(int i) { m_viewIndex = i; }
  int getColWidth() const { return m_width; }
  void setColWidth(int w) { m_width = w; }
  bool isVisible() const { return m_visible; }
  void setVisible(bool v) { m_visible = v; }

  // The integers as decimal text, for writing back to the preferences.
  QString getColumnModelIndexStr() const { return QString::number(m_modelIndex); }
  QString getColumnViewIndexStr() const { return QString::number(m_viewIndex); }
  QString getColWidthStr() const { return QString::number(m_width); }

 private:
  QString m_columnKey;
  int m_modelIndex = -1;
  int m_viewIndex = -1;
  int m_width = 80;
  bool m_visible = false;
};

}  // namespace zvk
