/*
 * Shows and edits one VoIP profile, whose name, codec table, settings, echo canceller and payload
 * types are five programs sharing one entry number. buildControls must run first; loadValues then
 * fills the controls program by program, and saveValues ends an open cell edit, checks the focused
 * field and has writeValues put all five programs into one fragment. Lists store a position plus
 * an offset, which has to be the same in loadValues and writeValues. Stored bytes the controls
 * cannot show are noted while loading, so that saving can give them back unchanged.
 */
#include "view/panes/sys/voip/SysVoIPProfilePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

#include "model/messages/ZVKMsg.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/PageFragment.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/sys/voip/SysChoiceCellEditors.h"
#include "view/panes/sys/voip/SysVoIPCodecRules.h"
#include "view/panes/sys/voip/SysTabWalkTable.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysVoIPProfilePage")

namespace {
const QString kName = QStringLiteral("1811");
const QString kCodecs = QStringLiteral("1812");
const QString kSettings = QStringLiteral("1813");
const QString kEcho = QStringLiteral("1814");
const QString kPayload = QStringLiteral("1815");
// Sets the number of table rows, the fields "01" to "06" read and written for program 1812, and
// the table's fixed height.
constexpr int kRows = 6;
constexpr int kCodecColumn = 1;
constexpr int kFrameColumn = 2;
constexpr int kSilenceColumn = 6;
// A stored size byte of 1 to 6 picks the entry one position lower, so byte 3 shows as "30ms".
const QStringList kFrameSizes{"10ms", "20ms", "30ms", "40ms", "50ms", "60ms"};

// Lists the numbers from one end to the other, both included, counting down when from is the
// larger. With -20, 20, "db" and plus set it gives 41 entries, "-20db" through "0db" to "+20db";
// zero gets no sign.
QStringList numbered(int from, int to, const char* unit, bool plus) {
  QStringList items;
  const int step = from <= to ? 1 : -1;
  for (int v = from; v != to + step; v += step)
    items << (plus && v > 0 ? "+" : "") + QString::number(v) + QLatin1String(unit);
  return items;
}

// The fallback stands in when the text is empty or no number; a number is returned as typed.
int numberOr(const QLineEdit* field, int fallback) {
  bool ok = false;
  const int v = field->text().toInt(&ok);
  return ok ? v : fallback;
}
}  // namespace

// Profile "1" has index 0. The clamp keeps the index within 0 to 3, so a text that is no number (0
// - 1 = -1) gives the first profile and "7" the fourth.
SysVoIPProfilePage::SysVoIPProfilePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet,
                                       const QString& profileNumber)
    : ZVKPage(1, 0, area, tabSet), m_profileIndex(std::clamp(profileNumber.toInt() - 1, 0, 3)) {
  for (const QString& prog : {kName, kCodecs, kSettings, kEcho, kPayload}) addProgNum(prog);
}

// The index as four hex digits, "0000" to "0003". Loading and saving both take the entry from
// here, so a profile is written back to the entry it was read from.
QString SysVoIPProfilePage::profileEntry() const { return ZVKMsg::int2hex4(m_profileIndex); }

// ---------------------------------------------------------------- building

QComboBox* SysVoIPProfilePage::addCombo(const char* name, const QStringList& items, int width) {
  auto* box = new QComboBox(this);
  box->setObjectName(QLatin1String(name));
  box->addItems(items);
  box->setMaxVisibleItems(12);
  // At least the width asked for, and never narrower than the longest entry.
  box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  box->setMinimumWidth(width);
  box->setFixedHeight(22);
  // Registered after the items are in: filling an empty combo box already selects its first entry,
  // and that is no choice of the user's.
  if (undoMediator()) undoMediator()->registerComboBoxForUndoableSelects(box, this);
  return box;
}

