#pragma once

// Muting or unmuting all channels of a space section at once, one channel after the other.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace diz::notifications {

class MuteService;

// One choice of the section menu: its label and its duration (none: without end).
struct SectionMuteDuration {
  QString label;
  std::optional<std::chrono::seconds> duration;
};
// "1 Stunde", "8 Stunden", "24 Stunden", "7 Tage", "Dauerhaft", in this order.
const QList<SectionMuteDuration>& sectionMuteDurations();

// What the section menu asks for: unmute, or mute for a duration (none: without end).
struct SectionMuteChoice {
  bool unmute = false;
  std::optional<std::chrono::seconds> duration;
};

struct SectionMuteOutcome {
  int failures = 0;
  int channels = 0;
  // The snack bar's line when any channel failed.
  std::optional<QString> failureText() const;
};

// Each channel in order; a channel that fails is logged and counted and the next one goes on.
// Ends with ObjectGone when the mute service goes away meanwhile.
QCoro::Task<SectionMuteOutcome> setSectionMuted(MuteService& mutes, QStringList channelIds, SectionMuteChoice choice);

}  // namespace diz::notifications
