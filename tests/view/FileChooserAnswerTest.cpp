// The tests' answer to a file chooser must hold whatever the moment it comes: before the
// chooser's file name box has the focus or after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <ostream>

#include "support/FileChooser.h"
#include "support/TempDir.h"

namespace zvk::test {
namespace {

struct ChooserCase {
  const char* what;
  QFileDialog::AcceptMode accept;
  QFileDialog::FileMode mode;
  const char* name;  // in the chooser's own folder, or in a folder below it
  bool inSubfolder;
  bool focusFirst;  // the answer waits until the file name box has the focus
};

void PrintTo(const ChooserCase& c, std::ostream* os) { *os << c.what; }

class FileChooserAnswerTest : public ::testing::TestWithParam<ChooserCase> {};

TEST_P(FileChooserAnswerTest, ThePathTypedIsTheOneChosen) {
  const ChooserCase& c = GetParam();
  TempDir dir;
  dir.write(QStringLiteral("weekly.vrb"), "x");
  QDir(dir.path()).mkdir(QStringLiteral("below"));
  dir.write(QStringLiteral("below/daily.vrb"), "y");
  const QString path = dir.file(QString::fromLatin1(c.inSubfolder ? "below/" : "") + QString::fromLatin1(c.name));

  QFileDialog dialog(nullptr, QString(), dir.path(), QStringLiteral("VRB Files (*.vrb);;All Files (*)"));
  dialog.setAcceptMode(c.accept);
  dialog.setFileMode(c.mode);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  bool answered = false;
  bool took = false;
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (answered) {
      if (dialog.isVisible()) dialog.reject();  // not taken: the check below says so
      return;
    }
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!dialog.isVisible() || !box) return;
    if (c.focusFirst && !box->hasFocus() && waited.elapsed() < 5000) {
      QApplication::setActiveWindow(&dialog);
      box->setFocus();
      return;
    }
    answered = true;
    took = typeIntoChooser(&dialog, path);
  });
  poll.start(5);
  const int result = dialog.exec();
  poll.stop();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(took);
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.selectedFiles().value(0).toStdString(), path.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    OpenAndSave, FileChooserAnswerTest,
    ::testing::Values(
        ChooserCase{"OpenAsSoonAsShown", QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "weekly.vrb", false, false},
        ChooserCase{"OpenWithFocus", QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "weekly.vrb", false, true},
        ChooserCase{"OpenInAFolderBelowWithFocus", QFileDialog::AcceptOpen, QFileDialog::ExistingFile, "daily.vrb", true, true},
        ChooserCase{"SaveNewWithFocus", QFileDialog::AcceptSave, QFileDialog::AnyFile, "monthly", false, true},
        ChooserCase{"SaveOverWithFocus", QFileDialog::AcceptSave, QFileDialog::AnyFile, "weekly.vrb", false, true}),
    [](const ::testing::TestParamInfo<ChooserCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace zvk::test
