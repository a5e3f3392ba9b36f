#pragma once

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace diz::backend {

// Writes still on their way to the server, by item key, with the time they were made. A write
// leaves when the server content confirms it, when it is older than 60 s, or when its send
// fails. Kept ordered, so the writes of one room and type form one range.
class PendingWrites {
 public:
  static constexpr qint64 kLifetimeMs = 60000;

  // Answers a token naming this write, for removeWrite. `ringId` is the ring it is sealed with.
  quint64 put(const QString& itemKey, Json content, qint64 nowMs, std::optional<QString> ringId = std::nullopt);
  // Whether the item has a write here; its ring into `ringId` when it has.
  bool holds(const QString& itemKey, std::optional<QString>* ringId = nullptr) const;
  // Removes the item's write when it is still the one `token` names: a later write of the item
  // whose send is still on its way stays.
  void removeWrite(const QString& itemKey, quint64 token);
  int size() const { return int(m_writes.size()); }

  // Walks the writes of one room and type: drops the expired ones and those confirmed by
  // `server`, and answers state key → content of the rest.
  StateContentMap overlay(const QString& roomId, const QString& type, const StateContentMap& server, qint64 nowMs);
  // The same for the one item `stateKey`, whose server content is `server` (none when absent);
  // the other writes of the room and type are pruned of expired ones only.
  std::optional<Json> overlayOne(const QString& roomId, const QString& type, const QString& stateKey,
                                 const std::optional<Json>& server, qint64 nowMs);
  // The state keys of one room and type that have a write here, expired ones among them: the
  // only items `overlay` compares with the server's.
  QStringList stateKeysOf(const QString& roomId, const QString& type) const;

  // The server content confirms a pending one: the same top-level keys with equal values, maps
  // and lists compared by value.
  static bool confirms(const Json& server, const Json& pending);

 private:
  // Drops every expired write when the oldest one may have expired.
  void dropExpired(qint64 nowMs);

  struct Write {
    Json content;
    qint64 timeMs = 0;
    quint64 token = 0;
    std::optional<QString> ringId;
  };
  std::map<QString, Write> m_writes;
  // No write is older than this (it may be older than the oldest write left).
  qint64 m_oldestMs = 0;
  quint64 m_nextToken = 1;
};

}  // namespace diz::backend
