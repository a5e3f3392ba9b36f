/*
 * Writes the value types as single-line texts by joining their fields in a fixed order. Enum
 * values appear as bare names through enumValueText, and flags as words through boolText.
 */
#include "backend/base/backend_models.h"

namespace diz::backend {

namespace {
QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

QString DizMessage::toText() const {
  return QStringLiteral("DizMessage(") + eventId + QStringLiteral(", ") + eventType + QStringLiteral(", ") +
         enumValueText(sendState) + QLatin1Char(')');
}

// The name stands in quotes but is not escaped, so a quote inside it appears as it is.
QString DizRoom::toText() const {
  return QStringLiteral("DizRoom(") + roomId + QStringLiteral(", \"") + name + QStringLiteral("\")");
}

QString DizUser::toText() const { return QStringLiteral("DizUser(") + userId + QLatin1Char(')'); }

QString DizTimelineChange::toText() const {
  // The payload is always empty, so nothing follows the separator.
  return QStringLiteral("DizTimelineChange(") + enumValueText(type) + QStringLiteral(", )");
}

QString ReadMarkerSkip::toText() const { return QStringLiteral("ReadMarkerSkip(") + reason + QLatin1Char(')'); }

QString ReadMarkerSend::toText() const {
  return QStringLiteral("ReadMarkerSend(") + eventId + QStringLiteral(", public: ") + boolText(isPublic) +
         QLatin1Char(')');
}

// With 5 read, 4 arrived and signed, phase "x" gives "Umzug(x, gelesen=5, angekommen=4,
// signiert=true)".
QString Umzug::toText() const {
  QString text = QStringLiteral("Umzug(") + phaseName + QStringLiteral(", gelesen=") + QString::number(readCount) +
                 QStringLiteral(", angekommen=") + QString::number(arrivedCount) + QStringLiteral(", signiert=") +
                 boolText(isSigned);
  // Presence decides, not content: an empty error text still prints the FEHLER part, inside the
  // closing bracket.
  if (error) text += QStringLiteral(", FEHLER: ") + *error;
  return text + QLatin1Char(')');
}

QString MoveReport::toText() const {
  // Each arg() fills the lowest marker left, so the order of the calls must match %1 to %3.
  return QStringLiteral("%1 verschoben, %2 schon da, %3 fehlgeschlagen").arg(moved).arg(alreadyPresent).arg(failed);
}

QString Lastanteil::toText() const { return QStringLiteral("Lastanteil(%1 + %2)").arg(first).arg(second); }

}  // namespace diz::backend
