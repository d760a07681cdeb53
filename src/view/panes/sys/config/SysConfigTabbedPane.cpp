/*
 * Builds the System Config tab set by creating five pages and handing each to the inherited
 * addPage with its title. Every title passes through literalTitle, so one containing an ampersand
 * would be shown as written.
 */
#include "view/panes/sys/config/SysConfigTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/sys/config/SysConfigCommPage.h"
#include "view/panes/sys/config/SysConfigEmailPage.h"
#include "view/panes/sys/config/SysConfigPasswordPage.h"
#include "view/panes/sys/config/SysConfigSetupPage.h"
#include "view/panes/sys/config/SysConfigTonesPage.h"

namespace zvk {

SysConfigTabbedPane::SysConfigTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSCONFIG) {}

QString SysConfigTabbedPane::literalTitle(const QString& title) {
  // A tab bar reads "&" as the mark of a keyboard mnemonic; "&&" shows the ampersand.
  QString shown = title;
  // replace works in place, hence the copy of the const argument; "Date & Time" becomes "Date &&
  // Time", while a title without an ampersand comes back unchanged.
  return shown.replace(u'&', QStringLiteral("&&"));
}

void SysConfigTabbedPane::createPages() {
  addPage(new SysConfigSetupPage(area(), this), literalTitle(QStringLiteral("Setup")));
  addPage(new SysConfigCommPage(area(), this), literalTitle(QStringLiteral("Communication")));
  addPage(new SysConfigEmailPage(area(), this), literalTitle(QStringLiteral("Email")));
  addPage(new SysConfigPasswordPage(area(), this), literalTitle(QStringLiteral("Password")));
  addPage(new SysConfigTonesPage(area(), this), literalTitle(QStringLiteral("Tones")));
}

}  // namespace zvk
