#pragma once

// A small family of timeline records for the tests of the store base, folded the way every
// family folds: lists (only their creator and members of level 50 or more may change them),
// entries of the lists, one vote per list and voter, and boxes of which the one whose id sorts
// first is the room's box.

#include "backend/base/json.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/history/timeline_record_store.h"

#include <QMap>
#include <QString>

#include <optional>

namespace diz::testing {

inline const QString kProbeList = QStringLiteral("com.diz.probe.list");
inline const QString kProbeEntry = QStringLiteral("com.diz.probe.entry");
inline const QString kProbeVote = QStringLiteral("com.diz.probe.vote");
inline const QString kProbeBox = QStringLiteral("com.diz.probe.box");

class ProbeRecordStore : public plugins::TimelineRecordStore {
 public:
  static plugins::TimelineStoreOptions options() {
    plugins::TimelineStoreOptions options;
    options.historyLogLine = QStringLiteral("[Probe] Historie unvollständig: ");
    return options;
  }

  ProbeRecordStore(QString roomId, plugins::TimelineStoreParts parts)
      : TimelineRecordStore(std::move(roomId), std::move(parts), options()) {}
  // A personal store: the room found when loading.
  ProbeRecordStore(RoomLookup lookup, plugins::TimelineStoreParts parts)
      : TimelineRecordStore(std::move(lookup), std::move(parts), options()) {}
  ProbeRecordStore(QString roomId, plugins::TimelineStoreParts parts, plugins::TimelineStoreOptions options)
      : TimelineRecordStore(std::move(roomId), std::move(parts), std::move(options)) {}

  // Record id → content of the newest live version (shared with its message).
  QMap<QString, backend::SharedJson> lists;
  QMap<QString, backend::SharedJson> entries;
  // List id → voter → vote content.
  QMap<QString, QMap<QString, backend::SharedJson>> votes;
  std::optional<QString> box;

  // Every record as one text, to compare two members' folds.
  std::string describe() const {
    Json all = Json::object();
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) all["lists"][it.key().toStdString()] = *it.value();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) all["entries"][it.key().toStdString()] = *it.value();
    for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
      for (auto v = it.value().cbegin(); v != it.value().cend(); ++v) {
        all["votes"][it.key().toStdString()][v.key().toStdString()] = *v.value();
      }
    }
    if (box) all["box"] = box->toStdString();
    return all.dump();
  }

 protected:
  void fold(const QList<backend::DizMessage>& messages) override {
    QMap<QString, backend::SharedJson> newLists;
    QMap<QString, backend::SharedJson> newEntries;
    QMap<QString, QMap<QString, backend::SharedJson>> newVotes;
    const auto take = [](const QHash<QString, const backend::DizMessage*>& live,
                         QMap<QString, backend::SharedJson>& into) {
      for (auto it = live.cbegin(); it != live.cend(); ++it) into.insert(it.key(), it.value()->content);
    };
    take(liveRecords(plugins::groupRecordEvents(messages, kProbeList), ownerRule(messages, kProbeList)), newLists);
    take(liveRecords(plugins::groupRecordEvents(messages, kProbeEntry)), newEntries);
    const auto votesLive =
        liveRecords(plugins::groupRecordEvents(messages, kProbeVote, "id", plugins::voterFilter("list_id")));
    for (auto it = votesLive.cbegin(); it != votesLive.cend(); ++it) {
      const backend::SharedJson& content = it.value()->content;
      newVotes[QString::fromStdString(content->at("list_id").get<std::string>())].insert(it.value()->senderId, content);
    }
    const plugins::RecordGroups boxes = plugins::groupRecordEvents(messages, kProbeBox);
    liveRecords(boxes);
    lists = std::move(newLists);
    entries = std::move(newEntries);
    votes = std::move(newVotes);
    box = plugins::firstLiveRecordId(boxes);
  }
};

}  // namespace diz::testing
