#pragma once
// Sizes a page, screen or dialog gives its controls and boxes (often the sizes its design asks
// for) are kept where they are room enough and grown where a control's font or content needs
// more: a fixed size stays fixed, just never below what the content needs. Inner widgets go
// first, so a box sees the room its grown controls take. Push buttons need room for their
// text, not the style's least width of a text button; tables and other scrolled views scroll.
class QWidget;

namespace zvk {

void growToContent(QWidget* widget);

}  // namespace zvk
