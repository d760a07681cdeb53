/*
 * Lets the user name a source and a destination, as station extensions or as line numbers
 * depending on the mode, and asks the application to swap their ports. The constructor builds both
 * fields and gives each a document that holds the rule for its text. OK then turns each text into
 * a 0-based port, checks both fields against their documents again and calls swapPorts() with
 * 1-based numbers. A result of 0 or more closes the dialog with m_swapDone set; a negative one
 * leaves it open.
 */
#include "view/dialogs/SwapDlg.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "utils/Log.h"
#include "view/dialogs/ZVKImportDlg.h"
#include "view/panes/fields/IStationMapping.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SwapDlg")

SwapDlg::SwapDlg(int mode, QWidget* owner, const QString& title, ZVKAdminApp* app, int sourceNumber,
                 IStationMapping* mapping, IPortOwner* ports)
    : ZVKCopySwapDlg(owner, title),
      m_app(app),
      m_mapping(mapping ? mapping : mappingOf(owner)),
      m_ports(ports ? ports : portOwnerOf(owner)),
      m_mode(mode),
      m_sourceNumber(sourceNumber) {
  if (!app)
    LOG4CXX_ERROR(logger(), "theApp must not be null");
  else
    m_systemType = app->getSystemType();
  createSwapPanel();
}

void SwapDlg::createSwapPanel() {
  // Has to come before the documents are made, since they take m_maxLine as their upper bound: on
  // a ZVK-40 a line document gets the range 1 to 16.
  m_maxLine = largestLine(m_app);
  const bool lines = m_mode == DLG_LINES;
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  auto row = [&](const QString& text) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->addSpacing(5);
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(label);
    layout->addSpacing(5);
    auto* field = new QLineEdit(this);
    field->setFixedSize(30, 22);
    layout->addWidget(field);
    layout->addStretch(1);
    box->addSpacing(5);
    box->addLayout(layout);
    return field;
  };
  m_source = row(lines ? QStringLiteral("Source Line") : QStringLiteral("Source Station Ext"));
  m_destination = row(lines ? QStringLiteral("Destination Line") : QStringLiteral("Destination Station Ext"));
  box->addSpacing(5);
  // Fills m_ok and m_cancel through the pointers, so the connections further down must stay after
  // this line.
  box->addWidget(makeOkCancelRow(this, &m_ok, &m_cancel, QSize(350, 50)), 0, Qt::AlignHCenter);

  // The port documents refuse, in the field, a port that cannot be swapped.
  const auto document = [&](const QString& lineLabel, const QString& stationLabel, bool required) -> TextFieldDocument* {
    if (lines)
      return new PortLineDocument(
          FieldRule(0, 2, QStringLiteral("[0-9]*"), QStringLiteral(" Numeric Characters"), lineLabel, required), this, 1,
          m_maxLine, m_ports);
    return new PortExtensionDocument(
        FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters"), stationLabel, required), this,
        QStringLiteral("1311"), 0, 999, m_mapping, m_ports);
  };
  m_sourceDoc = document(QStringLiteral("Src Line"), QStringLiteral("Source Extension "), false);
  m_destinationDoc = document(QStringLiteral("Destination Line"), QStringLiteral("Destination Extension "), true);
  installFieldRule(m_source, m_sourceDoc);
  installFieldRule(m_destination, m_destinationDoc);
  // A negative source number means the caller has none to suggest, and the field starts empty.
  if (m_sourceNumber >= 0) m_source->setText(QString::number(m_sourceNumber));

  connect(m_ok, &QPushButton::clicked, this, &SwapDlg::ok);
  connect(m_cancel, &QPushButton::clicked, this, [this]() {
    LOG4CXX_DEBUG(logger(), "cancel swap");
    reject();
  });
  move(150, 150);
  setFixedSize(350, 150);
}

// Text that is not a number converts to 0. For lines that gives 0 - 1 = -1, the same value as
// "none", while "5" gives port 4. For stations the number is looked up as an extension under
// program 1311 and the port comes from the record found; a missing mapping or record gives -1.
int SwapDlg::portOf(const QString& text) const {
  const int number = text.trimmed().toInt();
  if (m_mode == DLG_LINES) return number - 1;
  if (!m_mapping) return -1;
  const auto record = m_mapping->getStationMappingByExtProgItem(number, QStringLiteral("1311"));
  return record ? m_mapping->logicalPort(*record) : -1;
}

// A field without a document passes. On a refusal the message is the document's label, a space and
// its error text.
bool SwapDlg::fieldPasses(QLineEdit* field, TextFieldDocument* document) const {
  if (!document || document->validateInput(field->text())) return true;
  showError(document->getLabel() + u' ' + document->getErrorMsg());
  return false;
}

void SwapDlg::ok() {
  const int source = portOf(m_source->text());
  const int destination = portOf(m_destination->text());
  // This test must stay ahead of the + 1 in the call below, which would turn -1 into port 0.
  if (source == -1 || destination == -1 || !m_app) return;
  // A press on OK gets here even when its field refused the value as it was left: the
  // slots would then move a line onto a port beyond the system's last, or swap a
  // secondary port, which the swap itself does not refuse for lines.
  if (!fieldPasses(m_source, m_sourceDoc) || !fieldPasses(m_destination, m_destinationDoc)) return;
  // portOf() counts from 0 and this call from 1, so line "5" became port 4 and is passed as 5.
  const int result = m_app->swapPorts(m_mode, source + 1, destination + 1);
  if (result >= 0) {
    m_swapDone = true;
    accept();
    return;
  }
  // The dialog stays open after a refusal, so the user can change a field and press OK again.
  switch (result) {
    case -1: showError(QStringLiteral("The selected stations are not mapped to any port.")); break;
    case -2: showError(QStringLiteral("The source station is a secondary port and cannot be swapped.")); break;
    case -3: showError(QStringLiteral("The destination station is a secondary port and cannot be swapped.")); break;
    case -5: showError(QStringLiteral("The selected lines are not mapped to any port.")); break;
    default: break;
  }
}

}  // namespace zvk
