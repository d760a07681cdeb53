/*
 * Shows and edits the three level passwords of program 1031, each held in field "01" of its own
 * entry. Loading fills the fields from the program item and saving writes them back as entries
 * 0000, 0001 and 0002. The session's password level governs the third one throughout: where level
 * 3 is not allowed, that password is neither shown, written, enabled nor replaced by its default.
 * The fields exist only between buildControls and clearPage.
 */
#include "view/panes/sys/config/SysConfigPasswordPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controller/ZVKAdminApp.h"
#include "model/ProgramLayout.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {
// The set-up page's logger: the System Config pages log under one name.
ZVK_DEFINE_LOGGER(logger, "SysConfigSetupPage")

const QString kProg = QStringLiteral("1031");
// The password's bytes, as the program's layout gives them.
int pwdBytes() { return ProgramLayouts::fieldLength(kProg, QStringLiteral("01")); }

// Reads field "01" of an entry into the field; a missing entry or field leaves it as it was.
void readPassword(const ZVKProgEntryPtr& entry, QLineEdit* field) {
  // An entry that fails the reader's check for field "01" returns early, so the field keeps its
  // earlier text.
  const FieldReader in(entry, kProg);
  if (!in.expect(logger(), 1)) return;
  if (const std::optional<QString> text = in.dataString(QStringLiteral("01"))) field->setText(*text);
}
}  // namespace

SysConfigPasswordPage::SysConfigPasswordPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(kProg);
  m_pwdLevel = sessionPwdLevel();
}

QString SysConfigPasswordPage::sessionPwdLevel() const { return app() ? app()->getPwdLevel() : QString(); }

// An empty level, which is also what sessionPwdLevel gives without a controller, counts as
// allowed; any other value must equal PWD_LEVEL3 or PWD_LEVEL4.
bool SysConfigPasswordPage::level3Allowed() const {
  const QString level = sessionPwdLevel();
  return level.isEmpty() || level == QLatin1String(PWD_LEVEL3) || level == QLatin1String(PWD_LEVEL4);
}

QLineEdit* SysConfigPasswordPage::makePasswordField(QGroupBox* box, const QString& label, const QString& name,
                                                    QLabel** labelOut) {
  auto* layout = new QVBoxLayout(box);
  auto* caption = new QLabel(label, box);
  caption->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  auto* field = new QLineEdit(box);
  field->setObjectName(name);
  // Room for eight zeros in the current font plus 16 pixels; this limits only the width on screen,
  // while the text length is limited by the rule installed below.
  field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8 + 16);
  caption->setBuddy(field);
  // The rule takes from 0 to pwdBytes() characters out of digits, * and #, so an empty password
  // passes. The label is trimmed because the captions end in a space.
  installFieldRule(field, new PwdTextDocument(FieldRule(0, pwdBytes(), QStringLiteral("[0-9*#]*"),
                                                        QStringLiteral(" pwd characters"), label.trimmed()),
                                              field));
  if (undoMediator()) undoMediator()->registerDocument(field, this);
  layout->addWidget(caption);
  layout->addWidget(field);
  box->setFixedSize(250, 60 + 20);
  // Callers that don't need the caption leave labelOut null; only level 3 keeps its label.
  if (labelOut) *labelOut = caption;
  return field;
}

void SysConfigPasswordPage::buildControls() {
  boxLayout()->addSpacing(5);
  auto* group = new QGroupBox(QStringLiteral(" Password (1031) "), this);
  group->setMinimumSize(800, 90);
  auto* row = new QHBoxLayout(group);
  auto* level1 = new QGroupBox(QStringLiteral(" Level 1 Password "), group);
  auto* level2 = new QGroupBox(QStringLiteral(" Level 2 Password "), group);
  m_level3Group = new QGroupBox(QStringLiteral(" Level 3 Password "), group);
  m_password1 = makePasswordField(level1, QStringLiteral("Office Administrator: "), QStringLiteral("Password1"));
  m_password2 = makePasswordField(level2, QStringLiteral("System Administrator 1: "), QStringLiteral("Password2"));
  m_password3 = makePasswordField(m_level3Group, QStringLiteral("System Administrator 2: "),
                                  QStringLiteral("Password3"), &m_pass3Lbl);
  row->addWidget(level1);
  row->addStretch();
  row->addWidget(level2);
  row->addStretch();
  row->addWidget(m_level3Group);
  boxLayout()->addWidget(group);
  boxLayout()->addStretch();
  PageTraversalPolicy* policy = newPolicy();
  for (QWidget* w : {m_password1, m_password2, m_password3}) policy->addComponent(w);
}

