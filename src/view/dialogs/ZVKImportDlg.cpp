/*
 * Offers the importable programs as tabs within tabs and imports the ticked ones. The constructor
 * walks the static table from majorTabs(), making one outer tab per major group and one inner tab
 * per program group, whose pane is given the group's catalogue key. OK gathers the ticked programs
 * by walking the same panes again, keeps them in m_chosen and hands them with the parsed file to
 * the application. The button row is a free function that other dialogs use too.
 */
#include "view/dialogs/ZVKImportDlg.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/dialogs/ImportPane.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKImportDlg")

namespace {

// Holds plain pointers, so the strings must live as long as the program; the literals in the table
// do.
struct GroupTab {
  const char* title;
  const char* toolTip;
  const char* group;
};

struct MajorTab {
  const char* name;
  const char* toolTip;
  std::vector<GroupTab> groups;
};

// The table is built on the first call and shared by later ones. Its order is the order of the
// tabs, and so also the order in which OK collects the programs.
const std::vector<MajorTab>& majorTabs() {
  static const std::vector<MajorTab> tabs{
      {"System",
       "System Options",
       {{"Config", "System Config", PageCatalogue::PROG_GROUP_SYSCONFIG},
        {"Options", "System Options", PageCatalogue::PROG_GROUP_SYSOPTIONS},
        {"Ports", "System Ports", PageCatalogue::PROG_GROUP_SYSSLOTS},
        {"Numbering", "System Numbering", PageCatalogue::PROG_GROUP_SYSNUMBERING},
        {"COS", "System Class of Service", PageCatalogue::PROG_GROUP_SYSCOS},
        {"Timers", "System Timers", PageCatalogue::PROG_GROUP_SYSTIMERS},
        {"Speed Dial", "System Speed Dials", PageCatalogue::PROG_GROUP_SYSSPEEDDIAL},
        {"VoIP Setup", "System VoIP Setup", PageCatalogue::PROG_GROUP_SYSVOIP},
        {"Voice Mail", "System Voice Mail", PageCatalogue::PROG_GROUP_SYSVOICEMAIL},
        {"Automation", "System Automation", PageCatalogue::PROG_GROUP_SYSHOMEAUTO}}},
      {"Stations",
       "Station Options",
       {{"Config", "Station Configuration", PageCatalogue::PROG_GROUP_STNCONFIG},
        {"Dept Groups", "Station Department Groups", PageCatalogue::PROG_GROUP_STNUCDGROUPS},
        {"DSS", "Station DSS Consoles", PageCatalogue::PROG_GROUP_STNDSSCONSOLES},
        {"TextMsg", "Station Text Messages", PageCatalogue::PROG_GROUP_STNTEXTMSGS}}},
      {"Lines",
       "Line Options",
       {{"Config", "Line Configuration", PageCatalogue::PROG_GROUP_LINESCONFIG},
        {"Groups", "Line Groups", PageCatalogue::PROG_GROUP_LINESGROUPS},
        {"DID", "Line DID Translations", PageCatalogue::PROG_GROUP_LINESDIDTRANS},
        {"Access Codes", "Line Access Codes", PageCatalogue::PROG_GROUP_LINESACCESSCODES},
        {"Toll Restrictions", "Line Toll Restrictions", PageCatalogue::PROG_GROUP_LINESTOLLREST},
        {"CallerID", "Line Caller ID", PageCatalogue::PROG_GROUP_LINESCALLERID},
        {"Schedules", "Line Schedules Setup", PageCatalogue::PROG_GROUP_LINESSCHEDULE}}},
      {"Vellora",
       "Vellora Options",
       {{"Configuratoin", "Vellora Configuration", PageCatalogue::PROG_GROUP_VMCONFIG},
        {"Routing", "Vellora Routing Mailboxes", PageCatalogue::PROG_GROUP_VMROUTING},
        {"Dial Actions", "Vellora Dial Actions", PageCatalogue::PROG_GROUP_VMDIALACTIONS}}}};
  return tabs;
}

}  // namespace

