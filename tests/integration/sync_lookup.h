// Looking things up in the records the bridge decodes, for the integration tests' checks.
#pragma once

#include "bridge/records.h"
#include "matrix_http.h"

#include <QString>

#include <optional>
#include <ostream>
#include <string>
#include "test_text.h"

// Readable QStrings in GoogleTest's failure messages.
namespace diz::testing {

QString q(const std::string& text);
std::string s(const QString& text);

// The content or any JSON text as JSON; a discarded value when it is not JSON.
Json parse(const QString& jsonText);

std::optional<bridge::RoomSummary> findRoom(const bridge::SyncResult& result, const QString& roomId);
// The state events of one type in the cycle's batches of that room.
QList<bridge::StateEventRecord> stateEvents(const bridge::SyncResult& result, const QString& roomId,
                                            const QString& type);
// The types the cycle reports as changed in that room.
QList<QString> changedTypes(const bridge::SyncResult& result, const QString& roomId);

std::optional<bridge::EventRecord> findEvent(const bridge::TimelinePage& page, const QString& eventId);
// The bodies of the window's events of one type, in window order.
QList<QString> bodies(const bridge::TimelinePage& page, const QString& type = QStringLiteral("m.room.message"));

}  // namespace diz::testing
