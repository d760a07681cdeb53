/*
 * Checks typed station ports, line ports, extensions and line numbers against numeric ranges and
 * against two shared services, a port registry (IPortOwner) and an extension table
 * (IStationMapping). Each check starts with the inherited pattern and length test, so a malformed
 * text stops before a service is asked, and a refusal reports through the inherited error message.
 * Some checks also write: the two port documents assign or release the port held under the field's
 * label, and the mapping document stores the extension for a station. Calling those is therefore
 * not a mere query. The swap, extension and line/group documents only look things up.
 */
#include "view/panes/fields/StationDocuments.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(stationPortLogger, "StationPortFieldDocument")
ZVK_DEFINE_LOGGER(linePortLogger, "LinePortFieldDocument")
ZVK_DEFINE_LOGGER(extensionLogger, "StationExtensionDocument")
ZVK_DEFINE_LOGGER(mappingLogger, "StationMappingDocument")
ZVK_DEFINE_LOGGER(lineGroupLogger, "LineGroupDocument")

namespace {
const QString kValueRequired = QStringLiteral("Value required.");
const QString kAssignFailed = QStringLiteral("Assignment of extension failed");
const QString kSecondary = QStringLiteral("Secondary port cannot be swapped");

QString rangeText(int lo, int hi) { return QString::number(lo) + " - " + QString::number(hi); }

// A field cleared of its port gives the port back to the registry.
void releaseHeldPort(IPortOwner* owner, const QString& label, QString (IPortOwner::*find)(const QString&) const,
                     void (IPortOwner::*release)(const QString&)) {
  // The two member pointers choose the station or the line side of the registry, so one body
  // serves both. The registry is asked by field label; an empty answer means the field held no
  // port and there is nothing to release.
  if (!owner) return;
  const QString held = (owner->*find)(label);
  if (!held.isEmpty()) (owner->*release)(held);
}
}  // namespace

// A view can keep a current index while nothing is selected, so the selection is tested before
// currentIndex is used. With no table the negative row comes back unchanged; callers answer a
// negative result with "Row required".
int tableRowOf(const QAbstractItemView* table, int row) {
  if (row >= 0 || !table) return row;
  const auto* sel = table->selectionModel();
  return sel && sel->hasSelection() ? table->currentIndex().row() : -1;
}

// A missing table or model gives an empty string, the same as an empty cell, so callers need no
// null check of their own.
QString tableCellText(const QAbstractItemView* table, int row, int column) {
  if (!table || !table->model()) return {};
  return table->model()->index(row, column).data().toString();
}

// ---- StationPortFieldDocument ----

StationPortFieldDocument::StationPortFieldDocument(const FieldRule& rule, QWidget* parent, IPortOwner* portOwner,
                                                   IModifiablePage* page, Ranges ranges)
    : TextFieldDocument(rule, parent, page), m_portOwner(portOwner), m_ranges(std::move(ranges)) {}

// Stops at one character, so "007" becomes "7" and "000" becomes "0", never an empty text. The
// registry thus sees one spelling for each port.
QString StationPortFieldDocument::stripLeadingZeros(QString text) {
  while (text.length() > 1 && text.startsWith(u'0')) text.remove(0, 1);
  return text;
}

bool StationPortFieldDocument::validateInput(const QString& input) {
  if (!isValidInput(input)) return false;
  if (input.isEmpty()) {
    if (refuseMissing(kValueRequired)) return false;
    // The label is the only link to the old port, since the text is already empty. Replacing one
    // port by another makes no release call here: assignStationPort gets the new port with the
    // same label.
    releaseHeldPort(m_portOwner, m_rule.label, &IPortOwner::findStationPortOfField, &IPortOwner::releaseStationPort);
    return true;
  }
  const QString text = stripLeadingZeros(input);
  int n = 0;
  const bool isNumber = parseDecimal(text, n);
  bool inRange = false;
  QStringList ranges;
  // The loop runs through all ranges even after a hit, because the refusal lists them all. With
  // the default ranges, 205 fails 1-128 and passes 201-208, while 150 fails all three and reports
  // "Range is 1 - 128; 201 - 208; 301 - 304."
  for (const auto& [lo, hi] : m_ranges) {
    inRange = inRange || (isNumber && n >= lo && n <= hi);
    ranges << rangeText(lo, hi);
  }
  if (!inRange) {
    LOG4CXX_DEBUG(stationPortLogger(), "input out of range: " << ranges.join("; ") << " Value: " << text);
    setErrorMsg("Invalid value: " + text + ".  Range is " + ranges.join("; ") + ".");
    return false;
  }
  LOG4CXX_DEBUG(stationPortLogger(), "input verified: " << text);
  // The registry answers with an empty text for success and a reason otherwise, so the answer
  // serves as both error message and result. Storing it on success also clears an older message.
  // Without a registry the range check alone decides.
  const QString answer = m_portOwner ? m_portOwner->assignStationPort(text, m_rule.label) : QString();
  setErrorMsg(answer);
  return answer.isEmpty();
}

