#pragma once
// The per-line choice grid of the station pages (line access, ring assignment): one combo box
// per trunk line, in columns of 16 lines (four columns for 64 lines, one for 16), each column
// headed "Line" and the grid's heading. Field n of the station's entry holds line n's row.
#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <log4cxx/logger.h>

#include "view/panes/fields/PageFields.h"

class QComboBox;

namespace zvk {

class PageFragment;
class UnshownValues;
class ZVKPage;

class StnLineChoiceGrid : public QGroupBox {
  Q_OBJECT
 public:
  static constexpr int LINES_PER_COLUMN = 16;
  // The lines of a system type: 16 on the ZVK-40, 64 on the others.
  static int lineCount(const QString& systemType);

  // Combo boxes are named namePrefix + line number and registered with the page's undo.
  StnLineChoiceGrid(const QString& title, const QString& heading, const QStringList& choices, int lines,
                    const QString& namePrefix, ZVKPage* page);

  int lines() const { return m_boxes.size(); }
  QComboBox* box(int line) const { return m_boxes.value(line - 1); }
  const QList<QComboBox*>& boxes() const { return m_boxes; }
  // Selects each line's stored row; a missing field or a row past the choices leaves the
  // box as it was, the row kept in unshown. A short entry is logged under the page's logger
  // and read as far as it goes.
  void load(const FieldReader& in, const log4cxx::LoggerPtr& log, UnshownValues& unshown);
  // Writes one field a line into the entry the writer has open: a kept row while its box
  // still shows what it did, else the box's row.
  void write(FieldWriter& out, const UnshownValues& unshown) const;
  void setChoicesEnabled(bool enable);

 private:
  QList<QComboBox*> m_boxes;
};

}  // namespace zvk
