// The ring-over page on the page test bench: program 1531 (read from its "FFFF" entry when
// there is one, written as "0000") with its station shown as an extension, and the ring
// control of every line in 1532, sized by the system type.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

#include "support/PageTestBench.h"
#include "view/panes/sys/options/SysOptionsTestStations.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/options/SysOptionsPorts.h"
#include "view/panes/sys/options/SysOptionsRingOverPage.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Two lower-case digits, zero-padded: 12 gives "0c" and 64 gives "40". The padding is a minimum
// width and cuts nothing off, so values must stay within 0 to 255.
QByteArray hex2(int v) { return QByteArray::number(v, 16).rightJustified(2, '0'); }

// The save: ring type, port, volume, chime, gain, then one choice per line.
QByteArray expected(int type, const QByteArray& port, int volume, bool chime, int gain, const QList<int>& lines) {
  // The entry is named "0000" even though the first test loads it from "FFFF". The 1532 length is
  // the line count in hex, "40" for 64 lines and "10" for 16.
  QByteArray out =
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Options" length="2">)"
      R"(<Prog-item name="1531" length="1"><Prog-entry name="0000" length="5"><Prog-data name="01" length="1">)" +
      hex2(type) + R"(</Prog-data><Prog-data name="02" length="2">)" + port +
      R"(</Prog-data><Prog-data name="03" length="1">)" + hex2(volume) +
      R"(</Prog-data><Prog-data name="04" length="1">)" + (chime ? "01" : "00") +
      R"(</Prog-data><Prog-data name="05" length="1">)" + hex2(gain) +
      R"(</Prog-data></Prog-entry></Prog-item><Prog-item name="1532" length="1"><Prog-entry name="0000" length=")" +
      hex2(static_cast<int>(lines.size())) + R"(">)";
  for (int i = 0; i < lines.size(); ++i)
    out += R"(<Prog-data name=")" + hex2(i + 1) + R"(" length="1">)" + hex2(lines[i]) + "</Prog-data>";
  return out + "</Prog-entry></Prog-item></Prog-group></Data-file>";
}

using test::putStations;

// The position in the list is also the stored gain code, offset by 12: code 0 is -12 dB, 12 ("0c")
// is 0 dB and 24 ("18") is +12 dB.
TEST(SysOptionsRingOverPageTest, GainTextsHaveASignOnEveryValueButZero) {
  const QStringList& gains = sysoptions::gainTexts();
  ASSERT_EQ(gains.size(), 25);
  EXPECT_EQ(gains[0], "-12 dB");
  EXPECT_EQ(gains[11], "-1 dB");
  EXPECT_EQ(gains[12], "0 dB");
  EXPECT_EQ(gains[13], "+1 dB");
  EXPECT_EQ(gains[24], "+12 dB");
}

TEST(SysOptionsRingOverPageTest, LoadsTheFixtureAndSavesWhatTheControlsShow) {
  struct Case {
    const char* type;
    int lines;
  };
  // The same fixture is loaded for both system types, so a different number of line boxes and
  // saved fields can only come from the type.
  for (const Case& c : {Case{"ZVK-80/160", 64}, Case{"ZVK-40", 16}}) {
    SCOPED_TRACE(c.type);
    PageTestBench bench{QString::fromLatin1(c.type)};
    // ASSERT_NO_FATAL_FAILURE is needed because a fatal assertion inside a helper ends only the
    // helper, not this test.
    ASSERT_NO_FATAL_FAILURE(putStations(bench));
    const QByteArray xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Options" length="2">)"
        R"(<Prog-item name="1531" length="1"><Prog-entry name="FFFF" length="5">)"
        R"(<Prog-data name="01" length="1">01</Prog-data><Prog-data name="02" length="2">0000</Prog-data>)"
        R"(<Prog-data name="03" length="1">03</Prog-data><Prog-data name="04" length="1">01</Prog-data>)"
        R"(<Prog-data name="05" length="1">0c</Prog-data></Prog-entry></Prog-item>)"
        R"(<Prog-item name="1532" length="1"><Prog-entry name="0000" length="2">)"
        R"(<Prog-data name="0a" length="1">02</Prog-data><Prog-data name="10" length="1">03</Prog-data>)"
        "</Prog-entry></Prog-item></Prog-group></Data-file>";
    ASSERT_TRUE(bench.app().updateProgItem({"1531", "1532"}, xml));
    bench.settle();
    auto* page = bench.showPage<SysOptionsRingOverPage>("System Options", "Ring Over Page");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->lineCount(), c.lines);
    // The extension is looked up by port instead of being written out, so the test doesn't depend
    // on the numbering of the test stations. Requiring a non-empty result keeps the comparison
    // below from passing on two empty texts.
    const std::optional<QString> ext1 =
        bench.area().getStationMappingTable()->getExtByLogicalPort("0000", {QStringLiteral("1311")});
    ASSERT_TRUE(ext1.has_value() && !ext1->isEmpty());
    auto* extension = page->findChild<QLineEdit*>("Extension");
    EXPECT_EQ(extension->text(), *ext1);
    EXPECT_TRUE(extension->isEnabled()) << "ring type Station";
    EXPECT_EQ(page->findChild<QComboBox*>("RingVolume")->currentText(), "High");
    EXPECT_EQ(page->findChild<QComboBox*>("PageGain")->currentText(), "0 dB");
    EXPECT_EQ(page->lineBox(10)->currentText(), "Night");
    EXPECT_EQ(page->lineBox(16)->currentText(), "Delay");

    QList<int> lines(c.lines, 0);
    lines[9] = 2;
    lines[15] = 3;
    ASSERT_TRUE(PageTestBench::choose(page->lineBox(c.lines), "Always"));
    lines[c.lines - 1] = 1;
    // Ring type Line disables the extension but doesn't clear the port: the save below still has
    // "0000" beside type 2.
    ASSERT_TRUE(PageTestBench::choose(page->findChild<QComboBox*>("RingType"), "Line"));
    EXPECT_FALSE(extension->isEnabled());
    bench.navigate("System Config");
    EXPECT_TRUE(bench.lastFragmentIs(expected(2, "0000", 3, true, 12, lines)));

    bench.navigate("System Options", "Ring Over Page");
    page->findChild<QPushButton*>("DisableAll")->click();  // below the window's edge on the larger system
    EXPECT_TRUE(page->isModified());
    // Station has to be chosen before typing, since the extension was left disabled by ring type
    // Line.
    ASSERT_TRUE(PageTestBench::choose(page->findChild<QComboBox*>("RingType"), "Station"));
    PageTestBench::typeInto(extension, "");
    bench.navigate("System Config");
    EXPECT_TRUE(bench.lastFragmentIs(expected(1, "FFFF", 3, true, 12, QList<int>(c.lines, 0))))
        << "an empty extension saves no station";
  }
}

