/*
 * Holds the pure rules of the migration: which run a start check calls for, and when a run counts
 * as done. They read nothing but their arguments.
 */
#include "umzug/check/umzug_decision.h"

namespace diz::umzug {

UmzugsAnstoss decideUmzugsAnstoss(std::optional<int> oldSessionCount, bool opened, bool complete,
                                  std::optional<int> storedCount) {
  if (!opened) return UmzugsAnstoss::vollerUmzug;
  if (!complete) return UmzugsAnstoss::nachholen;
  // Without a count of the old store no gap can be shown, so the answer is nichts. With 12 old
  // sessions, 10 stored gives nachholen and 12 stored gives nichts.
  if (oldSessionCount) {
    if (storedCount && *storedCount < *oldSessionCount) return UmzugsAnstoss::nachholen;
    if (!storedCount && *oldSessionCount > 0) return UmzugsAnstoss::nachholen;
  }
  return UmzugsAnstoss::nichts;
}

bool judgeFertig(const UmzugHookOutcome& outcome, bool automatic) {
  if (automatic && !outcome.errors.isEmpty()) return false;
  // Greater is allowed because the second round can bring sessions that were not yet counted at
  // the start.
  return outcome.arrived >= outcome.toMove;
}

QString anstossName(UmzugsAnstoss anstoss) {
  switch (anstoss) {
    case UmzugsAnstoss::nichts: return QStringLiteral("nichts");
    case UmzugsAnstoss::vollerUmzug: return QStringLiteral("vollerUmzug");
    case UmzugsAnstoss::nachholen: return QStringLiteral("nachholen");
  }
  return {};
}

QString outcomeName(AutoUmzugSchritt outcome) {
  switch (outcome) {
    case AutoUmzugSchritt::entfaellt: return QStringLiteral("entfaellt");
    case AutoUmzugSchritt::fertig: return QStringLiteral("fertig");
    case AutoUmzugSchritt::unvollstaendig: return QStringLiteral("unvollstaendig");
  }
  return {};
}

}  // namespace diz::umzug
