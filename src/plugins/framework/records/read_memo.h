#pragma once

// What a reader made of room state, kept for the next read of the same state. The room state
// access answers a second read of an unchanged type with the map (or the items) of the first,
// shared rather than copied, and a changed type with a new one; so the records a family made of
// a read can be handed out again while every read it made them of is still the same shared
// copy, instead of being decoded anew on every draw. What else the records depend on (a board,
// a filter, the own user, the levels) goes into the key.

#include "backend/base/json.h"
#include "backend/state/state_items.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <memory>
#include <tuple>
#include <utility>

namespace diz::plugins {

// What a kept value remembers of one read to tell it again: a map itself (a read answers a map of
// its own, kept alive by the copy), the cached items only by their version, so the cache changes
// them in place.
template <typename Key, typename T>
QMap<Key, T> readMark(const QMap<Key, T>& read) {
  return read;
}
inline quint64 readMark(const backend::StateItems& read) { return read.version(); }

// Both are copies of one read that neither changed since.
template <typename Key, typename T>
bool sameRead(const QMap<Key, T>& kept, const QMap<Key, T>& read) {
  return kept.isSharedWith(read);
}
inline bool sameRead(quint64 keptVersion, const backend::StateItems& read) { return keptVersion == read.version(); }

template <typename Value, typename... Reads>
class ReadMemo {
 public:
  // What was kept under the key when it was made of these very reads, else null.
  const Value* find(const QString& key, const Reads&... reads) const {
    const auto found = m_kept.constFind(key);
    if (found == m_kept.cend()) return nullptr;
    const bool same = std::apply([&](const auto&... kept) { return (sameRead(kept, reads) && ...); }, found->reads);
    return same ? &found->value : nullptr;
  }
  // Keeps the value made of the reads under the key, in place of what was kept there.
  const Value& keep(const QString& key, Value value, const Reads&... reads) {
    return m_kept.insert(key, Entry{Marks(readMark(reads)...), std::move(value)})->value;
  }
  void clear() { m_kept.clear(); }

 private:
  using Marks = std::tuple<decltype(readMark(std::declval<const Reads&>()))...>;
  struct Entry {
    Marks reads;
    Value value;
  };
  QHash<QString, Entry> m_kept;
};

// What was decoded from each item's content in the last pass over a read, by state key: an item
// whose content equals the one it was decoded from is not decoded again, so a change of one item
// costs one decode. A pass keeps only the items it met; what it keeps is shared with the last
// pass, not copied.
template <typename Value>
class DecodedByContent {
 public:
  void beginPass() {
    m_next.clear();
    m_next.reserve(m_kept.size());
  }
  // The value of the item: the kept one when its content is the same, else decode() (which may
  // throw; nothing is kept then). Each key once per pass; the value stays until the next pass.
  template <typename Decode>
  const Value& decode(const QString& key, const Json& content, Decode&& decode) {
    return decodeOnce(key, 0, content, std::forward<Decode>(decode));
  }
  // The same for a cached item, told the same by its version before its content is compared.
  template <typename Decode>
  const Value& decode(const backend::StateItems::Item& item, Decode&& decode) {
    return decodeOnce(item.stateKey, item.version, item.record.content, std::forward<Decode>(decode));
  }
  // The same for an accepted content, told the same by its version (AcceptedItems::versions).
  template <typename Decode>
  const Value& decode(const QString& key, quint64 version, const Json& content, Decode&& decode) {
    return decodeOnce(key, version, content, std::forward<Decode>(decode));
  }
  void endPass() { m_kept = std::exchange(m_next, {}); }

 private:
  struct Entry {
    Json content;
    Value value;
    // The version of the cached item (or accepted content) it was decoded from, 0 when not known.
    quint64 itemVersion = 0;
  };

  template <typename Decode>
  const Value& decodeOnce(const QString& key, quint64 itemVersion, const Json& content, Decode&& decode) {
    const auto found = m_kept.constFind(key);
    if (found != m_kept.cend()) {
      const std::shared_ptr<Entry>& entry = *found;
      if ((itemVersion != 0 && entry->itemVersion == itemVersion) || entry->content == content) {
        if (itemVersion != 0) entry->itemVersion = itemVersion;
        return m_next.insert(key, entry).value()->value;
      }
    }
    auto entry = std::make_shared<Entry>(Entry{content, decode(), itemVersion});
    return m_next.insert(key, std::move(entry)).value()->value;
  }

  QHash<QString, std::shared_ptr<Entry>> m_kept;
  QHash<QString, std::shared_ptr<Entry>> m_next;
};

}  // namespace diz::plugins
