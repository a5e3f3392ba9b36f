#pragma once

#include "backend/state/state_record.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>

namespace diz::backend {

// The items of one state type in one room, by state key: a sorted list rather than a tree,
// because most types hold one item and the cache holds tens of thousands of them. Copies share
// their data until one of them changes. Every made or changed list has a version of its own,
// never given twice in a run, which its copies carry; so has every item, given when it was put,
// which a reader compares to tell the items changed since its last read from the ones it has.
class StateItems {
 public:
  struct Item {
    QString stateKey;
    StateRecord record;
    // Set by the list: equal versions of one key are one content.
    quint64 version = 0;
  };

  StateItems() = default;
  // Items in any order; of equal keys the last one wins.
  static StateItems fromUnsorted(QList<Item> items) {
    const auto byKey = [](const Item& a, const Item& b) { return a.stateKey < b.stateKey; };
    StateItems out;
    out.m_version = nextVersion();
    // One version serves every item put together: each key is there once.
    for (Item& item : items) item.version = out.m_version;
    // Items usually arrive one per key and in order; then the list is taken as it is.
    if (std::adjacent_find(items.cbegin(), items.cend(),
                           [](const Item& a, const Item& b) { return !(a.stateKey < b.stateKey); }) == items.cend()) {
      out.m_items = std::move(items);
      return out;
    }
    std::stable_sort(items.begin(), items.end(), byKey);
    out.m_items.reserve(items.size());
    for (Item& item : items) {
      if (!out.m_items.isEmpty() && out.m_items.constLast().stateKey == item.stateKey) {
        out.m_items.last() = std::move(item);
      } else {
        out.m_items.append(std::move(item));
      }
    }
    return out;
  }

  qsizetype size() const { return m_items.size(); }
  // Both are copies of one list that neither changed since (two empty lists never made are too).
  bool isSharedWith(const StateItems& other) const { return m_version == other.m_version; }
  // What isSharedWith compares: a reader that keeps it instead of a copy leaves the list's data
  // to the cache, which then changes it in place.
  quint64 version() const { return m_version; }
  bool isEmpty() const { return m_items.isEmpty(); }
  bool contains(const QString& stateKey) const { return find(stateKey) != nullptr; }
  // The item's record, or null.
  const StateRecord* find(const QString& stateKey) const {
    const auto it = lowerBound(stateKey);
    return it != m_items.cend() && it->stateKey == stateKey ? &it->record : nullptr;
  }
  StateRecord value(const QString& stateKey) const {
    const StateRecord* record = find(stateKey);
    return record ? *record : StateRecord{};
  }
  QStringList keys() const {
    QStringList out;
    out.reserve(m_items.size());
    for (const Item& item : m_items) out.append(item.stateKey);
    return out;
  }
  void insert(const QString& stateKey, StateRecord record) {
    m_version = nextVersion();
    const qsizetype at = lowerBound(stateKey) - m_items.cbegin();
    if (at < m_items.size() && m_items.at(at).stateKey == stateKey) {
      Item& item = m_items[at];
      item.record = std::move(record);
      item.version = m_version;
    } else {
      m_items.insert(at, Item{stateKey, std::move(record), m_version});
    }
  }

  // The item under its key, keeping the version it carries: a list a reader makes of another
  // one's items (their contents changed on the way) tells its readers the same items apart as
  // the list it was made of. The list gets a new version. An item after the last key is appended.
  void putKept(Item item) {
    m_version = nextVersion();
    if (m_items.isEmpty() || m_items.constLast().stateKey < item.stateKey) {
      m_items.append(std::move(item));
      return;
    }
    const qsizetype at = lowerBound(item.stateKey) - m_items.cbegin();
    if (at < m_items.size() && m_items.at(at).stateKey == item.stateKey) {
      m_items[at] = std::move(item);
    } else {
      m_items.insert(at, std::move(item));
    }
  }
  // The item under the key goes; the list gets a new version when there was one.
  void remove(const QString& stateKey) {
    const qsizetype at = lowerBound(stateKey) - m_items.cbegin();
    if (at == m_items.size() || m_items.at(at).stateKey != stateKey) return;
    m_version = nextVersion();
    m_items.removeAt(at);
  }

  // In state-key order.
  QList<Item>::const_iterator begin() const { return m_items.cbegin(); }
  QList<Item>::const_iterator end() const { return m_items.cend(); }

 private:
  QList<Item>::const_iterator lowerBound(const QString& stateKey) const {
    return std::lower_bound(m_items.cbegin(), m_items.cend(), stateKey,
                            [](const Item& item, const QString& key) { return item.stateKey < key; });
  }

  static quint64 nextVersion() {
    static std::atomic<quint64> last{0};
    return ++last;
  }

  QList<Item> m_items;
  quint64 m_version = 0;
};

}  // namespace diz::backend
