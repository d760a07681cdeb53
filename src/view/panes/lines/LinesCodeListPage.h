#pragma once
// What the pages of a flat list of dialled codes share (the toll-restriction dial tables and
// the caller-ID code tables): one program whose entry holds one code per data field, each
// code its characters followed by zero bytes up to the code width, shown as text fields that
// run down the column pairs of a grid. Pack closes the gaps, Sort orders the codes and Clear
// empties them; none of the three can be undone (the tab set asks first).
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include "view/panes/lines/config/LinesRecordPage.h"

class QLineEdit;

namespace zvk {

// The shape of one list.
struct LinesCodeListShape {
  QString program;  // the codes program
  QString title;    // the titled block around the grid
  int count = 0;    // codes, one data field each ("01" ...)
  int rows = 0;     // grid rows; the grid has 8 column pairs
  QString pattern;  // the characters a code may hold
  int columns = 0;  // the width of a code field, in characters
  QSize fieldMax = QSize();  // the largest size of a code field (empty: no limit)
  QSize blockMax;   // the largest size of the titled block
  QSize gridMax;    // ... and of the grid in it
  int pairInset = 0;  // the left inset of the number labels of pairs 2 to 8
};

class LinesCodeListPage : public LinesRecordPage {
  Q_OBJECT
 public:
  LinesCodeListPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, const LinesCodeListShape& shape);

  void clearPage() override;
  void packTable() override;
  void sortTable() override;
  void clearValues() override;

  const LinesCodeListShape& shape() const { return m_shape; }
  // The characters (and bytes) of a code: the width of the program's fields.
  int codeWidth() const;
  // Code n, 1 to count; null outside.
  QLineEdit* codeField(int n) const;
  QStringList codes() const;
  const QList<QLineEdit*>& codeFields() const { return m_codes; }

 protected:
  // Adds the titled block with the code grid to the page, and the codes to the focus order.
  void buildCodeBlock(PageTraversalPolicy* policy);
  // Fills the code fields from the entry: field n gives code n, a missing field or entry an
  // empty code.
  void loadCodes(const FieldReader& in);
  // The codes program's entry of the shown record, every code written at the full width.
  void writeCodes(PageFragment& out);
  void enableCodes(bool enable);
  // Saves the list under the group: the focused code is checked first, the list packed and,
  // with noDuplicates, refused (with the "Duplicate Entry" box) when a code repeats. The undo
  // history is dropped whatever the outcome. logName: how the save log lines name the page.
  bool saveCodeList(const QString& group, const QString& groupLength, const QString& logName, bool noDuplicates);
  // Sets the texts; a change outside loading marks the page modified. Undo reaches no further.
  void setCodes(const QStringList& texts);

 private:
  LinesCodeListShape m_shape;
  QList<QLineEdit*> m_codes;
};

}  // namespace zvk
