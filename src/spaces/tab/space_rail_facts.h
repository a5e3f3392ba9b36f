#pragma once

// What the rail shows of each space beside its name: the unread badge, the quiet dot and the
// muted marker. Each space's answer is kept until one of the rooms it was read from changes in
// the mirror or in its cached state (a room naming the space, a child entry's room); a change of
// a space itself (mirror or state), of the outbox, of the own user, of the personal notes or
// expense room, or a new room list drops every answer. The rebuild then reads only what changed
// instead of every room of every space.

#include "chats/chat_list_filter.h"
#include "spaces/tab/space_badges.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {
class AccountGraph;
struct DizRoom;
}  // namespace diz::backend

namespace diz::spacenav {

class SpaceRailFacts : public QObject {
  Q_OBJECT

 public:
  explicit SpaceRailFacts(backend::AccountGraph& graph, QObject* parent = nullptr);

  // Brings the kept answers up to date; the readers below call it.
  void refresh();
  // As spaceBadges over the mirror's rooms (the log line noted the same way).
  const QHash<QString, SpaceBadge>& badges();
  // As ChatListService::quietSpaceIdsOf over the mirror's rooms.
  const QSet<QString>& quietSpaceIds();
  // As isSpaceMutedInRail over the space's visible channels; false for a room that is no
  // mirrored space.
  bool isMuted(const QString& spaceId);

  // Every answer dropped; the next read computes them all.
  void reset();
  // Spaces whose answers are stale (for the tests and the benchmark's check).
  qsizetype staleCount() const { return m_everything ? -1 : m_stale.size(); }

 private:
  struct Facts {
    std::optional<SpaceBadge> badge;
    bool quiet = false;
    bool muted = false;
    // The rooms the answer was read from.
    QStringList looked;
  };

  void onRoomsTouched(const QStringList& roomIds, bool all);
  void onStateTouched(const QStringList& roomIds, bool all);
  // The room's filter answers dropped, the spaces that read it or that it names stale.
  void forgetRoom(const QString& roomId, const backend::DizRoom* room);
  void computeAll();
  void compute(const QString& parentId);
  void forget(const QString& parentId);
  void noteBadges();

  backend::AccountGraph& m_graph;
  rooms::ChatListFilter m_filter;
  // Parent space id → its answers.
  QHash<QString, Facts> m_facts;
  // Room id → the parents whose answers read it (one entry each).
  QMultiHash<QString, QString> m_readers;
  QHash<QString, SpaceBadge> m_badges;
  QSet<QString> m_quiet;
  QSet<QString> m_stale;
  bool m_everything = true;
  // What the answers were computed for.
  const backend::AccountGraph* m_installedGraph = nullptr;
  std::optional<QString> m_ownUserId;
  std::optional<QString> m_notesRoomId;
  std::optional<QString> m_expenseRoomId;
};

}  // namespace diz::spacenav
