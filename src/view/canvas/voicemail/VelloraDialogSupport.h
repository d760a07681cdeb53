#pragma once
// What the voice-mail dialog forms share: the extension field rule, the refusal message of
// a mailbox request, the check of a field's text and the row of their two buttons.
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include "utils/Log.h"
#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk::vellora {

// The extension fields of the dialogs check what is typed against their row's programs.
void installExtensionRule(QLineEdit* field, const QStringList& programs, VelloraStationMapping* mapping,
                          const QString& label = QStringLiteral("Extension "));

// A refused mailbox request of a dialog: the reason for the two codes the system explains,
// else the bare failure with the code logged.
void showRefusal(QWidget* frame, IVelloraController& controller, const log4cxx::LoggerPtr& log,
                 const QString& failedText, const char* notInstalled, const char* invalidMailbox);

// The field's own verifier run on its text (true for a field without one).
bool verifyField(QLineEdit* field);

// The dialog's action and cancel buttons, centred.
QHBoxLayout* buttonRow(QPushButton* action, QPushButton* cancel);

}  // namespace zvk::vellora
