#pragma once

// The per-room store of lists whose children members hand out (shopping items, to-do tasks):
// lists under their id, children under their own id, folded from the room's timeline by the
// framework's fold. Three rules beyond the plain fold:
// - a list's owner is the sender of its first version (the framework's owner rule: kept in the
//   account's book, else read from the room's history); a version of anyone below level 50 but
//   the owner counts only when it is no deletion and keeps the assign mode and the creator, so a
//   member cannot open an admin-only list or delete another's list; while the owner is unknown
//   the list counts as admin-only until a version of level 50 or more says otherwise;
// - on a list in mode admin-only, or on one not held, a child version that changes the assignee,
//   or brings one along from another list, takes part only when its sender has level 50 or more;
// - a version that holds a key of the wrong type is passed over with one log line (the
//   framework's hook), so the record keeps its last readable version.
//
// Beside the fold, what both kinds of list share: the list record's five keys and its assign
// mode's text, the queries of the lists and of a list's children, and the writes of lists and
// children, which change the local maps at once after their send returned.
//
// List: members id, name, assignMode (an enumeration with everyone and adminOnly), createdBy,
// createdAt; static fromJson(const Json&), static readAssignMode(const Json&), isAdminOnly().
// Child: members id, listId, done, doneBy, doneAt; a Changes with done, doneBy and doneAt and
// copyWith(const Changes&); static fromJson(const Json&), toJson().

#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/history/room_store.h"
#include "plugins/lists/list_records.h"

#include "base/text.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <exception>
#include <optional>

namespace diz::plugins::lists {

// "admin_only" is admin-only; any other text, and none, is everyone.
template <class Mode>
Mode assignModeFromText(const QString& text) {
  return text == QLatin1String("admin_only") ? Mode::adminOnly : Mode::everyone;
}

template <class Mode>
QString assignModeText(Mode mode) {
  return mode == Mode::adminOnly ? QStringLiteral("admin_only") : QStringLiteral("everyone");
}

// A list record's five keys; throws RecordFormatError for a key of the wrong type.
template <class List>
List assignableListFromJson(const Json& content) {
  List list;
  list.id = recordText(content, "id");
  list.name = recordText(content, "name");
  list.assignMode = List::readAssignMode(content);
  list.createdBy = recordText(content, "created_by");
  list.createdAt = recordInteger(content, "created_at");
  return list;
}

// All five keys, in their order.
template <class List>
Json assignableListToJson(const List& list) {
  Json out = Json::object();
  out["id"] = toStdString(list.id);
  out["name"] = toStdString(list.name);
  out["assign_mode"] = toStdString(assignModeText(list.assignMode));
  out["created_by"] = toStdString(list.createdBy);
  out["created_at"] = list.createdAt;
  return out;
}

template <class List, class Child>
class AssignableListStore : public RoomStore {
 public:
  struct Types {
    QString parentType;
    QString childType;
    // Starts the log line of a skipped record ("[Shopping] ").
    QString logTag;
  };

  AssignableListStore(QString roomId, TimelineStoreParts parts, TimelineStoreOptions options, Types types)
      : RoomStore(std::move(roomId), std::move(parts), std::move(options)), m_types(std::move(types)) {}

  const QHash<QString, List>& lists() const { return m_lists; }
  const QHash<QString, Child>& children() const { return m_children; }

 protected:
  using AssignMode = decltype(List::assignMode);

  // By creation time, newest first.
  QList<List> listsNewestFirstOf() const {
    QList<List> out = m_lists.values();
    std::stable_sort(out.begin(), out.end(), [](const List& a, const List& b) { return a.createdAt > b.createdAt; });
    return out;
  }
  std::optional<List> listOf(const QString& listId) const {
    const auto it = m_lists.constFind(listId);
    if (it == m_lists.cend()) return std::nullopt;
    return it.value();
  }
  // The list's children in the order `less` gives.
  template <class Less>
  QList<Child> childrenOfList(const QString& listId, Less less) const {
    QList<Child> out;
    for (const Child& child : m_children) {
      if (child.listId == listId) out.append(child);
    }
    std::sort(out.begin(), out.end(), less);
    return out;
  }
  // Everyone: true; admin-only: the own level in the room is at least 50.
  bool mayAssignIn(const List& list) const { return !list.isAdminOnly() || isOwnAdmin(); }
  // Only the list's owner or a member at level 50 deletes it; another member's deletion is
  // passed over on every client. An unknown owner leaves it to the admins.
  bool mayDeleteList(const List& list) const {
    return (!list.createdBy.isEmpty() && list.createdBy == currentUserId()) || isOwnAdmin();
  }

