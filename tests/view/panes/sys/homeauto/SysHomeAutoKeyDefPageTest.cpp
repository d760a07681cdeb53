// The automation key-definitions page on the page test bench: definitions of 1904 shown and
// saved, the device choices each row is offered, filtered by the row's area and type from the
// devices of 1905 (tests/fixtures/homeauto/devices.txt), the names 1905 gives the table, and
// Default restoring the definitions without touching the system's device report.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/homeauto/SysHomeAutoKeyDefPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using P = SysHomeAutoKeyDefPage;

// Device reports and definitions go in as program text, the page is worked through its boxes and
// fields, and the cells or the stored program fields are compared afterwards. Data put before
// show() exercises loading, data put after it exercises the refresh of an open page. Edits stay on
// the page until leave() moves to another group, so stored fields are read after that. The group
// name is also written out in put() and in the expected save text, and all of them have to agree.
const QString kGroup = QStringLiteral("Automation");

// One 1905 device as its 19 bytes: type, number, area flags, name padded to 15 bytes.
QByteArray deviceHex(int type, int number, int flags, const QByteArray& name) {
  QByteArray bytes;
  bytes.append(static_cast<char>(type));
  // High byte first: device 257 gives 01 01, device 12 gives 00 0c.
  bytes.append(static_cast<char>(number >> 8));
  bytes.append(static_cast<char>(number & 0xff));
  bytes.append(static_cast<char>(flags));
  // Cutting and then padding keeps each record at 19 bytes, the hexadecimal length 13 that the
  // entry declares, whatever the name's length.
  bytes.append(name.left(15).leftJustified(15, ' '));
  return bytes.toHex();
}

// The devices of the fixture as 1905 entries.
QByteArray fixtureDevices() {
  QFile file(QStringLiteral(ZVK_TEST_DATA_DIR "/../fixtures/homeauto/devices.txt"));
  // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. A file
  // that did not open counts as at its end, so the result is then empty.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QByteArray entries;
  int n = 0;
  while (!file.atEnd()) {
    const QString line = QString::fromLatin1(file.readLine()).trimmed();
    const QStringList parts = line.split(QStringLiteral(" | "));
    // A skipped line does not advance n, so the entry names stay consecutive. Because the line is
    // trimmed first, a device with an empty name loses its last separator's blank, splits into
    // three parts and is skipped as well.
    if (line.startsWith(u'#') || parts.size() != 4) continue;
    // The entry name is hexadecimal (the eleventh device is 000a). In the fixture the type and the
    // flags are hexadecimal too, while the device number is decimal.
    entries += QStringLiteral(R"(<Prog-entry name="%1"><Prog-data name="01" length="13">)")
                   .arg(n++, 4, 16, QLatin1Char('0'))
                   .toUtf8() +
               deviceHex(parts[0].toInt(nullptr, 16), parts[1].toInt(), parts[2].toInt(nullptr, 16), parts[3].toLatin1()) +
               "</Prog-data></Prog-entry>";
  }
  return entries;
}

// One 1904 definition: description, area, type, number, LED.
QByteArray definition(int row, const QByteArray& description, const char* area, const char* type, const char* number,
                      const char* led) {
  // The codes are passed as ready hex text: one byte for area, type and LED, two for the number.
  // The description gets one closing zero byte and no padding, and no lengths are declared.
  return QStringLiteral(R"(<Prog-entry name="%1">)").arg(row, 4, 16, QLatin1Char('0')).toUtf8() +
         R"(<Prog-data name="01">)" + description.toHex() + "00</Prog-data>" + R"(<Prog-data name="02">)" + area +
         R"(</Prog-data><Prog-data name="03">)" + type + R"(</Prog-data><Prog-data name="04">)" + number +
         R"(</Prog-data><Prog-data name="05">)" + led + "</Prog-data></Prog-entry>";
}

