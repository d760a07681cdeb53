/*
 * Lays out one bar with a title, a record selector and command buttons for the tab set on show,
 * and keeps a current number for each kind of record. setGroup finds the catalogue row and
 * layoutGroup rebuilds the three boxes from it; after that shownKind decides which index, limits
 * and numbering program a call uses. Records change through the step buttons, a typed number or a
 * typed extension, and listeners are told afterwards, so they read the new record. Program items
 * that arrive through stateChanged refresh the fields only if they belong to the selector on show.
 * The toll type and emergency number are the values the bar saves itself.
 */
#include "view/panes/ZVKActionArea.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <algorithm>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "controller/ZVKEventRegistration.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/FieldCount.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/Pictures.h"
#include "view/ViewStyle.h"
#include "view/mapping/StationMappingTable.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/OwnerThread.h"
#include "view/panes/PageFragment.h"
#include "view/panes/TabSetCatalogue.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKActionArea")

namespace {

using Selector = ZVKTabbedPane::RecordSelector;
using PC = PageCatalogue;

// The same text serves as the key for finding the pane, for the comparison in updateButtonDisplay
// and as the name of the fragment saveValues builds, so all three must keep using this one
// constant.
const QString kToll = QString::fromLatin1(PC::PROG_GROUP_LINESTOLLREST);

// How the bar shows a record that has an extension and a name.
struct RecordLook {
  const char* documentLabel;  // what the number's errors call it
  const char* label;          // the label before the number
  int digits;
  const char* previous;
  const char* next;
  const char* copy;  // the Copy button's tip, where the set copies
  // A pointer to the getter of this kind's current number, so layoutGroup can fill the number
  // field for four kinds with one call instead of another switch.
  int (ZVKActionArea::*index)() const;
};

// The default branch answers with the routing mailbox look for whatever is not listed, so ask only
// for the four kinds that have an extension and a name, as layoutGroup does. The looks are static,
// which keeps the returned reference valid.
const RecordLook& recordLook(Selector kind) {
  static const RecordLook station{"Sta ", "Sta ", 3, "Previous Station", "Next Station", "Copy this Station",
                                  &ZVKActionArea::getStnIndex};
  static const RecordLook department{"Department Group ", "Group ", 2, "Previous Department Group",
                                     "Next Department Group", nullptr, &ZVKActionArea::getUCDGrpIndex};
  static const RecordLook line{"Line ", "Line ", 2, "Previous Line", "Next Line", "Copy this Line",
                               &ZVKActionArea::getLineIndex};
  static const RecordLook routing{"Routing Mailbox ", "Routing MailBox ", 2, "Previous Routing MailBox",
                                  "Next Routing MailBox", nullptr, &ZVKActionArea::getRoutingMBoxIndex};
  switch (kind) {
    case Selector::Station: return station;
    case Selector::DepartmentGroup: return department;
    case Selector::Line: return line;
    default: return routing;
  }
}

// The data bytes of a field as text: Latin-1, up to the first NUL.
QString fieldText(const ZVKDataFieldPtr& field) {
  // A null field gives an empty text. Shorter values are padded with zero bytes, as saveValues
  // does: 911 stored in eight bytes is three digits and five NULs, and cutting at the first NUL
  // gives back 911.
  if (!field) return {};
  QByteArray bytes = field->getData();
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes.truncate(nul);
  return QString::fromLatin1(bytes);
}

// Two lower-case hex digits for each data byte, so the bytes 01 2C read as 012c. Callers that
// compare with upper-case text have to ignore case.
QString fieldHex(const ZVKDataFieldPtr& field) {
  return field ? QString::fromLatin1(field->getData().toHex()) : QString();
}

}  // namespace

