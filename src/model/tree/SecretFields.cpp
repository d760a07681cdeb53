/*
 * Decides from the program and field numbers whether a field is secret, and builds the asterisks
 * logged in place of its bytes.
 */
#include "model/tree/SecretFields.h"

namespace zvk::secrets {

bool isSecretField(const QString& progNumber, const QString& fieldNumber) {
  // The field number plays no part here, so a null one is secret too.
  if (progNumber == QLatin1String("1031")) return true;
  struct Secret {
    const char* prog;
    const char* field;
  };
  static constexpr Secret kSecrets[] = {{"1105", "07"}, {"1106", "05"}, {"1232", "03"},
                                        {"1832", "04"}, {"1902", "03"}, {"1902", "04"},
                                        {"2102", "05"}, {"2106", "02"}};
  for (const Secret& s : kSecrets) {
    if (progNumber == QLatin1String(s.prog) &&
        fieldNumber.compare(QLatin1String(s.field), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

// A negative count is raised to zero first; 3 bytes give six asterisks.
QByteArray masked(int byteCount) { return QByteArray(2 * qMax(0, byteCount), '*'); }

}  // namespace zvk::secrets
