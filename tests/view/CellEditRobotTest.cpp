// A robot over the real window, for both models: on every page with an editable table, each
// editable text cell of the first, second and last row is given a value the cell refuses,
// one another row already holds and one it accepts, by double-click, typing and Enter, Tab or
// a click on another row, as a user does. Every box those edits raise is a real modal box,
// answered from a timer by a mouse click on one of its buttons or by Escape, so a box that
// comes back into an editor gone in the meantime, or one nested in another, crashes here as
// it would for the user. The numbering tables' extensions are checked as well: a declined
// takeover keeps both rows, Override moves the extension from the row that had it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>
#include <set>

#include "view/EndToEndFixture.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/panes/ConfigTabbedPanel.h"

namespace zvk::test {
namespace {

// How the robot answers the boxes: a click on the box's accepting button (Override, OK), a
// click on its declining button (Cancel; OK where it has one button), or Escape.
enum class Answer { Accept, Decline, Escape };

// Answers every modal message box with the way set, and keeps each box's "title|text".
class BoxAnswerer {
 public:
  BoxAnswerer() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() { tick(); });
    m_timer.start();
  }
  Answer way = Answer::Accept;
  QStringList seen;
  // Other modal windows (none is expected): their class and title.
  QStringList strays;

 private:
  void tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == m_answered) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    m_answered = modal;
    if (!box) {
      strays << QString::fromLatin1(modal->metaObject()->className()) + u'|' + modal->windowTitle();
      modal->close();
      return;
    }
    seen << box->windowTitle() + u'|' + box->text();
    if (way == Answer::Escape) {
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* b : box->buttons()) {
      const QMessageBox::ButtonRole role = box->buttonRole(b);
      const bool accepting = role == QMessageBox::AcceptRole || role == QMessageBox::YesRole;
      if (!chosen || (way == Answer::Accept) == accepting) chosen = b;
    }
    if (chosen) QTest::mouseClick(chosen, Qt::LeftButton);
  }
  QTimer m_timer;
  QPointer<QWidget> m_answered;
};

using Program = KeptProgram;

// The program with a new file of the model, its boxes real, modal and the robot's to answer.
Program& programWith(const QString& model) {
  return keptProgram(QStringLiteral("robot ") + model, [&model](Program& program) {
    DisplayMessage::setPresenter({});  // the program's own modal "Error" boxes
    program.modals.stop();
    program.startProgram();
    program.gui->resize(950, 723);
    // The window is the active one, as on the user's screen: the editors take the keyboard
    // focus, and a box that opens takes it from them.
    program.gui->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(program.gui, 5000));
    EXPECT_TRUE(program.chooseMenu(
        {"Start", "Off Line", model == QLatin1String("ZVK-40") ? "New ZVK-40" : "New ZVK-80/160"}));
  });
}

struct RobotCase {
  QString model;
  QString group;
};
void PrintTo(const RobotCase& c, std::ostream* os) { *os << (c.model + ' ' + c.group).toStdString(); }

std::vector<RobotCase> robotCases() {
  std::vector<RobotCase> cases;
  for (const char* model : {"ZVK-40", "ZVK-80/160"})
    for (const QString& group : ConfigTabbedPanel::cardNames()) cases.push_back({QLatin1String(model), group});
  return cases;
}

class CellEditRobotTest : public ::testing::TestWithParam<RobotCase> {
 protected:
  static void TearDownTestSuite() { dropKeptProgram(); }

  void SetUp() override { m_program = &programWith(GetParam().model); }

  void settle() { m_program->settle(); }

  QString cell(QTableView* table, int row, int column) const {
    return table->model()->index(row, column).data(Qt::DisplayRole).toString();
  }

  // The editor the table has open, if any.
  static QLineEdit* openEditor(QTableView* table) {
    auto* field = qobject_cast<QLineEdit*>(table->indexWidget(table->currentIndex()));
    return field && field->isVisible() ? field : nullptr;
  }

