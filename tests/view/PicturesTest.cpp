// Every picture the program asks for by name is among its resources: the names are read from
// the program's own sources, so a picture named later is checked too.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "view/Pictures.h"
#include "view/panes/sys/config/SysConfigLivePage.h"

namespace zvk {
namespace {

// Quoted names ending in ".gif" or ".png" in the program's sources, and the tool bar's
// pictures, which it names without the ending.
QStringList pictureNamesInSources() {
  QSet<QString> names;
  const QRegularExpression quoted(QString::fromLatin1(R"re("(/?[A-Za-z0-9 _-]+\.(?:gif|png))")re"));
  const QRegularExpression toolbar(QString::fromLatin1(R"re(QStringLiteral\("([A-Za-z_]+24|stop3)"\)|\{"\w+", "(\w+)")re"));
  QDirIterator files(QStringLiteral(ZVK_TEST_DATA_DIR "/../../src"), {"*.cpp", "*.h"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (const auto& m : quoted.globalMatch(text)) names << m.captured(1);
    if (file.fileName().endsWith(QLatin1String("ZVKToolbar.cpp")))
      for (const auto& m : toolbar.globalMatch(text)) names << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)) + ".gif";
  }
  QStringList sorted(names.begin(), names.end());
  sorted.sort();
  return sorted;
}

TEST(PicturesTest, EveryPictureTheProgramAsksForIsFound) {
  const QStringList names = pictureNamesInSources();
  for (const char* expected : {"/checkicon.gif", "/StepBack24.gif", "/GPLLicenseHilight.gif", "/SystemDirectory.png",
                               "/ZVK-40 Connect Screen 3.png", "/VelloraUpdate.png", "Save24.gif", "stop3.gif"})
    ASSERT_TRUE(names.contains(QLatin1String(expected))) << expected << " not read from the sources";
  QStringList missing;
  for (const QString& name : names)
    if (!Pictures::exists(name)) missing << name;
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
  // The pages' check mark loads without the "Couldn't find file" fall-back.
  EXPECT_FALSE(SysConfigLivePage::createImageIcon(QStringLiteral("/checkicon.gif")).isNull());
  EXPECT_TRUE(Pictures::load(QStringLiteral("/no such picture.png")).isNull());
}

}  // namespace
}  // namespace zvk
