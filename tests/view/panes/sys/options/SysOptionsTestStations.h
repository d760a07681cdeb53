#pragma once
// What the System Options page tests share: stations with extensions to translate ports.
#include "controller/ZVKAdminApp.h"
#include "support/PageTestBench.h"

namespace zvk::test {

// Stations 1 and 2 get extensions 100 and 101 (the template's stations have none).
inline void putStations(PageTestBench& bench) {
  ASSERT_TRUE(bench.app().updateProgItem(
      QStringList{"1311"},
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Numbering" length="1">)"
      R"(<Prog-item name="1311" length="2"><Prog-entry name="0000" length="1"><Prog-data name="01" length="2">0064</Prog-data></Prog-entry>)"
      R"(<Prog-entry name="0001" length="1"><Prog-data name="01" length="2">0065</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>)"));
  bench.settle();
}

}  // namespace zvk::test
