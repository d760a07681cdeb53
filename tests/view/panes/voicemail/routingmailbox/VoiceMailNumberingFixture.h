#pragma once
// Numbering programs as the record pages' tests put them into the configuration: entry i of
// the program with the extension extensions[i] (-1: none) and the name.
#include <QByteArray>
#include <QList>
#include <QString>

namespace zvk::test::vm {

inline QByteArray numberingItem(const char* prog, const QList<int>& extensions, const QByteArray& name = {}) {
  QByteArray nameHex = name.toHex();
  nameHex.append(QByteArray((18 - name.size()) * 2, '0'));
  QByteArray items = QByteArray("<Prog-item name=\"") + prog + "\">";
  for (int i = 0; i < extensions.size(); ++i)
    items += QStringLiteral(R"(<Prog-entry name="%1"><Prog-data name="01">%2</Prog-data><Prog-data name="02">%3</Prog-data></Prog-entry>)")
                 .arg(i, 4, 16, QLatin1Char('0'))
                 .arg(extensions[i] < 0 ? QStringLiteral("ffff") : QStringLiteral("%1").arg(extensions[i], 4, 16, QLatin1Char('0')))
                 .arg(QString::fromLatin1(nameHex))
                 .toUtf8();
  return items + "</Prog-item>";
}

}  // namespace zvk::test::vm