// Buttons, labels and fields are made once here and stay children of the bar for its whole life.
// layoutGroup only moves them in and out of the boxes, so they are made hidden or hidden before
// the end: a visible child outside a layout would be drawn on top of the others.
ZVKActionArea::ZVKActionArea(ZVKConfigurationArea* area) : QWidget(area), m_area(area) {
  setObjectName(QStringLiteral("ZVKActionArea"));
  m_app = m_area ? m_area->getZVKAdminApp() : nullptr;
  m_appState = m_app ? m_app->getZVKAppState() : nullptr;
  if (m_appState) m_appState->addChangeListener(this);
  m_frame = m_area ? m_area->getFrame() : nullptr;

  // The third argument is the key in m_buttons, the object name and the command listeners see. The
  // commands of a catalogue row must use these same keys, because layoutGroup uses the button it
  // looks up without a null test.
  makeButton(QString(), QStringLiteral("Previous Station"), QStringLiteral("PrevBtn"));
  makeButton(QString(), QStringLiteral("Next Station"), QStringLiteral("NextBtn"));
  // Without the pictures the style's own arrows stand in.
  const QPixmap back = Pictures::load(QStringLiteral("/StepBack24.gif"));
  const QPixmap forward = Pictures::load(QStringLiteral("/StepForward24.gif"));
  m_buttons[QStringLiteral("PrevBtn")]->setIcon(back.isNull() ? style()->standardIcon(QStyle::SP_ArrowLeft) : QIcon(back));
  m_buttons[QStringLiteral("NextBtn")]->setIcon(forward.isNull() ? style()->standardIcon(QStyle::SP_ArrowRight)
                                                                 : QIcon(forward));
  makeButton(QStringLiteral("Copy"), QStringLiteral("Copy this Station"), QStringLiteral("CopyBtn"));
  makeButton(QStringLiteral("Default"), QStringLiteral("Reset to defaults"), QStringLiteral("DefaultBtn"));
  makeButton(QStringLiteral("Clear"), QStringLiteral("Clear"), QStringLiteral("ClearBtn"));
  makeButton(QStringLiteral("Sort"), QStringLiteral("Sort"), QStringLiteral("SortBtn"));
  makeButton(QStringLiteral("Pack"), QStringLiteral("Pack"), QStringLiteral("PackBtn"));
  makeButton(QStringLiteral("Init"), QStringLiteral("Init"), QStringLiteral("InitBtn"));
  makeButton(QStringLiteral("AutoID"), QStringLiteral("AutoID"), QStringLiteral("AutoIdBtn"));
  makeButton(QStringLiteral("Refresh"), QStringLiteral("Refresh"), QStringLiteral("DataRefreshBtn"));
  makeButton(QStringLiteral("New"), QStringLiteral("New Entry"), QStringLiteral("NewBtn"));
  makeButton(QStringLiteral("Edit"), QStringLiteral("Edit Entry"), QStringLiteral("EditBtn"));
  makeButton(QStringLiteral("Clear"), QStringLiteral("Clear Entry"), QStringLiteral("DeleteBtn"));
  makeButton(QStringLiteral("Move Up"), QStringLiteral("Move Entry Up"), QStringLiteral("MoveUpBtn"));
  makeButton(QStringLiteral("Move Dn"), QStringLiteral("Move Entry Down"), QStringLiteral("MoveDownBtn"));
  makeButton(QStringLiteral("Export"), QStringLiteral("Export"), QStringLiteral("FileExportBtn"));
  makeButton(QStringLiteral("Import"), QStringLiteral("Import"), QStringLiteral("FileImportBtn"));
  for (const QString& c : {QStringLiteral("PrevBtn"), QStringLiteral("NextBtn")}) m_buttons[c]->setFixedSize(30, 24);
  // The number starts at 1, which has nothing before it; updateNavButtons takes over as soon as a
  // record is shown.
  m_buttons[QStringLiteral("PrevBtn")]->setEnabled(false);

  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, this);
    l->setTextFormat(Qt::PlainText);
    l->hide();
    return l;
  };
  m_numberLabel = label(QStringLiteral("Sta "));
  m_extLabel = label(QStringLiteral("Ext "));
  m_nameLabel = label(QStringLiteral("Name "));
  m_typeLabel = label(QStringLiteral("Type "));
  m_emrgLabel = label(QStringLiteral("Emrg "));

  m_numberField = new QLineEdit(QStringLiteral("1"), this);
  m_numberField->setObjectName(QStringLiteral("NumberField"));
  m_numberField->setFixedWidth(30);
  setNumberDocument(QStringLiteral("Station Port "), 1, 128, 3, QStringLiteral("[0-9]*"));
  m_extField = new QLineEdit(QStringLiteral("300"), this);
  m_extField->setObjectName(QStringLiteral("ExtensionField"));
  m_extField->setFixedWidth(30);
  setExtensionDocument(QStringLiteral("1311"));
  m_nameField = new QLineEdit(this);
  m_nameField->setObjectName(QStringLiteral("NameField"));
  m_nameField->setFixedSize(195, 22);
  // The name is for display only. It comes from the mapping table or from a loaded item and
  // nothing here writes it back.
  m_nameField->setReadOnly(true);
  m_emergencyField = new QLineEdit(this);
  m_emergencyField->setObjectName(QStringLiteral("EmergencyField"));
  m_emergencyField->setFixedSize(45, 22);
  m_emergencyField->setReadOnly(true);
  // The limit of 8 characters is the width saveValues pads to, so the two numbers must change
  // together.
  installFieldRule(m_emergencyField,
                   new TextFieldDocument(FieldRule(0, 8, QStringLiteral("[0-9*#]*"), QStringLiteral(" ASCII characters"),
                                                   QStringLiteral("Emrg ")),
                                         m_emergencyField));
  m_tollType = new QComboBox(this);
  m_tollType->setObjectName(QStringLiteral("TollTypeBox"));
  // The order of these items is part of the stored value: saveValues writes the index plus one, so
  // US is 1 and Int'l is 2, and loadItem subtracts the one again. A new type may only be added at
  // the end.
  m_tollType->addItems({QStringLiteral("US"), QStringLiteral("Int'l")});
  m_tollType->setFixedSize(50, 22);
  for (QWidget* w : {static_cast<QWidget*>(m_numberField), static_cast<QWidget*>(m_extField),
                     static_cast<QWidget*>(m_nameField), static_cast<QWidget*>(m_emergencyField),
                     static_cast<QWidget*>(m_tollType)})
    w->hide();
  // False means Enter was pressed, where a bad number may open an error box. The event filter
  // passes true when the focus leaves, and then the field is corrected without a box.
  connect(m_numberField, &QLineEdit::returnPressed, this, [this]() { numberEntered(false); });
  connect(m_extField, &QLineEdit::returnPressed, this, [this]() { extensionEntered(false); });
  // The activated signal comes only from the user's choice, not from setCurrentIndex, so a type
  // set by loadItem is not saved straight back.
  connect(m_tollType, &QComboBox::activated, this, [this](int) { tollTypeChosen(); });
  // textEdited ignores setText, so the flag marks digits the user typed and not a number that was
  // loaded or set by the program.
  connect(m_emergencyField, &QLineEdit::textEdited, this, [this]() { m_emergencyTyped = true; });
  m_numberField->installEventFilter(this);
  m_extField->installEventFilter(this);
  m_emergencyField->installEventFilter(this);

  // Outside in: 5 left and 6 right, the etched line, then 5 all round.
  setContentsMargins(5, 0, 6, 0);
  auto* bar = new QHBoxLayout(this);
  bar->setContentsMargins(style::EMPTY_BORDER_5);
  bar->setSpacing(0);

  // A first value only; layoutGroup works the count out again, bounded by the catalogue row,
  // whenever the line selector is laid out.
  const int lines = m_app && m_app->getSystemType() == QLatin1String("ZVK-40") ? 16 : 64;
  m_lineCount = lines;
  m_titleBox = new QWidget(this);
  auto* titleLayout = new QHBoxLayout(m_titleBox);
  titleLayout->setContentsMargins(style::EMPTY_BORDER_2);
  m_title = new QLabel(QStringLiteral("Title"), m_titleBox);
  m_title->setTextFormat(Qt::PlainText);
  QFont titleFont(QStringLiteral("Gotthard"));
  titleFont.setPointSize(18);
  m_title->setFont(titleFont);
  titleLayout->addWidget(m_title);
  titleLayout->addStretch();
  // These widths, and those of the other two boxes below, hold only until layoutGroup runs, which
  // replaces them with the widths of the catalogue row.
  m_titleBox->setMinimumWidth(100);
  m_titleBox->setMaximumWidth(270);
  m_titleBox->setFixedHeight(30);

  m_selectorBox = new QWidget(this);
  m_selectorLayout = new QHBoxLayout(m_selectorBox);
  m_selectorLayout->setContentsMargins(style::EMPTY_BORDER_2);
  m_selectorLayout->setSpacing(0);
  m_selectorLayout->addStretch();
  m_selectorBox->setMinimumWidth(350);
  m_selectorBox->setMaximumWidth(650);
  m_selectorBox->setFixedHeight(30);

  m_commandBox = new QWidget(this);
  m_commandLayout = new QHBoxLayout(m_commandBox);
  m_commandLayout->setContentsMargins(style::EMPTY_BORDER_2);
  m_commandLayout->setSpacing(0);
  m_commandLayout->addStretch();
  m_commandBox->setMinimumWidth(80);
  m_commandBox->setMaximumWidth(300);
  m_commandBox->setFixedHeight(30);

  bar->addWidget(m_titleBox);
  bar->addSpacing(1);
  bar->addWidget(m_selectorBox);
  bar->addSpacing(1);
  bar->addWidget(m_commandBox);
  for (QPushButton* b : m_buttons) b->hide();

  // Registration comes last because a notification can lead to loadItem, which uses the fields and
  // buttons made above without testing them for null.
  registerItemListeners();
}

ZVKActionArea::~ZVKActionArea() {
  if (m_appState) m_appState->removeAppStateListener(this);
  unregisterItemListeners();
}

// The command is captured by value, so each button keeps reporting its own key. Strong focus lets
// a step button hold the keyboard focus, which updateNavButtons looks at before it disables one.
QPushButton* ZVKActionArea::makeButton(const QString& text, const QString& tip, const QString& command) {
  auto* b = new QPushButton(text, this);
  b->setObjectName(command);
  b->setToolTip(tip);
  b->setFixedSize(60, 22);
  b->setFocusPolicy(Qt::StrongFocus);
  connect(b, &QPushButton::clicked, this, [this, command]() { buttonPressed(command); });
  m_buttons.insert(command, b);
  return b;
}

// ---------------------------------------------------------------- registration

