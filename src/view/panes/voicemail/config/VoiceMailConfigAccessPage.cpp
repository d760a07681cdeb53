/*
 * Builds a check box per line group and an access list per trunk line, fills them from programs
 * 4114 and 4113, and writes both programs back. The order of m_lineBoxes and m_groupChks ties each
 * control to its field number, so building, loading and saving must keep the same order.
 * buildControls has to run before values are loaded or written, and clearPage drops the controls
 * again.
 */
#include "view/panes/voicemail/config/VoiceMailConfigAccessPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"

namespace zvk {

namespace {
ZVK_DEFINE_LOGGER(logger, "VoiceMailConfigAccessPage")
const QString kLines = QStringLiteral("4113");
const QString kGroups = QStringLiteral("4114");
// The position in this list is the code stored for a line, so reordering the texts would change
// the meaning of saved data.
const QStringList kAccess{QStringLiteral("None"), QStringLiteral("Incoming Only"), QStringLiteral("Outgoing Only"),
                          QStringLiteral("Full Access")};
constexpr int kLinesPerColumn = 16;
}  // namespace

VoiceMailConfigAccessPage::VoiceMailConfigAccessPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(kLines);
  addProgNum(kGroups);
}

void VoiceMailConfigAccessPage::buildControls() {
  // Settles how many lists are built and how many fields of 4113 are read and written. Without an
  // app the count is 16.
  m_lineCount = app() && app()->getSystemType() == QLatin1String("ZVK-80/160") ? 64 : 16;
  PageTraversalPolicy* policy = newPolicy();

  auto* groupBox = new QGroupBox(QStringLiteral(" Group Access (4114) "), this);
  groupBox->setMaximumWidth(800);
  auto* groupGrid = new QGridLayout(groupBox);
  m_groupChks.clear();
  for (int g = 90; g <= 98; ++g) {
    QCheckBox* box = vmpage::makeCheck(this, QStringLiteral("Group %1").arg(g), QStringLiteral("Group%1").arg(g));
    groupGrid->addWidget(box, g - 90, 0);
    m_groupChks << box;
    policy->addComponent(box);
  }
  // Boxes only as wide as their text, so a click beside the text is no click on the box.
  groupGrid->setColumnStretch(1, 1);
  boxLayout()->addWidget(groupBox);

  auto* lineBox = new QGroupBox(QStringLiteral(" Line Access (4113) "), this);
  lineBox->setMaximumSize(800, 450);
  auto* grid = new QGridLayout(lineBox);
  grid->setHorizontalSpacing(25);
  const int pairs = m_lineCount / kLinesPerColumn;
  for (int c = 0; c < pairs; ++c) {
    grid->addWidget(new QLabel(QStringLiteral("Line"), lineBox), 0, 2 * c, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Line Access"), lineBox), 0, 2 * c + 1, Qt::AlignCenter);
  }
  m_lineBoxes.clear();
  for (int line = 1; line <= m_lineCount; ++line) {
    const int c = (line - 1) / kLinesPerColumn;
    const int row = (line - 1) % kLinesPerColumn + 1;
    QComboBox* box = vmpage::makeCombo(this, kAccess, QStringLiteral("Line%1").arg(line));
    box->setFixedSize(100, 22);
    grid->addWidget(new QLabel(QString::number(line), lineBox), row, 2 * c);
    grid->addWidget(box, row, 2 * c + 1, Qt::AlignCenter);
    m_lineBoxes << box;
    policy->addComponent(box);
  }
  grid->setColumnStretch(2 * pairs, 1);
  boxLayout()->addWidget(lineBox);
  boxLayout()->addStretch();
}

void VoiceMailConfigAccessPage::loadValues(const ZVKProgItemPtr& item) {
  // A modified page ignores incoming data, so the user's unsaved edits stay. An empty list means
  // the controls are not built.
  if (!item || isModified() || m_lineBoxes.isEmpty()) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = vmpage::systemFields(item);
  if (!in.hasEntry()) return;
  if (prog == kLines) {
    in.expect(logger(), m_lineCount);
    // A code the list does not hold goes back as it was.
    for (int n = 1; n <= m_lineCount; ++n)
      vmpage::showPosition(unshown(), m_lineBoxes[n - 1], in, ZVKMsg::int2hex2(n));
  } else if (prog == kGroups) {
    in.expect(logger(), static_cast<int>(m_groupChks.size()));
    // Fields count from 1, so Group 90 is field 1 and Group 98 is field 9.
    for (int g = 0; g < m_groupChks.size(); ++g)
      vmpage::showFlag(unshown(), m_groupChks[g], in, ZVKMsg::int2hex2(g + 1));
  }
}

// Needs the controls built, since it takes one list for each line up to m_lineCount.
void VoiceMailConfigAccessPage::writeValues(PageFragment& out) {
  FieldWriter lines = vmpage::writeSystemEntry(out, kLines);
  for (int n = 1; n <= m_lineCount; ++n)
    lines.hex(ZVKMsg::int2hex2(n), vmpage::positionToSave(unshown(), m_lineBoxes[n - 1]));
  FieldWriter groups = vmpage::writeSystemEntry(out, kGroups);
  for (int g = 0; g < m_groupChks.size(); ++g)
    groups.hex(ZVKMsg::int2hex2(g + 1), unshown().flagOr(m_groupChks[g]));
}

void VoiceMailConfigAccessPage::enableProgControls(bool enable, const QString& progNumber) {
  if (progNumber == kLines)
    for (QComboBox* box : m_lineBoxes) box->setEnabled(enable);
  else if (progNumber == kGroups)
    for (QCheckBox* box : m_groupChks) box->setEnabled(enable);
}

// With both lists empty, loadValues returns early and enableProgControls has nothing to loop over
// until buildControls fills them again.
void VoiceMailConfigAccessPage::clearPage() {
  m_lineBoxes.clear();
  m_groupChks.clear();
  m_lineCount = 64;
  ZVKPage::clearPage();
}

}  // namespace zvk
