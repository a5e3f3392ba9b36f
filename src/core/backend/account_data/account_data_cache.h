#pragma once

#include "backend/account_data/account_data_watch.h"
#include "backend/base/json.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace diz::backend {

// What is known of the account's global account data: content by type, and which types are
// known at all (with content or known to be absent). Watchers of a type hear only real
// changes.
class AccountDataCache : public QObject {
  Q_OBJECT

 public:
  explicit AccountDataCache(QObject* parent = nullptr);
  ~AccountDataCache() override;

  // Stores the content, or removes it for none; the type is known afterwards either way.
  // Announces the new content when it prints differently from the previous one.
  void put(const QString& type, const std::optional<Json>& content);
  // Puts back what a type held before, including whether it was known at all. Content taken
  // away this way is announced (contentRemoved), unlike a removal through put().
  void restore(const QString& type, const std::optional<Json>& content, bool known);
  std::optional<Json> get(const QString& type) const;
  // The stored content without a copy, null when none; valid until the cache next changes.
  const Json* find(const QString& type) const;
  bool isKnown(const QString& type) const { return m_knownTypes.contains(type); }
  // The type's change stream, made on first use; lives as long as the cache.
  AccountDataWatch& watch(const QString& type);
  // Sign-out: contents and known types go; the streams stay for their listeners.
  void clear();
  int knownTypeCount() const { return int(m_knownTypes.size()); }

 private:
  QHash<QString, Json> m_contents;
  QSet<QString> m_knownTypes;
  QHash<QString, AccountDataWatch*> m_watches;
};

}  // namespace diz::backend
