#include "notifications/section_mute.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "log/dev_log.h"
#include "notifications/mute_service.h"

namespace diz::notifications {

using std::chrono::hours;
using std::chrono::seconds;

const QList<SectionMuteDuration>& sectionMuteDurations() {
  static const QList<SectionMuteDuration> durations{{QStringLiteral("1 Stunde"), seconds(hours(1))},
                                                    {QStringLiteral("8 Stunden"), seconds(hours(8))},
                                                    {QStringLiteral("24 Stunden"), seconds(hours(24))},
                                                    {QStringLiteral("7 Tage"), seconds(hours(24 * 7))},
                                                    {QStringLiteral("Dauerhaft"), std::nullopt}};
  return durations;
}

std::optional<QString> SectionMuteOutcome::failureText() const {
  if (failures == 0) return std::nullopt;
  return QString::number(failures) + QStringLiteral(" von ") + QString::number(channels) +
         QStringLiteral(" Kanälen konnten nicht umgestellt werden");
}

QCoro::Task<SectionMuteOutcome> setSectionMuted(MuteService& mutes, QStringList channelIds, SectionMuteChoice choice) {
  SectionMuteOutcome outcome;
  outcome.channels = int(channelIds.size());
  for (const QString& roomId : channelIds) {
    try {
      if (choice.unmute) {
        co_await mutes.unmuteRoom(roomId);
      } else {
        co_await mutes.muteRoom(roomId, choice.duration);
      }
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      ++outcome.failures;
      log::devLog(QStringLiteral("Bereich"),
                  roomId + QStringLiteral(" nicht umgestellt: ") + backend::errorText(std::current_exception()));
    }
  }
  co_return outcome;
}

}  // namespace diz::notifications
