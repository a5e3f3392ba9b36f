/*
 * Joins step name and message into one error text and keeps both parts.
 */
#include "app/startup_step_error.h"

namespace diz::app {

// The base is initialised first, so the text is joined before the moves empty the arguments.
StartupStepError::StartupStepError(QString stepName, QString stepMessage)
    : DizError(stepName + QStringLiteral(": ") + stepMessage),
      m_stepName(std::move(stepName)),
      m_stepMessage(std::move(stepMessage)) {}

}  // namespace diz::app
