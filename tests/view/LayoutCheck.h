#pragma once
// Checks that a shown window, page or screen lays out whole: no visible control smaller than
// its minimum size hint, no two visible sibling controls over each other, no label or
// button text wider (or taller) than the room it has, and every control inside its parent
// (so inside the visible or the scrollable area). Each fault names the place and the
// control ("System Options › Setup: QLineEdit 'operatorName' 120x6 is below its minimum
// 40x22").
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace zvk::test {

class LayoutCheck {
 public:
  explicit LayoutCheck(QString where) : m_where(std::move(where)) {}

  // The page is one whose content is wider than the window by its nature (the reason kept
  // by the caller): it may scroll sideways.
  LayoutCheck& allowWide(bool allowed = true) {
    m_wideAllowed = allowed;
    return *this;
  }
  // Whether the last check met content scrolled sideways.
  bool scrolledSideways() const { return m_sideways; }

  // The faults of root and everything shown inside it.
  QStringList check(QWidget* root) {
    m_faults.clear();
    m_sideways = false;
    m_root = root;
    if (!root || !root->isVisible()) return m_faults;
    if (!root->isWindow()) checkFits(root);
    visit(root);
    return m_faults;
  }

  // How far the scroll area round the widget scrolls it sideways (0: it fits the width).
  static int sidewaysScroll(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (auto* scroll = qobject_cast<const QScrollArea*>(p); scroll && scroll->widget())
        return std::max(0, scroll->widget()->width() - scroll->viewport()->width());
    return 0;
  }

  // A control's name for a person: class, object name or text.
  static QString nameOf(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
      return name + " '" + w->objectName() + '\'';
    QString text = textOf(w);
    if (text.isEmpty())
      if (auto* box = qobject_cast<const QGroupBox*>(w)) text = box->title();
    if (!text.isEmpty()) return name + " \"" + text.left(40) + '"';
    // The nearest named ancestor tells where an unnamed control sits.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
      QString owner = p->objectName();
      if (owner.isEmpty())
        if (auto* box = qobject_cast<const QGroupBox*>(p)) owner = box->title();
      if (!owner.isEmpty() && !owner.startsWith(QLatin1String("qt_"))) return name + " in '" + owner + '\'';
    }
    return name;
  }

 private:
  static QString textOf(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    return {};
  }
  static QString sizeText(QSize s) { return QString::number(s.width()) + 'x' + QString::number(s.height()); }

  void fault(const QWidget* w, const QString& what) { m_faults << m_where + ": " + nameOf(w) + ' ' + what; }

  // Widgets drawn as one control: their own children are their business.
  static bool isControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QSlider*>(w) || qobject_cast<const QScrollBar*>(w);
  }

  QList<QWidget*> shownChildren(QWidget* w) const {
    QList<QWidget*> list;
    for (QObject* o : w->children()) {
      auto* child = qobject_cast<QWidget*>(o);
      if (!child || child->isWindow() || !child->isVisible()) continue;
      list << child;
    }
    return list;
  }

  void visit(QWidget* w) {
    if (w != m_root) checkOne(w);
    // A scroll area's content is checked as a page of its own: it may be taller than the view,
    // and wider only where the page is one of the wide ones the caller allows.
    if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
      if (QWidget* content = scroll->widget(); content && content->isVisible()) {
        checkFits(content);
        const int view = scroll->viewport()->width();
        if (!m_wideAllowed && content->width() > view)
          fault(content, "needs scrolling sideways: " + QString::number(content->width()) + " wide in a view of " +
                             QString::number(view));
        m_sideways = m_sideways || content->width() > view;
        visit(content);
      }
      return;
    }
    if (auto* table = qobject_cast<QTableView*>(w)) checkHeaders(table);
    if (isControl(w) && w != m_root) return;
    const QList<QWidget*> children = shownChildren(w);
    for (int i = 0; i < children.size(); ++i) {
      for (int j = i + 1; j < children.size(); ++j) {
        const QRect overlap = children[i]->geometry() & children[j]->geometry();
        if (overlap.width() > 0 && overlap.height() > 0 && !stacked(w) && !behindContent(children[i]) &&
            !behindContent(children[j]))
          m_faults << m_where + ": " + nameOf(children[i]) + " and " + nameOf(children[j]) + " overlap by " +
                          sizeText(overlap.size());
      }
      const QRect room = roomIn(w);
      if (!room.contains(children[i]->geometry()))
        fault(children[i], "at " + rectText(children[i]->geometry()) + " runs out of its parent " + nameOf(w) +
                               " (" + rectText(room) + ")");
      visit(children[i]);
    }
  }

  // A screen's background picture lies under its content by design.
  static bool behindContent(const QWidget* w) { return w->property("backgroundPicture").toBool(); }

  static bool stacked(const QWidget* w) { return qobject_cast<const QStackedWidget*>(w) != nullptr; }

  static QString rectText(const QRect& r) {
    return QString::number(r.x()) + ',' + QString::number(r.y()) + ' ' + sizeText(r.size());
  }

  // The part of a parent its children may use: a group box's frame line is not room.
  static QRect roomIn(const QWidget* parent) {
    QRect room = parent->rect();
    if (qobject_cast<const QGroupBox*>(parent)) room.adjust(1, 0, -1, -1);
    return room;
  }

  void checkFits(QWidget* content) {
    const QSize min = content->minimumSizeHint();
    if (min.isValid() && (content->width() < min.width() || content->height() < min.height()))
      fault(content, sizeText(content->size()) + " is below its minimum " + sizeText(min));
  }

  void checkOne(QWidget* w) {
    const QSize size = w->size();
    // Scroll areas and tables scroll their own content: their minimum is a preference.
    // A push button's hint holds the style's least width for a text button; what it must fit is
    // its text (checked below).
    if (!qobject_cast<QPushButton*>(w)) {
      QSize min = w->minimumSizeHint();
      if (qobject_cast<QAbstractScrollArea*>(w)) min = {};
      // An explicit minimum smaller than the hint is the control's own choice only when the
      // text still fits (checked below); a line or combo box must still show its font.
      if (min.isValid() && (size.width() < min.width() || size.height() < min.height()))
        fault(w, sizeText(size) + " is below its minimum " + sizeText(min));
    }
    if (auto* label = qobject_cast<QLabel*>(w)) checkLabel(label);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) checkButton(button);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) checkLinesFit(w, edit->fontMetrics());
    if (auto* edit = qobject_cast<QTextEdit*>(w)) checkLinesFit(w, edit->fontMetrics());
  }

  // Every shown column title of a table's header fits its column, margins included.
  void checkHeaders(QTableView* table) {
    QHeaderView* header = table->horizontalHeader();
    if (!header || !header->isVisible() || !table->model()) return;
    const QFontMetrics fm = header->fontMetrics();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
      if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
      const QString title = table->model()->headerData(i, Qt::Horizontal).toString();
      int needed = 0;
      for (const QString& line : title.split(u'\n')) needed = std::max(needed, fm.horizontalAdvance(line));
      if (needed == 0) continue;
      needed += 2 * margin;
      if (header->sectionSize(i) < needed)
        fault(table, "cuts its column title \"" + title + "\" (" + QString::number(header->sectionSize(i)) +
                         " wide, needs " + QString::number(needed) + ")");
    }
  }

  void checkLinesFit(QWidget* w, const QFontMetrics& fm) {
    if (w->height() < fm.height() + 2) fault(w, sizeText(w->size()) + " is lower than one line of its font");
  }

  void checkLabel(QLabel* label) {
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull()) return;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    if (label->wordWrap() || Qt::mightBeRichText(text) || label->textFormat() == Qt::RichText) {
      const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
      if (needed > label->height() + 1) fault(label, sizeText(label->size()) + " cuts its text (needs height " +
                                                         QString::number(needed) + ")");
      return;
    }
    const QFontMetrics fm = label->fontMetrics();
    const QSize needed = fm.size(Qt::TextShowMnemonic, text);
    if (needed.width() > room.width() || fm.height() > room.height() + 2)
      fault(label, sizeText(label->size()) + " is too small for its text (" + sizeText(needed) + ")");
  }

  void checkButton(QAbstractButton* button) {
    const QString text = button->text();
    if (text.isEmpty()) return;
    const QFontMetrics fm = button->fontMetrics();
    const QSize textSize = fm.size(Qt::TextShowMnemonic, text);
    int room = button->width();
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
      // The indicator and its gap come first.
      const QSize hint = button->sizeHint();
      room -= hint.width() - textSize.width();
      room += 1;
    } else {
      room -= 4;  // the frame of the button
      if (!button->icon().isNull()) room -= button->iconSize().width() + 4;
    }
    if (textSize.width() > room || fm.height() > button->height())
      fault(button, sizeText(button->size()) + " is too small for its text (" + sizeText(textSize) + ")");
  }

  QString m_where;
  bool m_wideAllowed = false;
  bool m_sideways = false;
  QWidget* m_root = nullptr;
  QStringList m_faults;
};

}  // namespace zvk::test
