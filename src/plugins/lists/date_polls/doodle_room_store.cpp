/*
 * Turns the room's timeline messages into three maps, of polls, of poll owners and of answers by
 * poll and voter, and answers the screens' questions from them. Every rebuild goes through fold,
 * which replaces all three maps together. The write methods touch none of the maps: they build a
 * whole record and send it, and the change shows once its event comes back and is folded.
 */
#include "plugins/lists/date_polls/doodle_room_store.h"

#include "plugins/lists/poll_records.h"
#include "shared/local_id.h"

#include <algorithm>

namespace diz::plugins::lists {

namespace {

const QString kDoodleTag = QStringLiteral("Doodle");

}  // namespace

// Static because the constructor calls it for the base class, before any member of this class
// exists.
TimelineStoreOptions DoodleRoomStore::storeOptions() {
  TimelineStoreOptions options;
  options.historyLogLine = QStringLiteral("[Doodle] Historie unvollständig: ");
  options.coalesceRebuilds = true;
  return options;
}

DoodleRoomStore::DoodleRoomStore(QString roomId, TimelineStoreParts parts)
    : RoomStore(std::move(roomId), std::move(parts), storeOptions()) {}

// Builds new maps from the messages alone, so a poll or answer that is no longer live drops out
// without being removed by hand. The lambdas given to withoutMalformed parse a content only to see
// whether it throws, and drop the result.
void DoodleRoomStore::fold(const QList<backend::DizMessage>& messages) {
  const qint64 now = nowMicros();
  const RecordGroups doodleGroups = withoutMalformed(groupRecordEvents(messages, kDoodleType), kDoodleTag, m_skipped,
                                                     [now](const Json& content) { Doodle::fromJson(content, now); });
  QHash<QString, Doodle> doodles;
  QHash<QString, QString> creators;
  const QHash<QString, const backend::DizMessage*> live =
      liveRecords(doodleGroups, ownerRule(messages, kDoodleType), &creators);
  for (auto it = live.cbegin(); it != live.cend(); ++it) {
    Doodle doodle = Doodle::fromJson(*it.value()->content, now);
    // The record key replaces the id inside the content. The lookups in m_answers and m_creators
    // go by doodle.id, so it has to equal the key.
    doodle.id = it.key();
    doodles.insert(it.key(), doodle);
  }
  const RecordGroups answerGroups =
      withoutMalformed(groupRecordEvents(messages, kDoodleAnswerType, "id", voterFilter("doodle_id")), kDoodleTag,
                       m_skipped, [](const Json& content) { DoodleAnswer::fromJson(content); });
  QHash<QString, QMap<QString, DoodleAnswer>> answers;
  const QHash<QString, const backend::DizMessage*> liveAnswers = liveRecords(answerGroups);
  for (auto it = liveAnswers.cbegin(); it != liveAnswers.cend(); ++it) {
    DoodleAnswer answer = DoodleAnswer::fromJson(*it.value()->content);
    // Answers are found by poll id, so one that names no poll could not belong to any card.
    if (answer.doodleId.isEmpty()) continue;
    answers[answer.doodleId].insert(answer.voter, answer);
  }
  // The members change only after everything is parsed, so an exception above leaves the previous
  // state whole.
  m_doodles = std::move(doodles);
  m_creators = std::move(creators);
  m_answers = std::move(answers);
}

// The hash yields its values in no fixed order, so the id decides between equal times and keeps
// the cards from swapping places between redraws.
QList<Doodle> DoodleRoomStore::doodles() const {
  QList<Doodle> list = m_doodles.values();
  std::sort(list.begin(), list.end(), [](const Doodle& a, const Doodle& b) {
    if (a.closed != b.closed) return !a.closed;
    if (a.createdAtMicros != b.createdAtMicros) return a.createdAtMicros > b.createdAtMicros;
    return a.id < b.id;
  });
  return list;
}

std::optional<Doodle> DoodleRoomStore::doodle(const QString& doodleId) const {
  const auto found = m_doodles.constFind(doodleId);
  if (found == m_doodles.constEnd()) return std::nullopt;
  return *found;
}

bool DoodleRoomStore::hasAnswers(const Doodle& doodle) const { return !m_answers.value(doodle.id).isEmpty(); }

// An unknown poll or a member without answers gives an empty map, since value() falls back to a
// default at both levels.
QMap<int, Availability> DoodleRoomStore::ownAnswers(const Doodle& doodle) const {
  return m_answers.value(doodle.id).value(currentUserId()).answers;
}

DoodleTally DoodleRoomStore::tallyOf(const Doodle& doodle) const {
  return doodleTally(doodle, m_answers.value(doodle.id));
}

std::optional<int> DoodleRoomStore::highlightedSlotOf(const Doodle& doodle) const {
  if (doodle.decidedSlot) return doodle.decidedSlot;
  return bestSlotOf(tallyOf(doodle));
}

// Goes by the owner found in fold, not by doodle.creator, which is only text inside the content.
// The check for empty keeps an unknown owner from matching an empty own user id.
bool DoodleRoomStore::canManage(const Doodle& doodle) const {
  const QString creator = m_creators.value(doodle.id);
  if (!creator.isEmpty() && creator == currentUserId()) return true;
  return isOwnAdmin();
}

QCoro::Task<Doodle> DoodleRoomStore::createDoodle(QList<DoodleSlot> dateSlots, QString title) {
  Doodle doodle;
  doodle.id = shared::generateLocalId();
  doodle.title = title.trimmed();
  doodle.dateSlots = std::move(dateSlots);
  doodle.creator = currentUserId();
  doodle.createdAtMicros = nowMicros();
  Json content = doodle.toJson();
  co_await sendEvent(kDoodleType, std::move(content));
  co_return doodle;
}

// The id stays, so this is a new version of the same poll. Answers refer to slots by index: new
// slots for an answered poll would attach them to other dates, so pass nullopt there to keep the
// old ones.
QCoro::Task<void> DoodleRoomStore::editDoodle(Doodle doodle, std::optional<QList<DoodleSlot>> dateSlots,
                                              QString title) {
  doodle.title = title.trimmed();
  if (dateSlots) doodle.dateSlots = std::move(*dateSlots);
  Json content = doodle.toJson();
  co_await sendEvent(kDoodleType, std::move(content));
}

QCoro::Task<void> DoodleRoomStore::answer(Doodle doodle, int slotIndex, Availability availability) {
  if (doodle.closed || slotIndex < 0 || slotIndex >= doodle.dateSlots.size()) co_return;
  DoodleAnswer own;
  own.doodleId = doodle.id;
  own.voter = currentUserId();
  // The event carries the member's whole set of answers, so it starts from those held. With {0:
  // yes, 2: maybe}, answering slot 0 with yes sends {2: maybe}, and with no sends {0: no, 2:
  // maybe}.
  own.answers = ownAnswers(doodle);
  const auto current = own.answers.constFind(slotIndex);
  if (current != own.answers.constEnd() && *current == availability) {
    own.answers.remove(slotIndex);
  } else {
    own.answers.insert(slotIndex, availability);
  }
  Json content = own.toJson();
  co_await sendEvent(kDoodleAnswerType, std::move(content));
}

QCoro::Task<void> DoodleRoomStore::fixSlot(Doodle doodle, int slotIndex) {
  doodle.closed = true;
  doodle.decidedSlot = slotIndex;
  Json content = doodle.toJson();
  co_await sendEvent(kDoodleType, std::move(content));
}

QCoro::Task<void> DoodleRoomStore::reopen(Doodle doodle) {
  doodle.closed = false;
  // A decided slot left set would still be returned by highlightedSlotOf and hide the best date.
  doodle.decidedSlot.reset();
  Json content = doodle.toJson();
  co_await sendEvent(kDoodleType, std::move(content));
}

QCoro::Task<void> DoodleRoomStore::deleteDoodle(Doodle doodle) { co_await sendTombstone(kDoodleType, doodle.id); }

}  // namespace diz::plugins::lists

#include "moc_doodle_room_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