// ---- LinePortFieldDocument ----

LinePortFieldDocument::LinePortFieldDocument(const FieldRule& rule, QWidget* parent, IPortOwner* portOwner,
                                             IModifiablePage* page, int minValue, int maxValue)
    : TextFieldDocument(rule, parent, page), m_portOwner(portOwner), m_minValue(minValue), m_maxValue(maxValue) {}

bool LinePortFieldDocument::validateInput(const QString& text) {
  if (!isValidInput(text)) return false;
  if (text.isEmpty()) {
    if (refuseMissing(kValueRequired)) return false;
    releaseHeldPort(m_portOwner, m_rule.label, &IPortOwner::findLinePortOfField, &IPortOwner::releaseLinePort);
    return true;
  }
  int n = 0;
  // The parse must come first: n is compared only when the text was a number. A text such as "007"
  // is compared as 7 but handed to assignLinePort as typed.
  if (!parseDecimal(text, n) || n < m_minValue || n > m_maxValue) {
    LOG4CXX_DEBUG(linePortLogger(), "input out of range: " << rangeText(m_minValue, m_maxValue) << " Value: " << text);
    setErrorMsg("Invalid value: " + text + ".  Range is " + rangeText(m_minValue, m_maxValue));
    return false;
  }
  LOG4CXX_DEBUG(linePortLogger(), "input verified: " << text);
  const QString answer = m_portOwner ? m_portOwner->assignLinePort(text, m_rule.label) : QString();
  setErrorMsg(answer);
  return answer.isEmpty();
}

// ---- StationExtensionDocument ----

StationExtensionDocument::StationExtensionDocument(const FieldRule& rule, QWidget* parent, QStringList progNums,
                                                   int minValue, int maxValue, IStationMapping* mapping)
    : TextFieldDocument(rule, parent),
      m_progNums(std::move(progNums)),
      m_minValue(minValue),
      m_maxValue(maxValue),
      m_mapping(mapping) {}

int StationExtensionDocument::extensionOf(const QString& text) const {
  int n = -1;
  // parseDecimal overwrites n with 0 when it fails, so the -1 has to be chosen from its return
  // value; otherwise bad text would pass for extension 0.
  return parseDecimal(text, n) ? n : -1;
}

bool StationExtensionDocument::validateInput(const QString& text) {
  if (!isValidInput(text)) return false;
  if (text.isEmpty()) return !refuseMissing(QStringLiteral("value required."));
  const int n = extensionOf(text);
  bool accepted = false;
  // Both the range and a mapping table are needed before the programs are searched, so a missing
  // table refuses each non-empty text.
  if (n >= m_minValue && n <= m_maxValue && m_mapping) {
    // The first program that accepts the number ends the search. With "1311" and "1317" given and
    // no "1317" item present, 12 is first looked up under "1311"; if it is not there, the 0-16
    // rule accepts it, while 17 would be refused. The document's own range applies to "1317" too,
    // so a minimum of 1 still shuts out 0.
    for (const QString& prog : m_progNums) {
      if (prog == QLatin1String("1317") && !m_mapping->hasProgItem(prog))
        accepted = n >= 0 && n <= 16;
      else
        accepted = m_mapping->getStationMappingByExtProgItem(n, prog).has_value();
      if (accepted) break;
    }
  }
  // A document without a program or without the mapping table refuses with the same text.
  if (!accepted) {
    setErrorMsg(QStringLiteral("is not valid"));
    return false;
  }
  LOG4CXX_DEBUG(extensionLogger(), "input verified: " << text);
  return true;
}

