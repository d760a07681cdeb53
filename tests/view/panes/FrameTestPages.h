/*
 * Provides pages and a tab set that count how often they are built and loaded. The tab set keeps a
 * list of tab descriptions and makes one page from each when createPages runs. A page creates its
 * edits in buildControls, fills them from the program's entry in loadValues and hands their text
 * back in writeValues. Loading and writing look the edits up by field number, so the controls must
 * be built first.
 */
#pragma once
// A small page and tab set for the page-frame tests: the page shows chosen fields of one
// program as hexadecimal text fields (each required, so an emptied field refuses the save).
#include <QLineEdit>
#include <QMap>
#include <QStringList>
#include <functional>

#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"
#include "view/undo/UndoMediator.h"

namespace zvk::test {

class FrameTestPage : public ZVKPage {
  Q_OBJECT
 public:
  FrameTestPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, const QString& prog, const QStringList& fields)
      : ZVKPage(1, 0, area, tabSet), m_prog(prog), m_fieldNumbers(fields) {
    addProgNum(prog);
  }
  // Null for a number the page does not show, and for every number before the controls are built.
  QLineEdit* field(const QString& number) const { return m_fields.value(number, nullptr); }
  int loads = 0;
  int buildCount = 0;

 protected:
  void buildControls() override {
    ++buildCount;
    for (const QString& number : m_fieldNumbers) {
      auto* edit = new QLineEdit(this);
      edit->setObjectName(QStringLiteral("Field") + number);
      // Only lower-case digits pass, which is the form toHex() gives on loading; 64 characters
      // hold 32 bytes.
      installFieldRule(edit, new TextFieldDocument(FieldRule(1, 64, QStringLiteral("[0-9a-f]*"),
                                                             QStringLiteral(" hex characters"),
                                                             QStringLiteral("Field ") + number + u' ', true),
                                                   edit));
      if (undoMediator()) undoMediator()->registerDocument(edit, this);
      boxLayout()->addWidget(edit);
      m_fields.insert(number, edit);
    }
    boxLayout()->addStretch();
  }
  void loadValues(const ZVKProgItemPtr& item) override {
    if (item->getProgItemNumber() != m_prog) return;
    // Counted before the entry is looked up, so a load that finds no entry still counts, while the
    // edits keep their old text. Items of other programs do not count.
    ++loads;
    ZVKProgEntryPtr entry = item->getProgEntry(entryNumber());
    if (!entry) return;
    for (const QString& number : m_fieldNumbers)
      if (ZVKDataFieldPtr f = entry->getDataField(number)) m_fields[number]->setText(QString::fromLatin1(f->getData().toHex()));
  }
  void writeValues(PageFragment& out) override {
    out.item(m_prog).entry(entryNumber());
    for (const QString& number : m_fieldNumbers) out.hexData(number, m_fields[number]->text());
  }

 private:
  QString m_prog;
  QStringList m_fieldNumbers;
  QMap<QString, QLineEdit*> m_fields;
};

// A tab set whose pages the test gives: (program, fields, title) per tab.
class FrameTestTabSet : public ZVKTabbedPane {
  Q_OBJECT
 public:
  struct Tab {
    QString prog;
    QStringList fields;
    QString title;
  };
  FrameTestTabSet(ZVKConfigurationArea* area, const QString& group, const QStringList& commands,
                  RecordSelector selector, QList<Tab> tabs)
      : ZVKTabbedPane(area), m_tabs(std::move(tabs)) {
    setPrevTabIndex(-1);
    setGroupName(group);
    setCommands(commands);
    setRecordSelector(selector);
    setBuilt(false);
  }
  // Pages are added in the order of the tab list, so index 1 is the page of the second
  // description; a page of another class gives null.
  FrameTestPage* testPage(int index) const { return qobject_cast<FrameTestPage*>(pageAt(index)); }
  int createCount = 0;

 protected:
  void createPages() override {
    ++createCount;
    for (const Tab& t : m_tabs) addPage(new FrameTestPage(area(), this, t.prog, t.fields), t.title);
  }

 private:
  QList<Tab> m_tabs;
};

}  // namespace zvk::test