TEST(SysOptionsRingOverPageTest, AnEditOfAnotherChoiceSavesAStoredValueTheBoxCannotShowAsItWasHeld) {
  // Each case holds one value the page has no entry or tick for; line 1's choice is edited.
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  // The codes sit just outside what the page offers. For example gain "19" is 25, one past the
  // last index, 24, of the gain texts.
  const Case cases[] = {
      {"ring type past the list", "1531", "01", "03"},
      {"volume 0", "1531", "03", "00"},
      {"volume past the list", "1531", "03", "04"},
      {"door chime flag 02", "1531", "04", "02"},
      {"gain past the list", "1531", "05", "19"},
      {"ring control past the list", "1532", "02", "04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // QMap iterates in key order, and two-digit lower-case hex sorts as text in numeric order, so
    // the fields are written in ascending order. The held value is then put straight into one of
    // these two maps.
    QMap<QByteArray, QByteArray> ring{{"01", "00"}, {"02", "FFFF"}, {"03", "02"}, {"04", "00"}, {"05", "0c"}};
    QMap<QByteArray, QByteArray> lines;
    for (int line = 1; line <= 16; ++line) lines.insert(hex2(line), "00");
    (QByteArray(c.prog) == "1531" ? ring : lines)[c.field] = c.held;
    // Both the fixture and the expected save are built by this lambda, so the two can differ only
    // where the test changes a map.
    const auto record = [](const char* prog, const QMap<QByteArray, QByteArray>& fields) {
      QByteArray out = R"(<Prog-item name=")" + QByteArray(prog) + R"(" length="1"><Prog-entry name="0000" length=")" +
                       QByteArray::number(fields.size(), 16) + R"(">)";
      // The length counts bytes, half the number of hex digits: "FFFF" gives 2.
      for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        out += R"(<Prog-data name=")" + it.key() + R"(" length=")" + QByteArray::number(it.value().size() / 2) +
               R"(">)" + it.value() + "</Prog-data>";
      return out + "</Prog-entry></Prog-item>";
    };
    const QByteArray head =
        R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Options" length="2">)";
    const QByteArray tail = "</Prog-group></Data-file>";

    // A new bench for each case keeps the edits of one case out of the next.
    PageTestBench bench{QStringLiteral("ZVK-40")};
    ASSERT_NO_FATAL_FAILURE(putStations(bench));
    ASSERT_TRUE(bench.app().updateProgItem({"1531", "1532"}, head + record("1531", ring) + record("1532", lines) + tail));
    bench.settle();
    auto* page = bench.showPage<SysOptionsRingOverPage>("System Options", "Ring Over Page");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(PageTestBench::choose(page->lineBox(1), "Always"));
    bench.navigate("System Config");
    lines[hex2(1)] = "01";
    EXPECT_TRUE(bench.lastFragmentIs(head + record("1531", ring) + record("1532", lines) + tail));

    if (QByteArray(c.prog) != "1532") continue;
    // "Disable All" disables that line too, though its box already showed "Disabled".
    bench.navigate("System Options", "Ring Over Page");
    ASSERT_TRUE(PageTestBench::choose(page->lineBox(1), "Disabled"));
    bench.navigate("System Config");
    bench.navigate("System Options", "Ring Over Page");
    // Emptied so that the last check can't be met by a fragment from an earlier save.
    bench.clearFragments();
    page->findChild<QPushButton*>("DisableAll")->click();
    EXPECT_TRUE(page->isModified());
    bench.navigate("System Config");
    // Iterating a QMap yields its values, so the reference rewrites each line's code in place. The
    // ring record is expected unchanged.
    for (auto& hex : lines) hex = "00";
    EXPECT_TRUE(bench.lastFragmentIs(head + record("1531", ring) + record("1532", lines) + tail));
  }
}

}  // namespace
}  // namespace zvk
