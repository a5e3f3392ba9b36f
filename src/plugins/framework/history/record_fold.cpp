/*
 * Folds a flat message list into records. Messages are grouped by record id first; the groups can
 * then be narrowed by rules about readable content, authors and assignees, and the newest
 * remaining version stands for the record. Narrowing has to come before that choice, otherwise a
 * version that does not count could hide a valid one. Ordering rests on time with the event id as
 * tie-break, so clients with the same events reach the same result. Versions are pointers into the
 * message list, so copying and sorting them leaves the messages untouched.
 */
#include "plugins/framework/history/record_fold.h"

#include "backend/base/json.h"
#include "base/text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace diz::plugins {

using backend::DizMessage;
using backend::DizSendState;

namespace {

// The non-empty text under `key`; none otherwise.
const std::string* nonEmptyText(const Json& content, const char* key) {
  if (!content.is_object()) return nullptr;
  const auto it = content.find(key);
  if (it == content.end() || !it->is_string()) return nullptr;
  const std::string& text = it->get_ref<const std::string&>();
  return text.empty() ? nullptr : &text;
}

// Strictly later, or equally late with a strictly larger event id.
bool isNewer(const RecordVersion& candidate, const RecordVersion& best) {
  if (candidate.timeMs != best.timeMs) return candidate.timeMs > best.timeMs;
  return candidate->eventId > best->eventId;
}

// The UTF-8 text equals the UTF-16 one.
bool sameText(const std::string& utf8, QStringView text) {
  return QAnyStringView::equal(QUtf8StringView(utf8.data(), qsizetype(utf8.size())), text);
}

}  // namespace

RecordVersion recordVersionOf(const DizMessage& message) {
  // A timeMs of 0 means the field is not set, so the time is then taken from the date value.
  return {&message, message.timeMs != 0 ? message.timeMs : message.time.toMSecsSinceEpoch()};
}

RecordGroups groupRecordEvents(const QList<DizMessage>& messages, const QString& type, const char* idKey,
                               const RecordFilter& filter) {
  RecordGroups groups;
  for (const DizMessage& message : messages) {
    // A refused send is left out, so the record falls back to its previous version.
    if (message.eventType != type || message.isRedacted || message.sendState == DizSendState::error) continue;
    const std::string* id = nonEmptyText(*message.content, idKey);
    if (!id) continue;
    QString recordId = toQString(*id);
    if (filter && !filter(message, recordId)) continue;
    groups[recordId].append(recordVersionOf(message));
  }
  return groups;
}

const DizMessage& newestRecordEvent(const RecordVersions& versions) {
  const RecordVersion* best = &versions.constFirst();
  for (qsizetype i = 1; i < versions.size(); ++i) {
    if (isNewer(versions.at(i), *best)) best = &versions.at(i);
  }
  return **best;
}

bool isRecordDeleted(const DizMessage& message) {
  const Json& content = *message.content;
  if (!content.is_object()) return false;
  const auto it = content.find("deleted");
  // Only the boolean true makes a tombstone; "true" as text or the number 1 leaves the record
  // live.
  return it != content.end() && it->is_boolean() && it->get<bool>();
}

RecordVersions supersededOwnEvents(const RecordVersions& versions, const DizMessage& newest,
                                   const std::optional<QString>& ownUserId, const RecordVersions* group) {
  RecordVersions own;
  // Clearing older versions while the newest is unconfirmed could leave the record with no version
  // if that send failed.
  if (!newest.isConfirmed() || !ownUserId) return own;
  const RecordVersions& whole = group ? *group : versions;
  const DizMessage* first = nullptr;
  if (!whole.isEmpty()) {
    const bool shared = std::any_of(whole.cbegin(), whole.cend(),
                                    [&](const RecordVersion& version) { return version->senderId != *ownUserId; });
    // In a group of own versions alone `first` stays null, and all older confirmed ones may go.
    // With own A, another member's B and own newest C, A is the oldest and stays, so nothing is
    // returned.
    if (shared) first = oldestRecordVersion(whole).message;
  }
  for (const RecordVersion& version : versions) {
    if (version->eventId == newest.eventId || version->isRedacted || !version->isConfirmed()) continue;
    if (first && version->eventId == first->eventId) continue;
    if (version->senderId == *ownUserId) own.append(version);
  }
  return own;
}

QString voterRecordId(const QString& parentId, const QString& userId) { return parentId + QLatin1Char(':') + userId; }

