#pragma once

// What a migration run reports after each of its steps, and when a run counts as complete.

#include <QList>
#include <QString>

#include <optional>

namespace diz::umzug {

enum class UmzugsSchritt { bereit, ausgelesen, eingelesen, signiert, parallel, umgeschaltet };

// In the order they are listed.
enum class UmzugsHindernis { keineAnmeldung, keineSchluessel, signaturschluesselNichtZwischengespeichert };

QString stepName(UmzugsSchritt step);
QString obstacleName(UmzugsHindernis obstacle);

struct UmzugReport {
  UmzugsSchritt step = UmzugsSchritt::bereit;
  int read = 0;
  int arrived = 0;
  bool isSigned = false;
  QList<UmzugsHindernis> obstacles;
  std::optional<QString> error;

  // "Umzug(<step>, gelesen=<read>, angekommen=<arrived>, signiert=<true|false>[, FEHLER: <error>])"
  QString toText() const;
  bool operator==(const UmzugReport&) const = default;
};

// No error, at signiert, parallel or umgeschaltet, and nothing read was left behind.
bool isUmzugComplete(const UmzugReport& report);

// The progress view's text for a step name.
QString progressLabel(const QString& stepName);

}  // namespace diz::umzug
