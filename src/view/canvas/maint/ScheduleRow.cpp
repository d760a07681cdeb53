/*
 * Moves schedule values between a set of widgets and the logic object that holds them. build makes
 * and wires the widgets; after that a user's edit goes through read into the logic's fields, and
 * show copies the logic's state back. The m_showing flag keeps a refresh from being read as an
 * edit. After clear, read and show return at once until build has run again.
 */
#include "view/canvas/maint/ScheduleRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "view/canvas/maint/ZVKMaintCanvas.h"
#include "view/panes/fields/FormattedTextFieldDocument.h"
#include "view/panes/sys/config/SysConfigSetupPage.h"

namespace zvk {

void ScheduleRow::build(QGroupBox* box, const QString& nowText, const QString& laterText, QObject* filter) {
  // When on the first line, the date and time of a later install on the second, so the box
  // keeps to the width of a screen.
  auto* lines = new QVBoxLayout(box);
  auto* choice = new QHBoxLayout;
  auto* row = new QHBoxLayout;
  lines->addLayout(choice);
  lines->addLayout(row);
  m_now = new QCheckBox(nowText, box);
  m_later = new QCheckBox(laterText, box);
  m_month = new QComboBox(box);
  // The month names of the system set-up page: the default locale's.
  m_month->addItems(SysConfigSetupPage::getMonthStrings());
  m_month->setMaxVisibleItems(12);
  m_month->setFixedSize(80, 22);
  // Each field refuses, with its "Error" box, a value the schedule cannot hold: a day past
  // 31, a year more than a hundred years away, a time that is no time of day.
  const int year = m_logic.currentYear();
  m_day = makeScheduleField(
      box, 25, 2,
      new NumericFieldDocument(FieldRule(0, 2, QStringLiteral("[0-9]*"), QString(), QStringLiteral("day")), box, 1,
                               ScheduleFields::kDayMax));
  // The range is fixed when the row is built: with a current year of 2024 and a span of 100, it
  // runs from 1924 to 2124.
  m_year = makeScheduleField(
      box, 40, 4,
      new NumericFieldDocument(FieldRule(0, 4, QStringLiteral("[0-9]*"), QString(), QStringLiteral("year")), box,
                               year - ScheduleFields::kYearSpan, year + ScheduleFields::kYearSpan));
  m_time = makeScheduleField(
      box, 48, 5,
      new FormattedTextFieldDocument(FieldRule(0, 5, QStringLiteral("[0-9:]*"), QStringLiteral(" time characters"),
                                               QStringLiteral("time")),
                                     box, FormattedTextFieldDocument::Kind::ParseFormat, QStringLiteral("HH:mm")));
  QFont small(QStringLiteral("Arial"), 11);
  choice->addWidget(m_now);
  choice->addWidget(m_later);
  choice->addStretch(1);
  const std::pair<const char*, QWidget*> fields[] = {{"Month", m_month}, {"Day", m_day}, {"Year", m_year}, {"Time", m_time}};
  for (const auto& [caption, w] : fields) {
    auto* l = new QLabel(QString::fromLatin1(caption), box);
    l->setFont(small);
    row->addWidget(l);
    row->addWidget(w);
  }
  row->addStretch(1);

  // The clicked signal comes from the user and not from setChecked, so show can set the boxes
  // without calling back into the logic. The box is the connection's context, which ends the
  // connection with it, but the lambdas hold this row, so the row must outlive the box.
  QObject::connect(m_now, &QCheckBox::clicked, box, [this](bool on) { m_logic.setImmediate(on); });
  QObject::connect(m_later, &QCheckBox::clicked, box, [this](bool on) { m_logic.setScheduled(on); });
  QObject::connect(m_month, &QComboBox::activated, box, [this] { read(true); });
  for (QLineEdit* f : {m_day, m_year, m_time}) {
    QObject::connect(f, &QLineEdit::textEdited, box, [this] { read(false); });
    QObject::connect(f, &QLineEdit::returnPressed, box, [this] { read(true); });
    f->installEventFilter(filter);
  }
}

void ScheduleRow::clear() {
  m_now = m_later = nullptr;
  m_month = nullptr;
  m_day = m_year = m_time = nullptr;
}

void ScheduleRow::read(bool showReady) {
  // m_day stands for the whole row here, since build sets the pointers together and clear nulls
  // them together.
  if (m_showing || !m_day) return;
  // A reference, so the assignments below change the logic's own fields; fieldEdited must come
  // after them to work on the new values.
  ScheduleFields& f = m_logic.fields();
  f.monthIndex = m_month->currentIndex();
  f.day = m_day->text();
  f.year = m_year->text();
  f.time = m_time->text();
  m_logic.fieldEdited(showReady);
}

void ScheduleRow::show() {
  if (!m_now) return;
  m_showing = true;
  const ScheduleFields& f = m_logic.fields();
  const bool on = m_logic.view().inputsEnabled;
  m_now->setChecked(m_logic.immediate());
  m_later->setChecked(m_logic.scheduled());
  m_now->setEnabled(on);
  m_later->setEnabled(on);
  m_month->setCurrentIndex(f.monthIndex);
  // setText moves the cursor to the end, so an unchanged text is left alone and a user typing in
  // the middle of a field keeps the place.
  if (m_day->text() != f.day) m_day->setText(f.day);
  if (m_year->text() != f.year) m_year->setText(f.year);
  if (m_time->text() != f.time) m_time->setText(f.time);
  for (QWidget* w : {static_cast<QWidget*>(m_month), static_cast<QWidget*>(m_day), static_cast<QWidget*>(m_year),
                     static_cast<QWidget*>(m_time)})
    w->setEnabled(m_logic.fieldsEnabled());
  m_showing = false;
}

}  // namespace zvk
