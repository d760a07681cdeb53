/*
 * Builds a dialog that takes a set of programs, a source and a destination range, and hands them
 * to the controller to copy. The mode chosen at construction decides the program group, the
 * wording, the field rules and the mapping program passed along with the request. Pressing OK runs
 * the checks from the cheapest to the controller's own, and the first failure shows its message.
 * Mistakes the user can correct in the fields keep the dialog open; the other answers from the
 * controller close it.
 */
#include "view/dialogs/CopyDlg.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "view/GrowToContent.h"
#include "utils/Log.h"
#include "view/dialogs/ImportPane.h"
#include "view/dialogs/ZVKImportDlg.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "CopyDlg")

namespace {

QGroupBox* section(const QString& title, QSize size, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setAlignment(Qt::AlignLeft);
  box->setFixedSize(size);
  return box;
}

QLineEdit* numberField(QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setFixedSize(30, 22);
  return field;
}

}  // namespace

// The initialisers must settle the mode, the mapping and the largest line before the body runs,
// because both section builders read them. A mode other than DLG_STATIONS is treated as lines
// throughout.
CopyDlg::CopyDlg(int mode, QWidget* owner, const QString& title, ZVKAdminApp* app, int sourceNumber,
                 IStationMapping* mapping)
    : ZVKCopySwapDlg(owner, title),
      m_app(app),
      m_mapping(mapping ? mapping : mappingOf(owner)),
      m_mode(mode),
      m_sourceNumber(sourceNumber),
      m_maxLine(largestLine(app)),
      m_mappingProgram(mode == DLG_STATIONS ? QStringLiteral("1311") : QStringLiteral("1313")) {
  // A null controller is only logged here; ok() tests for it again before it calls the controller.
  if (!app) LOG4CXX_ERROR(logger(), "theApp must not be null");
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(5, 4, 5, 5);
  box->addWidget(createProgramSection());
  box->addWidget(createSelectionSection());
  box->addWidget(makeOkCancelRow(this, &m_ok, &m_cancel, QSize(350, 50)), 0, Qt::AlignHCenter);
  connect(m_ok, &QPushButton::clicked, this, &CopyDlg::ok);
  connect(m_cancel, &QPushButton::clicked, this, [this]() {
    LOG4CXX_DEBUG(logger(), "cancel copy");
    reject();
  });
  // The source field exists only once createSelectionSection has run, so the number is filled in
  // after the sections are built. A negative number leaves the field empty.
  if (m_sourceNumber >= 0) m_source->setText(QString::number(m_sourceNumber));
  // The sections' 400 and 98 pixels, the 50 asked for the button row and the 9 of the vertical
  // margins make 557, which leaves 23 of the 580 for the two gaps between the rows.
  setFixedSize(570, 580);
}

QWidget* CopyDlg::createProgramSection() {
  QGroupBox* box = section(QStringLiteral(" Program Selection "), QSize(550, 400), this);
  auto* layout = new QVBoxLayout(box);
  m_programPane = new GroupImportPane(QLatin1String(m_mode == DLG_STATIONS ? PageCatalogue::PROG_GROUP_STNCONFIG
                                                                           : PageCatalogue::PROG_GROUP_LINESCONFIG),
                                      box);
  layout->addWidget(m_programPane);
  return box;
}