// Both button pointers are written and read without a test, so the caller must pass the addresses
// of two variables. The buttons belong to the row and the row to the parent: the caller gets
// pointers to use, not to delete.
QWidget* makeOkCancelRow(QWidget* parent, QPushButton** ok, QPushButton** cancel, QSize rowSize) {
  auto* row = new QWidget(parent);
  row->setMaximumSize(rowSize);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 2, 2, 2);
  layout->addStretch(1);
  // The order of the pairs puts OK to the left of Cancel.
  for (auto [button, text] : {std::pair{ok, "OK"}, std::pair{cancel, "Cancel"}}) {
    *button = new QPushButton(QString::fromLatin1(text), row);
    (*button)->setFixedSize(60, 22);
    layout->addSpacing(20);
    layout->addWidget(*button);
  }
  // Enter presses OK wherever the focus is in the dialog, as Escape presses Cancel; on a
  // focused button it presses that button.
  (*ok)->setDefault(true);
  layout->addStretch(1);
  return row;
}

ZVKImportDlg::ZVKImportDlg(QWidget* owner, const QString& title, ZVKAdminApp* app,
                           std::shared_ptr<XMLData> importFile)
    : QDialog(owner), m_app(app), m_owner(owner), m_importFile(std::move(importFile)) {
  setWindowTitle(title);
  setModal(true);
  auto* box = new QVBoxLayout(this);
  m_mainTabs = new QTabWidget(this);
  m_mainTabs->setTabPosition(QTabWidget::West);
  for (const MajorTab& major : majorTabs()) {
    // Made without a parent, since the major pane takes it in through createPane() below; the
    // group panes become the tab widget's own when addTab() is called.
    auto* tabs = new QTabWidget;
    tabs->setTabPosition(QTabWidget::North);
    for (const GroupTab& g : major.groups) {
      auto* pane = new GroupImportPane(QString::fromLatin1(g.group));
      const int index = tabs->addTab(pane, QString::fromLatin1(g.title));
      tabs->setTabToolTip(index, QString::fromLatin1(g.toolTip));
    }
    auto* majorPane = new MajorGroupImportPane(QString::fromLatin1(major.name));
    majorPane->createPane(tabs);
    const int index = m_mainTabs->addTab(majorPane, QString::fromLatin1(major.name));
    m_mainTabs->setTabToolTip(index, QString::fromLatin1(major.toolTip));
  }
  box->addWidget(m_mainTabs, 1);
  box->addWidget(makeOkCancelRow(this, &m_ok, &m_cancel, QSize(600, 100)), 0, Qt::AlignHCenter);
  connect(m_ok, &QPushButton::clicked, this, &ZVKImportDlg::ok);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(650, 530);
  // The dialog object stays after it closes, so chosenPrograms() can still be read.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

// Asks the tab widget instead of keeping a second list, so the result follows the tab order; a
// page of another class would be left out.
std::vector<MajorGroupImportPane*> ZVKImportDlg::majorPanes() const {
  std::vector<MajorGroupImportPane*> out;
  for (int i = 0; i < m_mainTabs->count(); ++i)
    if (auto* pane = qobject_cast<MajorGroupImportPane*>(m_mainTabs->widget(i))) out.push_back(pane);
  return out;
}

// Needs a non-null application. Both buttons are disabled first, so neither a click nor Enter on
// the default button can start a second import while this one runs.
void ZVKImportDlg::ok() {
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  // The list is rebuilt from the check boxes, so a program chosen on an earlier run cannot remain
  // in it.
  m_chosen.clear();
  for (const MajorGroupImportPane* major : majorPanes())
    for (const ImportPane* pane : major->groupPanes()) m_chosen << pane->checkedPrograms();
  LOG4CXX_DEBUG(logger(), "Importing programs: " << m_chosen.join(u' '));
  if (!m_app->fileImport(m_importFile, m_chosen))
    DisplayMessage::showError(m_owner, QStringLiteral("Import Error"), QStringLiteral("Import failed"));
  // The dialog closes on either outcome; a failure is reported just before.
  accept();
}

}  // namespace zvk