RecordFilter voterFilter(const char* parentKey) {
  return [parentKey](const DizMessage& message, const QString& recordId) {
    const Json& content = *message.content;
    const std::string* voter = nonEmptyText(content, "voter");
    if (!voter || !sameText(*voter, message.senderId)) return false;
    const std::string* parent = nonEmptyText(content, parentKey);
    if (!parent) return false;
    // recordId == parent + ":" + sender, without building the text.
    const QStringView id(recordId);
    // Measured from the end, because a Matrix user id contains ":" itself. For "p1:@u:h" and the
    // sender "@u:h", 7 - 4 gives 3; the character at 2 is the joining ":", and "p1" must equal the
    // parent. A position of 0 or less leaves no room for a parent.
    const qsizetype senderAt = id.size() - message.senderId.size();
    return senderAt > 0 && id.mid(senderAt) == message.senderId && id.at(senderAt - 1) == QLatin1Char(':') &&
           sameText(*parent, id.first(senderAt - 1));
  };
}

bool isOlderVersion(const RecordVersion& a, const RecordVersion& b) {
  if (a.timeMs != b.timeMs) return a.timeMs < b.timeMs;
  return a->eventId < b->eventId;
}

const RecordVersion& oldestRecordVersion(const RecordVersions& versions) {
  const RecordVersion* oldest = &versions.constFirst();
  for (const RecordVersion& version : versions) {
    if (isOlderVersion(version, *oldest)) oldest = &version;
  }
  return *oldest;
}

RecordVersions authorVersions(const RecordVersions& versions, const std::optional<QString>& owner,
                              const AuthorRule& rule) {
  RecordVersions kept;
  kept.reserve(versions.size());
  // Remembers the answer per sender, so the rule is asked once for each, however many versions
  // that sender wrote.
  QHash<QString, bool> mayWrite;
  for (const RecordVersion& version : versions) {
    auto it = mayWrite.find(version->senderId);
    if (it == mayWrite.end()) it = mayWrite.insert(version->senderId, rule.mayWrite(version->senderId, owner));
    if (it.value()) kept.append(version);
  }
  return kept;
}

TypeHistory typeHistoryOf(const QList<DizMessage>& messages, const QString& type, bool reachesStart) {
  TypeHistory history;
  history.reachesStart = reachesStart;
  static const QString encrypted = QStringLiteral("m.room.encrypted");
  for (const DizMessage& message : messages) {
    // A redacted event may have lost the content that held its record id, so it is collected for
    // the whole type and not per record; founderOf weighs it by sender and time.
    if (message.isRedacted && (message.eventType == type || message.eventType == encrypted)) {
      history.redacted.append(recordVersionOf(message));
    }
  }
  return history;
}

std::optional<qint64> recordIdTimeMs(const QString& recordId) {
  // From 2001 to 2286 in microseconds: 16 decimal digits, 10 or 11 in base 36.
  constexpr qint64 kEarliest = 1'000'000'000'000'000LL;
  constexpr qint64 kLatest = 9'999'999'999'999'999LL;
  const auto inRange = [&](qint64 micros) -> std::optional<qint64> {
    if (micros < kEarliest || micros > kLatest) return std::nullopt;
    // Microseconds become milliseconds, with the remainder cut off.
    return micros / 1000;
  };
  const qsizetype last = recordId.lastIndexOf(QLatin1Char('_'));
  if (last >= 0) {
    bool ok = false;
    const QStringView tail = QStringView(recordId).mid(last + 1);
    // "list_1700000000000000" has a 16-digit tail and gives 1700000000000 ms. A tail of another
    // length leaves `ok` false, and the base 36 form is tried; a decimal number out of range ends
    // the search with none.
    const qint64 decimal = tail.size() == 16 ? tail.toLongLong(&ok, 10) : 0;
    if (ok) return inRange(decimal);
  }
  const qsizetype first = recordId.indexOf(QLatin1Char('_'));
  // The first "_" must have text before it and exactly four characters after it; the text before
  // is read in base 36.
  if (first > 0 && recordId.size() - first - 1 == 4) {
    bool ok = false;
    const qint64 base36 = QStringView(recordId).first(first).toLongLong(&ok, 36);
    if (ok) return inRange(base36);
  }
  return std::nullopt;
}

std::optional<QString> founderOf(const QString& recordId, const RecordVersions& versions, const TypeHistory& history) {
  if (versions.isEmpty()) return std::nullopt;
  const RecordVersion& first = oldestRecordVersion(versions);
  // A tombstone as the oldest version means that the versions it deleted are not in the group, so
  // its sender need not be the creator.
  if (isRecordDeleted(*first)) return std::nullopt;
  const std::optional<qint64> idTime = recordIdTimeMs(recordId);
  for (const RecordVersion& cleared : history.redacted) {
    // A cleared event of the same sender would name the same founder, and one that is not older
    // than `first` cannot have preceded it.
    if (cleared->senderId == first->senderId || !isOlderVersion(cleared, first)) continue;
    // With an id time of 1700000000000 ms the limit is 1699999400000: an event redacted before
    // that is too early to belong to this record and does not make the owner unknown.
    if (idTime && cleared.timeMs < *idTime - kFirstVersionSlackMs) continue;
    return std::nullopt;
  }
  // When older history is still unloaded, an earlier version may exist. Only a send time within
  // the slack of the id's time, on either side, then shows that `first` is the real start.
  if (!history.reachesStart && (!idTime || std::abs(first.timeMs - *idTime) > kFirstVersionSlackMs)) {
    return std::nullopt;
  }
  return first->senderId;
}