  // A new list made by the own user now.
  QCoro::Task<List> sendNewList(AssignMode mode, QString name) {
    const backend::LifetimeGuard guard = lifetimeGuard();
    List list;
    list.id = makeRecordId(QStringLiteral("list"));
    list.name = std::move(name);
    list.assignMode = mode;
    list.createdBy = currentUserId();
    list.createdAt = nowMs();
    co_await sendEvent(m_types.parentType, assignableListToJson(list));
    guard.check();
    m_lists.insert(list.id, list);
    bumpRevision();
    co_return list;
  }
  QCoro::Task<void> sendList(List list) {
    const backend::LifetimeGuard guard = lifetimeGuard();
    co_await sendEvent(m_types.parentType, assignableListToJson(list));
    guard.check();
    m_lists.insert(list.id, list);
    bumpRevision();
  }
  // A new child's first version; its id and creation are the caller's.
  QCoro::Task<Child> sendNewChild(Child child) {
    const backend::LifetimeGuard guard = lifetimeGuard();
    co_await sendEvent(m_types.childType, child.toJson());
    guard.check();
    m_children.insert(child.id, child);
    bumpRevision();
    co_return child;
  }
  QCoro::Task<void> sendChild(Child child) {
    const backend::LifetimeGuard guard = lifetimeGuard();
    co_await sendEvent(m_types.childType, child.toJson());
    guard.check();
    m_children.insert(child.id, child);
    bumpRevision();
  }
  // Done by the own user now, or open again.
  Child doneToggled(const Child& child) const {
    typename Child::Changes changes;
    if (child.done) {
      changes.done = false;
      changes.doneBy = QString();
      changes.doneAt = 0;
    } else {
      changes.done = true;
      changes.doneBy = currentUserId();
      changes.doneAt = nowMs();
    }
    return child.copyWith(changes);
  }
  QCoro::Task<void> sendChildTombstone(QString childId) {
    const backend::LifetimeGuard guard = lifetimeGuard();
    co_await sendTombstone(m_types.childType, childId);
    guard.check();
    m_children.remove(childId);
    bumpRevision();
  }
  // The done ones among the children, one tombstone after another; the revision raised once at
  // the end.
  QCoro::Task<void> sendDoneTombstones(QList<Child> ofList) {
    const backend::LifetimeGuard guard = lifetimeGuard();
    for (const Child& child : ofList) {
      if (!child.done) continue;
      co_await sendTombstone(m_types.childType, child.id);
      guard.check();
      m_children.remove(child.id);
    }
    bumpRevision();
  }
  // Every child's tombstone, then the list's; the revision raised once at the end.
  QCoro::Task<void> sendListTombstone(QString listId, QList<Child> ofList) {
    const backend::LifetimeGuard guard = lifetimeGuard();
    for (const Child& child : ofList) {
      co_await sendTombstone(m_types.childType, child.id);
      guard.check();
      m_children.remove(child.id);
    }
    co_await sendTombstone(m_types.parentType, listId);
    guard.check();
    m_lists.remove(listId);
    bumpRevision();
  }

  void fold(const QList<backend::DizMessage>& messages) override {
    QHash<QString, List> lists;
    const RecordGroups parents =
        plugins::withoutMalformed(groupRecordEvents(messages, m_types.parentType), readable<List>(), m_skipped);
    lists.reserve(parents.size());
    // The power levels read once for the whole rebuild.
    const OwnerRule owners = ownerRule(messages, m_types.parentType);
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
      const std::optional<QString> owner = recordOwner(owners, it.key(), it.value());
      const OwnedVersions owned = ownedListVersions(it.key(), it.value(), owner, owners.levels);
      if (owned.versions.isEmpty()) continue;
      const backend::DizMessage& newest = newestRecordEvent(owned.versions);
      cleanUpSuperseded(owned.versions, newest, &it.value());
      if (isRecordDeleted(newest)) continue;
      try {
        List list = List::fromJson(*newest.content);
        list.assignMode = owned.modes.value(&newest, list.assignMode);
        if (owner) list.createdBy = *owner;
        lists.insert(it.key(), std::move(list));
      } catch (const RecordFormatError& error) {
        logSkippedRecord(m_types.logTag, newest, error);
      }
    }

