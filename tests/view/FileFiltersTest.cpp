// Which files each chooser filter lists, and the text actions the Edit menu finds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include "support/TempDir.h"
#include "view/FileFilters.h"

namespace zvk {
namespace {

// Real files and one folder are made in a temporary directory, then a table of filter, name and
// verdict is run through accept(), and fixed names and descriptions are compared. The second test
// needs no files: it fetches an action by name from a live field and triggers it.
TEST(FileFilters, ExtensionsAndFolders) {
  test::TempDir dir;
  dir.write("plain.zvk", "");
  dir.write("upper.ZVK", "");
  dir.write("backup.zvk.bak", "");
  dir.write(".zvk", "");
  dir.write("dot.", "");
  dir.write("book.xls", "");
  dir.write("book.xlsx", "");
  // This must exist on disk as a directory: VRBFileFilter takes it despite the zvk extension,
  // while XLSFileFilter refuses it.
  QDir(dir.path()).mkpath("folder.zvk");
  struct Case {
    const FileFilter& filter;
    const char* name;
    bool accepted;
  };
  // Case is ignored, so upper.ZVK passes, but only the last extension counts, and .zvk with
  // nothing before the dot is refused.
  const Case cases[] = {
      {ZVKFileFilter, "plain.zvk", true},      {ZVKFileFilter, "upper.ZVK", true},
      {ZVKFileFilter, "backup.zvk.bak", false}, {ZVKFileFilter, ".zvk", false},
      {ZVKFileFilter, "dot.", false},          {ZVKFileFilter, "folder.zvk", true},
      {VRBFileFilter, "folder.zvk", true},     {XLSFileFilter, "folder.zvk", false},
      {XLSFileFilter, "book.xls", true},       {XLSFileFilter, "book.xlsx", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.filter.accept(QFileInfo(dir.path() + u'/' + QLatin1String(c.name))), c.accepted)
        << c.filter.getDescription().toStdString() << " " << c.name;
  }
  // The extension comes back lower-cased and without its dot: A.Wav gives wav.
  EXPECT_EQ(FileFilter::getExtension(QFileInfo(QStringLiteral("/x/A.Wav"))), "wav");
  EXPECT_EQ(ZVKFileFilter.getDescription(), "ZVK Configuration Files");
  EXPECT_EQ(ZipFileFilter.nameFilter(), "ZVK System Update Zip Files (*.zip)");
  EXPECT_EQ(VRPFileFilter.getDescription(), "Vellora Prompt Files");
  EXPECT_EQ(WAVFileFilter.getDescription(), "Wav Files");
  EXPECT_EQ(XLSFileFilter.getDescription(), "Excel Spreadsheet Files");
}

TEST(TextUtilities, FindsThePasteActionOfAField) {
  QLineEdit field;
  // The clipboard must be filled before the trigger, which reads it.
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  TextUtilities utilities(&field);
  QAction* paste = utilities.getAction(QStringLiteral("paste-from-clipboard"));
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  EXPECT_EQ(field.text(), "pasted");
  // An unknown name yields null, so callers must check before triggering.
  EXPECT_EQ(utilities.getAction(QStringLiteral("no-such-action")), nullptr);
}

}  // namespace
}  // namespace zvk
