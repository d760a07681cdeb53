#include "view/panes/stn/textmessages/StnTextMessagesSetupPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"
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
  QFont font(QStringLiteral("Lucida Console"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(14);
  m_fields.clear();
  for (int i = 0; i < MESSAGES; ++i) {
    auto* field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("Message %1").arg(i + 1));
    field->setTextMargins(5, 0, 0, 0);
    field->setFixedSize(180, 22);
    field->setFont(font);
    installFieldRule(field, new TextFieldDocument(FieldRule(0, TEXT_BYTES, QStringLiteral("\\p{ASCII}*"),
                                                            QStringLiteral(" ASCII characters")),
                                                  field));
    if (undoMediator()) undoMediator()->registerDocument(field, this);
    m_fields << field;
  }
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
  if (!item || isModified() || m_fields.isEmpty()) return;
  if (item->getProgItemNumber().compare(kMessages, Qt::CaseInsensitive) != 0) return;
  for (int i = 0; i < MESSAGES; ++i) {
    ZVKProgEntryPtr entry = item->getProgEntry(ZVKMsg::int2hex4(i));
    if (!entry) continue;
    if (vmpage::fieldCount(entry) != 1) {
      LOG4CXX_ERROR(logger(), "ProgItem 2501:  not enough data fields");
      continue;
    }
    if (ZVKDataFieldPtr field = entry->getDataField(QStringLiteral("01"))) m_fields[i]->setText(field->getDataAsString());
  }
}

void StnTextMessagesSetupPage::writeValues(PageFragment& out) {
  out.item(kMessages, ZVKMsg::int2hex2(MESSAGES));
  for (int i = 0; i < MESSAGES; ++i) {
    out.entry(ZVKMsg::int2hex4(i), QStringLiteral("1"));
    out.hexData(QStringLiteral("01"), ZVKMsg::ascii2hex(m_fields[i]->text(), TEXT_BYTES), ZVKMsg::int2hex2(TEXT_BYTES));
  }
}

void StnTextMessagesSetupPage::enablePage(bool enable) {
  for (QLineEdit* field : m_fields) field->setEnabled(enable);
  update();
}

void StnTextMessagesSetupPage::clearPage() {
  m_fields.clear();
  ZVKPage::clearPage();
}

}  // namespace zvk