// ---- PortExtensionDocument ----

PortExtensionDocument::PortExtensionDocument(const FieldRule& rule, QWidget* parent, const QString& progNum,
                                             int minValue, int maxValue, IStationMapping* mapping,
                                             IPortOwner* portOwner)
    : StationExtensionDocument(rule, parent, QStringList{progNum}, minValue, maxValue, mapping),
      m_portOwner(portOwner) {}

bool PortExtensionDocument::validateInput(const QString& text) {
  if (!StationExtensionDocument::validateInput(text)) return false;
  // An optional field left empty has no port to examine. Past this point the base check has found
  // the extension, which also proves that m_mapping is not null for the calls below.
  if (text.isEmpty()) return true;
  if (m_progNums.value(0) != QLatin1String("1311")) {
    setErrorMsg(QStringLiteral("Invalid program for mapping"));
    return false;
  }
  // The base check tells only that a mapping exists, so it is fetched again here to get at its
  // port.
  const auto mapping = m_mapping->getStationMappingByExtProgItem(extensionOf(text), QStringLiteral("1311"));
  if (!mapping) {
    setErrorMsg(QStringLiteral("Invalid port mapping"));
    return false;
  }
  // The registry is asked with a number one above the logical port: logical port 0 is looked up as
  // "1".
  const QString port = QString::number(m_mapping->logicalPort(*mapping) + 1);
  // Only the start of the type text is compared, so whatever follows "Secondary Port" does not
  // matter. Without a registry the extension is accepted.
  if (m_portOwner && m_portOwner->stationPortType(port).startsWith(QLatin1String("Secondary Port"))) {
    setErrorMsg(kSecondary);
    return false;
  }
  return true;
}

// ---- PortLineDocument ----

PortLineDocument::PortLineDocument(const FieldRule& rule, QWidget* parent, int minValue, int maxValue,
                                   IPortOwner* portOwner)
    : NumericFieldDocument(rule, parent, minValue, maxValue), m_portOwner(portOwner) {}

bool PortLineDocument::validateInput(const QString& text) {
  if (!NumericFieldDocument::validateInput(text)) return false;
  // The registry is asked only after the base check has passed, and it gets the text as typed.
  if (m_portOwner && m_portOwner->linePortType(text).startsWith(QLatin1String("Secondary Port"))) {
    setErrorMsg(kSecondary);
    return false;
  }
  return true;
}

// ---- StationMappingDocument ----

StationMappingDocument::StationMappingDocument(const FieldRule& rule, QWidget* parent, const QString& progNum,
                                               QAbstractItemView* table, int minValue, int maxValue,
                                               IStationMapping* mapping, INumberingPage* page)
    : TextFieldDocument(rule, parent),
      m_progNum(progNum),
      m_table(table),
      m_minValue(minValue),
      m_maxValue(maxValue),
      m_mapping(mapping),
      m_numberingPage(page) {
  // Replaces the label the page supplied. m_rule is this document's own copy, so the page's
  // FieldRule keeps its label.
  m_rule.label = QStringLiteral("Ext ");
}

bool StationMappingDocument::validateInput(const QString& text, int row, bool override) {
  if (!isValidInput(text)) return false;
  row = tableRowOf(m_table, row);
  if (row < 0) {
    setErrorMsg(QStringLiteral("Row required"));
    return false;
  }
  int number = 0;
  parseDecimal(tableCellText(m_table, row, 0), number);
  // Entry 201 becomes station 1 and 208 becomes 8, while 200 itself stays 200.
  if (number > 200) number -= 200;
  // Tables with fewer than three columns have no name cell, so the name is passed on empty.
  const QString name =
      m_table && m_table->model() && m_table->model()->columnCount() >= 3 ? tableCellText(m_table, row, 2) : QString();
  return assign(text, name, number, override, Owner::Ask);
}

bool StationMappingDocument::validateAndAssign(const QString& text, const QString& name, int number, bool override) {
  if (!isValidInput(text)) return false;
  // With Owner::Refuse an extension that cannot be added fails at once, and the numbering page is
  // never asked.
  return assign(text, name, number, override, Owner::Refuse);
}

