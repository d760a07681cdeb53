#pragma once
// What the two mailbox pages of a station or department group ("Vellora" and "Vellora Pro")
// share: the numbering (1317) and the voice-mail type (4101) beside the mailbox's own
// programs, the load of each mailbox program by its own reader, the save that first closes
// the tables' editors, the enabling that follows the mailbox type, and the page's tab that
// follows the voice-mail type.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "view/panes/fields/PageFields.h"
#include "view/panes/stn/config/StnStationPage.h"
#include "view/panes/voicemail/mailbox/VoiceMailMailboxSupport.h"

namespace zvk {

class VoiceMailMailboxBasePage : public StnStationPage {
  Q_OBJECT
 public:
  bool saveValues() override;
  void enablePage(bool enable) override;
  // The page enables its own tab from the voice-mail type (4101), also before it is built.
  QStringList tabStatePrograms() const override;
  void applyTabState() override;
  bool isRecordProgram(const QString& prog) const override;

  // Turns the controls on for a Personal mailbox.
  virtual void applyMailboxType(int type) = 0;
  // The built-in voice mail makes the page's tab usable; any other type disables it.
  void applyVoiceMailType(int type);
  static int getHourIndex(const QString& label) { return mailbox::hourIndex(label); }

 protected:
  // `anyMailboxTab`: a voice-mail type that disables the tab also leaves either mailbox tab
  // on show for the first tab, not only this page's own.
  VoiceMailMailboxBasePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, bool anyMailboxTab);

  // A program of the mailbox, read by the page's own loader from the record's entry.
  template <class Page>
  void addMailboxProgram(const QString& prog, void (Page::*load)(const FieldReader&)) {
    addProgNum(prog);
    m_loaders.append({prog, [this, load](const FieldReader& in) { (static_cast<Page*>(this)->*load)(in); }});
  }

  void loadValues(const ZVKProgItemPtr& item) override;
  // Whether the controls are built (nothing loads before).
  virtual bool hasControls() const = 0;
  // The routing-mailbox numbering (1317) arrived (base: nothing).
  virtual void numberingLoaded() {}
  // The mailbox type the controls follow while the page is enabled.
  virtual int shownMailboxType() const = 0;

  // Checks the type entry's field count: fewer fields than `needed`, or with `exact` any
  // other count, is logged as a short entry; true when the entry is of the expected shape.
  bool checkTypeFields(const FieldReader& in, int needed, bool exact) const;
  // The page's own logger (its class name), as its load lines name it.
  log4cxx::LoggerPtr pageLogger() const;
  QString loggerName() const { return className(); }

 private:
  bool m_anyMailboxTab;
  QList<QPair<QString, std::function<void(const FieldReader&)>>> m_loaders;
};

}  // namespace zvk
