/*
 * Builds panes of program check boxes and keeps "All" and "None" in step with them on two levels.
 * In a pane, a click on a program updates "All" and "None", and a click on either of those sets
 * the programs; a major tab repeats the rules with group panes in the place of programs. Both
 * boxes off means a mixed choice. The boxes' own handlers listen to clicked, which only the user
 * causes, while the major tab listens to toggled on the panes' boxes, which code causes too. So
 * changes travel upwards without starting a loop.
 */
#include "view/dialogs/ImportPane.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <algorithm>

#include "model/tree/PageCatalogue.h"

namespace zvk {

namespace {

// The object name holds the box's identity apart from its caption; checkedPrograms reads the
// program numbers from it.
QCheckBox* makeBox(const QString& text, const QString& command, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(command);
  box->setChecked(checked);
  return box;
}

}  // namespace

ImportPane::ImportPane(QWidget* parent) : QWidget(parent) {}

// A pane without boxes answers true here and in areNoneChecked alike.
bool ImportPane::areAllChecked() const {
  return std::all_of(m_boxes.begin(), m_boxes.end(), [](const QCheckBox* b) { return b->isChecked(); });
}

bool ImportPane::areNoneChecked() const {
  return std::none_of(m_boxes.begin(), m_boxes.end(), [](const QCheckBox* b) { return b->isChecked(); });
}

// The null tests allow a call before createPane. setChecked does not emit clicked, so setting one
// box does not call the other's handler.
void ImportPane::checkAllBtn(bool value) {
  if (m_allBox) m_allBox->setChecked(value);
  if (m_noneBox) m_noneBox->setChecked(!value);
  value ? selectAll() : selectNone();
}

// The mirror image of checkAllBtn: clearing "None" ticks every program.
void ImportPane::checkNoneBtn(bool value) {
  if (m_noneBox) m_noneBox->setChecked(value);
  if (m_allBox) m_allBox->setChecked(!value);
  value ? selectNone() : selectAll();
}

bool ImportPane::isAllBtnSelected() const { return m_allBox && m_allBox->isChecked(); }
bool ImportPane::isNoneBtnSelected() const { return m_noneBox && m_noneBox->isChecked(); }

void ImportPane::selectAll() {
  for (QCheckBox* box : m_boxes) box->setChecked(true);
}

void ImportPane::selectNone() {
  for (QCheckBox* box : m_boxes) box->setChecked(false);
}

// The result follows the order in which createPane made the boxes.
QStringList ImportPane::checkedPrograms() const {
  QStringList out;
  for (const QCheckBox* box : m_boxes)
    if (box->isChecked()) out << box->objectName();
  return out;
}

void ImportPane::createPane(const QStringList& programs, const QStringList& titles) {
  // A second run would double the boxes, and a widget takes only one layout.
  if (m_allBox) return;  // built once
  m_programs = programs;
  m_titles = titles;
  auto* border = new QVBoxLayout(this);
  border->setContentsMargins(0, 0, 0, 0);

  auto* grid = new QGridLayout;
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // If the lists differ in length, the surplus of the longer one is ignored.
  const int count = static_cast<int>(std::min(programs.size(), titles.size()));
  for (int i = 0; i < count; ++i) {
    QCheckBox* box = makeBox(programs.at(i) + QStringLiteral("  (") + titles.at(i) + u')', programs.at(i), false, this);
    box->setContentsMargins(3, 2, 2, 2);
    connect(box, &QCheckBox::clicked, this, &ImportPane::programClicked);
    // Filled column by column: box 13 goes to row 1 of column 1.
    grid->addWidget(box, i % kRows, i / kRows, Qt::AlignLeft | Qt::AlignTop);
    m_boxes.push_back(box);
  }
  // The spare room goes to the right of and below the boxes, which stay at the top left.
  const int columns = (count + kRows - 1) / kRows;
  // For 25 boxes the columns are (25 + 11) / 12 = 3, numbered 0 to 2, so column 3 gets the spare
  // width and row 12 the spare height. With 5 boxes it is column 1 and row 5.
  grid->setColumnStretch(columns, 1);
  grid->setRowStretch(std::min(count, kRows), 1);
  border->addLayout(grid, 1);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(20, 2, 2, 2);
  row->addStretch(1);
  m_allBox = makeBox(QStringLiteral("All"), QStringLiteral("All"), false, this);
  // "None" starts ticked because every program box starts cleared.
  m_noneBox = makeBox(QStringLiteral("None"), QStringLiteral("None"), true, this);
  row->addWidget(m_allBox);
  row->addSpacing(20);
  row->addWidget(m_noneBox);
  row->addStretch(1);
  border->addLayout(row);
  connect(m_allBox, &QCheckBox::clicked, this, &ImportPane::checkAllBtn);
  connect(m_noneBox, &QCheckBox::clicked, this, &ImportPane::checkNoneBtn);
}

// One tick is enough to end "None", but "All" needs every box; with two of three ticked both stay
// off.
void ImportPane::programClicked(bool checked) {
  if (checked) {
    m_noneBox->setChecked(false);
    if (areAllChecked()) m_allBox->setChecked(true);
  } else {
    m_allBox->setChecked(false);
    if (areNoneChecked()) m_noneBox->setChecked(true);
  }
}

const QStringList& GroupImportPane::neverOffered() {
  static const QStringList programs{"1021", "1112", "1113", "1200", "1222", "1651", "1652",
                                    "1653", "1654", "1800", "3800", "4200", "9100"};
  return programs;
}

GroupImportPane::GroupImportPane(const QString& groupName, QWidget* parent) : ImportPane(parent) {
  QStringList programs;
  QStringList titles;
  PageCatalogue::getGroupPrograms(&programs, &titles, groupName);
  // Walking backwards, a removal shifts only entries already examined. Both lists are cut at the
  // same index, which keeps numbers and titles paired.
  for (int i = static_cast<int>(programs.size()) - 1; i >= 0; --i) {
    if (neverOffered().contains(programs.at(i))) {
      programs.removeAt(i);
      if (i < titles.size()) titles.removeAt(i);
    }
  }
  createPane(programs, titles);
}

MajorGroupImportPane::MajorGroupImportPane(const QString& name, QWidget* parent) : QWidget(parent), m_name(name) {}

// Tabs that hold some other widget are left out, and before createPane the list is empty.
std::vector<ImportPane*> MajorGroupImportPane::groupPanes() const {
  std::vector<ImportPane*> out;
  if (!m_tabs) return out;
  for (int i = 0; i < m_tabs->count(); ++i)
    if (auto* pane = qobject_cast<ImportPane*>(m_tabs->widget(i))) out.push_back(pane);
  return out;
}

// With no group panes this and areAllPanesNone are both true.
bool MajorGroupImportPane::areAllPanesAll() const {
  const auto panes = groupPanes();
  return std::all_of(panes.begin(), panes.end(), [](const ImportPane* p) { return p->isAllBtnSelected(); });
}

bool MajorGroupImportPane::areAllPanesNone() const {
  const auto panes = groupPanes();
  return std::all_of(panes.begin(), panes.end(), [](const ImportPane* p) { return p->isNoneBtnSelected(); });
}

// While the loop runs, each pane reports back through groupAllChanged and groupNoneChanged. Those
// only call setChecked on the major boxes, which does not run this method again.
void MajorGroupImportPane::checkGroupAll(bool value) {
  m_allBox->setChecked(value);
  m_noneBox->setChecked(!value);
  for (ImportPane* pane : groupPanes()) pane->checkAllBtn(value);
}

void MajorGroupImportPane::checkGroupNone(bool value) {
  m_noneBox->setChecked(value);
  m_allBox->setChecked(!value);
  for (ImportPane* pane : groupPanes()) pane->checkNoneBtn(value);
}

// The tab set must already hold its group panes, with their own createPane done: the panes are
// connected once, below, and a tab added later would not be followed.
void MajorGroupImportPane::createPane(QTabWidget* tabbedPane) {
  m_tabs = tabbedPane;
  auto* border = new QVBoxLayout(this);
  border->setContentsMargins(0, 0, 0, 0);
  border->addWidget(m_tabs, 1);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(20, 2, 2, 2);
  auto* label = new QLabel(m_name, this);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  row->addWidget(label);
  row->addSpacing(20);
  m_allBox = makeBox(QStringLiteral("All"), QStringLiteral("GrpAll"), false, this);
  m_noneBox = makeBox(QStringLiteral("None"), QStringLiteral("GrpNone"), true, this);
  row->addWidget(m_allBox);
  row->addSpacing(20);
  row->addWidget(m_noneBox);
  row->addStretch(1);
  border->addLayout(row);
  connect(m_allBox, &QCheckBox::clicked, this, &MajorGroupImportPane::checkGroupAll);
  connect(m_noneBox, &QCheckBox::clicked, this, &MajorGroupImportPane::checkGroupNone);
  // A group pane's "All" or "None" changes by a click or because its boxes changed it; the
  // same rules follow either way.
  for (ImportPane* pane : groupPanes()) {
    connect(pane->allBox(), &QCheckBox::toggled, this, &MajorGroupImportPane::groupAllChanged);
    connect(pane->noneBox(), &QCheckBox::toggled, this, &MajorGroupImportPane::groupNoneChanged);
  }
}

void MajorGroupImportPane::groupAllChanged(bool checked) {
  if (checked) {
    m_noneBox->setChecked(false);
    if (areAllPanesAll()) m_allBox->setChecked(true);
  } else {
    m_allBox->setChecked(false);
    // A pane clears its "All" before it ticks its "None", so this test can still fail at that
    // moment; the toggled signal of "None" then completes the change through groupNoneChanged.
    if (areAllPanesNone()) m_noneBox->setChecked(true);
  }
}

// A pane whose "None" goes off has at least one ticked program or is about to, so the major "None"
// cannot stay.
void MajorGroupImportPane::groupNoneChanged(bool checked) {
  if (checked) {
    m_allBox->setChecked(false);
    if (areAllPanesNone()) m_noneBox->setChecked(true);
  } else {
    m_noneBox->setChecked(false);
    if (areAllPanesAll()) m_allBox->setChecked(true);
  }
}

}  // namespace zvk