bool StationMappingDocument::assign(const QString& text, const QString& name, int number, bool override,
                                    Owner owner) {
  if (!m_mapping) {
    setErrorMsg(kAssignFailed);
    return false;
  }
  if (text.isEmpty()) {
    if (refuseMissing(kValueRequired)) return false;
    // Clearing goes through the overload that takes the extension as text, since an empty text has
    // no number to pass.
    if (m_mapping->addStationMapping(number, text, name, m_progNum)) return true;
    setErrorMsg(kAssignFailed);
    return false;
  }
  int n = 0;
  if (!parseDecimal(text, n) || n < m_minValue || n > m_maxValue) {
    LOG4CXX_DEBUG(mappingLogger(), "input out of range: " << rangeText(m_minValue, m_maxValue) << " Value: " << text);
    setErrorMsg("Invalid value: " + text + ".  Range is " + rangeText(m_minValue, m_maxValue));
    return false;
  }
  LOG4CXX_DEBUG(mappingLogger(), "input verified: " << text);
  if (m_mapping->addStationMapping(number, n, name, m_progNum, override)) return true;
  // The first try failed, and only the asking mode looks for the station that holds the extension.
  // This lookup names no program, unlike the one in StationExtensionDocument. If no holder is
  // found, the failure had another cause and is reported as such.
  const auto current = owner == Owner::Ask ? m_mapping->getStationMappingByExt(n) : std::nullopt;
  if (!current) {
    setErrorMsg(kAssignFailed);
    return false;
  }
  // An empty text tells the cell editor that the user declined: no box.
  setErrorMsg(QString());
  // Without a numbering page nobody can agree, which counts as a refusal and keeps the empty
  // message set above.
  if (!m_numberingPage || !m_numberingPage->checkNumberingPlanOverride(*current)) return false;
  LOG4CXX_DEBUG(mappingLogger(), "input verified: " << text);
  // The second try passes the same arguments, override included, so it relies on the page's check
  // having changed what stood in the way.
  if (m_mapping->addStationMapping(number, n, name, m_progNum, override)) return true;
  setErrorMsg(kAssignFailed);
  return false;
}

// ---- LineGroupDocument ----

LineGroupDocument::LineGroupDocument(const FieldRule& rule, QWidget* parent, QAbstractItemView* table, int minValue,
                                     int highestLine, IModifiablePage* page)
    : TextFieldDocument(rule, parent, page),
      m_table(table),
      m_minValue(minValue),
      m_maxValue(highestLine),
      m_highestLine(highestLine) {
  m_rule.label = QStringLiteral("Line/Group ");
}

bool LineGroupDocument::validateInput(const QString& text, int row) {
  if (!isValidInput(text)) return false;
  row = tableRowOf(m_table, row);
  if (row < 0) {
    setErrorMsg(QStringLiteral("Row required"));
    return false;
  }
  const QString type = tableCellText(m_table, row, 1);
  if (text.isEmpty()) return !refuseMissing(kValueRequired);
  // One document serves rows of both types, so the range is set again on each call. With a highest
  // line of 64, a "Line" row takes 1-64 and a "Line Group" row 90-98. m_highestLine is kept apart
  // because a group row overwrites m_maxValue with 98.
  if (type.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0) {
    m_minValue = 1;
    m_maxValue = m_highestLine;
  } else if (type.compare(QLatin1String("Line Group"), Qt::CaseInsensitive) == 0) {
    m_minValue = 90;
    m_maxValue = 98;
  } else {
    LOG4CXX_ERROR(lineGroupLogger(), "Invalid BinType for this document: " << type);
  }
  int n = 0;
  if (parseDecimal(text, n) && n >= m_minValue && n <= m_maxValue) {
    LOG4CXX_DEBUG(lineGroupLogger(), "input verified: " << text);
    return true;
  }
  LOG4CXX_DEBUG(lineGroupLogger(), "input out of range: " << rangeText(m_minValue, m_maxValue) << " Value: " << text);
  setErrorMsg("Invalid value: " + text + ".  Range is " + rangeText(m_minValue, m_maxValue));
  return false;
}

}  // namespace zvk
