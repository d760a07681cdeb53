#pragma once
// Documents of fields that hold numbers naming something in the configuration: station and
// line ports (checked against the slots tab set's port registry) and extension numbers
// (checked against, or written into, the station-mapping table of the main window).
#include <QPointer>
#include <QStringList>
#include <utility>
#include <vector>

#include "view/panes/fields/IPortOwner.h"
#include "view/panes/fields/IStationMapping.h"
#include "view/panes/fields/TextFieldDocument.h"

class QAbstractItemView;

namespace zvk {

// A station port in one range, or by default in 1-128, 201-208 or 301-304. A valid port is
// assigned to the field's label; clearing a field that is not required releases its port.
class StationPortFieldDocument : public TextFieldDocument {
  Q_OBJECT
 public:
  using Ranges = std::vector<std::pair<int, int>>;
  static Ranges defaultRanges() { return {{1, 128}, {201, 208}, {301, 304}}; }

  StationPortFieldDocument(const FieldRule& rule, QWidget* parent, IPortOwner* portOwner,
                           IModifiablePage* page = nullptr, Ranges ranges = defaultRanges());
  bool isValidInput(const QString& text) override { return numericInputCheck(text, page()); }
  bool validateInput(const QString& text) override;
  static QString stripLeadingZeros(QString text);

 private:
  IPortOwner* m_portOwner;
  Ranges m_ranges;
};

// A line port (or IP line) in one range; leading zeros are kept.
class LinePortFieldDocument : public TextFieldDocument {
  Q_OBJECT
 public:
  LinePortFieldDocument(const FieldRule& rule, QWidget* parent, IPortOwner* portOwner, IModifiablePage* page,
                        int minValue, int maxValue);
  bool isValidInput(const QString& text) override { return numericInputCheck(text, page()); }
  bool validateInput(const QString& text) override;

 private:
  IPortOwner* m_portOwner;
  int m_minValue, m_maxValue;
};

// An extension that the station-mapping table must hold in one of the given numbering programs
// ("1317", the routing mailboxes, takes 0-16 while the configuration has no such program).
class StationExtensionDocument : public TextFieldDocument {
  Q_OBJECT
 public:
  StationExtensionDocument(const FieldRule& rule, QWidget* parent, QStringList progNums, int minValue, int maxValue,
                           IStationMapping* mapping);
  bool isValidInput(const QString& text) override { return numericInputCheck(text, nullptr); }
  bool validateInput(const QString& text) override;

 protected:
  int extensionOf(const QString& text) const;
  QStringList m_progNums;
  int m_minValue, m_maxValue;
  IStationMapping* m_mapping;
};

// The source extension of a port swap: a "1311" extension whose port is no secondary port.
class PortExtensionDocument : public StationExtensionDocument {
  Q_OBJECT
 public:
  PortExtensionDocument(const FieldRule& rule, QWidget* parent, const QString& progNum, int minValue, int maxValue,
                        IStationMapping* mapping, IPortOwner* portOwner);
  bool validateInput(const QString& text) override;

 private:
  IPortOwner* m_portOwner;
};

// The destination line of a port swap: a line number whose port is no secondary port.
class PortLineDocument : public NumericFieldDocument {
  Q_OBJECT
 public:
  PortLineDocument(const FieldRule& rule, QWidget* parent, int minValue, int maxValue, IPortOwner* portOwner);
  bool validateInput(const QString& text) override;

 private:
  IPortOwner* m_portOwner;
};

// The extension of a numbering-table row, written into the station-mapping table when valid.
// An extension that another station owns is taken over only when the numbering page agrees.
class StationMappingDocument : public TextFieldDocument {
  Q_OBJECT
 public:
  StationMappingDocument(const FieldRule& rule, QWidget* parent, const QString& progNum, QAbstractItemView* table,
                         int minValue, int maxValue, IStationMapping* mapping, INumberingPage* page);
  bool isValidInput(const QString& text) override { return numericInputCheck(text, nullptr); }
  using TextFieldDocument::validateInput;
  // The row's first column is its entry number (above 200: minus 200), its third the name.
  // A negative row means the table's current row.
  bool validateInput(const QString& text, int row, bool override);
  bool validateAndAssign(const QString& text, const QString& name, int number, bool override);

 private:
  enum class Owner { Ask, Refuse };
  bool assign(const QString& text, const QString& name, int number, bool override, Owner owner);

  QString m_progNum;
  QPointer<QAbstractItemView> m_table;
  int m_minValue, m_maxValue;
  IStationMapping* m_mapping;
  INumberingPage* m_numberingPage;
};

// A line (1 to the highest line) or line group (90-98) number, by the type in the row's
// second column.
class LineGroupDocument : public TextFieldDocument {
  Q_OBJECT
 public:
  LineGroupDocument(const FieldRule& rule, QWidget* parent, QAbstractItemView* table, int minValue, int highestLine,
                    IModifiablePage* page);
  bool isValidInput(const QString& text) override { return numericInputCheck(text, page()); }
  using TextFieldDocument::validateInput;
  bool validateInput(const QString& text, int row);

 private:
  QPointer<QAbstractItemView> m_table;
  int m_minValue, m_maxValue, m_highestLine;
};

// The row a table-row check works on: the given one, or the current row for a negative one.
int tableRowOf(const QAbstractItemView* table, int row);
QString tableCellText(const QAbstractItemView* table, int row, int column);

}  // namespace zvk
