/*
 * Moves ports between the shared registry and the card pages' fields. A port reaches a field only
 * after the field's document accepts it through validateInput, both when free ports are handed out
 * and when stored ones are loaded. Giving back works from the field's text, so release has to run
 * before setActive empties a field.
 */
#include "view/panes/sys/slots/SysSlotsPortFields.h"

#include <QLineEdit>

#include "utils/Log.h"
#include "view/panes/fields/StationDocuments.h"

namespace zvk::portfields {

ZVK_DEFINE_LOGGER(logger, "SysSlotsPortFields")

TextFieldDocument* documentOf(QLineEdit* field) {
  // QLineEdit hands its validator out as const, while validateInput is called on a non-const
  // document; the result is null if the validator is of another type.
  return qobject_cast<TextFieldDocument*>(const_cast<QValidator*>(field->validator()));
}

void setActive(QLineEdit* field, bool active) {
  field->setEnabled(active);
  field->setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus);
  if (!active) field->clear();
}

bool fill(SysSlotsPortRegistry& registry, bool line, const QList<QLineEdit*>& fields, int from, int to) {
  QStringList ports;
  const auto kind = line ? SysSlotsPortRegistry::PortKind::Line : SysSlotsPortRegistry::PortKind::Station;
  const bool enough = registry.getNextPortsInBlocks(kind, to - from, 4, ports);
  for (int i = from; i < to && i < fields.size() && !ports.isEmpty(); ++i) {
    QLineEdit* field = fields[i];
    if (!field->text().isEmpty()) {
      LOG4CXX_DEBUG(logger(), "Field: " << i << " already has a port: " << field->text());
      // No port is taken for a full field: with fields 0 to 3 and field 1 full, the first three
      // ports go to 0, 2 and 3.
      continue;
    }
    const QString port = ports.takeFirst();
    if (TextFieldDocument* doc = documentOf(field); doc && doc->validateInput(port)) field->setText(port);
  }
  return enough;
}

void release(SysSlotsPortRegistry& registry, bool line, const QList<QLineEdit*>& fields, int from, int to) {
  for (int i = from; i < to && i < fields.size(); ++i) {
    const QString text = fields[i]->text();
    if (text.isEmpty()) continue;
    const QString port = StationPortFieldDocument::stripLeadingZeros(text);
    // A field whose port the registry does not take back keeps its text.
    if (line ? registry.releaseLinePort(port) : registry.releaseStnPort(port)) fields[i]->clear();
  }
}

QStringList load(SysSlotsPortRegistry& registry, bool line, const QList<QPair<QLineEdit*, qint64>>& values) {
  QList<StoredPort> ports;
  ports.reserve(values.size());
  for (const auto& [field, value] : values) ports.append({field->objectName(), documentOf(field), value, field});
  return load(registry, line, ports);
}

QStringList load(SysSlotsPortRegistry& registry, bool line, const QList<StoredPort>& ports) {
  // All fields let go before one is assigned, so two fields that swapped ports 5 and 6 don't block
  // each other.
  for (const StoredPort& port : ports)
    line ? registry.releaseLinePortByFieldNum(port.field) : registry.releaseStnPortByFieldNum(port.field);
  QStringList refused;
  for (const StoredPort& port : ports) {
    const QString text = port.value == 0 ? QString() : QString::number(port.value);
    if (!port.document || port.document->validateInput(text)) {
      if (port.edit) port.edit->setText(text);
    } else {
      refused << "Port " + text + " of " + port.field + " not loaded: " + port.document->getErrorMsg();
      if (port.edit) port.edit->clear();
    }
  }
  return refused;
}

}  // namespace zvk::portfields
