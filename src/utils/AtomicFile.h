#pragma once
#include <QByteArray>
#include <QString>

class QFileDevice;

namespace zvk {

// Writes the bytes to a temporary file in the target's folder and renames it over the
// target. Returns false on any open, write, flush or rename failure; the old file then
// stays whole. `error` (if given) receives the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes all the bytes to an open file. A short write is followed up until the system
// refuses, so that `error` (if given) receives the system's own reason ("No space left on
// device", "File too large") rather than "Unknown error". False when not all were written.
bool writeAllBytes(QFileDevice& file, const QByteArray& bytes, QString* error = nullptr);

}  // namespace zvk
