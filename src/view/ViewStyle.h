#pragma once
// The colours and margins the tool panels, pages, dialogs and operation screens share, so
// that a page takes them without including the main window.
#include <QColor>
#include <QMargins>

namespace zvk::style {

inline const QColor TOOL_PANEL_COLOR{147, 147, 166};
inline const QColor LIGHT_YELLOW_COLOR{255, 229, 160};
inline const QColor LINE_BORDER_COLOR{145, 155, 156};
inline const QMargins EMPTY_BORDER_5{5, 5, 5, 5};
inline const QMargins EMPTY_BORDER_2{2, 2, 2, 2};

}  // namespace zvk::style
