#pragma once

#include "base/diz_error.h"

#include <QString>

namespace diz::app {

// A foreground start step failed; the text names the step: "Anmeldung: Zeitüberschreitung nach 30s".
class StartupStepError : public DizError {
 public:
  StartupStepError(QString stepName, QString stepMessage);

  QString stepName() const { return m_stepName; }
  QString stepMessage() const { return m_stepMessage; }

 private:
  QString m_stepName;
  QString m_stepMessage;
};

}  // namespace diz::app