void SysVoIPProfilePage::buildControls() {
  const QString ascii = QStringLiteral("\\p{ASCII}*");
  const QString digits = QStringLiteral("[0-9]*");
  auto section = [this](const QString& title, int height) {
    auto* box = new QGroupBox(title, this);
    box->setMinimumWidth(800);
    box->setFixedHeight(height);
    boxLayout()->addWidget(box);
    return box;
  };
  auto payloadField = [this, &digits](const char* label) {
    auto* f = new QLineEdit(this);
    f->setObjectName(QLatin1String(label));
    f->setFixedSize(35, 22);
    // At most three digits; the limits 96 and 127 are the ones printed beside the field.
    installFieldRule(f, new NumericFieldDocument(FieldRule(0, 3, digits, QStringLiteral(" Numeric Characters"),
                                                           QLatin1String(label), true),
                                                 f, 96, 127));
    if (undoMediator()) undoMediator()->registerDocument(f, this);
    return f;
  };
  auto checkBox = [this](const char* text) {
    auto* c = new QCheckBox(QLatin1String(text), this);
    c->setObjectName(QLatin1String(text));
    if (undoMediator()) undoMediator()->registerCheckBoxForUndoableSelects(c, this);
    return c;
  };
  // Lays a row of (label, control) pairs out left to right; the last takes the remaining width.
  auto row = [](QGroupBox* box, const QList<QPair<QString, QWidget*>>& pairs) {
    auto* grid = new QGridLayout(box);
    int column = 0;
    for (const auto& [label, control] : pairs) {
      // A pair without a label, such as a check box that carries its own text, takes one column
      // instead of two.
      if (!label.isEmpty()) grid->addWidget(new QLabel(label, box), 0, column++, Qt::AlignLeft);
      control->setParent(box);
      grid->addWidget(control, 0, column++, Qt::AlignLeft);
      if (column > 2) grid->setColumnMinimumWidth(column - 1, 0);
    }
    // column is now one past the last control. The echo canceller row has five controls and three
    // labels, so it ends at 8 and column 7 gets the stretch.
    grid->setColumnStretch(column - 1, 1);
  };

  boxLayout()->addSpacing(5);
  QGroupBox* name = section(QStringLiteral(" Profile Name (1811) "), 60);
  auto* nameRow = new QHBoxLayout(name);
  nameRow->addWidget(new QLabel(QStringLiteral("Name "), name));
  nameRow->addSpacing(5);
  m_profileNameFld = new QLineEdit(name);
  m_profileNameFld->setObjectName(QStringLiteral("Name "));
  m_profileNameFld->setFixedSize(200, 22);
  installFieldRule(m_profileNameFld,
                   new TextFieldDocument(FieldRule(0, 20, ascii, QStringLiteral(" ASCII characters")), m_profileNameFld));
  if (undoMediator()) undoMediator()->registerDocument(m_profileNameFld, this);
  nameRow->addWidget(m_profileNameFld);
  nameRow->addStretch();

  QGroupBox* codecs = section(QStringLiteral(" Codecs (1812) "), 230);
  QVector<UndoableTableModel::Row> rows;
  // Each row starts as "None" with empty cells; the row number is the priority and also the stored
  // field number.
  for (int r = 0; r < kRows; ++r) rows.append({QString::number(r + 1), "None", "", "", "", "", ""});
  m_model = new UndoableTableModel(rows,
                                   {"Priority", "Codec", "Frame Size", "Jitter Minimum", "Jitter Standard",
                                    "Jitter Maximum", "Silence Compression"},
                                   static_cast<IModifiablePage*>(this), 0, this);
  // Everything is closed first and the codec column opened after it; in the other order the first
  // call would close that column again. The remaining columns are opened per row by lockRows.
  m_model->enableCellEditing(-1, -1, false);
  m_model->enableCellEditing(-1, kCodecColumn, true);
  if (undoMediator()) m_model->addUndoableEditListener(undoMediator());
  m_table = new SysTabWalkTable(kSilenceColumn, codecs);
  m_table->setObjectName(QStringLiteral("Codecs"));
  m_table->setModel(m_model);
  // Needs the model set above, since the columns are widened to fit the titles it supplies.
  const int tableWidth = m_table->setUpPageTable({70, 65, 80, 100, 100, 100, 120});
  m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both scroll bars are off, so the fixed size has to show everything: a 23-pixel header and six
  // 23-pixel rows make 161 pixels, plus the frame on both sides.
  m_table->setFixedSize(tableWidth, 23 + kRows * 23 + 2 * m_table->frameWidth());
  m_table->setColumnEditor(0, new TextFieldRenderer(m_table));
  m_table->setColumnRenderer(2, new FrameSizeCellRenderer(FrameSizeCellRenderer::fSizeList, m_table));
  m_table->setColumnEditor(kCodecColumn, new ChoiceCellEditor(voipcodec::codecList(), m_table));
  m_table->setColumnEditor(kSilenceColumn, new TickCellEditor(m_table));
  const char* jitterLabels[] = {"Jitter Minimum ", "Jitter Standard ", "Jitter Maximum "};
  // The table keeps the row-editor models for its life.
  auto* frames = new RowEditorModel;
  // Models are registered under their column number as text, here the frame size column.
  m_table->addRowEditorModel(frames, QStringLiteral("2"));
  // The model has no QObject parent to delete it, so the table's end does. destroyed is sent from
  // the QObject destructor, after the table's own destructor has run, so the table can no longer
  // be using the model.
  connect(m_table, &QObject::destroyed, [frames]() { delete frames; });
  for (int c = 3; c <= 5; ++c) {
    auto* jitter = new RowEditorModel;
    m_table->addRowEditorModel(jitter, QString::number(c));
    connect(m_table, &QObject::destroyed, [jitter]() { delete jitter; });
    // Every row gets an editor of its own with the limits 0 and 270; column 3 takes label 0,
    // column 4 label 1 and column 5 label 2.
    for (int r = 0; r < kRows; ++r)
      jitter->addEditorForRow(r, new JitterNumericCellEditor(0, 3, QStringLiteral("[0-9]*"),
                                                             QLatin1String(jitterLabels[c - 3]), this, 0, 270,
                                                             m_table));
  }
  for (int r = 0; r < kRows; ++r) frames->addEditorForRow(r, new FrameSizeCellEditor(m_table));
  auto* codecGrid = new QGridLayout(codecs);
  codecGrid->addWidget(m_table, 0, 0, Qt::AlignLeft);
  codecGrid->addWidget(new QLabel(QStringLiteral("* Additional Codecs provided for 3rd party SIP phones"), codecs), 1,
                       0);

  QStringList silence{"Auto"};
  // "Auto" is position 0, "-49dbm" position 1 and "-20dbm" position 30. The position is the stored
  // byte, so the order must stay.
  silence << numbered(-49, -20, "dbm", false);
  m_jitterModeCobox = addCombo("Jitter Mode ", {"Static", "Adaptive Silence Only", "Adaptive Immediate"}, 130);
  m_silenceThresholdCobox = addCombo("Silence Threshold ", silence, 70);
  // Counts downwards so that position plus 50 is the number without its sign: "-55dbm" is position
  // 5 and stored as 55.
  m_idleNoiseCobox = addCombo("Idle Noise ", numbered(-50, -70, "dbm", false), 70);
  // Stored by position, from 0 for "-20db" through 20 for "0db" to 40 for "+20db"; the Rx list
  // works the same way.
  m_txGainCobox = addCombo("Tx Gain ", numbered(-20, 20, "db", true), 60);
  m_rxGainCobox = addCombo("Rx Gain ", numbered(-20, 20, "db", true), 60);
  row(section(QStringLiteral(" Settings (1813) "), 70), {{"Jitter Mode ", m_jitterModeCobox},
                                                         {"Silence Threshold ", m_silenceThresholdCobox},
                                                         {"Idle Noise ", m_idleNoiseCobox},
                                                         {"Tx Gain ", m_txGainCobox},
                                                         {"Rx Gain ", m_rxGainCobox}});

  m_echoCancelEnableChkbox = checkBox("Echo Cancel Enable");
  // Stored as position plus 1, so "4ms" is 1 and "128ms" is 6.
  m_echoTailCobox = addCombo("Echo Tail ", {"4ms", "8ms", "16ms", "32ms", "64ms", "128ms"}, 75);
  m_nlpEnableChkBox = checkBox("NLP Enable");
  m_nlpNoiseModeCobox = addCombo("NLP Noise Mode ", {"Adaptive", "Fixed"}, 75);
  m_autoGainCobox = addCombo("Auto Gain Control ", {"0", "1", "2", "3", "4", "5"}, 35);
  row(section(QStringLiteral(" Echo Canceller (1814) "), 70), {{"", m_echoCancelEnableChkbox},
                                                               {"Echo Tail ", m_echoTailCobox},
                                                               {"", m_nlpEnableChkBox},
                                                               {"NLP Noise Mode ", m_nlpNoiseModeCobox},
                                                               {"Auto Gain Control ", m_autoGainCobox}});

  m_dtmfTypeCobox = addCombo("DTMF Type ", {"Relay (RFC 2833)", "Inband", "SIP INFO"}, 0);
  m_dtmfTypeCobox->setFixedHeight(22);
  m_DTMFPayloadFld = payloadField("DTMF Payload ");
  m_ILBCPayloadFld = payloadField("ILBC Payload ");
  m_g726PayloadFld = payloadField("G.726 Payload ");
  QGroupBox* payload = section(QStringLiteral(" Payload Types (1815) "), 70);
  auto* payloadRow = new QHBoxLayout(payload);
  const QList<QPair<QString, QWidget*>> payloadPairs{{"DTMF Type ", m_dtmfTypeCobox},
                                                     {"DTMF Payload ", m_DTMFPayloadFld},
                                                     {"ILBC Payload ", m_ILBCPayloadFld},
                                                     {"G.726 Payload ", m_g726PayloadFld}};
  for (const auto& [label, control] : payloadPairs) {
    payloadRow->addSpacing(payloadRow->count() ? 20 : 1);
    payloadRow->addWidget(new QLabel(label, payload));
    control->setParent(payload);
    payloadRow->addWidget(control);
    if (control != m_dtmfTypeCobox) payloadRow->addWidget(new QLabel(QStringLiteral("(96 - 127)"), payload));
  }
  payloadRow->addStretch();
  boxLayout()->addStretch();
}