    AssignRule assign;
    assign.assigneeOf = [](const backend::DizMessage& version) {
      try {
        return recordText(*version.content, "assigned_to");
      } catch (const RecordFormatError&) {
        return QString();
      }
    };
    assign.listOf = [](const backend::DizMessage& version) {
      try {
        return recordText(*version.content, "list_id");
      } catch (const RecordFormatError&) {
        return QString();
      }
    };
    assign.restricted = [&lists](const backend::DizMessage& version) {
      QString listId;
      try {
        listId = recordText(*version.content, "list_id");
      } catch (const RecordFormatError&) {
        return false;
      }
      // A list not held (deleted, beyond the history, or with no valid version) hands out
      // nothing to anyone below level 50 either.
      const auto list = lists.constFind(listId);
      return list == lists.cend() || list->isAdminOnly();
    };
    assign.levelOf = owners.levels.levelOf;

    QHash<QString, Child> children;
    const RecordGroups groups =
        plugins::withoutMalformed(groupRecordEvents(messages, m_types.childType), readable<Child>(), m_skipped);
    children.reserve(groups.size());
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
      const RecordVersions versions = assignVersions(it.value(), assign);
      if (versions.isEmpty()) continue;
      const backend::DizMessage& newest = newestRecordEvent(versions);
      cleanUpSuperseded(versions, newest);
      if (isRecordDeleted(newest)) continue;
      try {
        children.insert(it.key(), Child::fromJson(*newest.content));
      } catch (const RecordFormatError& error) {
        logSkippedRecord(m_types.logTag, newest, error);
      }
    }
    m_lists = std::move(lists);
    m_children = std::move(children);
  }

  // The local writes change the maps at once, after their send returned.
  QHash<QString, List> m_lists;
  QHash<QString, Child> m_children;

 private:
  // The framework's hook: a version whose content the record cannot read from is passed over,
  // logged once.
  template <class Record>
  MalformedRule readable() const {
    MalformedRule rule;
    rule.reason = [](const backend::DizMessage& version) -> std::optional<QString> {
      try {
        static_cast<void>(Record::fromJson(*version.content));
        return std::nullopt;
      } catch (const RecordFormatError& error) {
        return QString::fromUtf8(error.what());
      }
    };
    rule.skipped = [tag = m_types.logTag](const backend::DizMessage& version, const QString& reason) {
      logSkippedRecord(tag, version, RecordFormatError(reason));
    };
    return rule;
  }

  struct OwnedVersions {
    // In the order of the message list.
    RecordVersions versions;
    // The assign mode each taken version gives the list.
    QHash<const backend::DizMessage*, AssignMode> modes;
  };
  // The versions of a list that take part: in time order, every version of its owner or of a
  // member of level 50 or more; of anyone else a version that is no deletion and keeps the assign
  // mode and the creator the list has by then. While the owner is unknown, or before a version of
  // theirs took part, the list counts as admin-only. The others are passed over with one log line.
  OwnedVersions ownedListVersions(const QString& listId, const RecordVersions& group,
                                  const std::optional<QString>& owner, const AuthorRule& levels) {
    RecordVersions ordered = group;
    std::stable_sort(ordered.begin(), ordered.end(), isOlderVersion);
    OwnedVersions owned;
    std::optional<AssignMode> mode;
    QSet<const backend::DizMessage*> taken;
    for (const RecordVersion& version : ordered) {
      const bool deleted = isRecordDeleted(*version);
      if (levels.mayWrite(version->senderId, owner)) {
        taken.insert(version.message);
        if (!deleted) {
          mode = List::readAssignMode(*version->content);
          owned.modes.insert(version.message, *mode);
        }
        continue;
      }
      // Readable: the unreadable ones are out of the group already, tombstones are not looked into.
      const AssignMode held = mode.value_or(AssignMode::adminOnly);
      const bool keeps = !deleted && (!mode || List::readAssignMode(*version->content) == held) &&
                         (!owner || recordText(*version->content, "created_by") == *owner);
      if (!keeps) {
        notePassedOver(*version, listId);
        continue;
      }
      taken.insert(version.message);
      owned.modes.insert(version.message, held);
    }
    for (const RecordVersion& version : group) {
      if (taken.contains(version.message)) owned.versions.append(version);
    }
    return owned;
  }

  Types m_types;
  // The versions logged as unreadable.
  QSet<QString> m_skipped;
};

}  // namespace diz::plugins::lists
