// libFuzzer harness for the configuration-file reader. The input is the text of a
// configuration file. It is opened as the program opens a file (its system type, then the
// load over an empty tree), imported again over what was loaded (as a page's fragment, as
// a whole-program import from a file, and as one entry and one field of a file), and the
// tree is saved. Checked:
//   - nothing crashes, leaks or trips a sanitizer on any text;
//   - what was saved is a file the program reads back: loading it into a fresh tree
//     succeeds, and saving that tree gives the same text (the first save may still count,
//     and keep an empty group for, what it did not write) and from then on the same bytes,
//     save after reload; only a file without any data, which reads back as an empty tree, has
//     nothing to save the second time;
//   - read in pieces (as a file is read into a tree that nothing else sees yet), the text
//     walks as the whole document does: the same result, reason and tree, unless a run did
//     not parse (or nested too deep for that walk), which sends the text to a whole parse.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "fixtures/FileWalk.h"
#include "fuzz/FuzzSupport.h"
#include "model/files/XMLData.h"
#include "model/ZVKData.h"

namespace {

// The programs imported: those of the seed files, so that the fuzzer meets the import
// walk's matching paths as well as its misses.
const QStringList& importedPrograms() {
  static const QStringList progs{QStringLiteral("1011"), QStringLiteral("1104"), QStringLiteral("2132"),
                                 QStringLiteral("2133"), QStringLiteral("3101"), QStringLiteral("2101")};
  return progs;
}

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Opens the file as the controller does: the system type first, then the load.
bool openFile(zvk::ZVKData& db, const QString& path) {
  db.setSystemType(db.loadSystemType(path));
  return db.loadData(path);
}

// Loads the saved file into a fresh tree and saves that to `to`; the bytes saved, or a null
// array when the tree read back is empty (a tree without data saves to a file of empty
// groups, which reads back as an empty tree, and that has nothing to save).
QByteArray reloadAndSave(const QString& from, const QString& to, const QByteArray& saved) {
  zvk::ZVKData back(nullptr);
  if (!openFile(back, from)) zvk::fuzz::fail("a saved file does not load", saved);
  QByteArray result;
  if (back.getNumProgGroups() == 0) {
    if (saved.contains("<Prog-data")) zvk::fuzz::fail("a saved file loads without its data", saved);
  } else if (!back.saveData(to)) {
    zvk::fuzz::fail("a reloaded file does not save", saved);
  } else {
    result = readAll(to);
  }
  back.releaseMemory();
  return result;
}

// The text without its length counts and empty groups, which the first save may write for
// what it did not write (an item outside its group's catalogue, an item without entries),
// and without program 1104's mask field: a load that stopped on a fault before that program
// was complete keeps the field, which the completed load of the saved file releases.
QByteArray normalised(const QByteArray& text) {
  static const QRegularExpression length(QStringLiteral(" length=\"[0-9a-f]*\""));
  static const QRegularExpression emptyGroup(QStringLiteral("<Prog-group name=\"[^\"]*\">\n</Prog-group>\n"));
  QByteArray kept;
  bool inMaskedProgram = false;
  for (const QByteArray& line : text.split('\n')) {
    if (line.startsWith("<Prog-item ")) inMaskedProgram = line.startsWith("<Prog-item name=\"1104\"");
    if (inMaskedProgram && line.startsWith("<Prog-data name=\"00\"")) continue;
    kept += line + '\n';
  }
  return QString::fromLatin1(kept).remove(length).remove(emptyGroup).toLatin1();
}

struct Walked {
  zvk::fixtures::FileWalk walk;
  QByteArray saved;
};

// The file parsed whole or in pieces and walked into a new tree of the type it declares,
// which is then saved.
Walked walked(const QString& path, bool inPieces, const QString& savedPath) {
  Walked w;
  zvk::ZVKData db(nullptr);
  db.setSystemType(db.loadSystemType(path));
  w.walk = zvk::fixtures::walkFile(db, path, inPieces);
  QFile::remove(savedPath);
  if (w.walk.parsed && db.saveData(savedPath)) w.saved = readAll(savedPath);
  db.releaseMemory();
  return w;
}

void checkPieces(const QString& in, const QString& scratchPath, const QByteArray& text) {
  const Walked whole = walked(in, false, scratchPath);
  const Walked pieces = walked(in, true, scratchPath);
  // The caller parses such a text whole.
  if (pieces.walk.unparsed) return;
  if (pieces.walk.parsed != whole.walk.parsed || pieces.walk.loaded != whole.walk.loaded ||
      pieces.walk.walkError != whole.walk.walkError)
    zvk::fuzz::fail("read in pieces, the text walks otherwise than whole", text);
  if (pieces.saved != whole.saved) zvk::fuzz::fail("read in pieces, the text makes another tree", text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvk::fuzz::quietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QTemporaryDir& dir = zvk::fuzz::scratch();
  const QString in = dir.filePath(QStringLiteral("in.zvk"));
  const QString first = dir.filePath(QStringLiteral("first.zvk"));
  const QString second = dir.filePath(QStringLiteral("second.zvk"));
  QFile::remove(first);
  QFile::remove(second);
  if (!writeAll(in, text)) zvk::fuzz::fail("cannot write the input file");

  checkPieces(in, first, text);
  QFile::remove(first);

  zvk::ZVKData db(nullptr);
  openFile(db, in);

  QByteArray fragment = text;
  QBuffer stream(&fragment);
  stream.open(QIODevice::ReadOnly);
  db.importData(importedPrograms(), &stream);
  if (const std::shared_ptr<zvk::XMLData> xml = db.importFile(in)) db.importData(xml, importedPrograms());
  db.importData(in, importedPrograms(), QStringLiteral("0000"));
  db.importData(in, importedPrograms(), QStringLiteral("0001"), QStringLiteral("01"));

  if (db.saveData(first)) {
    const QByteArray saved = readAll(first);
    const QByteArray again = reloadAndSave(first, second, saved);
    if (!again.isNull() && normalised(again) != normalised(saved))
      zvk::fuzz::fail("save, reload and save gave another text", saved + "\n----\n" + again);
    if (!again.isNull() && reloadAndSave(second, first, again) != again)
      zvk::fuzz::fail("a reloaded file does not save to the same bytes", again);
  }
  db.releaseMemory();
  return 0;
}