class SysHomeAutoKeyDefPageTest : public ::testing::Test {
 protected:
  P* show() {
    auto* page = bench.showPage<P>(kGroup, "Key Definitions");
    // A missing page is recorded here but does not stop the test; the caller has to assert the
    // pointer before using it.
    EXPECT_NE(page, nullptr);
    return page;
  }
  void put(const char* prog, const QByteArray& entries) {
    const QByteArray xml = QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Automation">)") +
                           R"(<Prog-item name=")" + prog + R"(">)" + entries + "</Prog-item></Prog-group></Data-file>";
    // A failed ASSERT leaves only put(), not the calling test. The settle() after it lets callers
    // check an open page directly afterwards.
    ASSERT_TRUE(bench.app().updateProgItem({QString::fromLatin1(prog)}, xml));
    bench.settle();
  }
  // The row's device choices without "<Select>".
  static QStringList units(P* page) {
    QStringList out;
    for (int i = 1; i < page->unitBox()->count(); ++i) out << page->unitBox()->itemText(i);
    return out;
  }
  // Picks the item as a click in the open list does: one choice, nothing in between.
  static void choose(QComboBox* box, const QString& text) {
    // The whole text has to match, including the blanks after an area number and the name after a
    // device number. Index -1 must not go further, as it would clear the box instead of choosing.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // Qt sends activated only for a user's choice, not for setCurrentIndex(), so it is emitted by
    // hand for slots that listen to it.
    emit box->activated(index);
  }
  void leave() {
    // Going to another group is what makes the page save its edits.
    bench.navigate(QStringLiteral("System Config"));
    bench.settle();
  }
  PageTestBench bench;
};

QStringList items(std::initializer_list<int> numbers) {
  QStringList out;
  // The number's format is left to the page; for a named device the tests append the name to this
  // text.
  for (int n : numbers) out << P::deviceItem(n);
  return out;
}

QStringList itemRange(int from, int to, int step = 1) {
  QStringList out;
  // Both ends are included when the step lands on them: 1 to 249 by 8 gives 1, 9, 17 and so on up
  // to 249.
  for (int n = from; n <= to; n += step) out << P::deviceItem(n);
  return out;
}

// No device report is put here, so the lists hold bare numbers. Row 0 is edited without a
// selectRow(), so the case also relies on the page opening with its first row selected.
TEST_F(SysHomeAutoKeyDefPageTest, EachTypeOffersItsDevicesWithoutNames) {
  P* page = show();
  ASSERT_NE(page, nullptr);
  struct Case {
    const char* type;
    QStringList offered;
  };
  const QString sep = P::separator();
  // The order counts as well as the content: outputs start with 385 to 394, then the separator,
  // then 257 to 384. Numbers 393 and 394 are offered both as outputs and as flags. The last three
  // types have no devices, only "All".
  const Case cases[] = {
      {"- Rooms", QStringList{"All"} + itemRange(1, 249, 8)},
      {"- Outputs", QStringList{"All"} + itemRange(385, 394) + QStringList{sep} + itemRange(257, 384)},
      {"- Flags", QStringList{"All"} + itemRange(393, 511)},
      {"- Lights/Power", QStringList{"All"} + itemRange(1, 256)},
      {"Access", QStringList{"All"} + itemRange(1, 16)},
      {"Control", {"All"}},
      {"Security", {"All"}},
      {"Climate", {"All"}},
  };
  // One page serves all the types, so every choice has to replace the previous type's list
  // completely.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    choose(page->typeBox(), c.type);
    EXPECT_EQ(units(page), c.offered);
    EXPECT_EQ(page->cell(0, P::ColType), c.type);
  }
  EXPECT_EQ(itemRange(1, 249, 8).size(), 32);
  // The separator changes nothing.
  choose(page->typeBox(), "- Outputs");
  choose(page->unitBox(), P::deviceItem(390));
  // The separator is an ordinary item to findText(), so it can be picked; the cell and the box
  // must both stay at device 390.
  choose(page->unitBox(), sep);
  EXPECT_EQ(page->cell(0, P::ColUnit), P::deviceItem(390));
  EXPECT_EQ(page->unitBox()->currentText(), P::deviceItem(390));
}

