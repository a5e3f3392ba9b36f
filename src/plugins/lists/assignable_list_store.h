#pragma once

// The per-room store of lists whose children members hand out (shopping items, to-do tasks):
// lists under their id, children under their own id, folded from the room's timeline by the
// framework's fold. Three rules beyond the plain fold:
// - a list's assign mode is the one its first version named (any member may send a newer
//   version, which must not open an admin-only list);
// - on a list in mode admin-only, a child version that changes the assignee, or brings one along
//   from another list, takes part only when its sender has level 50 or more;
// - a version that holds a key of the wrong type is passed over with one log line (the
//   framework's hook), so the record keeps its last readable version.
//
// List: static fromJson(const Json&), static readAssignMode(const Json&), member assignMode,
// isAdminOnly(). Child: static fromJson(const Json&), member id.

#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/history/room_store.h"
#include "plugins/lists/list_records.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <exception>

namespace diz::plugins::lists {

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
  void fold(const QList<backend::DizMessage>& messages) override {
    // The power levels read once for the whole rebuild.
    const AuthorRule levels = authorRule();
    QHash<QString, List> lists;
    const RecordGroups parents =
        plugins::withoutMalformed(groupRecordEvents(messages, m_types.parentType), readable<List>(), m_skipped);
    lists.reserve(parents.size());
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
      const backend::DizMessage& newest = newestRecordEvent(it.value());
      cleanUpSuperseded(it.value(), newest);
      if (isRecordDeleted(newest)) continue;
      try {
        List list = List::fromJson(*newest.content);
        const backend::DizMessage& first = *oldestRecordVersion(it.value());
        if (&first != &newest) list.assignMode = List::readAssignMode(*first.content);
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
      const auto list = lists.constFind(listId);
      return list != lists.cend() && list->isAdminOnly();
    };
    assign.levelOf = levels.levelOf;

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

  Types m_types;
  // The versions logged as unreadable.
  QSet<QString> m_skipped;
};

}  // namespace diz::plugins::lists
