#pragma once
// A template's tree as a compact copy on disk, so that a start does not parse and walk the
// template's text again.
//
// A start with a configuration on the command line needs the tree of that file's template
// before it can load the file over it. Built from the template's text, that tree costs a
// parse of several megabytes and a walk of every element: on a start, most of the open.
// Once built, the tree is kept in the program's data folder, in this form: each group,
// program, entry and field in order, the fields' declared lengths and bytes as they stand,
// and, ahead of them, what the template file was when it was read (its path, size and
// times, as the tree kept in memory is checked against it) with the build of the program
// that read it. A later start whose template and program are still those reads the tree
// back from this copy and builds it as a copy of the kept tree is built; any other, or a
// copy that does not check out whole (its digest, every count and length), reads the
// template's text as before. Nothing is kept without a folder (setFolder), and a copy that
// cannot be written is left unwritten.
#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace zvk {

class ZVKData;

namespace templatesnapshot {

// The folder the copies go in and what names this build of the program (both needed; an
// empty folder or stamp keeps no copies). For the whole process.
void setFolder(const QString& folder, const QByteArray& programStamp);
// Keeps no copies from now on, if that folder is still the one set (its owner is going).
void releaseFolder(const QString& folder);
bool enabled();

// The template file as it was when read: its absolute path, size, modification and status
// change times (milliseconds since the epoch), and whether the tree was read for a ZVK-40.
struct Identity {
  QString path;
  qint64 size = -1;
  qint64 modifiedMs = 0;
  qint64 changedMs = 0;
  bool forty = false;
};

// Where the copy of that template's tree is kept (empty when not enabled).
QString fileFor(const Identity& id);

// What a copy read back tells, in order: a group, then each of its programs, each
// program's entries, each entry's fields; endItem after the last entry of a program.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void group(const QString& name) = 0;
  virtual void item(const QString& number) = 0;
  virtual void entry(const QString& number, std::size_t fields) = 0;
  virtual void field(QLatin1String number, QLatin1String length, const std::uint8_t* bytes, std::uint32_t size) = 0;
  virtual void endItem() = 0;
};

// The copy of a tree, or false when the tree holds what the form does not keep as it
// stands (a number or length that is not plain ASCII, a field whose bytes were released,
// more than the form's counts allow): such a template is read from its text each time.
bool encode(const ZVKData& tree, const Identity& id, const QByteArray& programStamp, QByteArray* out);
// Tells the sink the tree of a copy, or nothing at all and false when the copy is not of
// that template and program or does not check out whole.
bool decode(const QByteArray& bytes, const Identity& id, const QByteArray& programStamp, Sink& sink);

// The copy of this template's tree kept in the folder, read back into the sink; false
// (the sink told nothing) when there is none that checks out.
bool read(const Identity& id, Sink& sink);
// Keeps a copy of the tree built from that template; false when none was written.
bool write(const ZVKData& tree, const Identity& id);

// How many trees this process has read back from their copies (for tests and benchmarks).
std::size_t readsTaken();

}  // namespace templatesnapshot
}  // namespace zvk
