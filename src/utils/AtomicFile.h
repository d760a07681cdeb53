#pragma once
#include <QByteArray>
#include <QString>

namespace zvk {

// Writes the bytes to a temporary file in the target's folder and renames it over the
// target. Returns false on any open, write, flush or rename failure; the old file then
// stays whole. `error` (if given) receives the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace zvk
