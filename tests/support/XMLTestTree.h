#pragma once
// Small helpers for the configuration-file tests: building a tree in code, reading test
// data and saving a tree to bytes.
#include <QByteArray>
#include <QFile>
#include <QString>

#include "support/TreeTestDoubles.h"
#include "model/files/XMLData.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/TempDir.h"

namespace zvk::test {

inline ZVKProgGroupPtr groupOf(ZVKData& db, const QString& name) {
  ZVKProgGroupPtr g = db.getProgGroup(name);
  if (!g) {
    g = ZVKProgGroup::create(name);
    db.addProgGroup(g);
  }
  return g;
}

inline ZVKProgItemPtr itemOf(ZVKData& db, const QString& group, const QString& prog) {
  ZVKProgGroupPtr g = groupOf(db, group);
  ZVKProgItemPtr item = g->getProgItem(prog);
  if (!item) {
    item = ZVKProgItem::create(prog);
    g->addProgItem(item);
  }
  return item;
}

inline ZVKProgEntryPtr entryOf(ZVKData& db, const QString& group, const QString& prog, const QString& entry) {
  ZVKProgItemPtr item = itemOf(db, group, prog);
  ZVKProgEntryPtr e = item->getProgEntry(entry);
  if (!e) {
    e = ZVKProgEntry::create(entry);
    item->addProgEntry(e);
  }
  return e;
}

// A field holding the bytes of the hexadecimal text; the declared length defaults to the
// byte count.
inline ZVKDataFieldPtr fieldOf(ZVKData& db, const QString& group, const QString& prog, const QString& entry,
                               const QString& field, const QString& hex, QString length = QString()) {
  if (length.isNull()) length = QStringLiteral("%1").arg(hex.size() / 2, 2, 16, QLatin1Char('0'));
  ZVKDataFieldPtr f = ZVKDataField::create(field, length);
  f->addData(hex);
  entryOf(db, group, prog, entry)->addDataField(f);
  return f;
}

// The field's bytes as lower-case hexadecimal; "<none>" when the tree lacks it.
inline QString hexAt(const ZVKData& db, const QString& prog, const QString& entry, const QString& field) {
  const ZVKProgItemPtr item = db.getProgItem(prog);
  const ZVKProgEntryPtr e = item ? item->getProgEntry(entry) : nullptr;
  const ZVKDataFieldPtr f = e ? e->getDataField(field) : nullptr;
  return f ? QString::fromLatin1(f->getData().toHex()) : QStringLiteral("<none>");
}

// The controller's import from the template, as the application controller does it.
class ImportingController : public treetest::RecordingController {
 public:
  QString getTemplateFileName() const override { return templateFile; }
  bool fileImport(const QString& fileName, const QStringList& progNumbers) override {
    RecordingController::fileImport(fileName, progNumbers);
    const std::shared_ptr<XMLData> xml = db->importFile(fileName);
    return xml && db->importData(xml, progNumbers);
  }
  ZVKData* db = nullptr;
  QString templateFile;
};

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString dataPath(const char* name) { return QStringLiteral(ZVK_TEST_DATA_DIR "/") + QString::fromLatin1(name); }

// The configuration the golden file holds, built in code. Groups and items are added out
// of order, with groups and programs the file must leave out.
inline void buildGoldenConfig(ZVKData& db) {
  db.setSystemType(QStringLiteral("ZVK-80/160"));
  fieldOf(db, "Line Config", "3101", "0000", "01", "01");
  fieldOf(db, "Line Config", "3101", "0001", "01", "00");
  fieldOf(db, "Line Config", "9999", "0000", "01", "01");  // not a Line Config program
  fieldOf(db, "Bogus", "5555", "0000", "01", "01");        // not a group of the file
  fieldOf(db, "System Config", "1104", "0000", "01", "c0a801fa");
  fieldOf(db, "System Config", "1011", "0000", "03", "0aff");
  fieldOf(db, "System Config", "1011", "0000", "01", QString::fromLatin1(QByteArray("ZVK Office").toHex()));
  fieldOf(db, "System Config", "1011", "0000", "02", "");  // no bytes: counted, not written
  entryOf(db, "System Config", "1011", "0001");            // no fields
  itemOf(db, "System Config", "1022");                     // no entries: counted, not written
  fieldOf(db, "Station Config", "2133", "0000", "02", "00");
  fieldOf(db, "Station Config", "2132", "0000", "01", "01");
  fieldOf(db, "Slots1200only", "1200", "0000", "01", "01");  // helper group: never written
}

// Saves the tree to a file in the folder and returns the file's bytes.
inline QByteArray savedBytes(ZVKData& db, const TempDir& dir, const QString& name = QStringLiteral("saved.zvk")) {
  const QString path = dir.file(name);
  if (!db.saveData(path)) return QByteArray("<save failed>");
  return readAll(path);
}

}  // namespace zvk::test
