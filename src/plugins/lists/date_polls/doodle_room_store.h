#pragma once

// The per-room store of a chat's date polls: folds "com.diz.doodle.doodle" (versions only from
// the poll's owner, the sender of its first version as the account's book or the room's history
// names it, or members of level 50 or more) and "com.diz.doodle.answer" (each member's own answers alone), and sends
// the writes as item events that come back through the timeline.

#include "plugins/framework/history/room_store.h"
#include "plugins/lists/date_polls/doodle.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace diz::plugins::lists {

// The family key of the chat date polls' store.
inline const QString kDoodleStoreFamily = QStringLiteral("doodle");

class DoodleRoomStore : public RoomStore {
  Q_OBJECT

 public:
  static TimelineStoreOptions storeOptions();
  // The screens' load failure line: this + room id + " nicht ladbar: " + error.
  static QString loadFailureText() { return QStringLiteral("Terminfindung in "); }

  DoodleRoomStore(QString roomId, TimelineStoreParts parts);

  // Open date polls first, then closed ones; within each the newest created first.
  QList<Doodle> doodles() const;
  std::optional<Doodle> doodle(const QString& doodleId) const;
  bool hasAnswers(const Doodle& doodle) const;
  QMap<int, Availability> ownAnswers(const Doodle& doodle) const;
  DoodleTally tallyOf(const Doodle& doodle) const;
  // The decided slot when set, else the best date.
  std::optional<int> highlightedSlotOf(const Doodle& doodle) const;
  // The poll's owner (the sender of its first version) or the own level 50 or more.
  bool canManage(const Doodle& doodle) const;
  // The sender of the poll's first version; empty for a poll not held or while unknown.
  QString creatorOf(const QString& doodleId) const { return m_creators.value(doodleId); }

  QCoro::Task<Doodle> createDoodle(QList<DoodleSlot> dateSlots, QString title);
  QCoro::Task<void> editDoodle(Doodle doodle, std::optional<QList<DoodleSlot>> dateSlots, QString title);
  // Sets the own answer of the slot; the same answer again withdraws it. Nothing for a closed
  // poll or a slot it lacks.
  QCoro::Task<void> answer(Doodle doodle, int slotIndex, Availability availability);
  QCoro::Task<void> fixSlot(Doodle doodle, int slotIndex);
  QCoro::Task<void> reopen(Doodle doodle);
  QCoro::Task<void> deleteDoodle(Doodle doodle);

 protected:
  void fold(const QList<backend::DizMessage>& messages) override;

 private:
  QHash<QString, Doodle> m_doodles;
  QHash<QString, QString> m_creators;
  QHash<QString, QMap<QString, DoodleAnswer>> m_answers;
  QSet<QString> m_skipped;
};

}  // namespace diz::plugins::lists
