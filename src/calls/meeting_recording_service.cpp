/*
 * Turns the recording state content of a room into a typed value and posts the request that stops
 * a running recording. stopRecording reads the state afresh through readState, which hands the raw
 * content to parse, and takes the job id for the request from it. Its checks run before the
 * request, so nothing is posted without a token, an active recording and a job id.
 */
#include "calls/meeting_recording_service.h"

#include "log/dev_log.h"
#include "shared/http_client.h"

namespace diz::calls {

namespace {

std::optional<QString> textAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return QString::fromStdString(found->get<std::string>());
}

}  // namespace

std::optional<MeetingRecordingState> MeetingRecordingService::parse(const std::optional<Json>& content) {
  if (!content || !content->is_object()) return std::nullopt;
  MeetingRecordingState state;
  const auto active = content->find("active");
  // The type is tested before get, which would throw on a value that is no boolean. Content such
  // as {"active": "true"} or {"active": 1} therefore parses as not running.
  state.active = active != content->end() && active->is_boolean() && active->get<bool>();
  state.jobId = textAt(*content, "jobId");
  state.startedBy = textAt(*content, "startedBy");
  if (const std::optional<QString> startedAt = textAt(*content, "startedAt")) {
    const QDateTime parsed = QDateTime::fromString(*startedAt, Qt::ISODateWithMs);
    // An unreadable time leaves just this field empty; the rest of the state stays usable.
    if (parsed.isValid()) state.startedAt = parsed;
  }
  return state;
}

std::optional<MeetingRecordingState> MeetingRecordingService::readState(const QString& roomId) const {
  if (!m_parts.readRecording) return std::nullopt;
  return parse(m_parts.readRecording(roomId));
}

QCoro::Task<void> MeetingRecordingService::stopRecording(QString roomId) const {
  const std::optional<QString> token = m_parts.accessToken ? m_parts.accessToken() : std::nullopt;
  if (!token || token->isEmpty()) throw MeetingRecordingError(QStringLiteral("not logged in"));
  const std::optional<MeetingRecordingState> state = readState(roomId);
  if (!state || !state->active) throw MeetingRecordingError(QStringLiteral("no active recording"));
  if (!state->jobId) throw MeetingRecordingError(QStringLiteral("state-event has no jobId"));
  // The server and the token are locals of the coroutine, and nothing after the co_await reads a
  // member.
  const accounts::AccountServer server = m_parts.server;
  const Json body{{"job_id", state->jobId->toStdString()}};
  const shared::HttpResponse answer = co_await server.http->post(
      server.url(QString::fromLatin1(kStopPath)), QByteArray::fromStdString(body.dump()), server.jsonHeaders(token));
  // Success means exactly 200: a 204 would end as "stop failed: 204". The answer's body goes to
  // the log, while the caller gets the status alone.
  if (answer.status == 200) co_return;
  log::devLog(QStringLiteral("[MeetingSummary] stop failed ") + QString::number(answer.status) + QStringLiteral(": ") +
              QString::fromUtf8(answer.body));
  throw MeetingRecordingError(QStringLiteral("stop failed: ") + QString::number(answer.status));
}

}  // namespace diz::calls
