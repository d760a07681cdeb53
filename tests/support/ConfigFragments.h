#pragma once
// Small configuration fragments that tests import into a loaded configuration.
#include <QByteArray>

namespace zvk::test {

// Program 1011 (the system's identification) whose name field holds the text.
inline QByteArray name1011(const QByteArray& text) {
  return "<Prog-item name=\"1011\" length=\"01\"><Prog-entry name=\"0000\" length=\"01\">"
         "<Prog-data name=\"01\" length=\"" +
         QByteArray::number(text.size()).rightJustified(2, '0') + "\">" + text.toHex() +
         "</Prog-data></Prog-entry></Prog-item>";
}

}  // namespace zvk::test