TEST_F(SysHomeAutoKeyDefPageTest, DeviceNamesFilterTheChoicesByTypeAndArea) {
  P* page = show();
  ASSERT_NE(page, nullptr);
  // Created before put(), so that what is logged while the report is read can be checked.
  test::LogCapture log;
  put("1905", fixtureDevices());
  // Entries with an unknown type or a number out of range are logged, and the valid ones around
  // them still take effect, as the choices below show.
  EXPECT_TRUE(log.contains("Invalid Device Type: 9, 1 Climate"));
  EXPECT_TRUE(log.contains("Invalid Device Type: 14, 1 Mystery"));
  EXPECT_TRUE(log.contains("Device Number out of Range: 17"));
  EXPECT_TRUE(log.contains("Room: 17, Name: Den, Area Flag: 02"));
  // Area names arrive with the device report too; index 3 is area 3.
  EXPECT_EQ(page->areaList()[3], "[3]   Garage");

  choose(page->typeBox(), "- Rooms");
  const QStringList rooms = units(page);
  // Units 1 and 9 are lights now, no longer rooms; 17 and 25 are named rooms.
  EXPECT_FALSE(rooms.contains(P::deviceItem(9) + "Kitchen"));
  EXPECT_FALSE(rooms.contains(P::deviceItem(1) + "Porch Light"));
  EXPECT_TRUE(rooms.contains(P::deviceItem(17) + "Den"));
  EXPECT_TRUE(rooms.contains(P::deviceItem(25) + "Lounge"));
  // The checks above look only for the named texts. The count shows that the bare items 1 and 9
  // are gone too: 32 rooms less 2, plus "All", makes 31.
  EXPECT_EQ(rooms.size(), 1 + 30);

  struct Case {
    const char* area;
    const char* type;
    QStringList offered;
  };
  // With one area chosen only the named devices of that area are offered, and Porch Light belongs
  // to both 1 and 2. With all areas the unnamed numbers come back: 1 to 11, the two named
  // thermostats, then 14 to 64.
  const Case cases[] = {
      {"[2]   ", "- Lights/Power", {"All", P::deviceItem(1) + "Porch Light", P::deviceItem(9) + "Kitchen"}},
      {"[1]   ", "- Lights/Power", {"All", P::deviceItem(1) + "Porch Light", P::deviceItem(2) + "Hall"}},
      {"[2]   ", "- Rooms", {"All", P::deviceItem(17) + "Den"}},
      {"[2]   ", "- Thermostats", {"All", P::deviceItem(12) + "Upstairs"}},
      {"[3]   Garage", "- Thermostats", {"All"}},
      {"All", "- Thermostats", QStringList{"All"} + items({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) +
                                   QStringList{P::deviceItem(12) + "Upstairs", P::deviceItem(13) + "Downstairs"} +
                                   itemRange(14, 64)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " " + c.type);
    choose(page->areaBox(), c.area);
    choose(page->typeBox(), c.type);
    EXPECT_EQ(units(page), c.offered);
  }
  // The unused entry of a configuration without devices (as a new one holds) is no fault.
  log.clear();
  // The 38 zeros are the 19 bytes of one device record.
  put("1905", R"(<Prog-entry name="0000"><Prog-data name="01" length="13">)" + QByteArray(38, '0') +
                  "</Prog-data></Prog-entry>");
  EXPECT_FALSE(log.contains("Invalid Device Type: 0, 0"));
  // Proves that the entry was read and logged, so the missing fault message above is not just a
  // silent log.
  EXPECT_TRUE(log.contains("Entry: 0000 data: 00000000"));
}

TEST_F(SysHomeAutoKeyDefPageTest, DefinitionsShowAndSaveWithTheirCodes) {
  // Codes are hexadecimal: in the second definition 0a is the thermostat type and 000c is device
  // 12.
  put("1904", definition(0, "Garden", "ff", "02", "0001", "00") + definition(1, "Heat", "02", "0a", "000c", "01") +
                  definition(2, "Alarm", "03", "06", "0003", "01"));
  put("1905", fixtureDevices());
  P* page = show();
  ASSERT_NE(page, nullptr);
  // A picture is written only when the environment variable names a folder; no check depends on
  // it.
  if (const QByteArray dir = qgetenv("ZVK_PAGE_SHOTS"); !dir.isEmpty())
    page->window()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/sys-homeauto-keydef.png"));
  EXPECT_EQ(page->cell(0, P::ColDescription), "Garden");
  // The definition stores just the device number; the name shown is joined from 1905.
  EXPECT_EQ(page->cell(0, P::ColUnit), P::deviceItem(1) + "Porch Light");
  EXPECT_EQ(page->cell(1, P::ColArea), "[2]   ");
  EXPECT_EQ(page->cell(1, P::ColType), "- Thermostats");
  EXPECT_EQ(page->cell(1, P::ColUnit), P::deviceItem(12) + "Upstairs");
  EXPECT_EQ(page->cell(1, P::ColLed), "Enabled");
  EXPECT_EQ(page->cell(2, P::ColArea), "[3]   Garage");
  // A row without a stored definition shows "All" as its type.
  EXPECT_EQ(page->cell(3, P::ColType), "All");

  // Row 4: a thermostat in all areas with its LED.
  page->selectRow(3);
  PageTestBench::typeInto(page->descriptionField(), "Thermo");
  // The type has to be chosen before the unit, because it decides which devices the unit box
  // offers.
  choose(page->typeBox(), "- Thermostats");
  choose(page->unitBox(), P::deviceItem(12) + "Upstairs");
  choose(page->ledBox(), "Enabled");
  // Row 2 moves to area 1, where thermostat 12 is not: the unit becomes "All".
  page->selectRow(1);
  // Selecting a row must load its values into the fields first, otherwise the next choice would
  // alter the wrong definition.
  EXPECT_EQ(page->descriptionField()->text(), "Heat");
  choose(page->areaBox(), "[1]   ");
  EXPECT_EQ(page->cell(1, P::ColUnit), "All");
  EXPECT_TRUE(page->isModified());
  leave();
  const QByteArray fragment = bench.lastFragment();
  // The saved form declares lengths, unlike definition(). The description's 15 is the same for
  // both rows although their texts take 5 and 7 bytes. A unit of "All" is expected as FFFF.
  auto entry = [](int row, const QByteArray& description, const char* area, const char* type, const char* number,
                  const char* led) {
    return QStringLiteral(R"(<Prog-entry name="%1" length="5">)").arg(row, 4, 16, QLatin1Char('0')).toUtf8() +
           R"(<Prog-data name="01" length="15">)" + description.toHex() + "00</Prog-data>" +
           R"(<Prog-data name="02" length="1">)" + area + R"(</Prog-data><Prog-data name="03" length="1">)" + type +
           R"(</Prog-data><Prog-data name="04" length="2">)" + number +
           R"(</Prog-data><Prog-data name="05" length="1">)" + led + "</Prog-data></Prog-entry>";
  };
  // Only the definitions changed: rows 2 and 4; the others keep their stored bytes.
  EXPECT_EQ(fragment,
            R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Automation" length="1"><Prog-item name="1904" length="2">)" +
                entry(1, "Heat", "01", "0A", "FFFF", "01") + entry(3, "Thermo", "FF", "0A", "000c", "01") +
                "</Prog-item></Prog-group></Data-file>");
  EXPECT_EQ(bench.fieldHex("1904", "0003", "04"), "000c");
  EXPECT_FALSE(page->isModified());
}

// A definition's area, type, device or LED code its cells cannot show (past the lists, a
// device number past its class) goes back as it was held when the user edits the row's
// description; a choice the user makes is written as chosen.
TEST_F(SysHomeAutoKeyDefPageTest, AnEditedDefinitionSavesTheCodesItsCellsCannotShowAsTheyWereHeld) {
  struct Case {
    const char* what;
    const char* area;
    const char* type;
    const char* number;
    const char* led;
    const char* field;  // the field holding the code the cells cannot show
  };
  // Each row has one code that cannot be shown while its other codes can, so a failure points at a
  // single field. Number 0300 is 768, above any device number the lists in this file offer.
  const Case cases[] = {
      {"area past the list", "0c", "02", "0001", "00", "02"},
      {"type past the list", "ff", "20", "ffff", "00", "03"},
      {"device past its class", "ff", "02", "0300", "01", "04"},
      {"LED code 02", "ff", "02", "0001", "02", "05"},
  };
  QByteArray entries;
  for (int r = 0; r < int(std::size(cases)); ++r)
    entries += definition(r, "Old", cases[r].area, cases[r].type, cases[r].number, cases[r].led);
  put("1904", entries);
  put("1905", fixtureDevices());
  P* page = show();
  ASSERT_NE(page, nullptr);
  // Every row is edited, because an untouched row keeps its stored bytes anyway and would prove
  // nothing.
  for (int r = 0; r < int(std::size(cases)); ++r) {
    page->selectRow(r);
    PageTestBench::typeInto(page->descriptionField(), QStringLiteral("New %1").arg(r));
  }
  leave();
  for (int r = 0; r < int(std::size(cases)); ++r) {
    const Case& c = cases[r];
    SCOPED_TRACE(c.what);
    const QString entry = QStringLiteral("%1").arg(r, 4, 16, QLatin1Char('0'));
    // "New 0" is five characters, so its ten hex digits are compared and whatever follows the text
    // is left out.
    EXPECT_EQ(bench.fieldHex("1904", entry, "01").left(10).toStdString(),
              QStringLiteral("New %1").arg(r).toLatin1().toHex().toStdString())
        << "the edit is saved";
    EXPECT_EQ(bench.fieldHex("1904", entry, "02").toStdString(), c.area);
    EXPECT_EQ(bench.fieldHex("1904", entry, "03").toStdString(), c.type);
    EXPECT_EQ(bench.fieldHex("1904", entry, "04").toStdString(), c.number);
    EXPECT_EQ(bench.fieldHex("1904", entry, "05").toStdString(), c.led);
  }

  // The LED the user chooses is written as chosen.
  page = show();
  // Row 3 holds LED code 02. Keeping a held code ends once the user chooses a value for that same
  // cell.
  page->selectRow(3);
  choose(page->ledBox(), "Enabled");
  leave();
  EXPECT_EQ(bench.fieldHex("1904", "0003", "05"), "01");
}

TEST_F(SysHomeAutoKeyDefPageTest, TheDefinitionFieldMovesBetweenRows) {
  P* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(page->definitionField(), "12");
  EXPECT_EQ(page->selectedRow(), 11);
  // The focus must stay in the field while the table moves, or the next digit would go elsewhere.
  EXPECT_TRUE(page->definitionField()->hasFocus());
  PageTestBench::typeInto(page->definitionField(), "300");
  // Row 29 is definition 30: the first two digits are still in range, and the third makes 300,
  // which does not move the selection. The error waits until the field is left.
  EXPECT_EQ(page->selectedRow(), 29);
  PageTestBench::tabAway(page->definitionField());
  bench.settle();
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().contains("Range is 1 - 256")) << bench.errorBoxes().last().toStdString();
  // Moving between rows is not an edit.
  EXPECT_FALSE(page->isModified());
}

