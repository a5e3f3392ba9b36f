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
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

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

// What a reader made of each cached item of one type, followed item by item: a pass over a
// changed list decodes only the items whose version it has not met and tells the reader each
// value that went and came, so what the reader built of the other items stays as it is. Items of
// the same version are one content (the cache gives a new version to every item it puts).
template <typename Value>
class FollowedItems {
 public:
  struct Entry {
    QString key;
    quint64 version = 0;
    Value value;
  };
  // One key whose value changed: none before when it came, none after when it went.
  struct Change {
    QString key;
    std::optional<Value> before;
    std::optional<Value> after;
  };
  struct Pass {
    // The items are the ones the last pass followed: nothing changed.
    bool same = false;
    // More keys changed than the reader wanted told one by one: changes is empty, the reader
    // builds anew from entries().
    bool many = false;
    QList<Change> changes;
  };

  // Brings the kept values up to the items. decode(item) makes the value of an item and must not
  // throw. The first pass (or one after clear) tells every item as come.
  template <typename Decode>
  Pass follow(const backend::StateItems& items, Decode&& decode, qsizetype mostChanges) {
    Pass pass;
    if (m_followed && m_version == items.version()) {
      pass.same = true;
      return pass;
    }
    // What went is moved out of the kept entry, what came copied, only while they are told.
    const auto tell = [&pass, mostChanges](const QString& key, Value* before, const Value* after) {
      if (pass.many) return;
      if (pass.changes.size() >= mostChanges) {
        pass.many = true;
        pass.changes.clear();
        return;
      }
      Change change{key, std::nullopt, std::nullopt};
      if (before) change.before.emplace(std::move(*before));
      if (after) change.after.emplace(*after);
      pass.changes.append(std::move(change));
    };
    if (alignedWith(items)) {
      // The same keys: only the items of another version are decoded again.
      auto entry = m_entries.begin();
      for (const backend::StateItems::Item& item : items) {
        if (entry->version != item.version) {
          Value value = decode(item);
          tell(item.stateKey, &entry->value, &value);
          entry->value = std::move(value);
          entry->version = item.version;
        }
        ++entry;
      }
    } else {
      // Keys came or went: the list is made anew in key order, taking over what stayed.
      std::vector<Entry> next;
      next.reserve(static_cast<std::size_t>(items.size()));
      auto old = m_entries.begin();
      for (const backend::StateItems::Item& item : items) {
        while (old != m_entries.end() && old->key < item.stateKey) {
          tell(old->key, &old->value, nullptr);
          ++old;
        }
        if (old != m_entries.end() && old->key == item.stateKey) {
          if (old->version == item.version) {
            next.push_back(std::move(*old));
          } else {
            Value value = decode(item);
            tell(item.stateKey, &old->value, &value);
            next.push_back(Entry{item.stateKey, item.version, std::move(value)});
          }
          ++old;
        } else {
          Value value = decode(item);
          tell(item.stateKey, nullptr, &value);
          next.push_back(Entry{item.stateKey, item.version, std::move(value)});
        }
      }
      for (; old != m_entries.end(); ++old) tell(old->key, &old->value, nullptr);
      m_entries = std::move(next);
    }
    m_version = items.version();
    m_followed = true;
    return pass;
  }

  // The values of the last pass, in key order.
  const std::vector<Entry>& entries() const { return m_entries; }
  void clear() {
    m_entries.clear();
    m_version = 0;
    m_followed = false;
  }

 private:
  bool alignedWith(const backend::StateItems& items) const {
    if (static_cast<qsizetype>(m_entries.size()) != items.size()) return false;
    auto entry = m_entries.cbegin();
    for (const backend::StateItems::Item& item : items) {
      if (entry->key != item.stateKey) return false;
      ++entry;
    }
    return true;
  }

  std::vector<Entry> m_entries;
  quint64 m_version = 0;
  bool m_followed = false;
};

}  // namespace diz::plugins
