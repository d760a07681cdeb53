#pragma once
// The data fields that hold secrets (passwords, PINs). Their bytes never reach a log: where
// a field's bytes would be logged, each byte is written as "**".
#include <QByteArray>
#include <QString>

namespace zvk::secrets {

// True for every field of program 1031 and for 1105-07, 1106-05, 1232-03, 1832-04, 1902-03
// and 1902-04 (the automation controller's encryption key),
// 2102-05 (station PIN) and 2106-02 (VoIP password). Field numbers compare ignoring case.
bool isSecretField(const QString& progNumber, const QString& fieldNumber);

// "**" for each byte of the given count.
QByteArray masked(int byteCount);

}  // namespace zvk::secrets