void ZVKActionArea::registerItemListeners() {
  // These are the programs loadItem knows how to read: 3501 for toll restriction, 1311 for
  // stations, 1313 for lines, 1315 for department groups and 1317 for routing mailboxes. A number
  // added here needs a branch there too.
  ZVKEventRegistration* registry = m_app ? m_app->getEventRegistration() : nullptr;
  if (!registry) return;
  for (const char* prog : {"3501", "1311", "1313", "1315", "1317"})
    registry->setActionArea(this, QString::fromLatin1(prog));
}

void ZVKActionArea::unregisterItemListeners() {
  // The list must match the one in registerItemListeners, or the registry would still hold this
  // bar for a program after the bar is gone.
  ZVKEventRegistration* registry = m_app ? m_app->getEventRegistration() : nullptr;
  if (!registry) return;
  for (const char* prog : {"3501", "1311", "1313", "1315", "1317"})
    registry->unregisterEvents(this, QString::fromLatin1(prog));
}

// ---------------------------------------------------------------- layout per group

void ZVKActionArea::clearBox(QHBoxLayout* box) {
  // Deleting a layout item leaves its widget alive, which is what lets the next group use it
  // again. The widget has to be hidden because it still has its parent and would otherwise stay
  // drawn at its old place. Gaps and stretches are plain items and go for good.
  while (QLayoutItem* item = box->takeAt(0)) {
    if (QWidget* w = item->widget()) w->hide();
    delete item;
  }
}

// Gaps and stretches have no widget and are left out, so the list holds the labels, fields and
// buttons from left to right. commandWidgets does the same for the command box.
QList<QWidget*> ZVKActionArea::selectorWidgets() const {
  QList<QWidget*> list;
  for (int i = 0; i < m_selectorLayout->count(); ++i)
    if (QWidget* w = m_selectorLayout->itemAt(i)->widget()) list << w;
  return list;
}

QList<QWidget*> ZVKActionArea::commandWidgets() const {
  QList<QWidget*> list;
  for (int i = 0; i < m_commandLayout->count(); ++i)
    if (QWidget* w = m_commandLayout->itemAt(i)->widget()) list << w;
  return list;
}

void ZVKActionArea::setNumberDocument(const QString& label, int min, int max, int maxLength, const QString& pattern) {
  // The old document and verifier go with their field's rule; a fresh pair takes over.
  for (auto* v : m_numberField->findChildren<TextFieldInputVerifier*>(QString(), Qt::FindDirectChildrenOnly)) {
    // deleteLater leaves the verifier alive until the event loop runs again. Taking it off the
    // field first keeps it from checking input by the old limits beside its successor.
    m_numberField->removeEventFilter(v);
    v->deleteLater();
  }
  if (m_numberDoc) m_numberDoc->deleteLater();
  auto* doc = new NumericFieldDocument(FieldRule(0, maxLength, pattern, QStringLiteral(" Numeric Characters"), label),
                                       m_numberField, min, max);
  // Kept so that numberEntered can check a whole number and fetch the error text from the same
  // rule that limits the typing.
  m_numberDoc = doc;
  installFieldRule(m_numberField, doc);
}

void ZVKActionArea::setExtensionDocument(const QString& prog) {
  for (auto* v : m_extField->findChildren<TextFieldInputVerifier*>(QString(), Qt::FindDirectChildrenOnly)) {
    m_extField->removeEventFilter(v);
    v->deleteLater();
  }
  if (m_extDoc) m_extDoc->deleteLater();
  // Allows at most three digits, 0 to 999, and is tied to one numbering program. It must be
  // replaced whenever the selector changes to a kind with another program, since an extension is
  // looked up per program.
  auto* doc = new StationExtensionDocument(
      FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"), QStringLiteral("Extension ")),
      m_extField, {prog}, 0, 999, m_area ? m_area->getStationMapping() : nullptr);
  m_extDoc = doc;
  installFieldRule(m_extField, doc);
}

void ZVKActionArea::readExtRange(const QString& prog) {
  StationMappingTable* table = m_area ? m_area->getStationMappingTable() : nullptr;
  // Without a table the former limits stay. They are extensions, not station numbers: stepStation
  // searches between them, and updateNavButtons turns a step button off when the shown extension
  // equals one of them.
  if (!table) return;
  m_extMin = table->getExtMin(prog);
  m_extMax = table->getExtMax(prog);
}

void ZVKActionArea::refreshLimits() {
  // Without an application this gives 32 mailboxes and 16 tables. The version test is strict, so a
  // system at exactly the compared version still has 16 tables. Run this before either count
  // limits a document or an index.
  m_routingCount = m_app && m_app->isProgNotSupported(QStringLiteral("1317")) ? 16 : 32;
  m_daTableCount = m_app && m_app->getSystemVersionInt() > 0x34204 ? 32 : 16;
}

void ZVKActionArea::setGroup(const QString& groupName) {
  // Naming the group already on show does nothing, so the fields and the buttons keep their state.
  // Changed limits of the same group reach the bar through applyState instead.
  if (groupName == m_group) return;
  m_group = groupName;
  const TabSetRow* row = tabsets::find(groupName);
  m_title->setText(row && !row->barTitle.isEmpty() ? row->barTitle : groupName);
  layoutGroup();
}

