/*
 * Shows and saves one department group whose data is spread over several programs. loadValues
 * takes one program item per call and fills just the controls that item feeds, so the result must
 * not depend on which program arrives first. Values the controls cannot show are noted in
 * unshown(), and the save asks it whether to write the stored value or the one on screen.
 * m_overflowPort keeps the raw port, so that its extension can be looked up again after a
 * renumbering. saveValues joins the two program groups into one document.
 */
#include "view/panes/stn/ucdgroups/StnUCDGroupsSetupPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/fields/PageFields.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/panes/voicemail/VoiceMailPageSupport.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {
ZVK_DEFINE_LOGGER(logger, "StnUCDGroupsSetupPage")
const QStringList kExtensionProgs{QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1318")};
const QString kNumbering = QStringLiteral("1315");
const QString kIdent = QStringLiteral("2301");
const QString kOptions = QStringLiteral("2302");
// Port value for "no overflow destination": it is shown as a blank field, and a blank field is
// saved as it.
const QString kNone = QStringLiteral("ffff");
}  // namespace

StnUCDGroupsSetupPage::StnUCDGroupsSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet)
    : ZVKPage(1, 0, area, tabSet) {
  for (const char* prog : {"1311", "1315", "2301", "2302"}) addProgNum(QLatin1String(prog));
}


void StnUCDGroupsSetupPage::buildControls() {
  auto* ident = new QGroupBox(QStringLiteral(" Identification (2301) "), this);
  auto* grid = new QGridLayout(ident);
  m_nameFld = new QLineEdit(this);
  m_nameFld->setObjectName(QStringLiteral("Name"));
  m_nameFld->setFixedSize(200, 22);
  installFieldRule(m_nameFld, new TextFieldDocument(FieldRule(0, 18, QStringLiteral("\\p{ASCII}*"),
                                                              QStringLiteral(" ASCII characters"), QStringLiteral("Name ")),
                                                    m_nameFld));
  // Both type lists are loaded and saved by position, so the order of their texts is part of the
  // stored format.
  m_ringTypeCoBox = vmpage::makeCombo(
      this, {QStringLiteral("Normal"), QStringLiteral("Type A"), QStringLiteral("Type B"), QStringLiteral("Type C")},
      QStringLiteral("RingType"));
  m_groupTypeCoBox = vmpage::makeCombo(this, {QStringLiteral("None"), QStringLiteral("Ring"), QStringLiteral("UCD")},
                                       QStringLiteral("GroupType"));
  grid->addWidget(new QLabel(QStringLiteral("Name "), this), 0, 0);
  grid->addWidget(m_nameFld, 0, 1);
  grid->setColumnMinimumWidth(2, 15);
  grid->addWidget(new QLabel(QStringLiteral("Ring Type "), this), 0, 3);
  grid->addWidget(m_ringTypeCoBox, 0, 4);
  grid->setColumnMinimumWidth(5, 15);
  grid->addWidget(new QLabel(QStringLiteral("Group Type "), this), 0, 6);
  grid->addWidget(m_groupTypeCoBox, 0, 7);
  grid->setColumnStretch(8, 1);
  ident->setMaximumSize(800, 70);
  boxLayout()->addWidget(ident);

  auto* options = new QGroupBox(QStringLiteral(" Options (2302) "), this);
  auto* row = new QHBoxLayout(options);
  m_overflowFld = new QLineEdit(this);
  m_overflowFld->setObjectName(QStringLiteral("Overflow Destination"));
  m_overflowFld->setFixedSize(32, 22);
  // Takes up to three digits, 0 to 999, and looks the extension up in the same three numbering
  // programs that loading and saving use.
  installFieldRule(m_overflowFld,
                   new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"),
                                                          QStringLiteral("Overflow Destination ")),
                                                m_overflowFld, kExtensionProgs, 0, 999,
                                                stationMapping()));
  row->addWidget(new QLabel(QStringLiteral("Overflow Destination "), this));
  row->addWidget(m_overflowFld);
  row->addStretch();
  options->setMaximumSize(800, 70);
  boxLayout()->addWidget(options);
  boxLayout()->addStretch();
  if (UndoMediator* undo = undoMediator()) {
    undo->registerDocument(m_nameFld, this);
    undo->registerDocument(m_overflowFld, this);
  }
}

