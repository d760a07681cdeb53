// The modem set-up, preferences, data-errors, hardware-compatibility and about dialogs:
// what they show, what OK/Save writes and what Cancel leaves alone.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "view/ViewTestSupport.h"
#include "controller/ControllerFixture.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/Screenshot.h"
#include "view/dialogs/AboutDlg.h"
#include "view/dialogs/DataErrorDlg.h"
#include "view/dialogs/EditPrefsDlg.h"
#include "view/dialogs/SlotsHardwareDlg.h"
#include "view/dialogs/ZVKModemDlg.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/ReadOnlyTableModels.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {
namespace {

// Counts the events that reach it and ignores what they carry, so a test can tell one announcement
// from none or from two. The tests register it by address and it lives on their stack, so they
// take it off the app again with removeChangeListener, as the app belongs to the fixture and lasts
// longer.
class CountingListener : public ChangeListener {
 public:
  void stateChanged(const ChangeEvent&) override { ++count; }
  int count = 0;
};

// The app is not there until a test calls makeApp, and setPrefs and pref both go through it, so
// makeApp comes first. Tests that need no preferences leave it out.
class SmallDialogsTest : public test::ControllerFixture {
 protected:
  // Reads the whole set, changes the named keys and saves the whole set again, so values from an
  // earlier call stay. The ASSERT leaves only this helper: after a failed save the calling test
  // still runs on.
  void setPrefs(const std::vector<std::pair<QString, QString>>& values) {
    JavaProperties props = app->getAllPrefsProperties();
    for (const auto& [k, v] : values) props.setProperty(k, v);
    ASSERT_TRUE(app->savePreferences(props));
  }
  QString pref(const char* key) const {
    return app->getAllPrefsProperties().getProperty(QString::fromLatin1(key)).value_or(QStringLiteral("<none>"));
  }
  // A fixed list, so the rows don't depend on the ports of the machine running the test: row 0 is
  // the modem, whose name goes with the device path /dev/ttyACM0, row 1 is COM1 and row 2 is COM2.
  static ZVKModemDlg::PortChoices choices() {
    return {{QStringLiteral("Courier V.Everything")}, {QStringLiteral("/dev/ttyACM0")},
            QStringList{QStringLiteral("COM1"), QStringLiteral("COM2")}};
  }
};

// ---------------------------------------------------------------- modem set-up

TEST_F(SmallDialogsTest, ModemDialogStartsFromThePreferenceDefaults) {
  makeApp();
  ZVKModemDlg dlg(nullptr, app.get(), choices());
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Modem Setup"));
  EXPECT_EQ(dlg.initField()->text(), QStringLiteral("ATQ0V1E0X4"));
  // The stored port picks the row: the default COM1 selects row 1, although the modem stands above
  // it in row 0.
  EXPECT_EQ(dlg.portBox()->currentText(), QStringLiteral("COM1"));
  EXPECT_EQ(dlg.timeoutField()->text(), QStringLiteral("60"));
  EXPECT_EQ(dlg.portBox()->count(), 3);  // the modem first, then the serial ports
  EXPECT_EQ(dlg.size(), QSize(450, 200));
  dlg.show();
  EXPECT_FALSE(test::saveScreenshot(&dlg, QStringLiteral("ZVKModemDlg")).isEmpty());
}

TEST_F(SmallDialogsTest, ModemDialogOkStoresThePortOfTheChosenRow) {
  makeApp();
  // Row 0 stands for a modem, and what must be stored is its device path, not its name. Row 2 is a
  // serial port, stored under the name it shows. Both passes share one app, so the second dialog
  // starts from what the first one saved.
  const std::vector<std::pair<int, QString>> cases{{0, QStringLiteral("/dev/ttyACM0")}, {2, QStringLiteral("COM2")}};
  for (const auto& [row, stored] : cases) {
    ZVKModemDlg dlg(nullptr, app.get(), choices());
    dlg.portBox()->setCurrentIndex(row);
    dlg.initField()->setText(QStringLiteral("ATZ"));
    dlg.timeoutField()->setText(QStringLiteral("45"));
    dlg.okButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(pref("ModemPort"), stored);
    EXPECT_EQ(pref("ModemInit"), QStringLiteral("ATZ"));
    EXPECT_EQ(pref("ModemTimeout"), QStringLiteral("45"));
    EXPECT_EQ(dlg.getPortName(), stored);
    EXPECT_EQ(dlg.getTimeout(), QStringLiteral("45"));
  }
}

TEST_F(SmallDialogsTest, ModemDialogPreselectsTheStoredModemAndKeepsTheEmptyTimeOut) {
  makeApp();
  // QString("") is empty but not null: the key is stored with an empty value, and that value must
  // win over the default of 60.
  setPrefs({{QStringLiteral("ModemPort"), QStringLiteral("/dev/ttyACM0")}, {QStringLiteral("ModemTimeout"), QString("")}});
  ZVKModemDlg dlg(nullptr, app.get(), choices());
  EXPECT_EQ(dlg.portBox()->currentIndex(), 0);
  EXPECT_TRUE(dlg.timeoutField()->text().isEmpty());
  // An empty time-out is reported as no value at all, so a caller has to check before using it.
  EXPECT_FALSE(dlg.getTimeout().has_value());
}

TEST_F(SmallDialogsTest, ModemDialogCancelWritesNothing) {
  makeApp();
  setPrefs({{QStringLiteral("ModemPort"), QStringLiteral("COM2")}});
  // Taken after setPrefs, which writes the file itself; from here on the file must stay untouched.
  const QDateTime before = QFileInfo(app->getPrefsFilename()).lastModified();
  ZVKModemDlg dlg(nullptr, app.get(), choices());
  dlg.portBox()->setCurrentIndex(0);
  dlg.initField()->setText(QStringLiteral("ATZ"));
  dlg.cancelButton()->click();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(pref("ModemPort"), QStringLiteral("COM2"));
  EXPECT_EQ(pref("ModemInit"), QStringLiteral("ATQ0V1E0X4"));
  EXPECT_EQ(QFileInfo(app->getPrefsFilename()).lastModified(), before);
  // After Cancel the getters answer from the preferences and not from the fields: the box stands
  // on row 0, the modem, yet the port is still COM2.
  EXPECT_EQ(dlg.getPortName(), QStringLiteral("COM2"));
  EXPECT_EQ(dlg.getModemInitString(), QStringLiteral("ATQ0V1E0X4"));
}

// OK on a disk that refuses the preferences file (full, or past the file-size limit): the
// box tells so and the dialog stays with the edits, where it closed as though the modem's
// settings were kept, and the next start dialled with the old ones.
TEST_F(SmallDialogsTest, ModemDialogOkThatCannotWriteTellsSoAndKeepsTheDialog) {
  makeApp();
  setPrefs({{QStringLiteral("ModemPort"), QStringLiteral("COM2")}});
  // Reads the file itself, past the app and anything it holds in memory. A file that can't be
  // opened gives an empty array, which is why the test first asserts that the bytes are not empty:
  // two failed reads would otherwise compare as equal.
  const auto fileBytes = [this] {
    QFile file(app->getPrefsFilename());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray before = fileBytes();
  ASSERT_FALSE(before.isEmpty());
  test::BoxRecorder boxes;
  ZVKModemDlg dlg(nullptr, app.get(), choices());
  dlg.show();
  dlg.portBox()->setCurrentIndex(0);
  dlg.initField()->selectAll();
  QTest::keyClicks(dlg.initField(), QStringLiteral("ATZ"));
  dlg.timeoutField()->selectAll();
  QTest::keyClicks(dlg.timeoutField(), QStringLiteral("45"));
  {
    // The limit is meant to last only as long as this block, so that just this one click on OK
    // meets it. The second click further down comes after the block and has to succeed.
    test::FileSizeLimit cap(16);
    ASSERT_TRUE(cap.ok());
    QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
  }
  EXPECT_EQ(boxes.settle(), QStringList{QStringLiteral("Save Error|The preferences could not be written to ") +
                                        app->getPrefsFilename() + u'.'});
  EXPECT_TRUE(dlg.isVisible());
  // Checked besides the visibility, because a caller goes by the result: a refused save must not
  // count as accepted.
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(fileBytes(), before);
  // Cancelled now, the connect screen reads back what the preferences still hold.
  EXPECT_EQ(dlg.getPortName(), QStringLiteral("COM2"));
  // The field shows ATZ at this moment, but the getters follow what was saved, so the connect
  // screen would not dial with settings that were never stored.
  EXPECT_EQ(dlg.getModemInitString(), QStringLiteral("ATQ0V1E0X4"));
  EXPECT_EQ(dlg.getTimeout(), QStringLiteral("60"));

  // Once the file can be written, OK writes the edits the dialog kept.
  QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
  // The recorder was not cleared after the refusal, so the one box counted here is still the
  // earlier "Save Error"; the second OK must add none.
  EXPECT_EQ(boxes.settle().size(), 1);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(pref("ModemPort"), QStringLiteral("/dev/ttyACM0"));
  EXPECT_EQ(pref("ModemInit"), QStringLiteral("ATZ"));
  EXPECT_EQ(pref("ModemTimeout"), QStringLiteral("45"));
  EXPECT_EQ(dlg.getPortName(), QStringLiteral("/dev/ttyACM0"));
}

TEST_F(SmallDialogsTest, ModemDialogOkWithNoPortToChooseKeepsTheOldPort) {
  makeApp();
  setPrefs({{QStringLiteral("ModemPort"), QStringLiteral("COM7")}});
  // No modems and no list of serial ports leave the box without rows, so its current index is -1.
  // OK must then leave the stored port alone instead of replacing it with an empty name.
  ZVKModemDlg dlg(nullptr, app.get(), ZVKModemDlg::PortChoices{{}, {}, std::nullopt});
  EXPECT_EQ(dlg.portBox()->currentIndex(), -1);
  dlg.okButton()->click();
  EXPECT_EQ(pref("ModemPort"), QStringLiteral("COM7"));
  EXPECT_EQ(dlg.getPortName(), QStringLiteral("COM7"));
}

TEST_F(SmallDialogsTest, ModemDialogRefusesATimeOutOutOfRange) {
  makeApp();
  test::BoxRecorder boxes;
  ZVKModemDlg dlg(nullptr, app.get(), choices());
  // Zero lies below the accepted range. OK has to show a box, stay unaccepted and save nothing, so
  // the preference still reads as its default of 60.
  dlg.timeoutField()->setText(QStringLiteral("0"));
  dlg.okButton()->click();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(pref("ModemTimeout"), QStringLiteral("60"));
  EXPECT_FALSE(boxes.settle().isEmpty());
}

// ---------------------------------------------------------------- preferences

TEST_F(SmallDialogsTest, PreferencesTableShowsFortyRowsAndMasksRememberedPasswords) {
  makeApp();
  // Remembered connections come in two forms, Base64 as here and plain text as in RECENT2 below,
  // and the table must mask the password after the caret in both. RECENT3 has no password and must
  // come out decoded but otherwise unchanged.
  const QString recent = QString::fromLatin1(QByteArray("Ethernet:^secret12:192.168.1.250:8001").toBase64());
  setPrefs({{QStringLiteral("RECENT1"), recent},
            {QStringLiteral("RECENT2"), QStringLiteral("Modem:^plainpw:5551234")},
            {QStringLiteral("RECENT3"), QString::fromLatin1(QByteArray("USB::").toBase64())},
            {QStringLiteral("IP1"), QStringLiteral("10.0.0.1")}});
  EditPrefsDlg dlg(nullptr, QStringLiteral("Edit Preferences"), app.get());
  UndoableTableModel* m = dlg.model();
  // The rows have a fixed order, and the tests here address them by number: 7 is the modem's init
  // string, 8 is ModemPort, 11 to 13 are RECENT1 to RECENT3 and 21 is IP1.
  ASSERT_EQ(m->rowCount(), 40);
  EXPECT_EQ(m->getValueAt(0, 0).toString(), QStringLiteral("SystemDirectory"));
  EXPECT_EQ(m->getValueAt(39, 0).toString(), QStringLiteral("DIAL9"));
  EXPECT_EQ(m->getValueAt(7, 1).toString(), QStringLiteral("ATQ0V1E0X4"));  // a default
  EXPECT_EQ(m->getValueAt(21, 1).toString(), QStringLiteral("10.0.0.1"));
  EXPECT_EQ(m->getValueAt(11, 1).toString(), QStringLiteral("Ethernet:^********:192.168.1.250:8001"));
  // The mask has eight asterisks whatever the length of the password: "plainpw" has seven
  // characters and "secret12" eight, and both look the same, so the length isn't given away
  // either.
  EXPECT_EQ(m->getValueAt(12, 1).toString(), QStringLiteral("Modem:^********:5551234"));
  EXPECT_EQ(m->getValueAt(13, 1).toString(), QStringLiteral("USB::"));
  dlg.show();
  EXPECT_FALSE(test::saveScreenshot(&dlg, QStringLiteral("EditPrefsDlg")).isEmpty());
  for (int row = 0; row < 40; ++row) {
    EXPECT_FALSE(m->getValueAt(row, 1).toString().contains(QStringLiteral("secret"))) << row;
    EXPECT_FALSE(m->getValueAt(row, 1).toString().contains(QStringLiteral("plainpw"))) << row;
    EXPECT_FALSE(m->isCellEditable(row, 0));
    // Rows 11 to 20 are read-only. The remembered entries shown there are masked, and an edit
    // would start from the asterisks instead of the real text. The key column can't be edited in
    // any row.
    EXPECT_EQ(m->isCellEditable(row, 1), row < 11 || row > 20) << row;
  }
}

TEST_F(SmallDialogsTest, PreferencesSaveWritesTheEditedValueAndKeepsTheRest) {
  makeApp();
  const QString recent = QString::fromLatin1(QByteArray("Ethernet:^pw:10.1.1.1:8001").toBase64());
  setPrefs({{QStringLiteral("RECENT1"), recent},
            {QStringLiteral("DIAL10"), QStringLiteral("5550000")},
            {QStringLiteral("ConnectAddr"), QStringLiteral("Branch")}});
  // Added after setPrefs, so the count covers only what the dialog does.
  CountingListener listener;
  app->addChangeListener(&listener);
  {
    EditPrefsDlg dlg(nullptr, QStringLiteral("Edit Preferences"), app.get());
    dlg.show();
    PrefsTable* table = dlg.table();
    const QModelIndex cell = dlg.model()->index(8, 1);  // ModemPort
    table->setCurrentIndex(cell);
    // Opening the cell creates its line edit as a descendant of the table, which is how findChild
    // gets at it. The text is then selected so that typing replaces the old value instead of
    // adding to it.
    table->edit(cell);
    auto* editor = table->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("COM9"));
    editor->setFocus();
    // click() doesn't move the focus, so the cell's editor is still open with COM9 not yet handed
    // over. Save has to commit that text before it writes, or the last edit would be lost.
    dlg.saveButton()->click();  // without leaving the cell
  }
  app->removeChangeListener(&listener);
  EXPECT_EQ(pref("ModemPort"), QStringLiteral("COM9"));
  // Compared with the encoded original: the table showed this entry masked, and saving must not
  // write the mask back over the password.
  EXPECT_EQ(pref("RECENT1"), recent);
  EXPECT_EQ(pref("DIAL10"), QStringLiteral("5550000"));
  EXPECT_EQ(pref("ConnectAddr"), QStringLiteral("Branch"));
  EXPECT_EQ(listener.count, 1);
}

// A disk that refuses the file (full, or past the user's file-size limit): Save tells so and
// the dialog stays with the edit, where it closed as though the preferences were saved.
TEST_F(SmallDialogsTest, PreferencesSaveThatCannotWriteTellsSoAndKeepsTheDialog) {
  makeApp();
  setPrefs({{QStringLiteral("ModemPort"), QStringLiteral("COM2")}});
  const auto fileBytes = [this] {
    QFile file(app->getPrefsFilename());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray before = fileBytes();
  ASSERT_FALSE(before.isEmpty());
  CountingListener listener;
  app->addChangeListener(&listener);
  test::BoxRecorder boxes;
  EditPrefsDlg dlg(nullptr, QStringLiteral("Edit Preferences"), app.get());
  dlg.show();
  PrefsTable* table = dlg.table();
  const QModelIndex cell = dlg.model()->index(8, 1);  // ModemPort
  table->setCurrentIndex(cell);
  table->edit(cell);
  auto* editor = table->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("COM9"));
  {
    test::FileSizeLimit cap(16);
    ASSERT_TRUE(cap.ok());
    QTest::mouseClick(dlg.saveButton(), Qt::LeftButton);
  }
  EXPECT_EQ(boxes.settle(), QStringList{QStringLiteral("Save Error|The preferences could not be written to ") +
                                        app->getPrefsFilename() + u'.'});
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(fileBytes(), before);
  // Listeners hear only of preferences that were really written; a refused save must not make them
  // reload.
  EXPECT_EQ(listener.count, 0);

  // Once the file can be written, Save writes the edit the dialog kept.
  QTest::mouseClick(dlg.saveButton(), Qt::LeftButton);
  app->removeChangeListener(&listener);
  // As the recorder keeps its boxes, the single one is the earlier refusal, and the successful
  // Save shows nothing.
  EXPECT_EQ(boxes.settle().size(), 1);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(pref("ModemPort"), QStringLiteral("COM9"));
  EXPECT_EQ(listener.count, 1);
}

TEST_F(SmallDialogsTest, PreferencesCancelWritesNothingAndTellsNobody) {
  makeApp();
  CountingListener listener;
  app->addChangeListener(&listener);
  EditPrefsDlg dlg(nullptr, QStringLiteral("Edit Preferences"), app.get());
  // This changes the dialog's model only; the preferences would follow at Save.
  dlg.model()->setValueAt(QStringLiteral("COM5"), 8, 1);
  dlg.cancelButton()->click();
  app->removeChangeListener(&listener);
  // Nothing in this test has saved preferences, so the file doesn't exist yet, and Cancel must not
  // create it.
  EXPECT_FALSE(QFileInfo::exists(app->getPrefsFilename()));
  EXPECT_EQ(listener.count, 0);
}

TEST_F(SmallDialogsTest, PreferencesTabWalksTheValueColumnAndWraps) {
  makeApp();
  EditPrefsDlg dlg(nullptr, QStringLiteral("Edit Preferences"), app.get());
  PrefsTable* table = dlg.table();
  // From the last row, 39, the next cell is row 0, and going back from there returns to row 39,
  // both times in the value column.
  table->setCurrentIndex(dlg.model()->index(39, 1));
  table->selectNextCell();
  EXPECT_EQ(table->currentIndex(), dlg.model()->index(0, 1));
  table->selectPrevCell();
  EXPECT_EQ(table->currentIndex(), dlg.model()->index(39, 1));
  // From the key column the next cell is the value beside it, in the same row 5, and not the one
  // in row 6.
  table->setCurrentIndex(dlg.model()->index(5, 0));
  table->selectNextCell();
  EXPECT_EQ(table->currentIndex(), dlg.model()->index(5, 1));
}

TEST_F(SmallDialogsTest, MaskedRememberedEntries) {
  // An entry with no caret passes unchanged, while one with a caret loses only the text up to the
  // next colon, so "USB:^12345678:" keeps its last colon and its empty address. Text that can't be
  // read as an entry is masked whole, since it could contain a password.
  const std::vector<std::pair<QString, QString>> cases{
      {QString(), QString()},
      {QStringLiteral("Ethernet::1.2.3.4:8001"), QStringLiteral("Ethernet::1.2.3.4:8001")},
      {QStringLiteral("USB:^12345678:"), QStringLiteral("USB:^********:")},
      {QString::fromLatin1(QByteArray("Modem:^x:555").toBase64()), QStringLiteral("Modem:^********:555")},
      {QStringLiteral("garbage"), QStringLiteral("********")},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(EditPrefsDlg::maskRecentEntry(stored), shown) << stored.toStdString();
}

// ---------------------------------------------------------------- data errors

TEST_F(SmallDialogsTest, DataErrorsListedInTheOrderAddedAndReadOnly) {
  // With no errors added, create() builds no table and table() stays null, so callers have to
  // check it.
  DataErrorDlg empty(nullptr);
  empty.create();
  EXPECT_EQ(empty.table(), nullptr);

  DataErrorDlg dlg(nullptr);
  dlg.addError(QStringLiteral("Line Config"), QStringLiteral("Receive failed"));
  dlg.addError(QStringLiteral("2101"), QStringLiteral("Import failed"));
  // Markup in a name must reach the table as the plain characters it was given.
  dlg.addError(QStringLiteral("<i>3101</i>"), QStringLiteral("Send failed"));
  // The errors go in first and create() then builds the table from them.
  dlg.create();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Data Errors"));
  QAbstractItemModel* m = dlg.table()->model();
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Group/Program"));
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Error Message"));
  EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("Receive failed"));
  EXPECT_EQ(m->index(2, 0).data().toString(), QStringLiteral("<i>3101</i>"));
  EXPECT_FALSE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
  dlg.show();
  EXPECT_FALSE(test::saveScreenshot(&dlg, QStringLiteral("DataErrorDlg")).isEmpty());
  dlg.okButton()->click();
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(SmallDialogsTest, DataErrorsOfTheStatusBarShowModallyAndGoWhenClosed) {
  QWidget frame;
  // showErrors returns while the dialog is still open, so the test can press OK itself. The
  // QPointer turns null when the dialog is deleted, which is what the last check relies on.
  QPointer<DataErrorDlg> dlg = DataErrorDlg::showErrors(
      &frame, {{QStringLiteral("Line Config"), QStringLiteral("Receive failed")},
               {QStringLiteral("1105"), QStringLiteral("Send failed")}});
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(dlg->isModal());
  EXPECT_EQ(dlg->errorMessages(), (QStringList{QStringLiteral("Receive failed"), QStringLiteral("Send failed")}));
  dlg->okButton()->click();
  // Closing only schedules the deletion, and no event loop is running here to carry it out, so the
  // deferred deletes are sent by hand. Without this the pointer would still be set.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dlg.isNull());
}

// ---------------------------------------------------------------- hardware compatibility

TEST_F(SmallDialogsTest, HardwareReportComparesSlotBySlot) {
  makeApp();
  //            slot:     1  2  3  4  5   6  7  8
  const std::vector<int> category{1, 2, 0, 1, 2, 7, 1, 0};
  // One entry per slot, so index 0 is slot 1. The -1 for slot 5 means that nothing was reported,
  // and the 40 for slot 7 lies past the end of the card list.
  const std::vector<int> system{1, 5, 3, 2, -1, 1, 40, 0};
  const std::vector<int> station{1, 0, 0, 3, 0, 0, 1, 2};
  const std::vector<int> line{0, 5, 0, 0, 1, 0, 0, 0};
  // Set up before the dialog, because the message about card index 40 is checked before the dialog
  // is even shown.
  test::LogCapture log;
  SlotsHardwareDlg dlg(nullptr, SlotsHardwareDlg::TITLE, app.get(), QStringLiteral("CONNECT"), category, system,
                       station, line, true);
  QAbstractItemModel* m = dlg.table()->model();
  auto text = [m](int r, int c) { return m->index(r, c).data().toString(); };
  // The highlighting isn't in the model: the table's delegate knows which cells are marked, so the
  // test asks the delegate.
  auto* renderer = qobject_cast<SlotCellRenderer*>(dlg.table()->itemDelegate());
  ASSERT_NE(renderer, nullptr);
  auto hi = [renderer](int r, int c) { return renderer->isHighlighted(r, c); };
  EXPECT_EQ(text(0, 0), QStringLiteral("1"));
  EXPECT_EQ(text(0, 1), QStringLiteral("Station"));
  EXPECT_EQ(text(0, 2), QStringLiteral("8 KSPB"));
  EXPECT_EQ(text(0, 4), QStringLiteral("Uninstalled"));
  // A station slot is compared with the station list and a line slot with the line list. Slot 1
  // has card 1 in both the system and the station list, so nothing is marked, although its line
  // list says 0.
  EXPECT_FALSE(hi(0, 2));
  EXPECT_EQ(text(1, 2), QStringLiteral("T1/PRI"));
  EXPECT_FALSE(hi(1, 2));
  EXPECT_EQ(text(2, 1), QStringLiteral("Uninstalled"));
  EXPECT_EQ(text(2, 2), QStringLiteral("Uninstalled"));  // whatever the system reports
  // Slot 4 is a station slot where the system reports card 2 and the station list holds 3, so both
  // of these cells are marked. The line column plays no part and stays unmarked.
  EXPECT_TRUE(hi(3, 2));
  EXPECT_TRUE(hi(3, 3));
  EXPECT_FALSE(hi(3, 4));
  EXPECT_EQ(text(3, 3), QStringLiteral("8 TGPB"));
  EXPECT_FALSE(hi(4, 2));  // nothing reported
  EXPECT_EQ(text(5, 1), QStringLiteral(" -- "));  // a category the program does not know
  EXPECT_EQ(text(6, 2), QStringLiteral(" -- "));  // a card index past the list
  EXPECT_TRUE(log.contains(QStringLiteral("Card index 40 out of bounds for slot 7")));
  dlg.show();
  EXPECT_FALSE(test::saveScreenshot(&dlg, QStringLiteral("SlotsHardwareDlg")).isEmpty());
  dlg.closeButton()->click();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(log.contains(QStringLiteral("close hardware compatibility report")));
}

TEST_F(SmallDialogsTest, HardwareReportWithAShortListStaysEmpty) {
  // Each pass makes one of the four lists a slot short, seven entries instead of eight. The
  // messages stand in the order of the constructor's list arguments, so the same index picks both
  // the short list and its message.
  const std::vector<int> full(8, 0);
  const std::vector<int> shortList(7, 0);
  const char* messages[] = {"category list incomplete.", "System list incomplete.", "localstn list incomplete.",
                            "localline list incomplete."};
  for (int which = 0; which < 4; ++which) {
    // A new capture for each pass, so a message from an earlier pass can't satisfy the check.
    test::LogCapture log;
    SlotsHardwareDlg dlg(nullptr, SlotsHardwareDlg::TITLE, nullptr, QStringLiteral("CONNECT"),
                         which == 0 ? shortList : full, which == 1 ? shortList : full, which == 2 ? shortList : full,
                         which == 3 ? shortList : full, true);
    // One short list is enough to leave out the whole table, so no slot is ever compared against a
    // missing entry.
    EXPECT_EQ(dlg.table(), nullptr);
    EXPECT_TRUE(log.contains(QString::fromLatin1(messages[which]))) << which;
  }
}

// ---------------------------------------------------------------- about

TEST_F(SmallDialogsTest, AboutBoxClosesOnOk) {
  // Needs neither an app nor preferences, so makeApp isn't called.
  AboutDlg dlg(nullptr);
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("About ZVK System Administrator 3"));
  dlg.show();
  EXPECT_FALSE(test::saveScreenshot(&dlg, QStringLiteral("AboutDlg")).isEmpty());
  dlg.okButton()->click();
  EXPECT_FALSE(dlg.isVisible());
}

}  // namespace
}  // namespace zvk
