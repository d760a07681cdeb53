// The System Options set-up page on the page test bench: the nine option programs loaded
// from a fixture (codes that are out of range leave their choice and are saved back as they
// were), operator and audio stations shown as extensions and saved as ports, and the
// operator fields that follow the number of operators.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>

#include "support/PageTestBench.h"
#include "view/panes/sys/options/SysOptionsTestStations.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/sys/options/SysOptionsSetupPage.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Builds one program with a single "0000" entry, keeping the fields in the order given. The field
// count is written in decimal, which reads the same as hex up to 9; the longest list here has six.
QByteArray item(const char* prog, const QList<std::pair<const char*, const char*>>& fields) {
  QByteArray out = QByteArray(R"(<Prog-item name=")") + prog + R"(" length="1"><Prog-entry name="0000" length=")" +
                   QByteArray::number(fields.size()) + R"(">)";
  // The length is in bytes, two hex digits each, so "7777" gives 2 and "18" gives 1.
  for (const auto& [name, hex] : fields)
    out += QByteArray(R"(<Prog-data name=")") + name + R"(" length=")" + QByteArray::number(qstrlen(hex) / 2) +
           R"(">)" + hex + "</Prog-data>";
  return out + "</Prog-entry></Prog-item>";
}

using test::putStations;

// GoogleTest constructs a new fixture object for each TEST_F, so every test starts with its own
// bench. Within one test the bench keeps its state, which matters where cases run in a loop.
class SysOptionsSetupPageTest : public ::testing::Test {
 protected:
  // Looks a control up by type and object name. The check is an EXPECT because GoogleTest's fatal
  // assertions can't be used in a function that returns a value; the name in the message tells
  // which control was not found.
  template <class W>
  W* child(QWidget* page, const char* name) {
    W* w = page->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A port the table has no value for gives "?" and not an empty text, so comparing it with an
  // empty field fails instead of passing by accident.
  QString extOf(const char* port) {
    return bench.area().getStationMappingTable()->getExtByLogicalPort(port, {QStringLiteral("1311")}).value_or("?");
  }
  PageTestBench bench;
};

TEST_F(SysOptionsSetupPageTest, LoadsTheFixtureAndSavesEveryProgram) {
  ASSERT_NO_FATAL_FAILURE(putStations(bench));
  // The temperature field 1511/03 packs two codes into two bytes: in "0300" the display is 03 and
  // the units are 00. The ports in 1502 cover a known station, "FFFF" for none, and "7777", which
  // has no station.
  const QByteArray items =
      item("1501", {{"01", "02"}}) + item("1502", {{"01", "0000"}, {"02", "FFFF"}, {"03", "0000"}, {"04", "7777"}}) +
      item("1511", {{"01", "02"}, {"02", "00"}, {"03", "0300"}}) + item("1512", {{"01", "01"}, {"02", "00"}}) +
      item("1513", {{"01", "00"}, {"02", "01"}, {"03", "01"}}) +
      item("1521", {{"01", "01"}, {"02", "00"}, {"03", "06"}, {"04", "01"}, {"05", "00"}, {"06", "18"}}) +
      item("1522", {{"01", "0001"}, {"02", "FFFF"}, {"03", "FFFF"}, {"04", "FFFF"}}) +
      item("1541", {{"01", "01"}, {"02", "01"}, {"03", "02"}}) +
      item("1551", {{"01", "01"}, {"02", "00"}, {"03", "01"}, {"04", "09"}});
  ASSERT_TRUE(bench.app().updateProgItem(
      {"1501", "1502", "1511", "1512", "1513", "1521", "1522", "1541", "1551"},
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Options" length="9">)" + items +
          "</Prog-group></Data-file>"));
  bench.settle();
  auto* page = bench.showPage<SysOptionsSetupPage>("System Options", "Setup");
  ASSERT_NE(page, nullptr);

  // The count decides which operator fields are enabled: with 2, the second is open and the third
  // is not.
  EXPECT_EQ(child<QComboBox>(page, "NumOperators")->currentText(), "2");
  EXPECT_TRUE(child<QLineEdit>(page, "Operator2")->isEnabled());
  EXPECT_FALSE(child<QLineEdit>(page, "Operator3")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(page, "Operator1")->text(), extOf("0000"));
  EXPECT_EQ(child<QLineEdit>(page, "Operator2")->text(), "");
  // A disabled field still shows its stored station, so the extension appears here although only
  // two operators are in use.
  EXPECT_EQ(child<QLineEdit>(page, "Operator3")->text(), extOf("0000"));
  EXPECT_EQ(child<QLineEdit>(page, "Operator4")->text(), "") << "a port no station has";
  EXPECT_EQ(child<QComboBox>(page, "NameFormat")->currentText(), "Last-First");
  EXPECT_EQ(child<QComboBox>(page, "DateFormat")->currentText(), "Date Time-12hr") << "code 0 leaves the choice";
  EXPECT_EQ(child<QComboBox>(page, "Temperature")->currentText(), "Off") << "code 3 shows Off";
  EXPECT_EQ(child<QComboBox>(page, "Units")->currentText(), "Fahrenheit");
  // Units can be changed only while a temperature display is chosen, and the display currently
  // shows Off.
  EXPECT_FALSE(child<QComboBox>(page, "Units")->isEnabled());
  EXPECT_EQ(child<QComboBox>(page, "BGMSource")->currentText(), "Audio 6");
  // Gain codes are offset by 12: "00" shows -12 dB and "18", which is 24, shows +12 dB.
  EXPECT_EQ(child<QComboBox>(page, "Gain1")->currentText(), "-12 dB");
  EXPECT_EQ(child<QComboBox>(page, "Gain2")->currentText(), "+12 dB");
  EXPECT_EQ(child<QComboBox>(page, "TollLevel")->currentText(), "All '0'/'1' Calls") << "code 9 leaves the choice";
  EXPECT_TRUE(child<QCheckBox>(page, "Paging Alert")->isChecked());
  // Several controls now show something other than the stored code, yet loading alone must not
  // count as an edit.
  EXPECT_FALSE(page->isModified());

  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "NumOperators"), "0"));
  EXPECT_FALSE(child<QLineEdit>(page, "Operator1")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(page, "Operator1")->text(), extOf("0000")) << "disabled, not cleared";
  // The display has to be chosen before the units, because the units box is disabled while the
  // display is Off.
  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "Temperature"), "Automation"));
  EXPECT_TRUE(child<QComboBox>(page, "Units")->isEnabled());
  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "Units"), "Celsius"));
  // click() acts on the check box itself and needs no mouse position, so it works for a control
  // outside the visible area.
  child<QCheckBox>(page, "Auto Handsfree")->click();  // the page is taller than the window
  bench.navigate("System Config");
  // Only three fields differ from the fixture: 1501/01 goes from 02 to 00, 1511/03 from 0300 to
  // 0202, and 1512/01 from 01 to 00. Date format 00, port 7777 and toll level 09 must come back as
  // loaded, even though 1511 itself was edited.
  const QByteArray expected =
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Options" length="9">)" +
      item("1501", {{"01", "00"}}) + item("1502", {{"01", "0000"}, {"02", "FFFF"}, {"03", "0000"}, {"04", "7777"}}) +
      item("1511", {{"01", "02"}, {"02", "00"}, {"03", "0202"}}) + item("1512", {{"01", "00"}, {"02", "00"}}) +
      item("1513", {{"01", "00"}, {"02", "01"}, {"03", "01"}}) +
      item("1521", {{"01", "01"}, {"02", "00"}, {"03", "06"}, {"04", "01"}, {"05", "00"}, {"06", "18"}}) +
      item("1522", {{"01", "0001"}, {"02", "FFFF"}, {"03", "FFFF"}, {"04", "FFFF"}}) +
      item("1541", {{"01", "01"}, {"02", "01"}, {"03", "02"}}) +
      item("1551", {{"01", "01"}, {"02", "00"}, {"03", "01"}, {"04", "09"}}) + "</Prog-group></Data-file>";
  EXPECT_TRUE(bench.lastFragmentIs(expected));
}