// True only if the numbering item is at hand, has an entry for this group and that entry has field
// 02; a gap at any step gives false.
bool StnUCDGroupsSetupPage::hasNumberingName() const {
  const ZVKProgItemPtr item = app() ? app()->getProgItem(kNumbering) : nullptr;
  const ZVKProgEntryPtr entry = item ? item->getProgEntry(entryNumber()) : nullptr;
  return entry && entry->getDataField(QStringLiteral("02"));
}

// Gives an empty string both without a mapping table and for a port that has no extension, so
// callers treat an empty result as "cannot be shown".
QString StnUCDGroupsSetupPage::extensionOf(const QString& portHex) const {
  const auto ext = stationMappingTable() ? stationMappingTable()->getExtByLogicalPort(portHex, kExtensionProgs) : std::nullopt;
  return ext.value_or(QString());
}

void StnUCDGroupsSetupPage::loadValues(const ZVKProgItemPtr& item) {
  // Unsaved edits are not overwritten by an arriving item, and a null name field means the
  // controls are not built or were cleared.
  if (!item || isModified() || !m_nameFld) return;
  const QString prog = item->getProgItemNumber();
  const FieldReader in = recordFields(item);
  const bool entry = in.hasEntry();
  // This comes before the check for the group's own entry, because the overflow extension may
  // belong to a different entry or to another of the three programs.
  if (kExtensionProgs.contains(prog)) {
    // An extension changed: the stored port shows its new extension.
    if (!m_overflowPort.isEmpty() && m_overflowPort != kNone) {
      m_overflowFld->setText(extensionOf(m_overflowPort));
      // The text must be set first, as it decides whether the port counts as shown. A port that
      // has lost its extension leaves a blank field, and the note lets a save return the port
      // itself.
      unshown().note(m_overflowFld, m_overflowPort, !m_overflowFld->text().isEmpty());
    }
    // From here on only 1315 matters, and only its entry for this group, since that is where the
    // displayed name comes from.
    if (prog != kNumbering || !entry) return;
    in.expect(logger(), 2);
    if (const auto name = in.dataString(QStringLiteral("02"))) {
      m_nameFld->setText(*name);
      // The field now shows the real name, so a note left by an earlier load of 2301 must go;
      // otherwise a save could write the old name back.
      unshown().forget(m_nameFld);
    }
  } else if (prog == kIdent && entry) {
    in.expect(logger(), 2);
    // The name shows 1315's copy; while the numbering is not read the field is blank, and a
    // save that leaves it so writes back the group's own name and leaves 1315 alone.
    unshown().note(m_nameFld, in.hex(QStringLiteral("01")).value_or(QString()), hasNumberingName());
    // A type past its list goes back as it was.
    vmpage::showPosition(unshown(), m_ringTypeCoBox, in, QStringLiteral("02"));
    vmpage::showPosition(unshown(), m_groupTypeCoBox, in, QStringLiteral("03"));
  } else if (prog == kOptions && entry) {
    in.expect(logger(), 1);
    if (const auto hex = in.hex(QStringLiteral("01"))) {
      QString text;
      // A blank field can mean two things here: no destination, or a port without an extension.
      // Only the second is logged, and the raw port is recorded in both cases so that they stay
      // distinguishable.
      if (*hex != kNone) {
        text = extensionOf(*hex);
        if (text.isEmpty()) LOG4CXX_ERROR(logger(), "port not found");
      }
      m_overflowFld->setText(text);
      m_overflowPort = *hex;
      unshown().notePort(m_overflowFld, *hex);
    }
  }
}

void StnUCDGroupsSetupPage::writeValues(PageFragment& out) {
  // Stays at this value when the field is blank.
  QString port = kNone;
  if (!m_overflowFld->text().isEmpty()) {
    const auto found = stationMappingTable() ? stationMappingTable()->getPortForExtension(m_overflowFld->text(), kExtensionProgs) : std::nullopt;
    if (found)
      port = *found;
    else
      LOG4CXX_ERROR(logger(), "port not found");
  }
  // This has to follow the lookup. If the stored port was 0123 and had no extension, the untouched
  // blank field gives ffff above, and the stored 0123 replaces it here.
  port = unshown().storedOr(m_overflowFld, port);
  // The entry's field count stays "2" and the name goes without its padding, as the system
  // writes them.
  out.item(kIdent).entry(entryNumber(), QStringLiteral("2"));
  FieldWriter(out, kIdent)
      .hex(QStringLiteral("01"), unshown().storedOr(m_nameFld, ZVKMsg::ascii2hex(m_nameFld->text())))
      .hex(QStringLiteral("02"), vmpage::positionToSave(unshown(), m_ringTypeCoBox))
      .hex(QStringLiteral("03"), vmpage::positionToSave(unshown(), m_groupTypeCoBox));
  writeRecord(out, kOptions).port(QStringLiteral("01"), port);
}

