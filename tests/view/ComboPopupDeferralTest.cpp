#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "utils/widgets/ComboPopupDeferral.h"

using namespace zvk;

namespace {

bool hasList(const QComboBox* box) {
  for (const QObject* child : box->children())
    if (child->isWidgetType() && static_cast<const QWidget*>(child)->isWindow()) return true;
  return false;
}

// Combo boxes under a class font of their own, as the program sets one.
class ComboPopupDeferralTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComboPopupDeferral::install();
    m_saved = QApplication::font("QComboBox");
    QFont own(QStringLiteral("Serif"));
    own.setPixelSize(17);
    QApplication::setFont(own, "QComboBox");
  }
  void TearDown() override { QApplication::setFont(m_saved, "QComboBox"); }

  static QComboBox* addBox(QWidget* parent) {
    auto* box = new QComboBox;
    box->addItems({QStringLiteral("Disabled"), QStringLiteral("Enabled for every station of the system")});
    parent->layout()->addWidget(box);
    return box;
  }

  QFont m_saved;
};

TEST_F(ComboPopupDeferralTest, ABoxMakesItsListWhenFirstPressedWithItsFontAndMeasuresAsWithoutDeferral) {
  QWidget window;
  new QVBoxLayout(&window);
  QComboBox* deferred = addBox(&window);
  QComboBox* usual = addBox(&window);
  usual->view();  // a box whose list exists takes a font change the usual way
  window.resize(400, 200);
  window.show();
  QCoreApplication::processEvents();

  EXPECT_FALSE(hasList(deferred));
  EXPECT_EQ(deferred->font(), QApplication::font("QComboBox"));
  EXPECT_EQ(deferred->sizeHint(), usual->sizeHint());
  EXPECT_EQ(deferred->minimumSizeHint(), usual->minimumSizeHint());

  QTest::mouseClick(deferred, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(hasList(deferred));
  EXPECT_EQ(deferred->view()->font(), usual->view()->font());
  EXPECT_EQ(deferred->view()->window()->font(), deferred->font());
  deferred->hidePopup();

  // A font change after the box was shown goes the usual way: its size is measured again.
  QFont bigger = usual->font();
  bigger.setPixelSize(25);
  QComboBox* shown = addBox(&window);
  QCoreApplication::processEvents();
  const QSize before = shown->sizeHint();
  shown->setFont(bigger);
  EXPECT_TRUE(hasList(shown));
  EXPECT_GT(shown->sizeHint().height(), before.height());
}

}  // namespace
