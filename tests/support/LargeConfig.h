#pragma once
// A configuration file near the largest the reader takes, whose read lasts a while: the
// template's programs `copies` times over (sixteen of the ZVK-80/160 template's make some
// 63 MB). Empty when the template has no programs to repeat.
#include <QByteArray>

namespace zvk::test {

inline QByteArray programsTimesOver(const QByteArray& tmpl, int copies) {
  const qsizetype body = tmpl.indexOf("<Prog-group");
  const qsizetype end = tmpl.lastIndexOf("</Data-file>");
  if (body <= 0 || end <= body) return {};
  QByteArray big = tmpl.left(body);
  for (int i = 0; i < copies; ++i) big += tmpl.mid(body, end - body);
  return big + tmpl.mid(end);
}

}  // namespace zvk::test
