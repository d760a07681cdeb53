#pragma once
// What the model asks of the main window's station mappings: the logical port of an
// extension, line or mailbox number. The main window implements it; tests fake it.
#include <QString>
#include <QStringList>
#include <optional>

namespace zvk {

class IPortLookup {
 public:
  virtual ~IPortLookup() = default;
  // The logical port (four hexadecimal digits) of the decimal number, searched in the
  // station-mapping data of the listed programs in list order; none when not found.
  virtual std::optional<QString> getPortForExtension(const QString& number,
                                                     const QStringList& programs) const = 0;
};

}  // namespace zvk