void SysConfigPasswordPage::loadValues(const ZVKProgItemPtr& item) {
  // A page with unsaved edits is not reloaded, so an arriving item can't overwrite what the user
  // typed. The fields are used without a null test, so the controls must have been built.
  if (!item || isModified() || item->getProgItemNumber() != kProg) return;
  // Level 1 is looked up under FFFF first and under 0000 only when that entry is missing, whereas
  // writeValues stores it under 0000.
  ZVKProgEntryPtr level1 = item->getProgEntry(QStringLiteral("FFFF"));
  if (!level1) level1 = item->getProgEntry(QStringLiteral("0000"));
  readPassword(level1, m_password1);
  readPassword(item->getProgEntry(QStringLiteral("0001")), m_password2);
  // A session below level 3 never gets the level-3 password into the page.
  if (level3Allowed())
    readPassword(item->getProgEntry(QStringLiteral("0002")), m_password3);
  else
    m_password3->clear();
}

void SysConfigPasswordPage::writeValues(PageFragment& out) {
  // Read once before the loop, so one save applies the same level to all its entries.
  const bool level3 = level3Allowed();
  out.item(kProg);
  const QList<QPair<QString, QLineEdit*>> levels{{QStringLiteral("0000"), m_password1},
                                                 {QStringLiteral("0001"), m_password2},
                                                 {QStringLiteral("0002"), m_password3}};
  for (const auto& [entry, field] : levels) {
    // The level-3 entry is left out below level 3, so the system keeps its password.
    if (field == m_password3 && !level3) continue;
    out.entry(entry);
    FieldWriter(out, kProg).text(QStringLiteral("01"), field->text());
  }
}

bool SysConfigPasswordPage::importPageDefaults() {
  // With level 3 allowed, the base class imports the defaults for the whole page; otherwise only
  // entries 0000 and 0001 are imported, and a failure on 0000 skips 0001 and returns false.
  if (level3Allowed()) return ZVKPage::importPageDefaults();
  // Below level 3 the default leaves the level-3 password as the system holds it.
  return importDefaults({kProg}, QStringLiteral("0000")) && importDefaults({kProg}, QStringLiteral("0001"));
}

// Reads the session level afresh on each call, since it may differ from the one seen at
// construction. The field ends up enabled only if the page is enabled and the level allows it.
void SysConfigPasswordPage::applyLevel3Rule(bool enable) {
  if (!m_password3) return;
  m_pwdLevel = sessionPwdLevel();
  const bool allowed = level3Allowed();
  if (!allowed) {
    // The loading flag is set around the clear so that emptying the field counts as a load and not
    // as an edit by the user.
    setLoading(true);
    m_password3->clear();
    setLoading(false);
  }
  m_password3->setEnabled(enable && allowed);
}

void SysConfigPasswordPage::enablePage(bool enable) {
  ZVKPage::enablePage(enable);
  // The three fields are created and dropped together, so testing the first covers them all;
  // before the build or after clearPage only the base class part runs.
  if (!m_password1) return;
  m_password1->setEnabled(enable);
  m_password2->setEnabled(enable);
  applyLevel3Rule(enable);
  update();
}

void SysConfigPasswordPage::clearPage() {
  // The pointers are dropped before the base class clears the page, so a later enablePage or
  // applyLevel3Rule stops at its null test and does not touch old widgets.
  m_password1 = m_password2 = m_password3 = nullptr;
  m_pass3Lbl = nullptr;
  m_level3Group = nullptr;
  m_pwdLevel = sessionPwdLevel();
  ZVKPage::clearPage();
}

}  // namespace zvk
