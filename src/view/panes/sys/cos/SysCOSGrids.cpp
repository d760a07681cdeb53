/*
 * Holds the table of class-of-service grids and converts between a program's entries and rows of
 * yes/no values. Each table element carries its own page factory, so code that walks the table can
 * build a page without knowing its class. rowFields turns an element and a system model into the
 * visible field numbers; decode and encode both take that list, and it has to be the same one both
 * ways, since it alone ties a row to a field. Options are numbered by position, so their order in
 * the table is part of the stored format.
 */
#include "view/panes/sys/cos/SysCOSGrids.h"

#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "view/panes/PageFragment.h"
#include "view/panes/sys/cos/SysCOSGridPage.h"

namespace zvk {

namespace {
// Gives the page classes one plain function signature, as the make pointer of a table element
// needs; a constructor's address cannot be taken. The new page goes to the caller as a raw
// pointer.
template <class P>
ZVKPage* makePage(const SysCOSGridDesc& grid, ZVKConfigurationArea* area, ZVKTabbedPane* tabSet) {
  return new P(grid, area, tabSet);
}
}  // namespace

QString SysCOSGridDesc::frameTitle() const {
  return QStringLiteral(" %1 (%2) ").arg(QLatin1String(tabTitle), QLatin1String(program));
}

QList<int> SysCOSGridDesc::rowFields(SystemModel model) const {
  QList<int> fields;
  // A skipped option still uses up its number: program 1403 on the ZVK-40 drops index 3 and gives
  // 1, 2, 3, 5, 6, so row 3 stands for field 5.
  for (int i = 0; i < fieldCount(); ++i)
    if (!(options[static_cast<size_t>(i)].largeModelOnly && model == SystemModel::ZVK40)) fields << i + 1;
  return fields;
}

namespace cos {

const std::vector<SysCOSGridDesc>& grids() {
  // Built once on the first call and kept until the program ends, so the references and pointers
  // from grids and findGrid stay valid. An option put in the middle of a list would shift the
  // field numbers of those after it.
  static const std::vector<SysCOSGridDesc> table{
      {"1401",
       "Features",
       {{"System Speed Dial Access"},
        {"Extended Ring"},
        {"Privacy"},
        {"ACD Supervisor"},
        {"Soft Keys"},
        {"Conversation Record"},
        {"DND Override"},
        {"Allow DID Calls"},
        {"DID Camp On"},
        {"Allow Name Programming"},
        {"Allow Language Setting"},
        {"Call Screening"},
        {"Hotline Auto Transfer"},
        {"Allow Room Monitor"},
        {"Automation Control"}},
       true,
       "LoadValue exception: ",
       &makePage<SysCOSFeaturesPage>},
      {"1402",
       "Stations",
       {{"Forced Disconnect"},
        {"Barge In"},
        {"Camp On Busy Station"},
        {"Silent Monitor"},
        {"Activate Night Mode"},
        {"Direct Line Access"}},
       false,
       "loadValues exception: ",
       &makePage<SysCOSStationsPage>},
      {"1403",
       "SLTs",
       {{"Flash for Single Line Sets"},
        {"Single Ring"},
        {"Special Dial Tone"},
        {"HiVolt Msg Waiting Lamp", true},
        {"FSK Msg Waiting Lamp"},
        {"Loop Disconnect"}},
       false,
       "loadValues exception: ",
       &makePage<SysCOSSLTsPage>},
      {"1404",
       "Caller ID",
       {{"Caller ID Display"},
        {"2nd Call Caller ID"},
        {"3rd Party Caller ID"},
        {"Caller ID Display Separator"},
        {"Outgoing ANI Privacy"},
        {"Caller ID Alert Lamp"}},
       false,
       "loadValues exception: ",
       &makePage<SysCOSCallerIDPage>},
      {"1405",
       "Distinctive Ring",
       {{"Ring Type Configuration"}, {"Station Ring Override"}, {"Key Ring Override"}},
       false,
       "loadValues exception: ",
       &makePage<SysCOSDistinctiveRingPage>},
      {"1406",
       "Call Forward",
       {{"Off-Premise Call Fwd"}, {"Internal Call Fwd"}},
       false,
       "loadValues exception: ",
       &makePage<SysCOSCallForwardPage>},
      {"1407",
       "Paging",
       {{"Initiate All Call Page"},
        {"Access to Page Zone 1"},
        {"Access to Page Zone 2"},
        {"Access to Page Zone 3"},
        {"Access to Page Zone 4"},
        {"Access to Page Zone 5"},
        {"Access to Page Zone 6"},
        {"Access to Page Zone 7"}},
       false,
       "loadValues exception: ",
       &makePage<SysCOSPagingPage>},
      {"1411",
       "Lines",
       {{"Camp On Busy Lines"},
        {"Line Queuing Priority"},
        {"Automatic Hold"},
        {"Enhance LND"},
        {"Unsupervised Conference"}},
       false,
       "loadValues exception: ",
       &makePage<SysCOSLinesPage>},
      {"1412",
       "Toll Restriction",
       {{"Day Walking COS"},
        {"Night Walking COS"},
        {"Station Locking"},
        {"Forced Account Code"},
        {"Verify Account Code"},
        {"Forced (Toll Only) Account Code"}},
       false,
       "loadValues exception: ",
       &makePage<SysCOSTollRestrictionPage>},
  };
  return table;
}

const SysCOSGridDesc* findGrid(const QString& program) {
  for (const SysCOSGridDesc& grid : grids())
    if (program == QLatin1String(grid.program)) return &grid;
  // Null means the program is not in the table, so callers have to test the result.
  return nullptr;
}

QStringList columnTitles() {
  QStringList titles{QStringLiteral("Option")};
  for (int c = 1; c <= kClasses; ++c) titles << QString::number(c);
  titles << QStringLiteral("All") << QStringLiteral("None");
  return titles;
}

QString classEntry(int classNumber) { return ZVKMsg::int2hex4(classNumber - 1); }

DecodedGrid decode(const ZVKProgItem& item, const QList<int>& rowFields, int fieldCount) {
  DecodedGrid grid;
  // Each new row starts as 15 empty optionals, so whatever the loop below skips stays unset
  // instead of turning into a no.
  grid.rows.resize(static_cast<size_t>(rowFields.size()));
  for (int c = 1; c <= kClasses; ++c) {
    const FieldReader in(item.getProgEntry(classEntry(c)), item.getProgItemNumber());
    if (!in.hasEntry()) continue;
    // A short entry is only reported; the fields it does hold are still read below.
    if (in.count() < fieldCount) grid.shortEntries << classEntry(c);
    for (qsizetype row = 0; row < rowFields.size(); ++row) {
      // Only the single byte 01 grants the option; 02, ff or a longer value do not.
      if (const std::optional<QByteArray> bytes = in.bytes(ZVKMsg::int2hex2(rowFields[row])))
        grid.rows[static_cast<size_t>(row)][static_cast<size_t>(c - 1)] = *bytes == QByteArray(1, '\x01');
    }
  }
  return grid;
}

void encode(PageFragment& out, const SysCOSGridDesc& grid, const QList<int>& rowFields,
            const std::vector<ClassValues>& rows) {
  const int fields = grid.fieldCount();
  out.item(QLatin1String(grid.program), ZVKMsg::int2hex2(kClasses));
  for (int c = 1; c <= kClasses; ++c) {
    out.entry(classEntry(c), ZVKMsg::int2hex2(fields));
    FieldWriter w(out, QLatin1String(grid.program));
    for (int f = 1; f <= fields; ++f) {
      // The loop walks fields, not rows, so hidden ones are written too. For 1403 on the ZVK-40,
      // field 4 has no row and gives -1, hence no, while field 5 finds row 3.
      const qsizetype row = rowFields.indexOf(f);
      w.flag(ZVKMsg::int2hex2(f), row >= 0 && static_cast<size_t>(row) < rows.size() &&
                                       rows[static_cast<size_t>(row)][static_cast<size_t>(c - 1)]);
    }
  }
}

}  // namespace cos
}  // namespace zvk
