// The codec row encoding of the VoIP profiles: frame sizes each codec takes and the
// fallbacks, jitter values and whole rows.
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "view/panes/sys/voip/SysVoIPCodecRules.h"

namespace zvk {
namespace {

// Both lookups ignore case, and the code is the frame length in tens of milliseconds, so 60ms
// gives 06.
TEST(SysVoIPCodecRulesTest, FrameSizesPerCodecAndTheirFallbacks) {
  struct Case {
    const char* frame;
    const char* codec;
    const char* hex;
    bool invalid;
  };
  // A size the codec lacks is replaced by that codec's own fallback, not the nearest size: ILBC*
  // gives 03 for both 10ms and 60ms. None and unknown codecs give 00 without the log message.
  const Case cases[] = {
      {"10ms", "G.711", "01", false},  {"40ms", "g.726*", "04", false}, {"20MS", "G.729", "02", false},
      {"30ms", "G.722", "03", false},  {"50ms", "G.711", "04", true},   {"", "G.729", "04", true},
      {"30ms", "G.723*", "03", false}, {"60ms", "G.723*", "06", false}, {"20ms", "G.723*", "06", true},
      {"20ms", "ILBC*", "02", false},  {"40ms", "ilbc*", "04", false},  {"10ms", "ILBC*", "03", true},
      {"60ms", "ILBC*", "03", true},   {"20ms", "None", "00", false},   {"20ms", "G.999", "00", false},
  };
  for (const Case& c : cases) {
    // A fresh capture per case keeps an earlier case's message from matching here.
    test::LogCapture log;
    EXPECT_EQ(voipcodec::frameSizeByCodec(c.frame, c.codec), c.hex) << c.frame << " " << c.codec;
    EXPECT_EQ(log.contains("FrameSize invalid for this codec"), c.invalid) << c.frame << " " << c.codec;
  }
}

TEST(SysVoIPCodecRulesTest, JitterValuesAndWholeRows) {
  EXPECT_EQ(voipcodec::intToHex(""), "0000");
  EXPECT_EQ(voipcodec::intToHex("50"), "0032");
  EXPECT_EQ(voipcodec::intToHex("270"), "010e");
  EXPECT_EQ(voipcodec::codecCode("ilbc*"), 6);
  EXPECT_EQ(voipcodec::codecCode("G.999"), -1);
  // Nine bytes: codec 03, frame 02, three two-byte jitter values high byte first (20 is 0014, 60
  // is 003c, 270 is 010e), then flag 01.
  EXPECT_EQ(voipcodec::rowHex("G.729", "20ms", "20", "60", "270", "true"), "03020014003c010e01");
  EXPECT_EQ(voipcodec::rowHex("None", "", "", "", "", "false"), "000000000000000000");
  EXPECT_EQ(voipcodec::rowHex("G.723*", "30ms", "30", "60", "160", "FALSE"), "0403001e003c00a000");
}

}  // namespace
}  // namespace zvk