void ZVKActionArea::layoutGroup() {
  // Empties the boxes, fills them for the current group, fits their widths and finally shows the
  // record. m_group must be set first. The boxes are emptied before the blanks are deleted, so no
  // layout item is left pointing at a deleted label.
  clearBox(m_selectorLayout);
  clearBox(m_commandLayout);
  qDeleteAll(m_blanks);
  m_blanks.clear();

  const QString& g = m_group;
  auto add = [this](QWidget* w) {
    m_selectorLayout->addWidget(w);
    w->show();
  };
  auto strut = [this](int width) { m_selectorLayout->addSpacing(width); };
  // Blank labels are the only widgets made anew for a layout. They are noted in m_blanks so that
  // the next call can delete them, while the other widgets are used again.
  auto blank = [this, &add]() {
    auto* l = new QLabel(QStringLiteral(" "), m_selectorBox);
    m_blanks << l;
    add(l);
  };
  auto number = [&](const QString& text) {
    m_numberLabel->setText(text);
    add(m_numberLabel);
    add(m_numberField);
  };
  auto navigation = [&]() {
    add(m_buttons[QStringLiteral("PrevBtn")]);
    strut(2);
    add(m_buttons[QStringLiteral("NextBtn")]);
  };
  auto nameBox = [&]() {
    strut(5);
    add(m_nameLabel);
    add(m_nameField);
    m_selectorLayout->addStretch();
  };
  auto extBox = [&]() {
    add(m_extLabel);
    add(m_extField);
  };
  auto tips = [this](const QString& prev, const QString& next) {
    m_buttons[QStringLiteral("PrevBtn")]->setToolTip(prev);
    m_buttons[QStringLiteral("NextBtn")]->setToolTip(next);
  };
  refreshLimits();

  const TabSetRow* row = tabsets::find(g);
  // A group without a catalogue row still gets a usable bar: widths of 280, 430 and 80, the
  // Default button alone and no selector.
  const TabSetRow::BarWidths widths = row ? row->widths : TabSetRow::BarWidths{};
  const int titleW = widths.title, selectorW = widths.selector, commandW = widths.command;
  const QStringList commands = row ? row->commands : QStringList{QStringLiteral("DefaultBtn")};
  const TabSetRow::Selector selector = row ? row->selector : TabSetRow::Selector{};
  // A selector without a numbering program has a null pointer here, which fromLatin1 turns into an
  // empty string.
  const QString program = QString::fromLatin1(selector.numberingProgram);
  switch (selector.kind) {
    case Selector::Station:
    case Selector::DepartmentGroup:
    case Selector::Line:
    case Selector::RoutingMailbox: {
      // A record with an extension and a name: its number, its extension (the station's
      // first), the steps and the name.
      const RecordLook& look = recordLook(selector.kind);
      int last = selector.last;
      if (selector.kind == Selector::Line) {
        // The smaller of the row's limit and the system's own counts: a row that offers 64 lines
        // gives 16 on a ZVK-40. An index of 20 left from a larger system is then out of range and
        // goes back to 1.
        m_lineCount = std::min(last, m_app && m_app->getSystemType() == QLatin1String("ZVK-40") ? 16 : 64);
        last = m_lineCount;
        if (m_lineIndex < 1 || m_lineIndex > m_lineCount) m_lineIndex = 1;
      }
      if (selector.kind == Selector::RoutingMailbox) last = std::min(last, m_routingCount);
      // Where the system lacks the program that numbers the mailboxes, the extension field is
      // switched off and keeps its former document. setExtField decides again about the field once
      // the record is shown at the end.
      if (selector.kind == Selector::RoutingMailbox && m_app && m_app->isProgNotSupported(program)) {
        m_extField->setEnabled(false);
      } else {
        setExtensionDocument(program);
        // Stations need the range before the record is shown below, because setStnIndex compares
        // the extension with m_extMin and m_extMax to set the step buttons.
        if (selector.kind == Selector::Station || selector.kind == Selector::RoutingMailbox) readExtRange(program);
        if (selector.kind == Selector::RoutingMailbox) m_extField->setEnabled(true);
      }
      setNumberDocument(QLatin1String(look.documentLabel), selector.first, last, look.digits, QStringLiteral("[0-9]*"));
      // The new document is installed before the text is set, so the number meets the limits and
      // the length of the kind now on show.
      m_numberField->setText(QString::number((this->*look.index)()));
      if (selector.kind == Selector::Station) {
        extBox();
        strut(5);
        number(QLatin1String(look.label));
      } else {
        number(QLatin1String(look.label));
        strut(5);
        extBox();
      }
      strut(5);
      navigation();
      nameBox();
      tips(QLatin1String(look.previous), QLatin1String(look.next));
      if (look.copy) m_buttons[QStringLiteral("CopyBtn")]->setToolTip(QLatin1String(look.copy));
      break;
    }
    case Selector::TollLevel:
      // One character out of 1 to 7 is all the field takes, which matches the fixed end of 7 that
      // setTollLevelIndex gives the step buttons.
      setNumberDocument(QStringLiteral("Level "), selector.first, selector.last, 1, QStringLiteral("[1-7]*"));
      m_numberField->setText(QString::number(m_tollLevelIndex));
      number(QStringLiteral("Level "));
      strut(5);
      navigation();
      strut(5);
      add(m_typeLabel);
      add(m_tollType);
      strut(5);
      add(m_emrgLabel);
      add(m_emergencyField);
      m_selectorLayout->addStretch();
      tips(QStringLiteral("Previous Toll Level"), QStringLiteral("Next Toll Level"));
      break;
    case Selector::DialActionTable:
      if (m_daTableCount == 16) m_extField->setEnabled(false);
      // The system's table count narrows the row's limit: if the row allows 32 and the system has
      // 16 tables, numbers above 16 are refused.
      setNumberDocument(QStringLiteral("Dial Actions Table "), selector.first,
                        std::min(selector.last, m_daTableCount), 2, QStringLiteral("[0-9]*"));
      m_numberField->setText(QString::number(m_daTableIndex));
      number(QStringLiteral("Dial Action Table "));
      strut(5);
      navigation();
      m_selectorLayout->addStretch();
      tips(QStringLiteral("Previous Dial Action Table"), QStringLiteral("Next Dial Action Table"));
      break;
    case Selector::None:
      // A blank where the selector would be, then a gap or the rest of the box.
      blank();
      if (row && row->paddedSelector)
        strut(5);
      else
        m_selectorLayout->addStretch();
      break;
  }
  // spacerItem is set for a fixed gap as well as for a stretch, so a padded selector that ends in
  // its 5-pixel gap gets no stretch added here.
  if (m_selectorLayout->count() > 0 && !m_selectorLayout->itemAt(m_selectorLayout->count() - 1)->spacerItem())
    m_selectorLayout->addStretch();

  // The stretch stands before the buttons and so pushes them to the right end of the box.
  m_commandLayout->addStretch();
  for (const QString& c : commands) {
    QPushButton* b = m_buttons[c];
    m_commandLayout->addWidget(b);
    b->show();
  }
  // Each box takes its width where the bar has room for all three, and gives way down to what
  // its own controls need where it has not (the title's font differs between machines).
  const std::pair<QWidget*, int> boxes[] = {{m_titleBox, titleW}, {m_selectorBox, selectorW}, {m_commandBox, commandW}};
  for (const auto& [box, width] : boxes) {
    box->setMinimumWidth(0);
    box->setMaximumWidth(QWIDGETSIZE_MAX);
    // The layout remembers its size hints. Dropping them makes the next line measure the controls
    // just added rather than those of the previous group.
    box->layout()->invalidate();
    const QSize need = box->minimumSizeHint();
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setMinimumWidth(need.width());
    // The maximum is never below the minimum. With a width of 430, controls that need 390 let the
    // box range from 390 to 430, while controls that need 470 fix it at 470.
    box->setMaximumWidth(std::max(width, need.width()));
    box->setFixedHeight(std::max(30, need.height()));
  }
  // The numbers show what the pages of the group show.
  switch (selector.kind) {
    // Each branch ends up setting the index it already has, so the record does not move. The calls
    // are made for what comes with them: number, extension and name for this kind, and the step
    // buttons set by its limits.
    case Selector::Station: showRecord(m_extension, program, m_extMin, m_extMax); break;
    case Selector::DepartmentGroup: setUCDGrpIndex(m_ucdIndex); break;
    case Selector::Line: setLineIndex(m_lineIndex); break;
    case Selector::TollLevel: setTollLevelIndex(m_tollLevelIndex); break;
    case Selector::RoutingMailbox: setRoutingMBoxIndex(m_routingIndex); break;
    case Selector::DialActionTable: setDATableIndex(m_daTableIndex); break;
    case Selector::None: break;
  }
  m_selectorLayout->invalidate();
  m_commandLayout->invalidate();
  update();
}

// The answer follows m_group through the catalogue and is None for a group without a row. It tells
// which index and program the rest of the class works on, so m_group must change before anything
// that asks.
ZVKTabbedPane::RecordSelector ZVKActionArea::shownKind() const { return tabsets::selectorOf(m_group); }

// ---------------------------------------------------------------- events