// Returns true when there is nothing to save, and false when a field fails its check or the update
// is not taken; in those two cases the page stays modified.
bool StnUCDGroupsSetupPage::saveValues() {
  if (!wantsSave()) return true;
  if (!verifyFields()) return false;
  PageFragment groups(QString::fromLatin1(PageCatalogue::PROG_GROUP_STNUCDGROUPS), QStringLiteral("2"));
  writeValues(groups);
  QByteArray text = groups.toBytes();
  QStringList progs{kIdent, kOptions};
  // A name never read from the numbering and left blank is not the group's name: 1315 stays.
  if (!unshown().isKept(m_nameFld)) {
    PageFragment numbering(QString::fromLatin1(PageCatalogue::PROG_GROUP_SYSNUMBERING), QStringLiteral("1"));
    // The entry's field count stays "2", as the system writes it.
    numbering.item(kNumbering).entry(entryNumber(), QStringLiteral("2"));
    // Field 02 is the only field in this fragment, so the save carries nothing else of the
    // numbering entry.
    FieldWriter(numbering, kNumbering).text(QStringLiteral("02"), m_nameFld->text());
    // One document holding both program groups.
    const QByteArray second = text;
    text = numbering.toBytes();
    // Cuts the closing tag off the numbering document, then appends the other document from its
    // first program group on, which brings its own closing tag along. This needs toBytes to end in
    // exactly these 12 characters; even a trailing newline would make the cut land wrong.
    text.chop(static_cast<int>(qstrlen("</Data-file>")));
    text += second.mid(second.indexOf("<Prog-group"));
    // Keeps the program list in the order of the joined document, with the numbering first.
    progs.prepend(kNumbering);
  }
  LOG4CXX_DEBUG(logger(), "Save XML: " << text.toStdString());
  // Without a configuration area the save counts as not taken.
  const bool taken = configArea() && configArea()->updateProgItem(progs, text);
  if (taken) {
    LOG4CXX_DEBUG(logger(), "Saved values on StnUCDGroupsSetupPage");
    setModified(false);
  } else {
    LOG4CXX_DEBUG(logger(), "Values did not get saved from StnUCDGroupsSetupPage");
  }
  if (undoMediator()) undoMediator()->discardAllEdits();
  return taken;
}

void StnUCDGroupsSetupPage::loadDefaults() {
  // Must come before the imports: loadValues ignores items while the page is modified, so the
  // defaults would not appear in the controls.
  setModified(false);
  if (!app()) return;
  // Any system type other than "ZVK-40" gets the 180 template.
  const QString file = app()->getSystemType() == QLatin1String("ZVK-40") ? app()->getDef40TemplateFileName()
                                                                        : app()->getDef180TemplateFileName();
  const auto report = [](bool ok) {
    if (ok)
      LOG4CXX_DEBUG(logger(), "Default values loaded on StnUCDGroupsSetupPage");
    else
      LOG4CXX_ERROR(logger(), "Default values NOT loaded on StnUCDGroupsSetupPage");
  };
  // The entry number limits the import to the group on screen.
  report(app()->fileImport(file, {kIdent, kOptions}, entryNumber()));
  // Only the name of the numbering table's entry: its extension stays.
  report(app()->fileImport(file, {kNumbering}, entryNumber(), QStringLiteral("02")));
}

void StnUCDGroupsSetupPage::enablePage(bool enable) {
  // The null test covers calls made before the controls are built or after clearPage.
  for (QWidget* w : {static_cast<QWidget*>(m_nameFld), static_cast<QWidget*>(m_ringTypeCoBox),
                     static_cast<QWidget*>(m_groupTypeCoBox), static_cast<QWidget*>(m_overflowFld)})
    if (w) w->setEnabled(enable);
  update();
}

// With the pointers null, loadValues returns at once. The port is cleared too, so that a rebuilt
// page does not show the previous destination when a numbering item arrives before 2302.
void StnUCDGroupsSetupPage::clearPage() {
  m_nameFld = m_overflowFld = nullptr;
  m_ringTypeCoBox = m_groupTypeCoBox = nullptr;
  m_overflowPort.clear();
  ZVKPage::clearPage();
}

}  // namespace zvk
