#pragma once

#include "calls/meeting_recording_service.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace diz::groupcall {

// How the stage of the group call screen is laid out.
enum class StageLayout { empty, share, focus, grid };

struct StagePlan {
  StageLayout layout = StageLayout::empty;
  // The large participant of the focus layout; empty otherwise.
  QString large;
  // The strip under the large area: every participant under a share, the others under a focus.
  QStringList strip;
  // The grid's columns: 1 for one or two participants (stacked), 2 for three or more.
  int columns = 1;

  bool operator==(const StagePlan&) const = default;
};

// A shared screen goes first; then the focused participant while still in the call; from five
// participants on the speaker candidate; otherwise the grid.
StagePlan planStage(const QStringList& participants, bool sharing, const QString& focused,
                    const QString& speakerCandidate);

// The key of the running recording this user is to be asked about, none when nobody is asked
// (no recording, not running, or the user started it). The start time, else the job id, else
// "active".
std::optional<QString> consentKeyOf(const std::optional<calls::MeetingRecordingState>& state,
                                    const std::optional<QString>& ownUserId);

}  // namespace diz::groupcall
