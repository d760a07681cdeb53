#include "view/panes/ShownPageScrollArea.h"

#include <QStackedLayout>
#include <QTabWidget>

#include "view/GrowToContent.h"
#include "view/LayOutNow.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

namespace {

constexpr const char* kOwnPolicy = "zvkOwnSizePolicy";

// A hidden widget ignores the room it would ask for; a shown one asks with its own policy.
void askForRoom(QWidget* widget, bool shown) {
  if (!widget) return;
  QVariant own = widget->property(kOwnPolicy);
  if (!own.isValid()) {
    own = QVariant::fromValue(widget->sizePolicy());
    widget->setProperty(kOwnPolicy, own);
  }
  const QSizePolicy wanted = shown ? own.value<QSizePolicy>() : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  if (widget->sizePolicy() != wanted) widget->setSizePolicy(wanted);
}

}  // namespace

ShownPageScrollArea::ShownPageScrollArea(ConfigTabbedPanel* panel, QWidget* parent)
    : QScrollArea(parent), m_panel(panel) {
  setObjectName(QStringLiteral("ConfigScrollArea"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setWidget(panel);
  if (auto* cards = qobject_cast<QStackedLayout*>(panel->layout()))
    connect(cards, &QStackedLayout::currentChanged, this, [this] { fitShownPage(); });
  fitShownPage();
}

void ShownPageScrollArea::fitShownPage() {
  const ZVKTabbedPane* shownSet = m_panel->shownTabSet();
  for (ZVKTabbedPane* set : m_panel->tabSets()) {
    // Tab sets can be put in place later (and rebuild their pages): each is followed once.
    connect(set, &QTabWidget::currentChanged, this, &ShownPageScrollArea::tabPicked, Qt::UniqueConnection);
    const bool shown = set == shownSet;
    askForRoom(set, shown);
    // A hidden set asks for no room whatever its pages ask, so they keep their policies
    // until it is shown again: a new policy would have the set and its page stack lay
    // themselves out, and repaint, twice over on the next show.
    if (!shown) continue;
    for (int i = 0; i < set->count(); ++i) {
      QWidget* page = set->widget(i);
      const bool current = shown && i == set->currentIndex();
      if (current) growToContent(page);
      askForRoom(page, current);
    }
  }
}

void ShownPageScrollArea::tabPicked() {
  fitShownPage();
  // A set not on screen yet (a group being shown picks its page first) is laid out once it is.
  if (const auto* set = qobject_cast<const QWidget*>(sender()); set && set->isVisible()) layOutNow();
}

}  // namespace zvk