void ZVKActionArea::stateChanged(const ChangeEvent& event) {
  // One listener serves three kinds of source, told apart by their type. A tab set with no current
  // tab is passed over, as it has no page to set the buttons by.
  ChangeNotifier* source = event.getSource();
  if (auto* tabSet = dynamic_cast<ZVKTabbedPane*>(source)) {
    if (tabSet->currentIndex() >= 0) setPage(tabSet, tabSet->getSelectedPage());
    return;
  }
  if (auto* item = dynamic_cast<ZVKProgItem*>(source)) {
    // Turns the bare pointer into a shared one so that the item outlives this call. If no shared
    // pointer owns it, the result is null and invokeLoadItem drops it.
    invokeLoadItem(item->weak_from_this().lock());
    return;
  }
  if (auto* appState = dynamic_cast<ZVKAppState*>(source)) {
    const int state = appState->getAppState();
    // The state is read now and carried by value, so the posted call applies the state of this
    // event even if the application has moved on by then.
    m_ui.post([this, state]() { applyState(state); });
  }
}

void ZVKActionArea::applyState(int state) {
  // The limits depend on the system and can change with its state, so they are read again before
  // the index is checked. Mailbox 25 becomes 16 when only 16 are left, and Next then goes off.
  if (shownKind() == Selector::RoutingMailbox || shownKind() == Selector::DialActionTable) {
    refreshLimits();
    if (shownKind() == Selector::RoutingMailbox) {
      if (m_routingIndex > m_routingCount) m_routingIndex = m_routingCount;
      updateNavButtons(m_routingIndex, 1, m_routingCount, m_routingIndex);
    } else {
      if (m_daTableIndex > m_daTableCount) m_daTableIndex = m_daTableCount;
      updateNavButtons(m_daTableIndex, 1, m_daTableCount, m_daTableIndex);
    }
  }
  QPushButton* init = m_buttons[QStringLiteral("InitBtn")];
  QPushButton* autoId = m_buttons[QStringLiteral("AutoIdBtn")];
  if (state == ZVKAppState::APP_START) {
    LOG4CXX_DEBUG(logger(), "Entered Start State. Should never see this.");
  } else if (state == ZVKAppState::APP_NOACTIVE || state == ZVKAppState::APP_CONNECT_START) {
    // Each selector starts again at its first record, since numbers from the last system may not
    // exist on the next one.
    m_stnIndex = m_ucdIndex = m_lineIndex = m_tollLevelIndex = m_routingIndex = m_daTableIndex = m_otherIndex = 1;
    // Nothing is connected: no card can be initialised or identified.
    init->setEnabled(false);
    autoId->setEnabled(false);
  } else if (state == ZVKAppState::APP_ONLINE_NODATA || state == ZVKAppState::APP_ONLINE_ALLDATA ||
             state == ZVKAppState::APP_ONLINE_PARTDATA) {
    init->setEnabled(true);
    // AutoID needs more than Init does: both want a system online, but AutoID is offered on the
    // ZVK-80/160 only.
    autoId->setEnabled(m_app && m_app->getSystemType() == QLatin1String("ZVK-80/160"));
  } else if (state >= 5 && state <= 22) {
    init->setEnabled(false);
    autoId->setEnabled(false);
  } else {
    LOG4CXX_ERROR(logger(), "DXActionArea:  unknown appstate: " << state);
  }
}

void ZVKActionArea::invokeLoadItem(const ZVKProgItemPtr& item) {
  // The lambda holds its own shared pointer, so the item is still there when the owner thread gets
  // to it.
  if (item) runOnOwnerThread(this, [this, item]() { loadItem(item); });
}

void ZVKActionArea::loadItem(const ZVKProgItemPtr& item) {
  if (!item) return;
  // Items come in two shapes. 3501 has one entry, 0000, with the toll type and the emergency
  // number. The others have an entry for each record, of which only the one on show is read. An
  // item that belongs to another selector is ignored, as it would overwrite fields that are
  // showing something else.
  const QString prog = item->getProgItemNumber();
  if (prog == QLatin1String("3501")) {
    if (shownKind() != Selector::TollLevel) return;
    ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0000"));
    if (!entry) return;
    // Exactly the type and the emergency number: a longer entry is not one the bar reads.
    if (!checkFieldCount(logger(), entry->getNumDataFields() == 2 ? 2 : 0, prog, 2, FieldCountLevel::Debug)) return;
    bool ok = false;
    // The stored type counts from 1: the byte 02 gives 2 and selects entry 1, Int'l. Empty data
    // fails the conversion and is logged as 0. A number beyond the end of the list leaves the
    // selection as it is.
    const int index = fieldHex(entry->getDataField(QStringLiteral("01"))).toInt(&ok, 16);
    if (!ok || index < 1) {
      LOG4CXX_ERROR(logger(), "Toll Restriction Type from ZVK is invalid = index:  " << (ok ? index : 0));
    } else if (index - 1 < m_tollType->count() && m_tollType->currentIndex() != index - 1) {
      m_tollType->setCurrentIndex(index - 1);
    }
    // Only Int'l, index 1, lets the user edit the emergency number. This must follow the selection
    // above, or it would go by the old type.
    m_emergencyField->setReadOnly(m_tollType->currentIndex() != 1);
    m_emergencyField->setText(fieldText(entry->getDataField(QStringLiteral("02"))));
    // The text now comes from the system, so there is nothing typed left for
    // commitTypedEmergencyNumber to save.
    m_emergencyTyped = false;
    return;
  }

  int record = 0, first = 1, last = 1;
  if (prog == QLatin1String("1311")) {
    LOG4CXX_DEBUG(logger(), "Load 1311 on station config");
    if (shownKind() != Selector::Station) return;
    record = m_stnIndex;
  } else if (prog == QLatin1String("1313")) {
    if (shownKind() != Selector::Line) return;
    record = m_lineIndex, last = m_lineCount;
  } else if (prog == QLatin1String("1315")) {
    if (shownKind() != Selector::DepartmentGroup) return;
    record = m_ucdIndex, last = 30;
  } else if (prog == QLatin1String("1317")) {
    if (shownKind() != Selector::RoutingMailbox) return;
    record = m_routingIndex, last = m_routingCount;
  } else {
    return;
  }
  // Records count from 1 on the bar and entries from 0 in the item, so record 1 is looked up under
  // the key for 0. An item without that entry leaves the bar untouched.
  ZVKProgEntryPtr entry = item->getProgEntry(ZVKMsg::int2hex4(record - 1));
  if (!entry) return;
  if (prog == QLatin1String("1311")) {
    // For stations the limits become extensions, because the step buttons walk through extensions.
    // For the other kinds they stay record numbers.
    readExtRange(prog);
    first = m_extMin;
    last = m_extMax;
  }
  checkFieldCount(logger(), entry, prog, 2,
                  prog == QLatin1String("1311") ? FieldCountLevel::Error : FieldCountLevel::Debug);
  // Name and extension are read independently, so an entry that lacks one of them still updates
  // the other, and the missing one keeps its shown value.
  if (ZVKDataFieldPtr name = entry->getDataField(QStringLiteral("02"))) {
    m_name = fieldText(name);
    m_nameField->setText(m_name);
  }
  if (ZVKDataFieldPtr ext = entry->getDataField(QStringLiteral("01"))) {
    const QString hex = fieldHex(ext);
    bool ok = false;
    const int value = hex.toInt(&ok, 16);
    // FFFF means the record has no extension. It would convert without an error to 65535, so it
    // needs a test of its own. A real value such as 012c becomes 300.
    if (hex.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0 || !ok) {
      // Zero stands for no extension here. The call at the end of this method turns it into -1 for
      // updateNavButtons, and stepStation also takes an extension as present only above zero.
      m_extension = 0;
      m_extField->clear();
    } else {
      m_extension = value;
      m_extField->setText(QString::number(value));
    }
  }
  m_numberField->setEnabled(true);
  m_extField->setEnabled(true);
  if (prog == QLatin1String("1311"))
    updateNavButtons(m_extension > 0 ? m_extension : -1, first, last, record);
  else
    updateNavButtons(record, first, last, record);
}

