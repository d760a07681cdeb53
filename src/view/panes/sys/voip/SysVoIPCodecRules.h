#pragma once
// How a codec profile row is stored (program 1812, nine bytes a row): the codec's code, the
// frame size the codec takes (a size it does not take falls back to its own, with an error
// line), the three jitter buffer values and the silence flag.
#include <QString>
#include <QStringList>

namespace zvk::voipcodec {

// The codecs, a codec's code being its position.
const QStringList& codecList();
// The position of the codec text (ignoring case), -1 for none of them.
int codecCode(const QString& codec);
// The frame-size byte of a row as two lower-case hex digits.
QString frameSizeByCodec(const QString& frameSize, const QString& codec);
// A jitter value (decimal text, empty = 0) as four lower-case hex digits.
QString intToHex(const QString& decimal);
// The whole nine-byte row.
QString rowHex(const QString& codec, const QString& frameSize, const QString& jitterMin, const QString& jitterStd,
               const QString& jitterMax, const QString& silence);

}  // namespace zvk::voipcodec
