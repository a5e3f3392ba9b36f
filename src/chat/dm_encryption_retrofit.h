#pragma once

// Direct chats made without encryption (by an earlier client, say) are switched to end-to-end
// encryption by the app of a member who may change the room's settings: while the account is
// signed in, every room change looks again, and each room is tried once per run of the app.

#include <QCoroTask>
#include <QMetaObject>
#include <QSet>
#include <QString>

namespace diz::backend {
class AccountGraph;
struct DizRoom;
}  // namespace diz::backend

namespace diz::chat {

class DmEncryptionRetrofit {
 public:
  explicit DmEncryptionRetrofit(backend::AccountGraph& graph);
  ~DmEncryptionRetrofit();
  DmEncryptionRetrofit(const DmEncryptionRetrofit&) = delete;
  DmEncryptionRetrofit& operator=(const DmEncryptionRetrofit&) = delete;

  // The graph's, made on first use and kept by it.
  static DmEncryptionRetrofit& of(backend::AccountGraph& graph);

  // A direct chat, not encrypted, joined, at least two joined members and the own level at 50
  // or more.
  static bool qualifies(const backend::DizRoom& room);

  // Follows the rooms' changes (an earlier subscription cancelled) and runs one pass now.
  void start();
  // One pass over the mirrored rooms, in the mirror's order.
  QCoro::Task<void> run();
  // Sign-out: the subscription cancelled, the handled rooms forgotten.
  void reset();

  bool isStarted() const { return bool(m_subscription); }
  bool handled(const QString& roomId) const { return m_handled.contains(roomId); }

 private:
  backend::AccountGraph& m_graph;
  QMetaObject::Connection m_subscription;
  QSet<QString> m_handled;
};

}  // namespace diz::chat
