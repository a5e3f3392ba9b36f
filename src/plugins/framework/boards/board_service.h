#pragma once

#include "backend/base/lifetime_token.h"
#include "plugins/framework/boards/board_member.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace diz::backend {
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {

// Create, move, rename and delete of one member's boards in a space, as one member descriptor
// says; every failure reaches the caller as an error with a message for the user.
class BoardService {
 public:
  BoardService(BoardMember member, backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
               std::shared_ptr<PluginPermissionService> permissions);

  // Where the moves read and write (the room state access unless replaced).
  void setStateDoor(StateDoor door) { m_door = std::move(door); }

  const BoardMember& member() const { return m_member; }

  QList<PluginBoard> loadBoards(const QString& spaceId) const;
  std::optional<PluginBoard> findBoard(const QString& spaceId, const QString& boardId) const;
  QList<PluginBoard> boardsInChannel(const QString& spaceId, const QString& channelId) const;
  QString channelSubtitle(const PluginBoard& board) const;
  // Fails with the member's place error for a section.
  void checkPlace(bool isChannel) const;

  QCoro::Task<PluginBoard> createBoard(QString spaceId, bool isChannel, QString name, QString targetId);
  // Fails with the not-found text (looked up unless the member takes the screen's board), or with "Umzug unvollständig
  // (" + counts + tail when entries could not be written to the target; the config then still names the old channel,
  // and a second move to the same channel finishes it.
  QCoro::Task<void> moveBoard(QString spaceId, QString boardId, bool isChannel, QString targetId);
  // The board the screen holds, without the lookup (the video library, the member list).
  QCoro::Task<void> moveBoard(QString spaceId, PluginBoard board, bool isChannel, QString targetId);
  QCoro::Task<void> renameBoard(QString spaceId, PluginBoard board, QString name);
  // The whole config entry again (a changed record: the company header, the folder kind, ...).
  QCoro::Task<void> saveBoard(QString spaceId, PluginBoard board);
  QCoro::Task<void> deleteBoard(QString spaceId, QString boardId);
  // The member's item types writable for every member of the channel.
  QCoro::Task<void> ensurePowerLevels(QString roomId);

 protected:
  backend::RoomsFacade& rooms() const { return m_rooms; }
  const backend::LifetimeToken& lifetime() const { return m_lifetime; }

 private:
  QCoro::Task<void> moveFound(QString spaceId, PluginBoard board, QString targetId);
  Json configOf(const QString& spaceId, const PluginBoard& board) const;

  BoardMember m_member;
  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::shared_ptr<PluginPermissionService> m_permissions;
  StateDoor m_door;
  backend::LifetimeToken m_lifetime{"BoardService"};
};

}  // namespace diz::plugins