// ---------------------------------------------------------------- loading

QString SysVoIPProfilePage::codecRowHex(int row) const {
  auto cell = [this, row](int c) { return m_model->getValueAt(row, c).toString(); };
  // Built from the cells as they stand in the model, so the text of an edit still open is not in
  // it.
  return voipcodec::rowHex(cell(1), cell(2), cell(3), cell(4), cell(5), cell(6));
}

QString SysVoIPProfilePage::codecRowLook(int row) const {
  // Joins the six cells after the priority into one text by which a row can be compared between
  // loading and saving. The separator keeps neighbouring cells apart: "1" and "23" do not look
  // like "12" and "3".
  QStringList cells;
  for (int c = 1; c <= kSilenceColumn; ++c) cells << m_model->getValueAt(row, c).toString();
  return cells.join(QChar(0x1f));
}

void SysVoIPProfilePage::loadCodecs(const FieldReader& in) {
  in.expect(logger(), kRows);
  // Digits noted by an earlier load must not be given back for the rows read now.
  m_codecRows.clear();
  for (int r = 0; r < kRows; ++r) {
    const QString number = ZVKMsg::int2hex2(r + 1);
    const std::optional<QString> row = in.hex(number);
    // A row whose field is missing keeps the cells it has, and nothing is noted for it.
    if (!row) continue;
    // Kept only at the row's own width: a shorter or longer field is written at the width.
    const auto keep = qScopeGuard([&] {
      // Runs when this pass of the loop ends, with the cells already filled, so it renders the row
      // as the table shows it. A stored row beginning 0401 (G.723* with 10ms) would be written as
      // 0406; both have 18 digits, so the stored ones are noted along with the row's look.
      const QString written = codecRowHex(r);
      m_codecRows.noteWritten(r, 0, row->size() == written.size() ? *row : QString(), written, codecRowLook(r));
    });
    // The digits are used up from the left. 0102000a0028006401 gives G.711 (01), 20ms (02), the
    // jitter values 10, 40 and 100 (000a, 0028, 0064) and "true" (01). A row that is too short
    // stops filling cells where its digits run out.
    QString t = *row;
    LOG4CXX_DEBUG(logger(), "Entry: " << r << " field: " << number << " data: " << t);
    QVariant codec;
    if (t.size() >= 3) {
      const int code = t.left(2).toInt(nullptr, 16);
      // A code beyond the list leaves the value empty, so the cell shows blank rather than a wrong
      // codec.
      if (code >= 0 && code < voipcodec::codecList().size()) codec = voipcodec::codecList()[code];
      m_model->setValueAt(codec, r, kCodecColumn, false);
      t.remove(0, 2);
    }
    // Called even when no codec could be read, so that the cells are opened or locked to match
    // what the codec cell now holds.
    rowTypeChanged(r, kCodecColumn, codec.toString(), 0);
    if (t.size() >= 3) {
      const int size = t.left(2).toInt(nullptr, 16);
      // A size byte outside 1 to 6 shows as an empty cell.
      m_model->setValueAt(size >= 1 && size <= 6 ? kFrameSizes[size - 1] : QString(), r, kFrameColumn, false);
      t.remove(0, 2);
    }
    // Four digits per value; asking for five makes sure that something is left over for the
    // silence flag.
    for (int c = 3; c <= 5 && t.size() >= 5; ++c) {
      m_model->setValueAt(QString::number(t.left(4).toInt(nullptr, 16)), r, c, false);
      t.remove(0, 4);
    }
    // What is left must be exactly 01 to tick the box; anything else shows unticked.
    if (t.size() >= 2) m_model->setValueAt(t == QLatin1String("01") ? "true" : "false", r, kSilenceColumn, false);
  }
}

