#include "backend/account_data/account_data_cache.h"

namespace diz::backend {

namespace {

// The same content prints to the same text, keys in their stored order.
bool samePrint(const Json& a, const Json& b) { return a.dump() == b.dump(); }

}  // namespace

AccountDataCache::AccountDataCache(QObject* parent) : QObject(parent) {}

AccountDataCache::~AccountDataCache() = default;

void AccountDataCache::put(const QString& type, const std::optional<Json>& content) {
  const std::optional<Json> previous = get(type);
  if (content) {
    m_contents.insert(type, *content);
  } else {
    m_contents.remove(type);
  }
  m_knownTypes.insert(type);
  if (!content) return;  // removals are not announced
  if (previous && samePrint(*previous, *content)) return;
  if (AccountDataWatch* watch = m_watches.value(type)) emit watch->contentChanged(*content);
}

void AccountDataCache::restore(const QString& type, const std::optional<Json>& content, bool known) {
  const bool hadContent = m_contents.contains(type);
  if (known) {
    put(type, content);
  } else {
    m_contents.remove(type);
    m_knownTypes.remove(type);
  }
  // Watchers were shown the content that is taken back; with nothing to return to, put()
  // says nothing, so they hear it here.
  if (hadContent && !content) {
    if (AccountDataWatch* watch = m_watches.value(type)) emit watch->contentRemoved();
  }
}

std::optional<Json> AccountDataCache::get(const QString& type) const {
  if (const Json* content = find(type)) return *content;
  return std::nullopt;
}

const Json* AccountDataCache::find(const QString& type) const {
  const auto it = m_contents.constFind(type);
  return it == m_contents.cend() ? nullptr : &*it;
}

AccountDataWatch& AccountDataCache::watch(const QString& type) {
  AccountDataWatch*& watch = m_watches[type];
  if (!watch) watch = new AccountDataWatch(this);
  return *watch;
}

void AccountDataCache::clear() {
  m_contents.clear();
  m_knownTypes.clear();
}

}  // namespace diz::backend

#include "moc_account_data_cache.cpp"  // NOLINT(bugprone-suspicious-include): moc output
