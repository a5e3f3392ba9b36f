/*
 * Decides, from the passed values alone, how the call's stage is laid out and which running
 * recording needs the user's consent.
 */
#include "chat/groupcall/group_call_rules.h"

namespace diz::groupcall {

StagePlan planStage(const QStringList& participants, bool sharing, const QString& focused,
                    const QString& speakerCandidate) {
  StagePlan plan;
  if (participants.isEmpty()) return plan;
  if (sharing) {
    plan.layout = StageLayout::share;
    plan.strip = participants;
    return plan;
  }
  QString large;
  if (!focused.isEmpty() && participants.contains(focused)) {
    large = focused;
  } else if (participants.size() >= 5 && participants.contains(speakerCandidate)) {
    // Five participants A to E with candidate C and no focus give C large and A, B, D, E in the
    // strip; four give a two-column grid.
    large = speakerCandidate;
  }
  if (!large.isEmpty()) {
    plan.layout = StageLayout::focus;
    plan.large = large;
    for (const QString& identity : participants) {
      if (identity != large) plan.strip << identity;
    }
    return plan;
  }
  plan.layout = StageLayout::grid;
  plan.strip = participants;
  plan.columns = participants.size() <= 2 ? 1 : 2;
  return plan;
}

std::optional<QString> consentKeyOf(const std::optional<calls::MeetingRecordingState>& state,
                                    const std::optional<QString>& ownUserId) {
  if (!state || !state->active) return std::nullopt;
  // Only two known and equal ids mark the user as the starter; if either is missing, the user is
  // asked.
  if (state->startedBy && ownUserId && *state->startedBy == *ownUserId) return std::nullopt;
  if (state->startedAt) return state->startedAt->toString(Qt::ISODateWithMs);
  if (state->jobId) return *state->jobId;
  return QStringLiteral("active");
}

}  // namespace diz::groupcall
