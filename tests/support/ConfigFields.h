#pragma once
// The data fields of a configuration text (a ".zvk" file, a template or a page's fragment)
// as "prog/entry/field" -> hex, all lower case, and one field of such a text changed in
// place: what a peer test gives the scripted system to hold and compares its writes with.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QXmlStreamReader>

namespace zvk::test {

using FieldMap = QMap<QString, QString>;

inline QString fieldKey(const QString& prog, const QString& entry, const QString& field) {
  return prog.toLower() + u'/' + entry.toLower() + u'/' + field.toLower();
}

inline FieldMap fieldsOf(const QByteArray& xmlText) {
  FieldMap out;
  QXmlStreamReader xml(xmlText);
  QString prog, entry;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.attributes().value(QStringLiteral("name")).toString();
    if (xml.name() == u"Prog-item") prog = name;
    if (xml.name() == u"Prog-entry") entry = name;
    if (xml.name() == u"Prog-data") out.insert(fieldKey(prog, entry, name), xml.readElementText().trimmed().toLower());
  }
  return out;
}

// Sets one field of a configuration text; false when the field is not there.
inline bool setField(QByteArray& xml, const char* prog, const char* entry, const char* field, const QByteArray& hex) {
  const qsizetype item = xml.indexOf(QByteArray("<Prog-item name=\"") + prog + '"');
  const qsizetype itemEnd = item < 0 ? -1 : xml.indexOf("</Prog-item>", item);
  const qsizetype at = item < 0 ? -1 : xml.indexOf(QByteArray("<Prog-entry name=\"") + entry + '"', item);
  if (at < 0 || at > itemEnd) return false;
  const qsizetype entryEnd = xml.indexOf("</Prog-entry>", at);
  const qsizetype data = xml.indexOf(QByteArray("<Prog-data name=\"") + field + '"', at);
  if (data < 0 || data > entryEnd) return false;
  const qsizetype start = xml.indexOf('>', data) + 1;
  xml.replace(start, xml.indexOf("</Prog-data>", start) - start, hex);
  return true;
}

}  // namespace zvk::test