QWidget* CopyDlg::createSelectionSection() {
  const bool stations = m_mode == DLG_STATIONS;
  QGroupBox* box = section(stations ? QStringLiteral(" Station Selection ") : QStringLiteral(" Line Selection "),
                           QSize(550, 98), this);
  auto* outer = new QVBoxLayout(box);
  auto* panel = new QWidget(box);
  panel->setFixedSize(400, 54);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(0);
  const QString word = stations ? QStringLiteral("Extension") : QStringLiteral("Line Number");
  // The margins take 10 pixels on the left and 2 on the right out of the fixed width, which is why
  // 12 is added to each text width below: 104 + 12 gives a label of 116 with 104 left for its
  // text.
  auto label = [&](const QString& text, int width, int row, int column) {
    auto* l = new QLabel(text, panel);
    l->setFixedSize(width, 15);
    l->setContentsMargins(10, 0, 2, 0);
    grid->addWidget(l, row, column, Qt::AlignLeft);
  };
  label(QStringLiteral("Source ") + word, 104 + 12, 0, 0);
  m_source = numberField(panel);
  grid->addWidget(m_source, 0, 1, Qt::AlignLeft);
  label(QStringLiteral("Destination ") + word, 116 + 12, 1, 0);
  m_destination = numberField(panel);
  grid->addWidget(m_destination, 1, 1, Qt::AlignLeft);
  label(QStringLiteral("Through ") + word, 104 + 12, 1, 2);
  m_through = numberField(panel);
  grid->addWidget(m_through, 1, 3, Qt::AlignLeft);
  grid->setColumnStretch(4, 1);
  // The labels' widths fit the station words; the line words need a little more.
  growToContent(panel);
  outer->addWidget(panel);

  // The label passed to the document ends in a space because fieldPasses joins label and error
  // text with nothing between them. The station rule needs the mapping, the line rule the largest
  // line number.
  const auto doc = [&](const QString& label, bool required) {
    return stations ? stationDocument(label + u' ', required, m_mapping) : lineDocument(label + u' ', required, m_maxLine);
  };
  m_sourceDoc = doc(QStringLiteral("Source ") + word, true);
  m_destinationDoc = doc(QStringLiteral("Destination ") + word, true);
  // Only the end of the range is optional, since a copy may go to a single destination.
  m_throughDoc = doc(QStringLiteral("Through ") + word, false);
  installFieldRule(m_source, m_sourceDoc);
  installFieldRule(m_destination, m_destinationDoc);
  installFieldRule(m_through, m_throughDoc);
  return box;
}

bool CopyDlg::fieldPasses(QLineEdit* field, TextFieldDocument* document) {
  if (document->validateInput(field->text())) return true;
  showError(document->getLabel() + document->getErrorMsg());
  return false;
}

// Works through program choice, fields and controller in that order. The field checks are joined
// with ||, so the first field that fails shows its error box and the later ones are not tried.
void CopyDlg::ok() {
  const QStringList chosen = m_programPane->checkedPrograms();
  // The choice is stored before it is checked, so getChosenPrograms also reflects an attempt that
  // was turned down.
  setChosenPrograms(chosen);
  LOG4CXX_DEBUG(logger(), "Selected Numbers are: " << chosen.join(u' '));
  if (chosen.isEmpty()) {
    showError(QStringLiteral("Please select at least one program to copy."));
    return;
  }
  // The source and the end of the range are checked as well as the destination: an empty or
  // unknown one keeps the dialog open with its reason, where the controller would close it
  // with nothing copied, or tell of data still to be retrieved for a port there is not.
  if (!fieldPasses(m_source, m_sourceDoc) || !fieldPasses(m_destination, m_destinationDoc) ||
      !fieldPasses(m_through, m_throughDoc))
    return;
  if (!m_app) return;
  const QString source = m_source->text();
  const QString destination = m_destination->text();
  const QString through = m_through->text();
  // The controller judges the request as a whole, which the field checks cannot do because each
  // sees a single field. Only 0 leads to a copy.
  switch (m_app->validateCopyPorts(m_mappingProgram, source, destination, through, false)) {
    case -4:
      showError(QStringLiteral("Destination and Source must be different"));
      return;
    case -3:
      showError(QStringLiteral("Destination range must be specified in ascending order."));
      return;
    // Unlike the two cases above, this one breaks instead of returning, so the dialog closes once
    // the message is dismissed. An accepted dialog is therefore no proof that something was
    // copied.
    case -2:
      showError(QStringLiteral("This Copy operation cannot be completed until the data for all ports involved has "
                               "been retrieved.  \nPlease retrieve remaining data and try again."));
      break;
    case 0:
      m_app->copyProgEntries(m_mappingProgram, getChosenPrograms(), source, destination, through);
      break;
    default:
      break;
  }
  accept();
}

}  // namespace zvk
