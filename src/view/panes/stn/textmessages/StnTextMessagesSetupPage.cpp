/*
 * Lays out sixteen one-line editors and moves their text to and from the entries of program 2501.
 * The position in m_fields ties everything together: editor i belongs to entry i, counted from 0,
 * while its label shows i + 1. buildControls must fill that list before a load can show anything,
 * and clearPage empties it again. A save writes all sixteen entries, whichever of them was edited.
 */
#include "view/panes/stn/textmessages/StnTextMessagesSetupPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "model/ProgramLayout.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StnTextMessagesSetupPage")

namespace {
const QString kMessages = QStringLiteral("2501");
}  // namespace

StnTextMessagesSetupPage::StnTextMessagesSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(kMessages);
}

void StnTextMessagesSetupPage::buildControls() {
  boxLayout()->addSpacing(5);
  auto* box = new QGroupBox(QStringLiteral(" Text (2501) "), this);
  box->setFixedSize(800, 275);
  auto* grid = new QGridLayout(box);
  auto header = [box, grid](const char* text, int column, int left) {
    auto* label = new QLabel(QString::fromLatin1(text), box);
    label->setContentsMargins(left, 2, 2, 2);
    grid->addWidget(label, 0, column, Qt::AlignLeft);
  };
  header("Msg #", 0, 1);
  header("Text", 1, 75);
  header("Msg #", 2, 25);
  header("Text", 3, 75);
  // The style hint makes the font matcher look for another fixed-pitch face where Lucida Console
  // is not installed.
  QFont font(QStringLiteral("Lucida Console"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(14);
  // The list starts empty on each build, so that positions 0 to 15 match the entries even when the
  // page is built again.
  m_fields.clear();
  // The layout gives the length in bytes and the rule below uses it as a limit in characters; the
  // two agree because only ASCII gets in.
  const int textBytes = ProgramLayouts::fieldLength(kMessages, QStringLiteral("01"));
  for (int i = 0; i < MESSAGES; ++i) {
    auto* field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("Message %1").arg(i + 1));
    field->setTextMargins(5, 0, 0, 0);
    field->setFixedSize(180, 22);
    field->setFont(font);
    installFieldRule(field, new TextFieldDocument(FieldRule(0, textBytes, QStringLiteral("\\p{ASCII}*"),
                                                            QStringLiteral(" ASCII characters")),
                                                  field));
    if (undoMediator()) undoMediator()->registerDocument(field, this);
    m_fields << field;
  }
  // Row k holds messages k and k + 8, found at k - 1 and k + 7 in the list. Row 3, for instance,
  // shows messages 3 and 11 from m_fields[2] and m_fields[10].
  for (int k = 1; k <= 8; ++k) {
    auto* left = new QLabel(QString::number(k), box);
    auto* right = new QLabel(QString::number(k + 8), box);
    left->setContentsMargins(1, 2, 2, 2);
    right->setContentsMargins(25, 2, 2, 2);
    grid->addWidget(left, k, 0, Qt::AlignCenter);
    grid->addWidget(m_fields[k - 1], k, 1, Qt::AlignLeft);
    grid->addWidget(right, k, 2, Qt::AlignCenter);
    grid->addWidget(m_fields[k + 7], k, 3, Qt::AlignLeft);
  }
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(9, 1);
  boxLayout()->addWidget(box);
  boxLayout()->addStretch();
  // Tab goes down the left half, then down the right.
  PageTraversalPolicy* policy = newPolicy();
  for (QLineEdit* field : m_fields) policy->addComponent(field);
}

void StnTextMessagesSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits win over an arriving item, and an empty list means there are no controls to
  // fill.
  if (!item || isModified() || m_fields.isEmpty()) return;
  if (item->getProgItemNumber().compare(kMessages, Qt::CaseInsensitive) != 0) return;
  for (int i = 0; i < MESSAGES; ++i) {
    const FieldReader in(item, ZVKMsg::int2hex4(i));
    // An entry absent from the item leaves its editor as it is; it is not blanked.
    if (!in.hasEntry()) continue;
    if (in.count() != 1) {
      // An entry of more than its one field is not read either; it is logged as a short one.
      checkFieldCount(logger(), 0, kMessages, 1);
      continue;
    }
    if (const auto text = in.dataString(QStringLiteral("01"))) m_fields[i]->setText(*text);
  }
}

void StnTextMessagesSetupPage::writeValues(PageFragment& out) {
  out.item(kMessages);
  for (int i = 0; i < MESSAGES; ++i) {
    out.entry(ZVKMsg::int2hex4(i));
    FieldWriter(out, kMessages).text(QStringLiteral("01"), m_fields[i]->text());
  }
}

void StnTextMessagesSetupPage::enablePage(bool enable) {
  for (QLineEdit* field : m_fields) field->setEnabled(enable);
  update();
}

// Once the list is empty, loadValues returns early, enablePage has nothing to loop over and
// messageField gives null, so no pointer to an old editor is used.
void StnTextMessagesSetupPage::clearPage() {
  m_fields.clear();
  ZVKPage::clearPage();
}

}  // namespace zvk