// ---------------------------------------------------------------- records

void ZVKActionArea::updateNavButtons(int number, int first, int last, int current) {
  // number is what gets compared with the limits: the extension for a station, the record number
  // otherwise. Record 16 of 1 to 16 turns Next off and leaves Prev on, and a number strictly
  // between the limits leaves both on. The value -1 marks a station without an extension, and then
  // its station number in current is tested against 1 and 128 instead.
  QPushButton* prev = m_buttons[QStringLiteral("PrevBtn")];
  QPushButton* next = m_buttons[QStringLiteral("NextBtn")];
  bool prevOn = true, nextOn = true;
  if (number == -1) {
    prevOn = current != 1;
    nextOn = current != 128;
  } else if (number == first) {
    prevOn = false;
  } else if (number == last) {
    nextOn = false;
  }
  // The focus moves to the other button only when it sat on the one being disabled, so a
  // record loading never takes the focus from a page field.
  if (!prevOn && prev->hasFocus() && nextOn) next->setFocus();
  if (!nextOn && next->hasFocus() && prevOn) prev->setFocus();
  // The buttons are switched after the focus tests because Qt takes the focus away from a widget
  // as it is disabled, and hasFocus would then no longer show where it had been.
  prev->setEnabled(prevOn);
  next->setEnabled(nextOn);
}

void ZVKActionArea::setExtField(const QString& prog, int number) {
  // Besides the text, the enabled state of the field records whether the station has an extension.
  // With no mapping m_extension keeps its former value, so setStnIndex and stepStation look at the
  // enabled state too and never at the number alone.
  StationMappingTable* table = m_area ? m_area->getStationMappingTable() : nullptr;
  const auto record = table ? table->getStationMappingByNumber(number, prog) : std::nullopt;
  if (!record) {
    LOG4CXX_DEBUG(logger(), "No mapping for this station");
    m_extField->clear();
    m_extField->setEnabled(false);
    return;
  }
  m_extension = record->getStationExt();
  if (m_extension >= 0) {
    m_extField->setText(QString::number(m_extension));
    m_extField->setEnabled(true);
  } else {
    LOG4CXX_DEBUG(logger(), "No extension for this station");
    m_extField->clear();
    m_extField->setEnabled(false);
  }
}

void ZVKActionArea::setNameField(const QString& prog, int number) {
  StationMappingTable* table = m_area ? m_area->getStationMappingTable() : nullptr;
  const auto record = table ? table->getStationMappingByNumber(number, prog) : std::nullopt;
  if (record) {
    m_name = record->getStationName();
  } else {
    // A record without a mapping shows an empty name, so the name of the record before it does not
    // stay on the bar.
    m_name.clear();
    LOG4CXX_DEBUG(logger(), "No mapping for this station");
  }
  m_nameField->setText(m_name);
}

void ZVKActionArea::showRecord(int number, const QString& prog, int first, int last) {
  (void)number;
  (void)prog;
  (void)first;
  (void)last;
  setStnIndex(m_stnIndex);
}

void ZVKActionArea::setStnIndex(int n) {
  m_stnIndex = n;
  m_numberField->setText(QString::number(n));
  setExtField(QStringLiteral("1311"), n);
  setNameField(QStringLiteral("1311"), n);
  // This must follow setExtField, which sets both the enabled state and m_extension for station n.
  // With extension 304 in a range of 300 to 331 both step buttons are on; without an extension -1
  // is passed and the station number decides.
  const bool hasExt = m_extField->isEnabled() && m_extension >= 0;
  updateNavButtons(hasExt ? m_extension : -1, m_extMin, m_extMax, n);
}

void ZVKActionArea::setUCDGrpIndex(int n) {
  m_ucdIndex = n;
  m_numberField->setText(QString::number(n));
  setExtField(QStringLiteral("1315"), n);
  setNameField(QStringLiteral("1315"), n);
  // The limit of 30 department groups also stands in loadItem and setNewExtField, and the three
  // have to agree for the step buttons to stop at the same record.
  updateNavButtons(n, 1, 30, n);
}

void ZVKActionArea::setLineIndex(int n) {
  m_lineIndex = n;
  m_numberField->setText(QString::number(n));
  setExtField(QStringLiteral("1313"), n);
  setNameField(QStringLiteral("1313"), n);
  updateNavButtons(n, 1, m_lineCount, n);
}

void ZVKActionArea::setRoutingMBoxIndex(int n) {
  m_routingIndex = n;
  m_numberField->setText(QString::number(n));
  setExtField(QStringLiteral("1317"), n);
  setNameField(QStringLiteral("1317"), n);
  updateNavButtons(n, 1, m_routingCount, n);
}

void ZVKActionArea::setTollLevelIndex(int n) {
  m_tollLevelIndex = n;
  m_numberField->setText(QString::number(n));
  updateNavButtons(n, 1, 7, n);
}

void ZVKActionArea::setDATableIndex(int n) {
  m_daTableIndex = n;
  m_numberField->setText(QString::number(n));
  updateNavButtons(n, 1, m_daTableCount, n);
}

int ZVKActionArea::getCurrentRecord() const {
  if (shownKind() == Selector::Station) return m_stnIndex;
  if (shownKind() == Selector::DepartmentGroup) return m_ucdIndex;
  if (shownKind() == Selector::Line) return m_lineIndex;
  if (shownKind() == Selector::TollLevel) return m_tollLevelIndex;
  if (shownKind() == Selector::RoutingMailbox) return m_routingIndex;
  if (shownKind() == Selector::DialActionTable) return m_daTableIndex;
  // No record applies to a set without a selector. numberEntered and moveRecord take a negative
  // answer as nothing to change.
  return -1;
}

bool ZVKActionArea::setCurrentRecord(int number) {
  // The number is not checked against a range here. numberEntered validates it first, and
  // moveRecord relies on the step buttons being off at the ends. The result is false only when the
  // group has no selector.
  if (shownKind() == Selector::Station)
    setStnIndex(number);
  else if (shownKind() == Selector::DepartmentGroup)
    setUCDGrpIndex(number);
  else if (shownKind() == Selector::Line)
    setLineIndex(number);
  else if (shownKind() == Selector::TollLevel)
    setTollLevelIndex(number);
  else if (shownKind() == Selector::RoutingMailbox)
    setRoutingMBoxIndex(number);
  else if (shownKind() == Selector::DialActionTable)
    setDATableIndex(number);
  else
    return false;
  return true;
}

