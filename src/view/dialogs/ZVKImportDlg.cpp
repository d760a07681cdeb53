#include "view/dialogs/ZVKImportDlg.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>

#include "controller/ZVKAdminApp.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/dialogs/ImportPane.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKImportDlg")

namespace {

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

const std::vector<MajorTab>& majorTabs() {
  static const std::vector<MajorTab> tabs{
      {"System",
       "System Options",
       {{"Config", "System Config", "System Config"},
        {"Options", "System Options", "System Options"},
        {"Ports", "System Ports", "System Slots"},
        {"Numbering", "System Numbering", "System Numbering"},
        {"COS", "System Class of Service", "Class of Service"},
        {"Timers", "System Timers", "System Timers"},
        {"Speed Dial", "System Speed Dials", "System Speed Dial"},
        {"VoIP Setup", "System VoIP Setup", "System VoIP"},
        {"Voice Mail", "System Voice Mail", "Voice Mail"},
        {"Automation", "System Automation", "Automation"}}},
      {"Stations",
       "Station Options",
       {{"Config", "Station Configuration", "Station Config"},
        {"Dept Groups", "Station Department Groups", "Department Groups"},
        {"DSS", "Station DSS Consoles", "DSS Consoles"},
        {"TextMsg", "Station Text Messages", "Text Messages"}}},
      {"Lines",
       "Line Options",
       {{"Config", "Line Configuration", "Line Config"},
        {"Groups", "Line Groups", "Line Groups"},
        {"DID", "Line DID Translations", "Direct Inward Dialing"},
        {"Access Codes", "Line Access Codes", "Access Codes"},
        {"Toll Restrictions", "Line Toll Restrictions", "Toll Restriction"},
        {"CallerID", "Line Caller ID", "Caller ID"},
        {"Schedules", "Line Schedules Setup", "Schedules"}}},
      {"Vellora",
       "Vellora Options",
       {{"Configuratoin", "Vellora Configuration", "Vellora Config"},
        {"Routing", "Vellora Routing Mailboxes", "Routing Mailboxes"},
        {"Dial Actions", "Vellora Dial Actions", "Dial Actions"}}}};
  return tabs;
}

}  // namespace

QWidget* makeOkCancelRow(QWidget* parent, QPushButton** ok, QPushButton** cancel, QSize rowSize) {
  auto* row = new QWidget(parent);
  row->setMaximumSize(rowSize);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 2, 2, 2);
  layout->addStretch(1);
  for (auto [button, text] : {std::pair{ok, "OK"}, std::pair{cancel, "Cancel"}}) {
    *button = new QPushButton(QString::fromLatin1(text), row);
    (*button)->setFixedSize(60, 22);
    (*button)->setAutoDefault(false);
    layout->addSpacing(20);
    layout->addWidget(*button);
  }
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
  setAttribute(Qt::WA_DeleteOnClose, false);
}

std::vector<MajorGroupImportPane*> ZVKImportDlg::majorPanes() const {
  std::vector<MajorGroupImportPane*> out;
  for (int i = 0; i < m_mainTabs->count(); ++i)
    if (auto* pane = qobject_cast<MajorGroupImportPane*>(m_mainTabs->widget(i))) out.push_back(pane);
  return out;
}

void ZVKImportDlg::ok() {
  m_ok->setEnabled(false);
  m_cancel->setEnabled(false);
  m_chosen.clear();
  for (const MajorGroupImportPane* major : majorPanes())
    for (const ImportPane* pane : major->groupPanes()) m_chosen << pane->checkedPrograms();
  LOG4CXX_DEBUG(logger(), "Importing programs: " << m_chosen.join(u' '));
  if (!m_app->fileImport(m_importFile, m_chosen))
    DisplayMessage::showError(m_owner, QStringLiteral("Import Error"), QStringLiteral("Import failed"));
  accept();
}

}  // namespace zvk