void SysVoIPProfilePage::loadValues(const ZVKProgItemPtr& item) {
  // Values arriving while the page has unsaved changes are dropped, as they would overwrite what
  // the user typed.
  if (!item || isModified()) return;
  const QString prog = item->getProgItemNumber();
  ZVKProgEntryPtr entry = item->getProgEntry(profileEntry());
  if (!entry) {
    // Logged for the name program alone, so a profile without entries gives one error line instead
    // of five.
    if (prog == kName) LOG4CXX_ERROR(logger(), "1811 entry is null for entrynum: " << m_profileIndex);
    return;
  }
  const FieldReader in(entry, prog);
  auto checkCount = [&in](int wanted) { in.expect(logger(), wanted); };
  // -1 marks a missing field; the callers test for it and leave the control as it is.
  auto value = [&in](const char* field) { return in.number(QLatin1String(field)).value_or(-1); };
  // A code a list cannot show keeps its stored byte until the user chooses.
  auto choose = [this, &value](QComboBox* box, const char* field, qint64 offset) {
    // The list position is the stored value less the offset: idle noise 55 with offset 50 selects
    // position 5, "-55dbm". A stored 10 would give -40, which no list has, so the byte itself is
    // handed over as well. The value is returned for the range checks below.
    const qint64 v = value(field);
    if (v >= 0) unshown().select(box, v - offset, ZVKMsg::int2hex2(static_cast<int>(v)));
    return v;
  };
  if (prog == kName) {
    checkCount(1);
    if (const auto name = in.dataString(QStringLiteral("01"))) m_profileNameFld->setText(*name);
  } else if (prog == kCodecs) {
    loadCodecs(in);
  } else if (prog == kSettings) {
    checkCount(5);
    // Codes start at 1 here, so only a stored 0 is reported; a missing field (-1) is not.
    if (const qint64 v = choose(m_jitterModeCobox, "01", 1); v >= 0 && v < 1)
      LOG4CXX_ERROR(logger(), "Jitter Mode from ZVK is invalid =  " << v);
    choose(m_silenceThresholdCobox, "02", 0);
    // Reports stored values of 0 to 49, which would fall before the first entry.
    if (const qint64 v = choose(m_idleNoiseCobox, "03", 50); v >= 0 && v < 50)
      LOG4CXX_ERROR(logger(), "Idle Noise from ZVK is invalid =  " << v);
    choose(m_txGainCobox, "04", 0);
    choose(m_rxGainCobox, "05", 0);
  } else if (prog == kEcho) {
    checkCount(5);
    // A flag other than 00 and 01 shows unticked and goes back as it was held.
    if (const auto hex = in.hex(QStringLiteral("01"))) unshown().check(m_echoCancelEnableChkbox, *hex);
    if (const qint64 v = choose(m_echoTailCobox, "02", 1); v >= 0 && v < 1)
      LOG4CXX_ERROR(logger(), "Echo Tail from ZVK is invalid =  " << v);
    if (const auto hex = in.hex(QStringLiteral("03"))) unshown().check(m_nlpEnableChkBox, *hex);
    if (const qint64 v = choose(m_nlpNoiseModeCobox, "04", 1); v >= 0 && v < 1)
      LOG4CXX_ERROR(logger(), "NLP Noise Mode from ZVK is invalid =  " << v);
    choose(m_autoGainCobox, "05", 0);
  } else if (prog == kPayload) {
    checkCount(4);
    choose(m_dtmfTypeCobox, "01", 0);
    const QList<QPair<const char*, QLineEdit*>> payloads{
        {"02", m_DTMFPayloadFld}, {"03", m_ILBCPayloadFld}, {"04", m_g726PayloadFld}};
    for (const auto& [field, control] : payloads)
      if (const qint64 v = value(field); v >= 0) control->setText(QString::number(v));
  }
}