int ZVKActionArea::getExtIndex() {
  // Reads the field as it stands and stores the number in m_extension as well, so asking for the
  // extension also changes what later steps start from. An empty field gives -1.
  const QString text = m_extField->text();
  m_extension = text.isEmpty() ? -1 : text.toInt();
  return m_extension;
}

bool ZVKActionArea::setNewExtField(int extension) {
  // The reverse of the number setters: it finds the record that owns an extension. The members and
  // fields are written only after the mapping is found, so a refused extension leaves the shown
  // record as it was and the caller gets false.
  if (extension == -1) return false;
  QString prog;
  if (shownKind() == Selector::Station)
    prog = QStringLiteral("1311");
  else if (shownKind() == Selector::Line)
    prog = QStringLiteral("1313");
  else if (shownKind() == Selector::DepartmentGroup)
    prog = QStringLiteral("1315");
  else if (shownKind() == Selector::RoutingMailbox)
    prog = QStringLiteral("1317");
  else
    return false;
  StationMappingTable* table = m_area ? m_area->getStationMappingTable() : nullptr;
  const auto mapping = table ? table->getStationMappingByExtProgItem(extension, prog) : std::nullopt;
  if (!mapping) {
    LOG4CXX_ERROR(logger(), "No mapping for this extension " << extension);
    return false;
  }
  m_extension = extension;
  m_extField->setText(QString::number(extension));
  // The mapping already holds the number and the name, so they are set directly, with no second
  // lookup through setStnIndex and its siblings.
  const int number = mapping->getNumber();
  if (shownKind() == Selector::Station)
    m_stnIndex = number;
  else if (shownKind() == Selector::Line)
    m_lineIndex = number;
  else if (shownKind() == Selector::DepartmentGroup)
    m_ucdIndex = number;
  else
    m_routingIndex = number;
  m_numberField->setText(QString::number(number));
  m_name = mapping->getStationName();
  m_nameField->setText(m_name);
  // Stations are placed within the extension range, the other kinds within their record numbers,
  // as in loadItem.
  if (shownKind() == Selector::Station)
    updateNavButtons(extension, m_extMin, m_extMax, number);
  else
    updateNavButtons(number, 1, shownKind() == Selector::Line ? m_lineCount : shownKind() == Selector::DepartmentGroup ? 30 : m_routingCount, number);
  return true;
}

void ZVKActionArea::stepStation(bool next) {
  StationMappingTable* table = m_area ? m_area->getStationMappingTable() : nullptr;
  if (!table) return;
  std::vector<StationMappingInfo> records = table->getStationMappingByProgItemNum(QStringLiteral("1311"));
  std::optional<StationMappingInfo> found;
  // Both tests are needed: m_extension may still hold the number of an earlier station, and the
  // disabled field is what shows that this one has none.
  const bool hasExt = m_extension > 0 && m_extField->isEnabled();
  // Stations are stepped in the order of their extensions, not of their numbers, and the table
  // need not be sorted, since one pass keeps the nearest match. If stations 1, 2 and 3 have
  // extensions 300, 305 and 302, Next from 300 finds 302 and shows station 3. The strict
  // comparisons keep the current extension from being found again.
  for (const StationMappingInfo& r : records) {
    const int ext = r.getStationExt();
    // A negative extension means the station has none, so it cannot be reached by stepping.
    if (ext < 0) continue;
    if (!hasExt) {
      // Without an extension both directions start from the lowest one.
      if (ext >= m_extMin && (!found || ext < found->getStationExt())) found = r;
    } else if (next) {
      if (ext > m_extension && ext <= m_extMax && (!found || ext < found->getStationExt())) found = r;
    } else {
      if (ext < m_extension && ext >= m_extMin && (!found || ext > found->getStationExt())) found = r;
    }
  }
  // At either end, or in an empty table, the shown station simply stays.
  if (!found) {
    LOG4CXX_DEBUG(logger(), (next ? "No next extension found for: " : "No prev extension found for: ") << m_extension);
    return;
  }
  if (found->getNumber() < 0) {
    LOG4CXX_ERROR(logger(), "StationIndex for extension: " << found->getStationExt() << " is invalid.");
    return;
  }
  setStnIndex(found->getNumber());
}

void ZVKActionArea::moveRecord(bool next) {
  if (shownKind() == Selector::Station) {
    stepStation(next);
    return;
  }
  const int current = getCurrentRecord();
  if (current < 0) return;
  // Other records are numbered without gaps and move by one. There is no check at the ends here;
  // the disabled step button is what keeps level 7 from becoming 8.
  setCurrentRecord(current + (next ? 1 : -1));
}

void ZVKActionArea::buttonPressed(const QString& command) {
  // The command is stored and the record moved before the listeners are told, so they find both
  // the pressed button and the new record in place. Commands other than the step buttons change
  // nothing here and are left to the listeners.
  m_command = command;
  if (command == QLatin1String("PrevBtn") || command == QLatin1String("NextBtn"))
    moveRecord(command == QLatin1String("NextBtn"));
  fireStateChanged();
}

void ZVKActionArea::fieldError(QLineEdit* field, const QString& label, const QString& message) {
  // The field's verifier and this bar's focus handling stay out while the box is open.
  m_inError = true;
  const auto verifiers = field->findChildren<TextFieldInputVerifier*>(QString(), Qt::FindDirectChildrenOnly);
  for (auto* v : verifiers) field->removeEventFilter(v);
  DisplayMessage::showError(m_frame ? m_frame : this, QStringLiteral("Error"), label + message);
  // The focus returns while the verifiers are still off and m_inError is still set, so the focus
  // changes around the box cannot start another check and open a second box.
  field->setFocus();
  for (auto* v : verifiers) field->installEventFilter(v);
  m_inError = false;
}

void ZVKActionArea::numberEntered(bool fromFocus) {
  const QString text = m_numberField->text();
  const int current = getCurrentRecord();
  if (current >= 0) {
    // An empty field brings the current number back and a valid one moves to that record. A bad
    // one, such as 40 where there are 16 lines, opens the error box on Enter but is quietly
    // replaced by the current number when the focus leaves.
    if (text.isEmpty()) {
      setCurrentRecord(current);
    } else if (m_numberDoc && m_numberDoc->validateInput(text)) {
      setCurrentRecord(text.toInt());
    } else if (!fromFocus) {
      fieldError(m_numberField, m_numberLabel->text(), m_numberDoc ? m_numberDoc->getErrorMsg() : QString());
    } else {
      m_numberField->setText(QString::number(current));
    }
  }
  // Listeners are told in each of these cases, even when the record has not changed.
  fireStateChanged();
}

