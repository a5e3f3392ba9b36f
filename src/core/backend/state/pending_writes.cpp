#include "backend/state/pending_writes.h"

#include "backend/state/state_write_key.h"

#include <algorithm>

namespace diz::backend {

quint64 PendingWrites::put(const QString& itemKey, Json content, qint64 nowMs, std::optional<QString> ringId) {
  if (m_writes.empty() || nowMs < m_oldestMs) m_oldestMs = nowMs;
  const quint64 token = m_nextToken++;
  m_writes.insert_or_assign(itemKey, Write{std::move(content), nowMs, token, std::move(ringId)});
  return token;
}

bool PendingWrites::holds(const QString& itemKey, std::optional<QString>* ringId) const {
  const auto it = m_writes.find(itemKey);
  if (it == m_writes.end()) return false;
  if (ringId) *ringId = it->second.ringId;
  return true;
}

void PendingWrites::removeWrite(const QString& itemKey, quint64 token) {
  const auto it = m_writes.find(itemKey);
  if (it != m_writes.end() && it->second.token == token) m_writes.erase(it);
}

namespace {

// Two values alike: maps by their keys whatever their order, lists element by element.
bool sameValue(const Json& a, const Json& b) {
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      const auto there = b.find(it.key());
      if (there == b.end() || !sameValue(*it, *there)) return false;
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameValue(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace

bool PendingWrites::confirms(const Json& server, const Json& pending) {
  if (!server.is_object() || !pending.is_object()) return false;
  if (server.size() != pending.size()) return false;
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    const auto there = server.find(it.key());
    if (there == server.end()) return false;
    // Maps and lists compare by value too: a content with nested values is confirmed by its
    // echo like any other, so a later write of another member shows once the own one arrived.
    if (!sameValue(*it, *there)) return false;
  }
  return true;
}

StateContentMap PendingWrites::overlay(const QString& roomId, const QString& type, const StateContentMap& server,
                                       qint64 nowMs) {
  StateContentMap answer;
  if (m_writes.empty()) return answer;
  const QString prefix = stateWriteKeyPrefix(roomId, type);
  auto it = m_writes.lower_bound(prefix);
  while (it != m_writes.end() && it->first.startsWith(prefix)) {
    const QString stateKey = it->first.mid(prefix.size());
    if (nowMs - it->second.timeMs > kLifetimeMs) {
      it = m_writes.erase(it);
      continue;
    }
    const auto serverItem = server.constFind(stateKey);
    if (serverItem != server.cend() && confirms(*serverItem, it->second.content)) {
      it = m_writes.erase(it);
      continue;
    }
    answer.insert(stateKey, it->second.content);
    ++it;
  }
  return answer;
}

QStringList PendingWrites::stateKeysOf(const QString& roomId, const QString& type) const {
  QStringList keys;
  const QString prefix = stateWriteKeyPrefix(roomId, type);
  for (auto it = m_writes.lower_bound(prefix); it != m_writes.end() && it->first.startsWith(prefix); ++it)
    keys.append(it->first.mid(prefix.size()));
  return keys;
}

std::optional<Json> PendingWrites::overlayOne(const QString& roomId, const QString& type, const QString& stateKey,
                                              const std::optional<Json>& server, qint64 nowMs) {
  if (m_writes.empty()) return std::nullopt;
  // The server map holds this item alone, so the other writes of the room and type can only
  // expire here; an expired write is never shown, wherever it is dropped.
  dropExpired(nowMs);
  const auto it = m_writes.find(stateWriteKey(roomId, type, stateKey));
  if (it == m_writes.end()) return std::nullopt;
  if (server && confirms(*server, it->second.content)) {
    m_writes.erase(it);
    return std::nullopt;
  }
  return it->second.content;
}

void PendingWrites::dropExpired(qint64 nowMs) {
  if (nowMs - m_oldestMs <= kLifetimeMs) return;
  qint64 oldest = nowMs;
  for (auto it = m_writes.begin(); it != m_writes.end();) {
    if (nowMs - it->second.timeMs > kLifetimeMs) {
      it = m_writes.erase(it);
    } else {
      oldest = std::min(oldest, it->second.timeMs);
      ++it;
    }
  }
  m_oldestMs = oldest;
}

}  // namespace diz::backend