TEST_F(SysHomeAutoKeyDefPageTest, UnsavedEditsKeepTheirRowsButTakeNewNames) {
  put("1904", definition(0, "Garden", "ff", "02", "0001", "00"));
  P* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(page->descriptionField(), "Front");
  ASSERT_TRUE(page->isModified());
  // The stored 1904 still says "Garden", so taking the reload would lose the unsaved "Front".
  page->invokeLoadValues(bench.app().getProgItem("1904"));
  EXPECT_EQ(page->cell(0, P::ColDescription), "Front");
  put("1905", fixtureDevices());
  // Device names are not edits, so they are refreshed even while the page is modified.
  EXPECT_EQ(page->cell(0, P::ColUnit), P::deviceItem(1) + "Porch Light");
  EXPECT_EQ(page->cell(0, P::ColDescription), "Front");
}

TEST_F(SysHomeAutoKeyDefPageTest, DefaultRestoresTheDefinitionsAndKeepsTheDevices) {
  put("1904", definition(0, "Garden", "ff", "02", "0001", "01"));
  put("1905", fixtureDevices());
  // Read before Default, to be compared with the field afterwards.
  const QString devices = bench.fieldHex("1905", "0000", "01");
  P* page = show();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->cell(0, P::ColDescription), "Garden");
  // The answer is set before the click, since the question comes up while Default is handled.
  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button(QStringLiteral("DefaultBtn")));
  bench.settle();
  EXPECT_EQ(page->cell(0, P::ColDescription), "");
  EXPECT_EQ(page->cell(0, P::ColType), "All");
  EXPECT_EQ(bench.fieldHex("1905", "0000", "01"), devices);
  EXPECT_EQ(page->areaList()[3], "[3]   Garage");
}

}  // namespace
}  // namespace zvk
