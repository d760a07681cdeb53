/*
 * Builds the layout of one address-book column, either from preference texts or from ready values.
 * The text form parses number by number and stops at the first bad one, leaving the remaining
 * members at their defaults.
 */
#include "model/addressbook/AddressBookColumnData.h"

#include <optional>

#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "AddressBookColumnData")

namespace zvk {

namespace {
// Empty text, text with other characters and numbers outside the int range all give no value.
std::optional<int> parseDecimal(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok, 10);
  return ok ? std::optional<int>(v) : std::nullopt;
}
}  // namespace

AddressBookColumnData::AddressBookColumnData(const QString& columnKey, const QString& modelIndex,
                                             const QString& viewIndex, const QString& visible,
                                             const QString& width)
    : m_columnKey(columnKey) {
  auto invalid = [&](const QString& text) {
    LOG4CXX_ERROR(logger(), "Column info is invalid for " << columnKey << ": " << text);
  };
  const auto model = parseDecimal(modelIndex);
  if (!model) {
    invalid(modelIndex);
    return;
  }
  m_modelIndex = *model;
  const auto view = parseDecimal(viewIndex);
  // For example, the texts "3", "x", "true", "120" give model position 3 but leave view position
  // -1, hidden and width 80.
  if (!view) {
    invalid(viewIndex);
    return;
  }
  m_viewIndex = *view;
  m_visible = visible == QLatin1String("true");
  const auto w = parseDecimal(width);
  if (!w) {
    invalid(width);
    return;
  }
  m_width = *w;
}

AddressBookColumnData::AddressBookColumnData(const QString& columnKey, int modelIndex, int viewIndex,
                                             bool visible, int width)
    : m_columnKey(columnKey),
      m_modelIndex(modelIndex),
      m_viewIndex(viewIndex),
      m_width(width),
      m_visible(visible) {}

}  // namespace zvk