// ---------------------------------------------------------------- rows and enabling

void SysVoIPProfilePage::lockRows(bool enable) {
  for (int r = 0; r < kRows; ++r) {
    const QVariant codec = m_model->getValueAt(r, kCodecColumn);
    // A row set to "None" has no settings to edit. The codec column is left out of the loop, so
    // such a row can still be given a codec.
    const bool open = enable && codec.toString() != QLatin1String("None");
    for (int c = kFrameColumn; c <= kSilenceColumn; ++c) m_model->enableCellEditing(r, c, open);
  }
  m_table->viewport()->update();
}

// Follows a change in the codec table. The new value is not used: lockRows reads the codecs from
// the model, so the cell must already hold the new codec when this is called. The priority column
// and other table ids are ignored.
void SysVoIPProfilePage::rowTypeChanged(int row, int column, const QString& /*value*/, int tableId) {
  if (row < 0) {
    LOG4CXX_DEBUG(logger(), "Invalid row selection");
    return;
  }
  if (column == 0 || tableId != 0 || !m_model) return;
  if (column == kCodecColumn) lockRows(true);
  m_table->viewport()->update();
}

void SysVoIPProfilePage::enableProgControls(bool enable, const QString& progNumber) {
  // No model means the controls are not built yet or the page has been cleared, so the control
  // pointers below must not be used.
  if (!m_model) return;
  auto follow = [enable](const QList<QWidget*>& controls) {
    for (QWidget* w : controls) w->setEnabled(enable);
  };
  if (progNumber == kName) follow({m_profileNameFld});
  else if (progNumber == kCodecs) lockRows(enable);
  else if (progNumber == kSettings)
    follow({m_jitterModeCobox, m_silenceThresholdCobox, m_idleNoiseCobox, m_txGainCobox, m_rxGainCobox});
  else if (progNumber == kEcho)
    follow({m_echoCancelEnableChkbox, m_echoTailCobox, m_nlpEnableChkBox, m_nlpNoiseModeCobox, m_autoGainCobox});
  else if (progNumber == kPayload) follow({m_dtmfTypeCobox, m_DTMFPayloadFld, m_ILBCPayloadFld, m_g726PayloadFld});
}