  // Opens the cell's editor with a double-click (a click already opens it in some tables).
  QLineEdit* startEdit(QTableView* table, int row, int column) {
    closeEditor(table);
    // A closed box hands the activation back to the window, as the desktop does.
    if (!m_program->gui->isActiveWindow()) {
      m_program->gui->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(m_program->gui, 5000));
    }
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    settle();
    const QPoint at = table->visualRect(index).center();
    QWidget* viewport = table->viewport();
    // A click on another cell makes it current (which opens its editor in the numbering
    // tables); a double-click, press and release twice, opens the current one. A click on the
    // current cell would start an edit of its own a moment later: a cell of another row that
    // takes no edit is made current first.
    if (table->currentIndex() == index) {
      const int other = row == 0 ? 1 : 0;
      for (int c = 0; c < table->model()->columnCount(); ++c) {
        const QModelIndex away = table->model()->index(other, c);
        if (table->isColumnHidden(c) || (away.flags() & Qt::ItemIsEditable)) continue;
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, table->visualRect(away).center());
        settle();
        break;
      }
    }
    if (table->currentIndex() != index) QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    settle();
    if (!openEditor(table)) {
      QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
    }
    settle();
    QLineEdit* field = openEditor(table);
    if (field && table->currentIndex() != index) return nullptr;  // another cell took the edit
    return field;
  }

  // Leaves any open edit with Escape, as the user gives up on it.
  void closeEditor(QTableView* table) {
    for (int i = 0; i < 3; ++i) {
      QLineEdit* field = openEditor(table);
      if (!field) return;
      QTest::keyClick(field, Qt::Key_Escape);
      settle();
    }
  }

  enum class End { Enter, Tab, ClickAway };

  // Types the text over the cell's text and ends the edit the way given, the boxes answered
  // the way given. Whether the cell's text is still being edited afterwards.
  bool edit(QTableView* table, int row, int column, const QString& text, End end, Answer answer) {
    const qsizetype boxesBefore = m_boxes.seen.size();
    QLineEdit* field = startEdit(table, row, column);
    if (!field) {
      if (qEnvironmentVariableIsSet("ROBOT_DEBUG")) qDebug() << "ROBOT no editor" << row << column;
      return false;
    }
    m_boxes.way = answer;
    QPointer<QLineEdit> guard(field);
    field->selectAll();
    QTest::keyClicks(field, text);
    settle();
    if (guard) {
      switch (end) {
        case End::Enter:
          QTest::keyClick(guard, Qt::Key_Return);
          break;
        case End::Tab:
          QTest::keyClick(guard, Qt::Key_Tab);
          break;
        case End::ClickAway: {
          // A cell of another row that is not being edited.
          const int other = row == 0 ? 1 : 0;
          const QModelIndex away = table->model()->index(other, 0);
          QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(away).center());
          break;
        }
      }
    }
    settle();
    const bool open = openEditor(table) != nullptr;
    closeEditor(table);
    m_boxes.way = Answer::Accept;
    if (qEnvironmentVariableIsSet("ROBOT_DEBUG"))
      qDebug() << "ROBOT" << row << column << text << int(end) << int(answer) << "open" << open << "boxes"
               << m_boxes.seen.mid(boxesBefore) << "cells" << cell(table, 0, column) << cell(table, 1, column)
               << cell(table, table->model()->rowCount() - 1, column);
    return open;
  }

  // The first of the candidates that the cell takes with no box; the cell then holds it.
  QString accepted(QTableView* table, int row, int column, const QStringList& candidates) {
    for (const QString& value : candidates) {
      const qsizetype boxes = m_boxes.seen.size();
      edit(table, row, column, value, End::Enter, Answer::Decline);
      if (m_boxes.seen.size() == boxes && cell(table, row, column) == value) return value;
    }
    return QString();
  }

  // A value not in the column yet, for the cell to take.
  QStringList freshValues(QTableView* table, int column) const {
    std::set<QString> used;
    for (int r = 0; r < table->model()->rowCount(); ++r) used.insert(cell(table, r, column));
    QStringList out;
    for (const char* v : {"100", "101", "102", "200", "201", "300", "301", "1", "2", "3", "10", "11", "12", "90", "91",
                          "Robot", "Name", "1234", "12345678"})
      if (!used.count(QLatin1String(v))) out << QLatin1String(v);
    return out;
  }

  void robotOnTable(QTableView* table, const QString& where);

  Program* m_program = nullptr;
  BoxAnswerer m_boxes;
  int m_cells = 0;
  int m_questions = 0;
};

