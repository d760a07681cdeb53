#include "view/panes/lines/tollrestriction/LinesTollRestrictionTabbedPane.h"

#include <QComboBox>

#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/lines/LinesListSupport.h"
#include "view/panes/lines/tollrestriction/LinesTollRestrictDialPage.h"
#include "view/panes/lines/tollrestriction/LinesTollRestrictOptionsPage.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "LinesTollRestrictionTabbedPane")

namespace {
constexpr int kLevels = 7;
}  // namespace

LinesTollRestrictionTabbedPane::LinesTollRestrictionTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_LINESTOLLREST) {}

QString LinesTollRestrictionTabbedPane::dialTableTitle(int tab, const QString& type) {
  static const char* const us[] = {"1010+XXX", "1+XXX", "1+XXXXXX", "XXX", "XXXXXX"};
  static const char* const other[] = {"Local XXX", "TBL-A XXX", "TBL-A XXXXXX", "TBL-B XXX", "TBL-B XXXXXX"};
  if (tab < 1 || tab > 5) return {};
  return QString::fromLatin1(type == QLatin1String("US") ? us[tab - 1] : other[tab - 1]);
}

QString LinesTollRestrictionTabbedPane::barType() const {
  ZVKActionArea* bar = area() ? area()->getActionArea() : nullptr;
  return bar && bar->tollTypeBox() ? bar->tollTypeBox()->currentText() : QString();
}

void LinesTollRestrictionTabbedPane::createPages() {
  // The bar may have loaded another type from 3501 while the set was not built.
  if (const QString type = barType(); !type.isEmpty()) m_tollRestType = type;
  m_options = new LinesTollRestrictOptionsPage(area(), this);
  addPage(m_options, QStringLiteral("Options"));
  for (int kind = 2; kind <= 6; ++kind)
    addPage(new LinesTollRestrictDialPage(area(), this, kind), dialTableTitle(kind - 1, m_tollRestType));
  // A type loaded from the system changes the bar's box without a choice of the user; the
  // set follows the box either way.
  ZVKActionArea* bar = area() ? area()->getActionArea() : nullptr;
  if (!m_barLink && bar && bar->tollTypeBox())
    m_barLink = connect(bar->tollTypeBox(), &QComboBox::currentTextChanged, this, [this](const QString& type) {
      if (isBuilt()) tollTypeChanged(type);
    });
}

void LinesTollRestrictionTabbedPane::clearPages() {
  ZVKTabbedPane::clearPages();
  m_options = nullptr;
}

void LinesTollRestrictionTabbedPane::tollTypeChanged(const QString& type) {
  if (type.isEmpty() || (type == m_tollRestType && m_options && m_options->panelType() == type)) return;
  applyTollRestType(type);
}

void LinesTollRestrictionTabbedPane::applyTollRestType(const QString& type) {
  m_tollRestType = type;
  for (int tab = 1; tab <= 5 && tab < count(); ++tab) setTabText(tab, dialTableTitle(tab, type));
  if (m_options) m_options->updatePage(type);
}

void LinesTollRestrictionTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (qobject_cast<LinesTollRestrictDialPage*>(page)) {
    // The dial tables keep no undo step for these: each asks first, and a packed or sorted
    // table is checked for repeated codes at once.
    if (lines::runListCommand(this, command, page, true)) return;
  } else if (command != QLatin1String("DefaultBtn")) {
    return;  // the options page holds no table
  }
  ZVKTabbedPane::runCommand(command, page);
}

bool LinesTollRestrictionTabbedPane::changeRecord(int record) {
  if (record < 0 || record >= kLevels) {
    // Only levels 1 to 7 exist; the pages keep the level they show.
    LOG4CXX_ERROR(logger(), "Toll level out of range: " << record + 1);
    if (ZVKActionArea* bar = area() ? area()->getActionArea() : nullptr) bar->setCurrentRecord(pagesRecord() + 1);
    return false;
  }
  return ZVKTabbedPane::changeRecord(record);
}

}  // namespace zvk
