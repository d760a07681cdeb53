/*
 * Turns the cell texts of a codec row into the hex digits that are stored. rowHex joins the
 * pieces: codecCode finds the code, frameSizeByCodec checks the size against the codec, and
 * intToHex renders the jitter values.
 */
#include "view/panes/sys/voip/SysVoIPCodecRules.h"

#include "model/messages/ZVKMsg.h"
#include "utils/Log.h"

namespace zvk::voipcodec {

ZVK_DEFINE_LOGGER(logger, "SysVoIPProfilePage")

const QStringList& codecList() {
  // The position is the stored code, so reordering the list or inserting into it would change the
  // meaning of rows already stored.
  static const QStringList codecs{"None", "G.711", "G.726*", "G.729", "G.723*", "G.722", "ILBC*"};
  return codecs;
}

int codecCode(const QString& codec) {
  for (int i = 0; i < codecList().size(); ++i)
    if (codecList()[i].compare(codec, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString frameSizeByCodec(const QString& frameSize, const QString& codec) {
  struct Rule {
    QStringList codecs;
    QList<int> sizes;  // the frame sizes the codecs take, in tens of milliseconds
    int fallback;
  };
  static const QList<Rule> rules{{{"G.711", "G.726*", "G.729", "G.722"}, {1, 2, 3, 4}, 4},
                                 {{"G.723*"}, {3, 6}, 6},
                                 {{"ILBC*"}, {2, 3, 4}, 3}};
  // G.729 with "20ms" gives 02. G.723* with "20ms" matches neither 3 nor 6, so it gives 06 and an
  // error line.
  for (const Rule& rule : rules) {
    if (!rule.codecs.contains(codec, Qt::CaseInsensitive)) continue;
    for (int size : rule.sizes)
      if (frameSize.compare(QStringLiteral("%1ms").arg(size * 10), Qt::CaseInsensitive) == 0)
        return ZVKMsg::int2hex2(size);
    LOG4CXX_ERROR(logger(), "FrameSize invalid for this codec");
    return ZVKMsg::int2hex2(rule.fallback);
  }
  // "None" and unknown codecs have no rule and get a zero size byte.
  return QStringLiteral("00");
}

// Two bytes per value: "270" becomes 010e.
QString intToHex(const QString& decimal) { return ZVKMsg::int2hex4(decimal.isEmpty() ? 0 : decimal.toInt()); }

QString rowHex(const QString& codec, const QString& frameSize, const QString& jitterMin, const QString& jitterStd,
               const QString& jitterMax, const QString& silence) {
  // A codec cell holding no known codec is stored as "None".
  return ZVKMsg::int2hex2(std::max(0, codecCode(codec))) + frameSizeByCodec(frameSize, codec) + intToHex(jitterMin) +
         intToHex(jitterStd) + intToHex(jitterMax) +
         (silence.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? "01" : "00");
}

}  // namespace zvk::voipcodec
