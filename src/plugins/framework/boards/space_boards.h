#pragma once

// The board records of the second generation: one state event per board in the space room
// (state key = board id) naming its place with "target_type" ("section", else a channel) and
// "target_id". Nine plugins keep such records; they differ in their type, their extra fields, the
// reading rule and the sort (one table, `SpaceBoardKind`).

#include "backend/base/json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::plugins {

enum class SpaceBoardKind { workPlan, inventory, eventCalendar, kanban, sprint, timetable, groupCash, poll, album };

enum class PlaceKind { section, channel };

struct SpaceBoard {
  QString id;
  // The poll's question.
  QString name;
  PlaceKind placeKind = PlaceKind::channel;
  // The text as read, for the group cash box and the poll ("channel" when missing).
  QString targetType = QStringLiteral("channel");
  QString targetId;
  int order = 0;
  bool deleted = false;
  // Sprint planning.
  QString linkedBoardId;
  // Group cash box.
  QString currency = QStringLiteral("EUR");
  bool settled = false;
  std::optional<QDateTime> settledAt;
  // The same time to the microsecond, as the box's JSON carries it.
  std::optional<qint64> settledAtMicros;
  QMap<QString, QString> customMembers;
  // Space poll.
  QStringList options;
  QString creator;
  bool multiSelect = false;
  bool closed = false;
  QDateTime createdAt;
  // Photo album: "name" missing or null is no album, "" is one; "channel_id" "" when missing;
  // only "upload_mode" "curated" is curated; a value of the wrong JSON type reads as its default
  // with one developer-log line. Albums are written by the gallery's own JSON (five keys).
  QString channelId;
  bool curated = false;

  bool operator==(const SpaceBoard&) const = default;
};

// "com.diz.work_plan.config", "com.diz.inventory.config", ...
QString spaceBoardType(SpaceBoardKind kind);
// One entry by the kind's reading rule and defaults; none when the rule skips it. `now` is the
// creation time of a poll without a readable "created_at".
std::optional<SpaceBoard> parseSpaceBoard(SpaceBoardKind kind, const QString& stateKey, const Json& content,
                                          const QDateTime& now);
// Sorted by the kind's rule: "order" (albums then by the name in lower case), timetables by the
// name's character codes, polls newest first.
void sortSpaceBoards(SpaceBoardKind kind, QList<SpaceBoard>& boards);
// Read from the space's state (this device's pending writes included), parsed and sorted.
QList<SpaceBoard> readSpaceBoards(backend::RoomStateAccess& state, const QString& spaceId, SpaceBoardKind kind,
                                  const QDateTime& now = QDateTime::currentDateTime());
// The writers' JSON, keys in the kind's order.
Json spaceBoardToJson(SpaceBoardKind kind, const SpaceBoard& board);

// Whether the board belongs to the channel: place kind channel and place id C (the group cash
// box by its "target_type" text, the album by "channel_id"); a section's board never does.
bool belongsToChannel(SpaceBoardKind kind, const SpaceBoard& board, const QString& channelId);
// All boards of the channel, in reader order; the first one or none.
QList<SpaceBoard> boardsInChannel(SpaceBoardKind kind, const QList<SpaceBoard>& boards, const QString& channelId);
std::optional<SpaceBoard> firstInChannel(SpaceBoardKind kind, const QList<SpaceBoard>& boards,
                                         const QString& channelId);
// Polls whose "target_type" is T and "target_id" X, newest first.
QList<SpaceBoard> pollsForTarget(const QList<SpaceBoard>& polls, const QString& targetType, const QString& targetId);

// The group cash box (the group cash family's records read and write through these two, on the
// room-state road and the timeline road alike): every field with its default ("name" "",
// "target_type" "channel", "target_id" "", "currency" "EUR", "settled" false, "settled_at" none
// when absent or not a time, "order" 0, "custom_members" empty with keys and values as text). A
// value of the wrong JSON type under one of these keys takes the default with one developer-log
// line per entry and key.
SpaceBoard groupCashBoxFields(const QString& stateKey, const Json& content);
// The box's JSON, keys in that order; "settled_at" only when set; the id is never part of it.
Json groupCashBoxJson(const SpaceBoard& box);

}  // namespace diz::plugins
