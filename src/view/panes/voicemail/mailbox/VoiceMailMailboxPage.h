#pragma once
// The basic mailbox page of the built-in voice mail, for a station ("Vellora" tab of the
// station tab set: programs 2141-2144 and 2149) and for a department group (its "Vellora"
// tab: 2311-2314 and 2318). Both show the mailbox type, set-up, options, auto attendant and
// the greeting schedule; a department group's mailbox may also be a routing mailbox, whose
// number 2311 field 02 keeps. The page follows the voice-mail type of 4101: its tab is usable
// only with the built-in voice mail.
#include <QList>
#include <QPair>
#include <QString>

#include "view/panes/voicemail/mailbox/VoiceMailMailboxBasePage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class VoiceMailMailboxPage : public VoiceMailMailboxBasePage {
  Q_OBJECT
 public:
  // Where a kind of mailbox keeps its settings.
  struct Programs {
    QString type, setup, options, attendant, greetings;
    QString thirdType;  // the mailbox type of code 2: "Group" or "Routing"
    bool routing;       // the type program's field 02 holds a routing mailbox
  };

  VoiceMailMailboxPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, Programs programs);

  bool stopTableEditing() override { return !m_scheduleTable || m_scheduleTable->stopEditing(); }
  void enablePage(bool enable) override;
  void clearPage() override;

  // Turns the controls on for a Personal mailbox (and a routing mailbox's number for code 2).
  void applyMailboxType(int type) override;

  UndoableTableModel* scheduleModel() const { return m_scheduleModel; }
  mailbox::MailboxTable* scheduleTable() const { return m_scheduleTable; }

 protected:
  void buildControls() override;
  void writeValues(PageFragment& out) override;
  QStringList defaultPrograms() const override;
  bool hasControls() const override { return m_mailboxTypeCoBox != nullptr; }
  void numberingLoaded() override;
  int shownMailboxType() const override;

 private:
  void buildTypeBox();
  void buildSetupBox();
  void buildOptionsBox();
  void buildAttendantBox();
  void buildGreetingsBox();
  QLineEdit* numberField(const QString& label, int columns, int minValue, bool required);
  QLineEdit* routingField(const QString& label);
  void loadType(const FieldReader& in);
  void loadSetup(const FieldReader& in);
  void loadOptions(const FieldReader& in);
  void loadAttendant(const FieldReader& in);
  void loadGreetings(const FieldReader& in);
  void activeGreetingChanged();
  void copyRouting(QLineEdit* from);
  bool eventFilter(QObject* watched, QEvent* event) override;

  Programs m_programs;
  QComboBox* m_mailboxTypeCoBox = nullptr;
  QLineEdit* m_routingMailboxFld = nullptr;
  QLineEdit* m_numberOfMessagesFld = nullptr;
  QLineEdit* m_messageRetentionFld = nullptr;
  QCheckBox* m_systemAdminChkBox = nullptr;
  QComboBox* m_userInterfaceCoBox = nullptr;
  QComboBox* m_promptLangCoBox = nullptr;
  QComboBox* m_playbackOrderCoBox = nullptr;
  QComboBox* m_autoSaveEraseCoBox = nullptr;
  QComboBox* m_securityCodeCoBox = nullptr;
  QCheckBox* m_autoTimeStampChkBox = nullptr;
  QCheckBox* m_autoPlayChkBox = nullptr;
  QCheckBox* m_updateMWLampChkBox = nullptr;
  QCheckBox* m_recordConversationBeepChkBox = nullptr;
  QCheckBox* m_directToVMChkBox = nullptr;
  QCheckBox* m_forceUnscreenedTransferChkBox = nullptr;
  QCheckBox* m_dialingOptionChkBox = nullptr;
  QCheckBox* m_enablePagingChkBox = nullptr;
  QLineEdit* m_nextCallRoutingMboxFld = nullptr;
  QComboBox* m_directoryListCoBox = nullptr;
  QComboBox* m_pagingOptionCoBox = nullptr;
  QComboBox* m_activeGreetingCoBox = nullptr;
  UndoableTableModel* m_scheduleModel = nullptr;
  mailbox::MailboxTable* m_scheduleTable = nullptr;
  bool m_greetingsOn = false;  // a Personal mailbox on software with greeting schedules
  // The auto-attendant controls by the field the connected software may lack.
  QList<QPair<QWidget*, QString>> m_attendantControls;
  // The set-up controls and the options but Auto Play.
  QList<QWidget*> m_setupControls;
  mailbox::RoutingMailboxField m_routing;
  mailbox::RoutingMailboxField m_nextCallRouting;
};

}  // namespace zvk