void ZVKActionArea::extensionEntered(bool fromFocus) {
  const QString text = m_extField->text();
  // A typed number no record owns is refused and the record shown stays: the field shows its
  // extension again, or Copy would offer the refused number as the source and Prev and Next
  // would step from it.
  const auto showCurrent = [this, &text]() {
    // text is what the field held on entry, so a field the user emptied stays empty and only a
    // refused number is replaced.
    if (!text.isEmpty()) m_extField->setText(m_extension >= 0 ? QString::number(m_extension) : QString());
  };
  // When the focus leaves, the lookup alone decides: an extension without a record is logged and
  // put back, with no error box to hold up the user.
  if (fromFocus && !text.isEmpty()) {
    if (!setNewExtField(text.toInt())) {
      LOG4CXX_ERROR(logger(), "Error setting new extension.");
      showCurrent();
    }
    fireStateChanged();
    return;
  }
  // An emptied field stands for the current extension, so Enter on it selects the same record
  // again.
  const QString checked = text.isEmpty() ? QString::number(m_extension) : text;
  if (m_extDoc && m_extDoc->validateInput(checked)) {
    if (!setNewExtField(checked.toInt())) {
      LOG4CXX_ERROR(logger(), "Error setting new extension.");
      showCurrent();
    }
  } else {
    fieldError(m_extField, m_extLabel->text(), m_extDoc ? m_extDoc->getErrorMsg() : QString());
    showCurrent();
  }
  fireStateChanged();
}

bool ZVKActionArea::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !m_inError) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a popup takes the focus only for a while, and the
    // user has not finished with the field, so nothing is committed then.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      // Leaving the emergency field saves it whenever it can be edited, typed in or not. For US it
      // is read-only, and the save is made by tollTypeChosen instead.
      if (watched == m_emergencyField && !m_emergencyField->isReadOnly()) {
        saveValues();
      } else if (watched == m_numberField && m_numberField->isVisible()) {
        numberEntered(true);
      } else if (watched == m_extField && m_extField->isEnabled() && m_extField->isVisible()) {
        extensionEntered(true);
      }
    }
  }
  // The event is only observed here. Handing it on lets the field still do its own focus handling.
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- toll restriction

QString ZVKActionArea::getEmergencyField() const { return m_emergencyField->text(); }

void ZVKActionArea::setEmergencyField(const QString& text) { m_emergencyField->setText(text); }

void ZVKActionArea::tollTypeChosen() {
  // The built toll pages and the menu hear of the new type first and the save comes last, after
  // the emergency number has been adjusted, so that type and number go out together. US fixes the
  // number at 911; Int'l keeps the present text and opens it for editing.
  const QString type = m_tollType->currentText();
  if (ZVKTabbedPane* toll = m_area ? m_area->getPane(kToll) : nullptr; toll && toll->isBuilt())
    toll->tollTypeChanged(type);
  if (ZVKMenu* menu = m_area ? m_area->getMenu() : nullptr) menu->updateNewSysType(type);
  if (type == QLatin1String("US")) {
    m_emergencyField->setReadOnly(true);
    m_emergencyField->setText(QStringLiteral("911"));
  } else {
    m_emergencyField->setReadOnly(false);
  }
  LOG4CXX_DEBUG(logger(), "ActionArea TollRestriction Type changed - call saveValues");
  saveValues();
}

bool ZVKActionArea::commitTypedEmergencyNumber() {
  // True also covers the case where nothing is waiting to be saved, so a caller can go on without
  // asking first. False means an update was tried and refused.
  if (!m_emergencyTyped || m_emergencyField->isReadOnly()) return true;
  return saveValues();
}

bool ZVKActionArea::saveValues() {
  m_emergencyTyped = false;
  QByteArray digits = m_emergencyField->text().toLatin1().left(8);
  // The field goes out as exactly eight bytes, so 911 gets five zero bytes, at which fieldText
  // stops when reading it back. The cut to eight in the line above keeps the padding length from
  // going negative.
  digits.append(QByteArray(8 - digits.size(), '\0'));
  PageFragment fragment(kToll);
  // Entry 0000 with the type in field 01 and the number in field 02 is the layout loadItem reads,
  // so a change here has to be made there as well.
  fragment.item(QStringLiteral("3501"))
      .entry(QStringLiteral("0000"))
      .hexData(QStringLiteral("01"), ZVKMsg::int2hex2(m_tollType->currentIndex() + 1))
      .data(QStringLiteral("02"), digits);
  LOG4CXX_DEBUG(logger(), "Save XML: " << fragment.toLogText());
  if (m_area && m_area->updateProgItem({QStringLiteral("3501")}, fragment.toBytes())) {
    LOG4CXX_DEBUG(logger(), "Saved values on ZVKActionArea");
    return true;
  }
  LOG4CXX_DEBUG(logger(), "Values did not get saved from ZVKActionArea");
  return false;
}

// ---------------------------------------------------------------- buttons by page

void ZVKActionArea::setPage(ZVKTabbedPane* tabSet, ZVKPage* page) { updateButtonDisplay(tabSet, page); }

void ZVKActionArea::updateButtonDisplay(ZVKTabbedPane* tabSet, ZVKPage* page) {
  if (!tabSet) return;
  const QString group = tabSet->getGroupName();
  // Without a page the name is empty and matches none of the names below, so the set is treated as
  // if one of its other pages were open.
  const QString pageName = page ? page->className() : QString();
  auto enable = [this](std::initializer_list<const char*> commands, bool on) {
    for (const char* c : commands) m_buttons[QString::fromLatin1(c)]->setEnabled(on);
  };
  // Each set's buttons start from what its own rows give: a button another set turned off
  // (Default on a Caller ID list page) comes back on in a set that leaves it alone.
  enable({"DefaultBtn", "ClearBtn", "SortBtn"}, true);
  // Pack is left as it is for the voice mail routing set, the one group this general reset does
  // not touch.
  if (group != QLatin1String(PC::PROG_GROUP_VMROUTING)) enable({"PackBtn"}, true);
  if (group == QLatin1String(PC::PROG_GROUP_LINESCALLERID)) {
    // The setup page has no list to work on, so it offers Default alone, and the other pages of
    // the set offer Clear, Sort and Pack without Default. The access codes below follow the same
    // pattern, with the account codes page as the list.
    const bool setup = pageName == QLatin1String("LinesCallerIDSetupPage");
    enable({"ClearBtn", "SortBtn", "PackBtn"}, !setup);
    enable({"DefaultBtn"}, setup);
  } else if (group == QLatin1String(PC::PROG_GROUP_LINESACCESSCODES)) {
    const bool account = pageName == QLatin1String("LinesAccessCodesAccountCodesPage");
    enable({"ClearBtn", "SortBtn", "PackBtn"}, account);
    enable({"DefaultBtn"}, !account);
  } else if (group == kToll) {
    enable({"PackBtn", "ClearBtn", "SortBtn"}, pageName != QLatin1String("LinesTollRestrictOptionsPage"));
  } else if (group == QLatin1String(PC::PROG_GROUP_SYSSLOTS)) {
    // The VoIP page turns both card commands off. For any other page they are worked out again
    // from the application state rather than simply switched on, since they also depend on the
    // connection and the system type.
    if (pageName == QLatin1String("SysSlotsVoIPPage"))
      enable({"InitBtn", "AutoIdBtn"}, false);
    else if (m_appState)
      applyState(m_appState->getAppState());
  } else if (group == QLatin1String(PC::PROG_GROUP_LINESSCHEDULE)) {
    enable({"EditBtn", "DeleteBtn", "MoveUpBtn", "MoveDownBtn"}, false);
  }
}

}  // namespace zvk
