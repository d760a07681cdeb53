/*
 * Keeps one process-wide 32-bit mask in an atomic and converts it between text, number and bytes.
 * setFromSetting checks its text with parse before it stores anything. bytes and hex load the
 * value separately, so a set between two calls can make them differ.
 */
#include "model/tree/ZVK1104Mask.h"

#include <atomic>

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVK1104Mask")

namespace {
std::atomic<quint32> g_mask{0};
}  // namespace

std::optional<quint32> ZVK1104Mask::parse(const QString& text) {
  const QString t = text.trimmed();
  // Measured after trimming, so surrounding blanks do not count.
  if (t.size() != 8) return std::nullopt;
  quint32 v = 0;
  for (const QChar c : t) {
    const char16_t u = c.unicode();
    int d;
    if (u >= u'0' && u <= u'9') d = u - u'0';
    else if (u >= u'a' && u <= u'f') d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F') d = u - u'A' + 10;
    else return std::nullopt;
    // Eight digits of four bits fill the value exactly, so none is shifted out.
    v = (v << 4) | static_cast<quint32>(d);
  }
  return v;
}

bool ZVK1104Mask::setFromSetting(const QString& text) {
  const std::optional<quint32> v = parse(text);
  if (!v) {
    LOG4CXX_ERROR(logger(), PROPERTY << " must be eight hexadecimal digits; the setting is ignored.");
    return false;
  }
  set(*v);
  return true;
}

void ZVK1104Mask::set(quint32 mask) { g_mask.store(mask, std::memory_order_release); }

quint32 ZVK1104Mask::value() { return g_mask.load(std::memory_order_acquire); }

QByteArray ZVK1104Mask::bytes() {
  // A single load keeps the four bytes from one mask; 0x0a0b0c0d gives 0a, 0b, 0c, 0d.
  const quint32 v = value();
  QByteArray out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
  return out;
}

// Padding restores leading zeros: 0x1f reads "0000001f".
QString ZVK1104Mask::hex() { return QString::number(value(), 16).rightJustified(8, u'0'); }

}  // namespace zvk
