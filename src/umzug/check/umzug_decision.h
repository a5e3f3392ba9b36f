#pragma once

// What the start check decides, what a migration's outcome is, and the progress shown meanwhile.

#include <QString>
#include <QStringList>

#include <optional>

namespace diz::umzug {

enum class UmzugsAnstoss { nichts, vollerUmzug, nachholen };
enum class AutoUmzugSchritt { entfaellt, fertig, unvollstaendig };
enum class UmzugsPhase { ruht, laeuft, fertig };

struct UmzugResult {
  AutoUmzugSchritt outcome = AutoUmzugSchritt::entfaellt;
  int total = 0;
  int arrived = 0;
  QStringList failures;
  std::optional<QString> text;

  bool operator==(const UmzugResult&) const = default;
};

struct UmzugProgress {
  UmzugsPhase phase = UmzugsPhase::ruht;
  QString text;
  int done = 0;
  int total = 0;

  bool operator==(const UmzugProgress&) const = default;
};

// What a full run or a catch-up gave: the sessions still to move when it began, how many of them
// and of the later ones arrived over both rounds, and its errors.
struct UmzugHookOutcome {
  int toMove = 0;
  int arrived = 0;
  QStringList errors;
};

// Checked in this order: store not opened; not marked complete; the old store holds more than
// was recorded as moved (or anything, when nothing was recorded).
UmzugsAnstoss decideUmzugsAnstoss(std::optional<int> oldSessionCount, bool opened, bool complete,
                                  std::optional<int> storedCount);

// Done: every session still to move at the run's start arrived (both rounds counted); the
// automatic migration also wants no failure.
bool judgeFertig(const UmzugHookOutcome& outcome, bool automatic);

QString anstossName(UmzugsAnstoss anstoss);
QString outcomeName(AutoUmzugSchritt outcome);

}  // namespace diz::umzug
