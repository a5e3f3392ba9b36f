/*
 * Turns the steps and obstacles of a migration run into text and decides whether a report means
 * the run is complete. The step names are shared: stepName writes them, and progressLabel picks
 * the progress text by comparing against the same words.
 */
#include "umzug/run/umzug_report.h"

namespace diz::umzug {

// The switch has no default, and a value outside the enumerators falls through to bereit. A name
// changed here must change in progressLabel too, or that step gets the general text.
QString stepName(UmzugsSchritt step) {
  switch (step) {
    case UmzugsSchritt::bereit: return QStringLiteral("bereit");
    case UmzugsSchritt::ausgelesen: return QStringLiteral("ausgelesen");
    case UmzugsSchritt::eingelesen: return QStringLiteral("eingelesen");
    case UmzugsSchritt::signiert: return QStringLiteral("signiert");
    case UmzugsSchritt::parallel: return QStringLiteral("parallel");
    case UmzugsSchritt::umgeschaltet: return QStringLiteral("umgeschaltet");
  }
  return QStringLiteral("bereit");
}

QString obstacleName(UmzugsHindernis obstacle) {
  switch (obstacle) {
    case UmzugsHindernis::keineAnmeldung: return QStringLiteral("keineAnmeldung");
    case UmzugsHindernis::keineSchluessel: return QStringLiteral("keineSchluessel");
    case UmzugsHindernis::signaturschluesselNichtZwischengespeichert:
      return QStringLiteral("signaturschluesselNichtZwischengespeichert");
  }
  return {};
}

QString UmzugReport::toText() const {
  QString text = QStringLiteral("Umzug(") + stepName(step) + QStringLiteral(", gelesen=") + QString::number(read) +
                 QStringLiteral(", angekommen=") + QString::number(arrived) + QStringLiteral(", signiert=") +
                 (isSigned ? QStringLiteral("true") : QStringLiteral("false"));
  if (error) text += QStringLiteral(", FEHLER: ") + *error;
  return text + QStringLiteral(")");
}

// Counts alone are not enough: 5 read and 5 arrived at eingelesen is still incomplete, the same at
// parallel is complete, and 5 read with 4 arrived is not. 0 of 0 at a late step passes.
bool isUmzugComplete(const UmzugReport& report) {
  const bool late = report.step == UmzugsSchritt::signiert || report.step == UmzugsSchritt::parallel ||
                    report.step == UmzugsSchritt::umgeschaltet;
  return !report.error && late && report.arrived >= report.read;
}

// The parameter hides the function stepName in here. bereit, umgeschaltet and unknown names get
// the last text.
QString progressLabel(const QString& stepName) {
  if (stepName == QLatin1String("ausgelesen"))
    return QString::fromUtf8("Deine Nachrichtenschlüssel werden gesichtet …");
  if (stepName == QLatin1String("eingelesen") || stepName == QLatin1String("parallel"))
    return QString::fromUtf8("Deine Nachrichtenschlüssel werden übertragen …");
  if (stepName == QLatin1String("signiert")) return QString::fromUtf8("Fast fertig …");
  return QString::fromUtf8("Deine Daten werden vorbereitet …");
}

}  // namespace diz::umzug
