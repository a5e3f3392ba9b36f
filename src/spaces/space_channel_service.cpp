/*
 * Links channels and spaces from both sides by writing state: the child entry into the space, then
 * the parent entry into the channel. Errors reach the caller, and a failed child write means no
 * parent entry is tried.
 */
#include "spaces/space_channel_service.h"

#include "backend/base/json.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "spaces/space_backend.h"

namespace diz::rooms {

namespace {

Json viaOf(const std::optional<QString>& server) {
  Json via = Json::array();
  // With no server known "via" stays an empty array.
  if (server && !server->isEmpty()) via.push_back(toStdString(*server));
  return via;
}

// The first of the ids that names a server.
std::optional<QString> firstServer(std::initializer_list<QString> ids) {
  for (const QString& id : ids) {
    if (std::optional<QString> server = serverNameOf(id)) return server;
  }
  return std::nullopt;
}

}  // namespace

// Padding makes text order match number order up to 9999: "0009" sorts before "0010". Longer
// numbers are not cut.
QString childOrderText(qsizetype position) { return QString::number(position).rightJustified(4, QLatin1Char('0')); }

QCoro::Task<void> addChannelToSpace(QString spaceId, QString channelId, std::optional<QString> order) {
  Json content{{"via", viaOf(firstServer({channelId, spaceOwnUserId(), spaceId}))}};
  if (order) content["order"] = toStdString(*order);
  co_await spaceState().writeState(spaceId, QStringLiteral("m.space.child"), channelId, std::move(content));
  co_await setSpaceParent(std::move(spaceId), std::move(channelId));
}

QCoro::Task<void> setSpaceParent(QString spaceId, QString channelId) {
  const QString type = QStringLiteral("m.space.parent");
  // Lacking this right is no error: the channel stays listed in the space, just without a parent
  // entry.
  if (!spaceState().canWriteState(channelId, type)) co_return;
  const Json content{{"via", viaOf(firstServer({spaceId, spaceOwnUserId(), channelId}))}, {"canonical", true}};
  co_await spaceState().writeState(std::move(channelId), type, std::move(spaceId), content);
}

QCoro::Task<void> saveChildOrder(QString spaceId, QStringList channelIds) {
  for (qsizetype j = 0; j < channelIds.size(); ++j) {
    // Awaited one by one; if one fails, the channels before it keep their new order and the rest
    // are untouched.
    co_await addChannelToSpace(spaceId, channelIds.at(j), childOrderText(j));
  }
}

}  // namespace diz::rooms