void CellEditRobotTest::robotOnTable(QTableView* table, const QString& where) {
  QAbstractItemModel* model = table->model();
  const int rows = model->rowCount();
  for (int column = 0; column < model->columnCount(); ++column) {
    if (table->isColumnHidden(column)) continue;
    // The rows whose cell of the column takes an edit (some take one only by their row's type).
    QList<int> editable;
    for (int r = 0; r < rows; ++r)
      if (model->index(r, column).flags() & Qt::ItemIsEditable) editable << r;
    if (editable.isEmpty()) continue;
    const int first = editable.first(), last = editable.last();
    const int second = editable.value(1, first);
    const QString header = model->headerData(column, Qt::Horizontal).toString();
    SCOPED_TRACE((where + QStringLiteral(" column ") + header).toStdString());
    // Only text cells: a cell whose editor is a list or a check box is not typed into.
    if (!startEdit(table, first, column)) {
      closeEditor(table);
      continue;
    }
    closeEditor(table);
    for (int row : {first, second, last}) {
      ++m_cells;
      // Refused: too long, not a number, out of every range. Each box is answered.
      for (const char* bad : {"123456789", "x%", "9999"}) {
        edit(table, row, column, QLatin1String(bad), End::Enter, Answer::Decline);
        edit(table, row, column, QLatin1String(bad), End::Tab, Answer::Escape);
      }
    }
    if (second == first) continue;
    // Accepted: the first row takes a fresh value.
    const QString value = accepted(table, first, column, freshValues(table, column));
    if (value.isEmpty()) continue;
    // Taken by another row: the second asks for the first's value, declined by a click on
    // Cancel (Enter), by Escape (Tab), then taken over with Override (a click on another row).
    const QString before = cell(table, second, column);
    const qsizetype boxes = m_boxes.seen.size();
    edit(table, second, column, value, End::Enter, Answer::Decline);
    bool asked = false;  // the takeover question, not a refusal
    for (qsizetype i = boxes; i < m_boxes.seen.size(); ++i)
      asked = asked || m_boxes.seen[i].contains(QLatin1String("already being used"));
    if (!asked) continue;
    ++m_questions;
    EXPECT_EQ(cell(table, first, column), value) << "declined: the owner keeps its value";
    EXPECT_EQ(cell(table, second, column), before) << "declined: the row keeps its value";
    edit(table, second, column, value, End::Tab, Answer::Escape);
    EXPECT_EQ(cell(table, first, column), value);
    EXPECT_EQ(cell(table, second, column), before);
    edit(table, second, column, value, End::ClickAway, Answer::Accept);
    EXPECT_EQ(cell(table, second, column), value) << "taken over: the row has the value";
    EXPECT_EQ(cell(table, first, column), QString()) << "taken over: the old owner has none";
    // The last row takes it over too, with Enter and Override.
    edit(table, last, column, value, End::Enter, Answer::Accept);
    EXPECT_EQ(cell(table, last, column), value);
    EXPECT_EQ(cell(table, second, column), QString());
  }
}

TEST_P(CellEditRobotTest, EveryTableCellTakesRefusedTakenAndAcceptedValues) {
  const RobotCase& c = GetParam();
  ZVKConfigurationArea* area = m_program->gui->getConfigArea();
  area->navigate(c.group, QString());
  settle();
  ZVKTabbedPane* pane = area->getPane(c.group);
  ASSERT_NE(pane, nullptr);
  for (int tab = 0; tab < pane->count(); ++tab) {
    if (!pane->isTabEnabled(tab) || !pane->isTabVisible(tab)) continue;
    QTabBar* bar = pane->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    settle();
    if (pane->currentIndex() != tab) continue;  // the page left refused (its box answered)
    QWidget* page = pane->widget(tab);
    const QString where = c.model + u' ' + c.group + QStringLiteral(" \u203a ") + pane->tabText(tab);
    for (QTableView* table : page->findChildren<QTableView*>()) {
      if (!table->isVisible() || !table->isEnabled() || !table->model()) continue;
      robotOnTable(table, where);
    }
  }
  EXPECT_TRUE(m_boxes.strays.isEmpty()) << m_boxes.strays.join(u'\n').toStdString();
  // The numbering tables are where the takeover question lives: it was met and answered.
  if (c.group == QLatin1String("System Numbering")) EXPECT_GT(m_questions, 0);
  RecordProperty("cells", m_cells);
}

INSTANTIATE_TEST_SUITE_P(TabSets, CellEditRobotTest, ::testing::ValuesIn(robotCases()),
                         [](const ::testing::TestParamInfo<RobotCase>& info) {
                           QString name = info.param.model + info.param.group;
                           return name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]"))).toStdString();
                         });

}  // namespace
}  // namespace zvk::test