TEST_F(SysOptionsSetupPageTest, AnInvalidEnabledExtensionKeepsTheUserOnTheTab) {
  auto* page = bench.showPage<SysOptionsSetupPage>("System Options", "Setup");
  ASSERT_NE(page, nullptr);
  // One operator enables the first field; the rule under test concerns enabled fields, so this
  // must come before the typing.
  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "NumOperators"), "1"));
  PageTestBench::typeInto(child<QLineEdit>(page, "Operator1"), "998");
  // Cleared just before the tab change, so the emptiness check below covers only what the attempt
  // to leave sends.
  bench.clearFragments();
  PageTestBench::selectTab(page->tabSet(), 1);
  bench.settle();
  // The index is still 0 although tab 1 was selected: the page refused the change, sent nothing
  // and reported an error.
  EXPECT_EQ(page->tabSet()->currentIndex(), 0);
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_FALSE(bench.errorBoxes().isEmpty());
}

TEST_F(SysOptionsSetupPageTest, AnEditOfAnotherChoiceSavesAStoredValueTheControlsCannotShowAsItWasHeld) {
  // Each case holds one value the page shows as another (or as nothing); Gain2 is edited.
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  // The two temperature cases each spoil one byte of 1511/03: "0701" has a display code past the
  // list with units 01, while "0100" has display 01 with units 00.
  const Case cases[] = {
      {"name format past the list", "1511", "01", "ff"},
      {"date format 0", "1511", "02", "00"},
      {"temperature display past the list", "1511", "03", "0701"},
      {"temperature units 0", "1511", "03", "0100"},
      {"voice announce flag 02", "1513", "01", "02"},
      {"background music source past the list", "1521", "03", "ff"},
      {"language other than English", "1541", "03", "02"},
      {"toll level past the list", "1551", "04", "ff"},
  };
  // The stations are put in once because all cases share the fixture's bench. Each case then loads
  // all nine programs again, which replaces the values the previous case left behind.
  ASSERT_NO_FATAL_FAILURE(putStations(bench));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Apart from the field a case overwrites, these are the common starting values. Gain2,
    // 1521/06, starts at "18" (+12 dB), so choosing 0 dB later is a real change.
    QMap<QByteArray, QList<std::pair<const char*, const char*>>> progs{
        {"1501", {{"01", "01"}}},
        {"1502", {{"01", "0000"}, {"02", "FFFF"}, {"03", "FFFF"}, {"04", "FFFF"}}},
        {"1511", {{"01", "02"}, {"02", "01"}, {"03", "0101"}}},
        {"1512", {{"01", "01"}, {"02", "00"}}},
        {"1513", {{"01", "00"}, {"02", "01"}, {"03", "01"}}},
        {"1521", {{"01", "01"}, {"02", "00"}, {"03", "06"}, {"04", "01"}, {"05", "00"}, {"06", "18"}}},
        {"1522", {{"01", "0001"}, {"02", "FFFF"}, {"03", "FFFF"}, {"04", "FFFF"}}},
        {"1541", {{"01", "01"}, {"02", "01"}, {"03", "01"}}},
        {"1551", {{"01", "01"}, {"02", "00"}, {"03", "01"}, {"04", "00"}}}};
    // The bindings refer to the pairs inside the map, so the assignment changes the data that is
    // loaded. qstrcmp is needed because == on two char pointers compares addresses, not text.
    for (auto& [name, hex] : progs[c.prog])
      if (qstrcmp(name, c.field) == 0) hex = c.held;
    QByteArray items;
    // QMap iterates in key order, so the programs are written from 1501 up to 1551, the same order
    // as the list passed to updateProgItem.
    for (auto it = progs.cbegin(); it != progs.cend(); ++it) items += item(it.key().constData(), it.value());
    ASSERT_TRUE(bench.app().updateProgItem(
        {"1501", "1502", "1511", "1512", "1513", "1521", "1522", "1541", "1551"},
        R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Options" length="9">)" + items +
            "</Prog-group></Data-file>"));
    bench.settle();
    auto* page = bench.showPage<SysOptionsSetupPage>("System Options", "Setup");
    ASSERT_NE(page, nullptr);
    // Checked before the edit, so that the save below is caused by Gain2 and not by a value the
    // page replaced while loading.
    ASSERT_FALSE(page->isModified());
    ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "Gain2"), "0 dB"));
    bench.navigate("System Config");
    // 0 dB is index 12 of the gain list, hence "0c".
    EXPECT_EQ(bench.fieldHex("1521", "0000", "06").toStdString(), "0c") << "the edit is saved";
    // The whole field is compared, so for the temperature cases the byte that was valid must
    // survive along with the other one. Lower-casing makes "FF" and "ff" equal; the held values
    // are written in lower case to match.
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field).toLower().toStdString(), c.held);
  }
}

}  // namespace
}  // namespace zvk
