#pragma once

// What a reader made of room state, kept for the next read of the same state. The room state
// access answers a second read of an unchanged type with the map (or the items) of the first,
// shared rather than copied, and a changed type with a new one; so the records a family made of
// a read can be handed out again while every read it made them of is still the same shared
// copy, instead of being decoded anew on every draw. What else the records depend on (a board,
// a filter, the own user, the levels) goes into the key.

#include "backend/state/state_items.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <tuple>
#include <utility>

namespace diz::plugins {

// Both are copies of one read that neither changed since.
template <typename Key, typename T>
bool sameRead(const QMap<Key, T>& kept, const QMap<Key, T>& read) {
  return kept.isSharedWith(read);
}
inline bool sameRead(const backend::StateItems& kept, const backend::StateItems& read) {
  return kept.isSharedWith(read);
}

template <typename Value, typename... Reads>
class ReadMemo {
 public:
  // What was kept under the key when it was made of these very reads, else null.
  const Value* find(const QString& key, const Reads&... reads) const {
    const auto found = m_kept.constFind(key);
    if (found == m_kept.cend()) return nullptr;
    const bool same = std::apply([&](const Reads&... kept) { return (sameRead(kept, reads) && ...); }, found->reads);
    return same ? &found->value : nullptr;
  }
  // Keeps the value made of the reads under the key, in place of what was kept there.
  const Value& keep(const QString& key, Value value, Reads... reads) {
    return m_kept.insert(key, Entry{std::tuple<Reads...>(std::move(reads)...), std::move(value)})->value;
  }
  void clear() { m_kept.clear(); }

 private:
  struct Entry {
    std::tuple<Reads...> reads;
    Value value;
  };
  QHash<QString, Entry> m_kept;
};

}  // namespace diz::plugins
