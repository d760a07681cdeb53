// The key panels of the station key pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLayout>
#include <QPushButton>

#include "view/panes/KeyPanel.h"

namespace zvk {
namespace {

TEST(KeyPanelTest, ColourChangesOnlyOnARealChangeAndTheButtonIsNamed) {
  KeyPanel panel(QSize(120, 60), Qt::white, Qt::gray);
  int presses = 0;
  panel.setKeyButton(QSize(20, 20), 7, [&presses] { ++presses; });
  panel.setLabel1("Line 1", QSize(100, 30));
  panel.setLabel2("F7", QSize(40, 20));
  EXPECT_EQ(panel.getKeyBtn()->objectName(), "KeyBtn 7");
  EXPECT_EQ(panel.getLabel1String(), "Line 1");
  panel.getKeyBtn()->click();
  EXPECT_EQ(presses, 1);

  const int before = panel.colourChanges();
  panel.enableKeyPanel(true);
  // The panel already counts as enabled, so enabling it again changes no colour; disabling it then
  // makes exactly one change, to the second colour given.
  EXPECT_EQ(panel.colourChanges(), before);
  panel.enableKeyPanel(false);
  EXPECT_EQ(panel.colourChanges(), before + 1);
  EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(Qt::gray));
  // Type and port read -1 until they are set.
  EXPECT_EQ(panel.getType(), -1);
  EXPECT_EQ(panel.getLogicalPort(), -1);
}

// The tiles of the key pages: a text asked wider than the panel's room keeps inside its border.
TEST(KeyPanelTest, TheTextKeepsInsideThePanelsBorder) {
  KeyPanel panel(QSize(90, 40), Qt::white, Qt::gray);
  panel.setKeyButton(QSize(22, 16), 5);
  panel.setLabel2("5", QSize(40, 18));
  // The text asks for 86 pixels beside a 22-pixel button, 108 in a panel only 90 wide, so it has
  // to be narrowed.
  panel.setLabel1("Schedule 3 - Manual 1", QSize(86, 20), "Schedule 3 - Manual 1");
  panel.show();
  // Forces the layout to run now, so that the geometry read next is the final one.
  panel.layout()->activate();
  const QRect text = panel.textArea()->geometry();
  EXPECT_TRUE(panel.contentsRect().contains(text)) << text.x() << ',' << text.y() << ' ' << text.width() << 'x'
                                                   << text.height();
  EXPECT_EQ(panel.getLabel1String(), "Schedule 3 - Manual 1");
  EXPECT_EQ(panel.textArea()->toolTip(), "Schedule 3 - Manual 1");
  panel.setLabel1Text("Line 2");
  EXPECT_EQ(panel.textArea()->text(), "Line 2");
}

TEST(KeyPanelTest, RingTypeSelectorOnlyForKeysThatRing) {
  RingDownKeyPanel panel(QSize(120, 90), Qt::white, Qt::gray);
  panel.setRingDownComboBox(QSize(100, 40));
  EXPECT_EQ(panel.getRingTypeCobox()->count(), 4);
  EXPECT_EQ(panel.getRingTypeCobox()->itemText(3), "Type-C");
  // The sweep goes up through ringing and silent types in turn: 3 turns the box on, 4 must turn it
  // off again and 6 back on.
  for (int type = 0; type <= 37; ++type) {
    panel.setType(type);
    const bool rings = type == 1 || type == 2 || type == 3 || type == 6 || type == 8 || type == 9 || type == 11;
    EXPECT_EQ(panel.isRingDownBoxEnabled(), rings) << type;
  }
  // The last type tried was 37, so the box is disabled here, yet the ring type is still stored and
  // read back.
  panel.setRingDownType(2);
  EXPECT_EQ(panel.getRingDownType(), 2);
}

}  // namespace
}  // namespace zvk
