#pragma once
// The "Vellora Pro" mailbox page, for a station (programs 2145-2147, mailbox type from 2141)
// and for a department group (2315-2317, type from 2311): phone and pager notification with
// five destinations, e-mail notification, and find me follow me with three destinations. Its
// controls are usable only for a Personal mailbox, and its tab only with the built-in voice
// mail (4101).
#include <QString>

#include "view/panes/voicemail/mailbox/VoiceMailMailboxBasePage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zvk {

class VoiceMailMailboxProPage : public VoiceMailMailboxBasePage {
  Q_OBJECT
 public:
  struct Programs {
    QString type, notify, email, findMe;
    bool exactTypeCount;  // the type entry should hold exactly one field (a station's)
  };
  static constexpr int kNotifyRows = 5;
  static constexpr int kFindMeRows = 3;
  // First software whose tables take the day columns.
  static constexpr int kDayColumnsVersion = 0x34205;

  VoiceMailMailboxProPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, Programs programs);

  // Stops both tables' editors; false when either refused (its edit stays open).
  bool stopTableEditing() override;
  void clearPage() override;

  void applyMailboxType(int type) override;
  int mailboxType() const { return m_mailboxType; }

  UndoableTableModel* notifyModel() const { return m_notifyModel; }
  UndoableTableModel* findMeModel() const { return m_findMeModel; }
  mailbox::MailboxTable* notifyTable() const { return m_notifyTable; }
  mailbox::MailboxTable* findMeTable() const { return m_findMeTable; }

 protected:
  void buildControls() override;
  void writeValues(PageFragment& out) override;
  QStringList defaultPrograms() const override {
    return {m_programs.notify, m_programs.email, m_programs.findMe};
  }
  bool hasControls() const override { return m_notifyTable != nullptr; }
  int shownMailboxType() const override { return m_mailboxType; }

 private:
  void buildNotifyBox();
  void buildEmailBox();
  void buildFindMeBox();
  void loadType(const FieldReader& in);
  void loadNotify(const FieldReader& in);
  void loadEmail(const FieldReader& in);
  void loadFindMe(const FieldReader& in);

  Programs m_programs;
  int m_mailboxType = 0;  // the type field as last loaded for the record
  QCheckBox* m_enableAllNotificationChkBox = nullptr;
  QCheckBox* m_enableNotificationQueueingChkBox = nullptr;
  QCheckBox* m_enableEmailChkBox = nullptr;
  QLineEdit* m_emailAddrFld = nullptr;
  QCheckBox* m_attachChkBox = nullptr;
  QComboBox* m_attachFormatCoBox = nullptr;
  QComboBox* m_messageDispositionCoBox = nullptr;
  QCheckBox* m_enableAllFMFMNotificationChkBox = nullptr;
  UndoableTableModel* m_notifyModel = nullptr;
  UndoableTableModel* m_findMeModel = nullptr;
  mailbox::MailboxTable* m_notifyTable = nullptr;
  mailbox::MailboxTable* m_findMeTable = nullptr;
};

}  // namespace zvk
