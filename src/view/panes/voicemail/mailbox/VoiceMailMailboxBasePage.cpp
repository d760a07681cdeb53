#include "view/panes/voicemail/mailbox/VoiceMailMailboxBasePage.h"

#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

namespace {
const QString kRoutingNumbering = QStringLiteral("1317");
const QString kVoiceMailType = QStringLiteral("4101");
}  // namespace

VoiceMailMailboxBasePage::VoiceMailMailboxBasePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet,
                                                   bool anyMailboxTab)
    : StnStationPage(1, 0, area, tabSet), m_anyMailboxTab(anyMailboxTab) {
  addProgNum(kRoutingNumbering);
  addProgNum(kVoiceMailType);
}

bool VoiceMailMailboxBasePage::isRecordProgram(const QString& prog) const {
  return prog != kRoutingNumbering && prog != kVoiceMailType;
}

log4cxx::LoggerPtr VoiceMailMailboxBasePage::pageLogger() const {
  return log::get(loggerName().toLatin1().constData());
}

void VoiceMailMailboxBasePage::loadValues(const ZVKProgItemPtr& item) {
  if (!item || isModified() || !hasControls()) return;
  const QString prog = item->getProgItemNumber();
  if (prog == kRoutingNumbering) {
    numberingLoaded();
    return;
  }
  // The tab set has the type decide the mailbox tabs as it arrives (tabStatePrograms).
  if (prog == kVoiceMailType) return;
  const FieldReader in = recordFields(item);
  if (!in.hasEntry()) return;
  for (const auto& [program, load] : m_loaders)
    if (program == prog) {
      load(in);
      return;
    }
}

bool VoiceMailMailboxBasePage::checkTypeFields(const FieldReader& in, int needed, bool exact) const {
  const int fields = in.count();
  // An entry of another shape than one that must be exact is reported as a short one.
  return checkFieldCount(pageLogger(), exact && fields != needed ? 0 : fields, in.program(), needed);
}

void VoiceMailMailboxBasePage::enablePage(bool enable) {
  // As every page: a disabled page, or one whose record is missing, is greyed as a whole.
  setEnabled(enable && !isEntryMissing());
  if (enable) {
    applyMailboxType(shownMailboxType());
    if (decidesOwnTab()) applyTabState();
  } else {
    applyMailboxType(0);
  }
  update();
}

QStringList VoiceMailMailboxBasePage::tabStatePrograms() const { return {kVoiceMailType}; }

void VoiceMailMailboxBasePage::applyTabState() {
  mailbox::applyVoiceMailTypeOf(this, loggerName(), m_anyMailboxTab);
}

void VoiceMailMailboxBasePage::applyVoiceMailType(int type) {
  mailbox::applyVoiceMailTab(this, type, m_anyMailboxTab);
}

bool VoiceMailMailboxBasePage::saveValues() {
  const bool saved = stopTableEditing() && StnStationPage::saveValues();
  if (undoMediator()) undoMediator()->discardAllEdits();
  return saved;
}

}  // namespace zvk
