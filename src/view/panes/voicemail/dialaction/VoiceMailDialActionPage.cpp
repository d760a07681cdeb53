/*
 * Edits one dial action table as a grid whose 13 rows match fields 1 to 13 of the entry.
 * buildControls appends each row's controls to three parallel lists, loadValues unpacks a field's
 * bytes into them, and writeValues packs them back in the same layout. In between, the action and
 * the routing text decide which controls of a row are open, and enablePage works these rules out
 * again for the whole page. The row number is the index into all three lists, so they must grow
 * and be emptied together.
 */
#include "view/panes/voicemail/dialaction/VoiceMailDialActionPage.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "VoiceMailDialActionPage")

namespace {
const QString kTables = QStringLiteral("4231");
const QStringList kActions{QStringLiteral("None"),
                           QStringLiteral("Screened Transfer (STRF)"),
                           QStringLiteral("Unscreened Transfer (UTRF)"),
                           QStringLiteral("Record, with Greeting (REC 1)"),
                           QStringLiteral("Record, w/o Greeting (REC 2)"),
                           QStringLiteral("Logon"),
                           QStringLiteral("Hangup"),
                           QStringLiteral("Goto"),
                           QStringLiteral("Go Back")};
const QStringList kTransfers{QStringLiteral("None"), QStringLiteral("Screened (STRF)"),
                             QStringLiteral("Unscreened (UTRF)")};
// Positions in kActions, and so also the stored action bytes: moving or inserting an entry in that
// list would change what these constants and the saved tables mean.
constexpr int kNone = 0, kHangup = 6, kGoBack = 8;
// A digit's field: the action byte, the routing text, the dialed-transfer byte.
constexpr int kActionByte = 0;
// Works out as 0 + 1 + 6 = 7, the eighth and last byte of a field.
constexpr int kTransferByte = kActionByte + 1 + VoiceMailDialActionPage::ROUTING_CHARS;

// Zero bytes, control characters and blanks at either end are no part of a routing text.
QString trimmedRouting(const QString& text) {
  // A short routing such as 12 arrives as two digits and four zero bytes: to drops from 6 to 2 and
  // two characters are left. With six zero bytes, from reaches 6, the two indexes meet and the
  // result is empty.
  qsizetype from = 0, to = text.size();
  while (from < to && text.at(from).unicode() <= 0x20) ++from;
  while (to > from && text.at(to - 1).unicode() <= 0x20) --to;
  return text.mid(from, to - from);
}
}  // namespace

const QStringList& VoiceMailDialActionPage::rowLabels() {
  static const QStringList labels{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "*", "#", "T/O"};
  return labels;
}

VoiceMailDialActionPage::VoiceMailDialActionPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  addProgNum(kTables);
}

// False while there is no app, which shuts the dialed transfer and leaves the letter A out of the
// routing rule.
bool VoiceMailDialActionPage::isExtended() const { return app() && app()->getSystemVersionInt() > 0x34204; }

bool VoiceMailDialActionPage::passesXTest(const QString& routing) { return routing.count(u'X') <= 1; }

void VoiceMailDialActionPage::buildControls() {
  boxLayout()->addSpacing(5);
  auto* box = new QGroupBox(QStringLiteral(" Digit Assignment (4231) "), this);
  box->setFixedSize(800, 410);
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(10);
  int column = 0;
  for (const char* heading : {"Digit", "Action", "Routing", "Dialed Transfer"})
    grid->addWidget(new QLabel(QString::fromLatin1(heading), box), 0, column++);
  const QString chars = isExtended() ? QStringLiteral("[0-9*#NIXPA]*") : QStringLiteral("[0-9*#NIXP]*");
  PageTraversalPolicy* policy = newPolicy();
  for (int row = 0; row < ROWS; ++row) {
    const QString label = rowLabels().at(row);
    auto* action = vmpage::makeCombo(this, kActions, QStringLiteral("Action %1").arg(label), 175);
    action->setFixedWidth(175);
    auto* routing = new QLineEdit(box);
    routing->setObjectName(QStringLiteral("Routing %1").arg(label));
    routing->setFixedSize(150, 22);
    installFieldRule(routing, new TextFieldDocument(FieldRule(0, ROUTING_CHARS, chars, QStringLiteral(" Numeric Characters"),
                                                              QStringLiteral("Routing ")),
                                                    routing));
    if (undoMediator()) undoMediator()->registerDocument(routing, this);
    auto* transfer = vmpage::makeCombo(this, kTransfers, QStringLiteral("Dialed Transfer %1").arg(label), 130);
    transfer->setFixedWidth(130);
    grid->addWidget(new QLabel(label, box), row + 1, 0);
    grid->addWidget(action, row + 1, 1);
    grid->addWidget(routing, row + 1, 2);
    grid->addWidget(transfer, row + 1, 3);
    // Appended before the connections below are made, as their handlers look this row up in the
    // lists.
    m_actionCoBox << action;
    m_routingFld << routing;
    m_dialedTransferCoBox << transfer;
    policy->addComponent(action);
    policy->addComponent(routing);
    policy->addComponent(transfer);
    connect(action, &QComboBox::currentIndexChanged, this, [this, row] { actionChanged(row); });
    // Enter in the field, or leaving it, settles whether the dialed transfer applies.
    connect(routing, &QLineEdit::returnPressed, this,
            [this, row] { enableDialedTransfer(row, passesXTest(m_routingFld[row]->text())); });
    routing->installEventFilter(this);
  }
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(ROWS + 1, 1);
  boxLayout()->addWidget(box);
  boxLayout()->addStretch();
}

