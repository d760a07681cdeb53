#pragma once
// What a tree node needs to write itself into a configuration file. The configuration-file
// object implements it; the nodes only open an element, write text and close it.
#include <QString>

namespace zvk {

class IXMLDataWriter {
 public:
  virtual ~IXMLDataWriter() = default;
  // A start tag with the `name` attribute and the count `length` (written only when > 0).
  virtual bool writeXMLStart(const QString& tag, const QString& name, int length) = 0;
  virtual bool writeString(const QString& text) = 0;
  virtual bool writeXMLEnd(const QString& tag) = 0;
};

}  // namespace zvk
