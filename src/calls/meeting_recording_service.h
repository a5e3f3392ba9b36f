#pragma once

#include "accounts/server/account_server.h"
#include "backend/base/json.h"
#include "base/diz_error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace diz::calls {

// A meeting recording the server side announces in the call's room ("com.diz.meeting_recording",
// state key ""): only the value true of "active" counts as running; a job id, starter or start
// that is no text (or, for the start, no ISO-8601 time) counts as absent.
struct MeetingRecordingState {
  bool active = false;
  std::optional<QString> jobId;
  std::optional<QString> startedBy;
  std::optional<QDateTime> startedAt;

  bool operator==(const MeetingRecordingState&) const = default;
};

// A stop that did not go through; its message is one of the four the service names.
class MeetingRecordingError : public DizError {
 public:
  using DizError::DizError;
};

// Reads the recording state of a room and asks the server to stop the recording. The stop goes
// to the signed-in account's own home server, where the maker's endpoints live, with the
// account's access token and the installation's proof headers.
class MeetingRecordingService {
 public:
  static inline const QString kStateType = QStringLiteral("com.diz.meeting_recording");
  static inline constexpr const char* kStopPath = "/_diz/meeting/recording/stop";

  struct Parts {
    accounts::AccountServer server;
    std::function<std::optional<QString>()> accessToken;
    // The room's recording state content; none without one.
    std::function<std::optional<Json>(const QString& roomId)> readRecording;
  };

  explicit MeetingRecordingService(Parts parts) : m_parts(std::move(parts)) {}

  static std::optional<MeetingRecordingState> parse(const std::optional<Json>& content);
  std::optional<MeetingRecordingState> readState(const QString& roomId) const;
  // Fails with "not logged in", "no active recording", "state-event has no jobId" or
  // "stop failed: " + the answer's status.
  QCoro::Task<void> stopRecording(QString roomId) const;

 private:
  Parts m_parts;
};

}  // namespace diz::calls
