/*
 * Supplies the helpers for dialogs that take extension numbers: one attaches the input rule to a
 * field, another runs that rule on demand, and the others explain a refused request and lay out
 * the two buttons. The check relies on the validator that the rule installs on the field.
 */
#include "view/canvas/voicemail/VelloraDialogSupport.h"

#include "controller/ZVKVelloraHost.h"
#include "view/panes/fields/StationDocuments.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk::vellora {

void installExtensionRule(QLineEdit* field, const QStringList& programs, VelloraStationMapping* mapping,
                          const QString& label) {
  installFieldRule(field, new StationExtensionDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"),
                                                                 QStringLiteral(" numeric characters"), label),
                                                       field, programs, 0, 999, mapping));
}

void showRefusal(QWidget* frame, IVelloraController& controller, const log4cxx::LoggerPtr& log,
                 const QString& failedText, const char* notInstalled, const char* invalidMailbox) {
  // The code is fetched from the controller rather than passed in, so this call belongs directly
  // after the refused request.
  const QString code = controller.getOperationResultCode();
  QString text = failedText;
  if (code.isEmpty()) {
    LOG4CXX_ERROR(log, text << "ResCode missing");
  } else if (vellora::sameCode(code, "00")) {
    text += QString::fromLatin1(notInstalled);
  } else if (vellora::sameCode(code, "0F")) {
    text += QString::fromLatin1(invalidMailbox);
  } else {
    LOG4CXX_ERROR(log, text << "  Rescode = " << code);
  }
  VelloraUi::information(frame, text);
}

bool verifyField(QLineEdit* field) {
  // validator() returns a const pointer, hence the const_cast. The qobject_cast gives null for a
  // missing validator or one of another type, and such a field passes.
  auto* document = qobject_cast<TextFieldDocument*>(const_cast<QValidator*>(field->validator()));
  if (!document) return true;
  TextFieldInputVerifier verifier(document);
  return verifier.verify(field);
}

QHBoxLayout* buttonRow(QPushButton* action, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : {action, cancel}) {
    // Sixty is a minimum width: a hint of 48 gives 60, a hint of 75 stays 75.
    b->setFixedSize(std::max(60, b->sizeHint().width()), 22);
    row->addWidget(b);
  }
  row->addStretch();
  return row;
}

}  // namespace zvk::vellora