bool VoiceMailDialActionPage::eventFilter(QObject* watched, QEvent* event) {
  // A watched object that is no routing field gives -1 and changes nothing. The event goes on to
  // the base class in either case.
  if (event->type() == QEvent::FocusOut)
    if (const int row = m_routingFld.indexOf(qobject_cast<QLineEdit*>(watched)); row >= 0)
      enableDialedTransfer(row, passesXTest(m_routingFld[row]->text()));
  return ZVKPage::eventFilter(watched, event);
}

// ---------------------------------------------------------------- row rules

bool VoiceMailDialActionPage::routes(int row) const {
  const int action = m_actionCoBox[row]->currentIndex();
  return action != kNone && action != kHangup && action != kGoBack;
}

void VoiceMailDialActionPage::enableDialedTransfer(int row, bool enable) {
  // value gives null for a row outside the list, so a call before the controls are built does
  // nothing. Below the extended version the box stays disabled whatever the caller asks.
  if (QComboBox* box = m_dialedTransferCoBox.value(row)) box->setEnabled(enable && isExtended());
}

void VoiceMailDialActionPage::actionChanged(int row) {
  if (routes(row)) {
    m_routingFld[row]->setEnabled(true);
    enableDialedTransfer(row, passesXTest(m_routingFld[row]->text()));
  } else {
    m_routingFld[row]->setEnabled(false);
    // These actions do not use the routing text, so its X count is not tested here.
    enableDialedTransfer(row, true);
  }
  update();
}

void VoiceMailDialActionPage::enablePage(bool enable) {
  for (int row = 0; row < m_actionCoBox.size(); ++row) {
    m_actionCoBox[row]->setEnabled(enable);
    if (routes(row)) {
      m_routingFld[row]->setEnabled(enable);
      enableDialedTransfer(row, enable && passesXTest(m_routingFld[row]->text()));
    } else {
      m_routingFld[row]->setEnabled(false);
      enableDialedTransfer(row, enable);
    }
  }
  update();
}

// ---------------------------------------------------------------- loading and saving

void VoiceMailDialActionPage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || m_actionCoBox.isEmpty()) return;
  if (item->getProgItemNumber().compare(kTables, Qt::CaseInsensitive) != 0) return;
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  in.expect(logger(), ROWS);
  for (int row = 0; row < ROWS; ++row) {
    const QString field = ZVKMsg::int2hex2(row + 1);
    const std::optional<QByteArray> bytes = in.bytes(field);
    if (!bytes) continue;
    // A field shorter than it should be shows what it holds and nothing past its end.
    vmpage::selectPosition(m_actionCoBox[row], in.byteAt(field, kActionByte));
    m_routingFld[row]->setText(
        trimmedRouting(QString::fromLatin1(bytes->mid(kActionByte + 1, ROUTING_CHARS))));
    // The declared length decides, where there is one, but never past the bytes held.
    const std::optional<int> declared = in.declaredLength(field);
    const qsizetype length =
        declared && *declared > 0 ? qMin<qsizetype>(*declared, bytes->size()) : bytes->size();
    // With eight bytes held and a declared length of 7, length is 7 and the transfer byte is not
    // read; without a declared length all eight bytes count and it is.
    if (length > kTransferByte)
      vmpage::selectPosition(m_dialedTransferCoBox[row], in.byteAt(field, kTransferByte));
  }
  // Needed after the texts are set: setText sets off none of the handlers connected here, and
  // actionChanged, where it ran, still saw the row's former routing text.
  enablePage(true);
}

void VoiceMailDialActionPage::writeValues(PageFragment& out) {
  // The entry's field count is kept in two digits.
  out.item(kTables).entry(entryNumber(), ZVKMsg::int2hex2(ROWS));
  FieldWriter w(out, kTables);
  for (int row = 0; row < ROWS; ++row) {
    // Goto with routing 12 and an unscreened transfer gives 07 31 32 00 00 00 00 02. A list
    // without a selection has position -1 and is written as 0, and the transfer is written whether
    // its box is enabled or not.
    QByteArray bytes(1, static_cast<char>(qMax(0, m_actionCoBox[row]->currentIndex())));
    bytes += m_routingFld[row]->text().toLatin1().left(ROUTING_CHARS).leftJustified(ROUTING_CHARS, '\0');
    bytes += static_cast<char>(qMax(0, m_dialedTransferCoBox[row]->currentIndex()));
    w.hex(ZVKMsg::int2hex2(row + 1), QString::fromLatin1(bytes.toHex()));
  }
}

void VoiceMailDialActionPage::clearPage() {
  // Emptied before the base class clears the page: loadValues then returns at once, enablePage has
  // no rows to visit, and the next buildControls appends from row 0 again.
  m_actionCoBox.clear();
  m_routingFld.clear();
  m_dialedTransferCoBox.clear();
  ZVKPage::clearPage();
}

}  // namespace zvk