RecordGroups withoutMalformed(RecordGroups groups, const MalformedRule& rule, QSet<QString>& noted) {
  if (!rule.reason) return groups;
  for (auto group = groups.begin(); group != groups.end(); ++group) {
    group->removeIf([&](const RecordVersion& version) {
      if (isRecordDeleted(*version)) return false;
      const std::optional<QString> reason = rule.reason(*version);
      if (!reason) return false;
      // `noted` belongs to the caller and outlives the fold, so folding the same history again
      // does not report the version again, though it is still removed.
      if (!noted.contains(version->eventId)) {
        noted.insert(version->eventId);
        if (rule.skipped) rule.skipped(*version, *reason);
      }
      return true;
    });
  }
  for (auto group = groups.begin(); group != groups.end();) {
    // Emptied groups must go, because newestRecordEvent and oldestRecordVersion read the first
    // element without a check. erase returns the next position, so the loop advances in one of two
    // ways.
    group = group->isEmpty() ? groups.erase(group) : std::next(group);
  }
  return groups;
}

RecordVersions assignVersions(const RecordVersions& versions, const AssignRule& rule) {
  RecordVersions ordered = versions;
  // The rule compares each version with the accepted state before it, so it needs time order
  // whatever the order of the message list.
  std::stable_sort(ordered.begin(), ordered.end(), isOlderVersion);
  RecordVersions kept;
  kept.reserve(ordered.size());
  QString assignee;
  QString list;
  for (const RecordVersion& version : ordered) {
    const QString versionAssignee = rule.assigneeOf(*version);
    const QString versionList = rule.listOf ? rule.listOf(*version) : QString();
    // An assignee carried into the list from another one is handed out here as well.
    const bool handsOut = versionAssignee != assignee || (versionList != list && !versionAssignee.isEmpty());
    if (handsOut && rule.restricted(*version)) {
      const qint64 level = rule.levelOf ? rule.levelOf(version->senderId) : 0;
      // Skipping leaves `assignee` and `list` unchanged. If a member of level 0 sets "@b:x" on a
      // restricted, unassigned item, that version is dropped, and a later one by the same member
      // that still carries "@b:x" is again compared with the empty text and dropped too. Without
      // levelOf the level is 0, so nobody can hand out there.
      if (level < AuthorRule::kEditorLevel) continue;
    }
    assignee = versionAssignee;
    list = versionList;
    kept.append(version);
  }
  // Back in the order of the message list, which the clean-up and the tie rule keep.
  RecordVersions inListOrder;
  inListOrder.reserve(kept.size());
  for (const RecordVersion& version : versions) {
    for (const RecordVersion& taken : kept) {
      // Compared by message pointer, which identifies a version even when times are equal.
      if (taken.message == version.message) {
        inListOrder.append(version);
        break;
      }
    }
  }
  return inListOrder;
}

std::optional<QString> firstLiveRecordId(const RecordGroups& groups) {
  std::optional<QString> first;
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    if (isRecordDeleted(newestRecordEvent(it.value()))) continue;
    // A QHash has no fixed order, so the smallest id is sought explicitly to give the same answer
    // on every run.
    if (!first || it.key() < *first) first = it.key();
  }
  return first;
}

std::optional<QString> earliestLiveRecordId(const RecordGroups& groups) {
  std::optional<QString> chosen;
  qint64 chosenTime = 0;
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    if (it.value().isEmpty() || isRecordDeleted(newestRecordEvent(it.value()))) continue;
    const qint64 time = oldestRecordVersion(it.value()).timeMs;
    // With "b" started at 100 and "a" at 200 this picks "b", where firstLiveRecordId picks "a".
    // The id decides only between equal start times, which keeps the result independent of hash
    // order.
    if (!chosen || time < chosenTime || (time == chosenTime && it.key() < *chosen)) {
      chosen = it.key();
      chosenTime = time;
    }
  }
  return chosen;
}

qint64 memberLevelIn(const std::optional<Json>& powerLevels, const QString& userId) {
  if (!powerLevels || !powerLevels->is_object()) return 0;
  const auto users = powerLevels->find("users");
  if (users != powerLevels->end() && users->is_object()) {
    const auto entry = users->find(toStdString(userId));
    // An entry that is not an integer, such as the text "50", is passed over and the default
    // applies. With "users" {"@a:x": 100} and "users_default" 10, "@a:x" has 100 and "@b:x" has
    // 10.
    if (entry != users->end() && entry->is_number_integer()) return entry->get<qint64>();
  }
  const auto fallback = powerLevels->find("users_default");
  if (fallback != powerLevels->end() && fallback->is_number_integer()) return fallback->get<qint64>();
  return 0;
}

}  // namespace diz::plugins