// ---------------------------------------------------------------- saving

bool SysVoIPProfilePage::stopTableEditing() { return !m_table || m_table->stopEditing(); }

bool SysVoIPProfilePage::saveValues() {
  // Comes first because an open cell's text reaches the model only when its edit ends; the
  // modified test and the row digits below have to see it.
  bool ok = stopTableEditing();
  if (isModified()) {
    QWidget* focused = focusWidget();
    bool refused = false;
    for (QLineEdit* field : {m_profileNameFld, m_DTMFPayloadFld, m_ILBCPayloadFld, m_g726PayloadFld}) {
      // Only the field with the focus is checked here, since an input verifier is otherwise asked
      // when its field loses the focus, and saving need not move it.
      if (field != focused) continue;
      auto* verifier = field->findChild<TextFieldInputVerifier*>();
      // A field without a verifier is accepted.
      refused = verifier && !verifier->shouldYieldFocus(field);
    }
    // A refused field is no success: nothing is written and the page stays modified.
    if (refused) {
      ok = false;
    } else {
      PageFragment fragment(QLatin1String(PageCatalogue::PROG_GROUP_SYSVOIP), QStringLiteral("5"));
      writeValues(fragment);
      // A fragment that cannot be committed also makes the save fail.
      if (!commitFragment(fragment)) ok = false;
    }
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  return ok;
}

// Writes all five programs in full, whichever of them was changed. Each program's fields are
// complete before the next record is opened.
void SysVoIPProfilePage::writeValues(PageFragment& out) {
  const QString e = profileEntry();
  // The programs of the profile shown, in its own entry.
  auto record = [&out, &e](const QString& prog) {
    // The entry is opened before the writer is made, as the writer is given only the fragment and
    // the program number, not the entry.
    out.item(prog).entry(e);
    return FieldWriter(out, prog);
  };
  record(kName).text(QStringLiteral("01"), m_profileNameFld->text());
  FieldWriter codecs = record(kCodecs);
  // Each row passes its present look along with freshly built digits, so that the digits noted by
  // loadCodecs can be used for a row that still looks as it did when loaded.
  for (int r = 0; r < kRows; ++r)
    codecs.hex(ZVKMsg::int2hex2(r + 1), m_codecRows.storedOr(r, 0, codecRowLook(r), codecRowHex(r)));
  // A list's code, or the stored byte it could not show.
  auto listed = [this](FieldWriter& w, int field, QComboBox* box, int offset) {
    // The reverse of choose in loadValues: position plus offset, so position 5 of the idle noise
    // list with offset 50 goes out as 55. Changing an offset on one side only would shift the
    // setting at each load and save.
    w.hex(ZVKMsg::int2hex2(field), unshown().choiceOr(box, offset));
  };
  FieldWriter settings = record(kSettings);
  listed(settings, 1, m_jitterModeCobox, 1);
  listed(settings, 2, m_silenceThresholdCobox, 0);
  listed(settings, 3, m_idleNoiseCobox, 50);
  listed(settings, 4, m_txGainCobox, 0);
  listed(settings, 5, m_rxGainCobox, 0);
  FieldWriter echo = record(kEcho);
  // Flags go through the same store of unshown bytes as the lists, because a byte other than 00
  // and 01 was noted there while loading.
  echo.hex(QStringLiteral("01"), unshown().flagOr(m_echoCancelEnableChkbox));
  listed(echo, 2, m_echoTailCobox, 1);
  echo.hex(QStringLiteral("03"), unshown().flagOr(m_nlpEnableChkBox));
  listed(echo, 4, m_nlpNoiseModeCobox, 1);
  listed(echo, 5, m_autoGainCobox, 0);
  FieldWriter payload = record(kPayload);
  listed(payload, 1, m_dtmfTypeCobox, 0);
  // An empty field is stored as its default, 96 for DTMF and 98 for each of the other two.
  const int payloads[] = {numberOr(m_DTMFPayloadFld, 96), numberOr(m_ILBCPayloadFld, 98), numberOr(m_g726PayloadFld, 98)};
  // Field "01" is the DTMF type, so the three numbers go to "02", "03" and "04".
  for (int i = 0; i < 3; ++i) payload.number(ZVKMsg::int2hex2(i + 2), payloads[i]);
}

// The pointers are dropped before the base class clears the page, so that enableProgControls,
// rowTypeChanged and stopTableEditing see null and do nothing if they are called from then on.
// Nothing is deleted here: table and model have Qt parents that own them.
void SysVoIPProfilePage::clearPage() {
  m_codecRows.clear();
  m_model = nullptr;
  m_table = nullptr;
  ZVKPage::clearPage();
}

}  // namespace zvk
