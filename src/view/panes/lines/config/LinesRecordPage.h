#pragma once
// What the line pages share around the frame's page: their save, which writes the group
// with the page's own length text, names only the programs the fragment holds and logs under
// the name the page is known by.
#include <QList>
#include <QStringList>

#include "view/panes/ZVKPage.h"

class QLineEdit;

namespace zvk {

class LinesRecordPage : public ZVKPage {
  Q_OBJECT
 public:
  using ZVKPage::ZVKPage;

 protected:
  // Verifies the fields, writes the fragment under "Line Config" with that length text and
  // hands it over for the programs; the undo history is dropped whatever the outcome.
  bool saveLinePrograms(const QString& groupLength, const QStringList& programs);
  // Runs the verifier of the field that holds the keyboard focus, when it is one of this
  // page's checked fields (a refusal shows its box and keeps the focus there); the other
  // fields were checked when the focus left them, and a field the page filled itself is
  // never refused unseen.
  bool verifyFocusedField();
  // The same for any group; the save log lines name the page as logName (class name when
  // empty). verify: whether the focused field is checked first.
  bool savePrograms(const QString& group, const QString& groupLength, const QStringList& programs,
                    const QString& logName = QString(), bool verify = true);

  // Opens the program and the page's record in the fragment, the entry with the length text
  // the program keeps in the system's files (its whole field count, even where the page
  // writes fewer fields), and answers the writer of its fields.
  FieldWriter writeLineRecord(PageFragment& out, const QString& prog, const QString& entryLength) const;

  // Gives a list's fields their texts (Pack, Sort, Clear): a change marks the page modified,
  // since the list then differs from the stored one until it is saved. Undo reaches no
  // further back.
  void setListTexts(const QList<QLineEdit*>& fields, const QStringList& texts);

  // Pages that show extension numbers also listen to numbering programs, whose entries are
  // stations, not lines: such an item never decides whether the line's entry is there, it
  // only renews the numbers shown (refreshNumbers, skipped while an edit is pending). True
  // when the event came from one of those programs.
  bool numberingChanged(const ChangeEvent& event, const QStringList& numberingProgs);
  virtual void refreshNumbers() {}
};

}  // namespace zvk
