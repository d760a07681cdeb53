// libFuzzer harness for the template's kept tree as a start reads it back. The input is the
// records of a copy: the harness puts before them the identity of a small template it wrote
// (so that the copy is this template's) and after them their digest (so that the records,
// not the digest, are what is tried), and loads the template through the database, which
// reads the copy back or, refusing it, the template's text. Checked:
//   - nothing crashes, leaks or trips a sanitizer on any records;
//   - a refused copy leaves the tree the template's text gives;
//   - a taken copy gives a tree that saves (or has nothing to save) and whose saved text
//     loads without harm;
//   - that tree's own copy is taken, and reads back to a tree whose copy is the same bytes.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <cstring>
#include <sodium.h>

#include "fuzz/FuzzSupport.h"
#include "model/ZVKData.h"
#include "model/files/TemplateSnapshot.h"

namespace {

const char kTemplate[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
    "<Prog-group name=\"System Config\" length=\"01\">\n"
    "<Prog-item name=\"1011\" length=\"01\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
    "<Prog-data name=\"01\" length=\"04\">38302d54</Prog-data>\n</Prog-entry>\n</Prog-item>\n"
    "</Prog-group>\n</Data-file>\n";

QString file(const char* name) { return zvk::fuzz::scratch().filePath(QString::fromLatin1(name)); }

QByteArray savedText(zvk::ZVKData& db, const char* name) {
  QFile::remove(file(name));
  if (!db.saveData(file(name))) return QByteArray("<no save>");
  QFile f(file(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no read>");
}

// The copy of that template's tree, as the database will look for it.
void keep(const zvk::templatesnapshot::Identity& id, const QByteArray& copy) {
  const QString kept = zvk::templatesnapshot::fileFor(id);
  QDir().mkpath(QFileInfo(kept).path());
  QFile out(kept);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(copy) != copy.size()) std::abort();
}

struct Setup {
  zvk::templatesnapshot::Identity id;
  QByteArray header;  // the form's name, the identity and nothing after
  QByteArray fromText;
};

const Setup& setup() {
  static const Setup s = [] {
    Setup out;
    zvk::fuzz::quietLogging();
    if (sodium_init() < 0) std::abort();
    QFile t(file("template.zvt"));
    if (!t.open(QIODevice::WriteOnly) || t.write(kTemplate) != qint64(sizeof kTemplate - 1)) std::abort();
    t.close();
    const QFileInfo info(file("template.zvt"));
    out.id = {info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch(),
              info.metadataChangeTime().toMSecsSinceEpoch(), false};
    // An empty tree's copy: the form's name and identity, the records' length (8 bytes),
    // the records (a count of no groups, 4 bytes) and the digest (16).
    zvk::ZVKData empty(nullptr);
    QByteArray bytes;
    if (!zvk::templatesnapshot::encode(empty, out.id, "fuzz", &bytes)) std::abort();
    out.header = bytes.left(bytes.size() - 16 - 4 - 8);
    zvk::ZVKData text(nullptr);
    if (!text.loadTemplateData(file("template.zvt"))) std::abort();
    out.fromText = savedText(text, "text.zvk");
    zvk::templatesnapshot::setFolder(file("kept"), "fuzz");
    return out;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Setup& s = setup();
  QByteArray copy = s.header;
  const std::uint64_t length = size;
  for (int i = 0; i < 8; ++i) copy.append(static_cast<char>((length >> (8 * i)) & 0xff));
  copy.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  unsigned char digest[16];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(copy.constData()),
                     static_cast<std::size_t>(copy.size()), nullptr, 0);
  copy.append(reinterpret_cast<const char*>(digest), sizeof digest);
  keep(s.id, copy);

  const std::size_t before = zvk::templatesnapshot::readsTaken();
  zvk::ZVKData db(nullptr);
  db.loadTemplateData(file("template.zvt"));
  const QByteArray saved = savedText(db, "saved.zvk");
  if (zvk::templatesnapshot::readsTaken() == before) {
    if (saved != s.fromText) zvk::fuzz::fail("a refused copy left another tree than the text's", copy);
    return 0;
  }
  // What is saved loads without harm (what it keeps is the reader's and the writer's
  // business, tried by ConfigFileFuzz).
  if (saved != "<no save>") {
    zvk::ZVKData again(nullptr);
    again.loadData(file("saved.zvk"));
  }
  // The tree the copy gave, kept again, reads back to a tree whose copy is the same bytes.
  QByteArray kept1;
  if (!zvk::templatesnapshot::encode(db, s.id, "fuzz", &kept1)) return 0;
  keep(s.id, kept1);
  const std::size_t before2 = zvk::templatesnapshot::readsTaken();
  zvk::ZVKData back(nullptr);
  back.loadTemplateData(file("template.zvt"));
  if (zvk::templatesnapshot::readsTaken() == before2) zvk::fuzz::fail("a tree's own copy is refused", kept1.toHex());
  QByteArray kept2;
  if (!zvk::templatesnapshot::encode(back, s.id, "fuzz", &kept2) || kept2 != kept1)
    zvk::fuzz::fail("a tree's own copy reads back to another tree", kept1.toHex());
  return 0;
}
