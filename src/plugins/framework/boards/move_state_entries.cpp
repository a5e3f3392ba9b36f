/*
 * Moves state entries of one type between two rooms without a moment in which an entry is held by
 * neither. moveStateEntries reads both rooms once through the StateDoor, then takes the source
 * entries one at a time: it writes the copy to the target and only then empties the source with
 * clearSource. Since emptied entries are skipped, a move that stopped halfway can be run again.
 * Each entry that is not empty and passes the filter ends in exactly one of the three counts.
 */
#include "plugins/framework/boards/move_state_entries.h"

#include "backend/base/error_text.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "plugins/framework/history/record_fold.h"

namespace diz::plugins {

QString MoveCounts::text() const {
  return QString::number(moved) + QStringLiteral(" verschoben, ") + QString::number(alreadyThere) +
         QStringLiteral(" schon da, ") + QString::number(failed) + QStringLiteral(" fehlgeschlagen");
}

namespace {

// Null and {} count as empty; an empty array or an empty text does not.
bool isEmptyContent(const Json& content) { return content.is_null() || (content.is_object() && content.empty()); }

const QString kTag = QStringLiteral("Umzug");

// Turns an exception into false, so that one entry that cannot be emptied does not end the
// caller's loop over the others.
QCoro::Task<bool> clearSource(const StateDoor& state, QString room, QString type, QString key) {
  try {
    co_await state.writeState(room, type, key, Json::object());
    co_return true;
  } catch (...) {
    log::devLog(kTag, type + QStringLiteral("/") + key + QStringLiteral(" nicht geleert: ") +
                          backend::errorText(std::current_exception()));
    co_return false;
  }
}

}  // namespace

// The four functions hold a reference to the access object, so it must outlive the door and each
// move started with it.
StateDoor StateDoor::of(backend::RoomStateAccess& state) {
  return {[&state](const QString& room, const QString& type) { return state.readStates(room, type); },
          [&state](QString room, QString type, QString stateKey, Json content) {
            return state.writeState(std::move(room), std::move(type), std::move(stateKey), std::move(content));
          },
          [&state](const QString& room, const QString& type) { return state.readStatesWithSender(room, type); },
          [&state](const QString& room, const QString& userId) {
            return memberLevelIn(state.readState(room, QStringLiteral("m.room.power_levels"), QString()), userId);
          }};
}

QString entryAuthor(const backend::ContentWithSender& entry, const std::function<qint64(const QString&)>& levelOf) {
  // At level 50 the named author is taken, at level 49 the sender; without levelOf the sender is
  // always the answer.
  if (entry.content.is_object() && levelOf && levelOf(entry.sender) >= kMoverLevel) {
    const auto named = entry.content.find(kEntryAuthorKey);
    if (named != entry.content.end() && named->is_string() && !named->get<std::string>().empty()) {
      return toQString(named->get<std::string>());
    }
  }
  return entry.sender;
}

QCoro::Task<MoveCounts> moveStateEntries(StateDoor state, EntryFilter filter, QString targetRoom, QString spaceId,
                                         QString type, QString sourceRoom, EntryTransform transform) {
  MoveCounts counts;
  // Without this return each entry would be found in the target already and then be emptied at the
  // source, which is the same room: the entries would be lost.
  if (sourceRoom == targetRoom) co_return counts;
  // The vault finds each room's ring (a protected section's included) from the room itself.
  static_cast<void>(spaceId);
  const backend::StateContentMap source = state.readStates(sourceRoom, type);
  const backend::StateContentMap target = state.readStates(targetRoom, type);
  const bool keepsAuthors = state.readStatesWithSender && state.levelIn;
  const backend::StateSenderMap senders =
      keepsAuthors ? state.readStatesWithSender(sourceRoom, type) : backend::StateSenderMap{};
  // Only asked for an entry found in senders, which stays empty when the door has no levelIn.
  const auto levelOf = [&](const QString& userId) { return state.levelIn(sourceRoom, userId); };
  for (auto it = source.cbegin(); it != source.cend(); ++it) {
    const QString& key = it.key();
    const Json& content = it.value();
    if (isEmptyContent(content)) continue;
    if (filter && !filter(key, content)) continue;
    const auto there = target.constFind(key);
    if (there != target.cend() && !isEmptyContent(*there)) {
      if (co_await clearSource(state, sourceRoom, type, key)) {
        ++counts.alreadyThere;
      } else {
        ++counts.failed;
      }
      continue;
    }
    Json written = content;
    // A transform that returns nothing leaves the content as it was; the entry is still moved.
    if (transform) {
      if (std::optional<Json> changed = transform(content)) written = std::move(*changed);
    }
    // Set after the transform, so the author stands even if the transform rewrote the key. A name
    // that an ordinary member put there himself is replaced by his own id.
    if (const auto sent = senders.constFind(key); sent != senders.cend() && written.is_object()) {
      const QString author = entryAuthor(*sent, levelOf);
      if (!author.isEmpty()) written[kEntryAuthorKey] = toStdString(author);
    }
    bool failed = false;
    try {
      co_await state.writeState(targetRoom, type, key, written);
    } catch (...) {
      failed = true;
      log::devLog(kTag, type + QStringLiteral("/") + key + QStringLiteral(" nicht geschrieben: ") +
                            backend::errorText(std::current_exception()));
    }
    if (failed) {
      ++counts.failed;
      continue;
    }
    // A copy that stays at the source is no finished move: the move stops and can be run again.
    if (co_await clearSource(state, sourceRoom, type, key)) {
      ++counts.moved;
    } else {
      ++counts.failed;
    }
  }
  co_return counts;
}

}  // namespace diz::plugins
