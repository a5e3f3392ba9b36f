#include "backend/outbox/state_outbox_store.h"

#include "backend/base/error_text.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/dev_log.h"

#include <QCoroSignal>

namespace diz::backend {

namespace {
const QString kOutboxStoreTag = QStringLiteral("Korb");
}  // namespace

StateOutboxStore::StateOutboxStore(HandleSource mirrorHandle, QObject* parent)
    : QObject(parent), m_mirrorHandle(std::move(mirrorHandle)) {}

QCoro::Task<void> StateOutboxStore::load() {
  if (m_loaded) co_return;
  const LifetimeGuard guard = m_lifetime.guard();
  if (m_loading) {
    // A read is under way: share it instead of reading twice.
    co_await qCoro(this, &StateOutboxStore::loadFinished);
    co_return;
  }
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  // Without a store nothing was read: stay unloaded, so a later call does the real read.
  if (!handle) co_return;
  m_loading = true;
  co_await readStored(*handle);
  guard.check();
  m_loading = false;
  emit loadFinished();
}

QCoro::Task<void> StateOutboxStore::readStored(bridge::DizSpiegel handle) {
  const LifetimeGuard guard = m_lifetime.guard();
  QString text;
  QString failure;
  try {
    text = co_await bridge::nativeReadOutbox(handle);
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  guard.check();
  if (!failure.isEmpty()) {
    // Not read, so not loaded: writing now would overwrite what is stored.
    log::devLog(kOutboxStoreTag, QStringLiteral("nicht lesbar: ") + failure);
    co_return;
  }
  std::list<Node> read;
  std::optional<QString> unreadable;
  if (!text.isEmpty()) {
    Json parsed;
    try {
      parsed = Json::parse(toStdString(text));
    } catch (const Json::exception& e) {
      unreadable = QString::fromUtf8(e.what());
    }
    if (parsed.is_array()) {
      QHash<QString, std::list<Node>::iterator> seen;
      int index = 0;
      for (const Json& element : parsed) {
        QString why;
        std::optional<KorbEintrag> entry = KorbEintrag::fromJson(element, &why);
        if (!entry) {
          log::devLog(kOutboxStoreTag, QStringLiteral("Eintrag %1 übersprungen: ").arg(index) + why);
          // Kept as it was: a rewrite of the others must not lose it.
          if (!m_clearedBeforeLoad) m_unreadElements.push_back(element.dump());
        } else if (const auto it = seen.constFind(entry->itemKey); it != seen.cend()) {
          (*it)->stored = storedText(*entry);
          (*it)->entry = std::move(*entry);
        } else {
          std::string stored = storedText(*entry);
          read.push_back(Node{std::move(*entry), std::move(stored)});
          seen.insert(read.back().entry.itemKey, std::prev(read.end()));
        }
        ++index;
      }
    } else if (!unreadable && !parsed.is_null()) {
      unreadable = QStringLiteral("keine Liste");
    }
  }
  if (unreadable) {
    log::devLog(kOutboxStoreTag, QStringLiteral("nicht lesbar: ") + *unreadable);
    // Kept as it is: writing the entries in memory over it would lose whatever it holds. New
    // writes stay in memory and are still delivered; clearing everything lifts this.
    m_storedUnreadable = !m_clearedBeforeLoad;
  }
  mergeRead(std::move(read));
  m_loaded = true;
}

void StateOutboxStore::mergeRead(std::list<Node> read) {
  // What was queued before the read is newer than what is stored: its content wins, and a
  // stored entry removed or settled meanwhile stays away.
  bool changed = !m_nodes.empty();
  std::list<Node> merged;
  for (Node& node : read) {
    if (m_clearedBeforeLoad || droppedOnRead(node.entry)) {
      changed = true;
      continue;
    }
    if (const auto own = m_index.constFind(node.entry.itemKey); own != m_index.cend()) {
      // As if queued again onto the stored entry: the first base, ring id and created time
      // stay, so delivery still checks against the state the first write started from.
      KorbEintrag entry = std::move(node.entry);
      KorbEintrag& newer = (*own)->entry;
      entry.content = std::move(newer.content);
      entry.version = newer.version;
      entry.foreign = std::move(newer.foreign);
      entry.error = std::move(newer.error);
      std::string stored = storedText(entry);
      m_nodes.erase(*own);
      m_index.erase(own);
      merged.push_back(Node{std::move(entry), std::move(stored)});
    } else {
      merged.push_back(std::move(node));
    }
  }
  merged.splice(merged.end(), m_nodes);
  m_nodes = std::move(merged);
  m_index.clear();
  for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it) m_index.insert(it->entry.itemKey, it);
  m_removedBeforeLoad.clear();
  m_clearedBeforeLoad = false;
  if (changed) m_dirty = true;
}

bool StateOutboxStore::droppedOnRead(const KorbEintrag& stored) const {
  const auto it = m_removedBeforeLoad.constFind(stored.itemKey);
  return it != m_removedBeforeLoad.cend() && (!*it || stored.version <= **it);
}

void StateOutboxStore::dropWhenRead(const QString& itemKey, std::optional<qint64> upTo) {
  if (m_loaded) return;
  const auto it = m_removedBeforeLoad.find(itemKey);
  if (it == m_removedBeforeLoad.end()) {
    m_removedBeforeLoad.insert(itemKey, upTo);
  } else if (*it) {
    // Dropping any version beats a bound; of two bounds the later one holds.
    *it = upTo ? std::max(**it, *upTo) : upTo;
  }
}

QCoro::Task<void> StateOutboxStore::persist() {
  const LifetimeGuard guard = m_lifetime.guard();
  co_await load();
  guard.check();
  if (!m_loaded || m_storedUnreadable) co_return;
  if (!(m_mirrorHandle && m_mirrorHandle())) co_return;
  const quint64 ticket = ++m_writeRequested;
  if (m_writing) {
    // A write is under way; ours is the next one, with whatever the map holds by then.
    while (m_writeDone < ticket) {
      co_await qCoro(this, &StateOutboxStore::writeFinished);
      guard.check();
    }
    if (ticket > m_failedAfter && ticket <= m_failedUpTo) std::rethrow_exception(m_writeError);
    co_return;
  }
  m_writing = true;
  std::exception_ptr failure;
  while (m_writeDone < m_writeRequested) {
    const quint64 target = m_writeRequested;
    const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle();
    if (!handle) {
      m_writeDone = m_writeRequested;
      break;
    }
    m_dirty = false;
    const QString text = toQString(storedArrayText());
    try {
      co_await bridge::nativeWriteOutbox(*handle, text);
    } catch (...) {
      failure = std::current_exception();
    }
    // Gone while writing: nothing more is written, and the waiting writers stay where they are.
    guard.check();
    if (failure) {
      m_dirty = true;
      m_failedAfter = m_writeDone;
      m_failedUpTo = m_writeRequested;
      m_writeError = failure;
      m_writeDone = m_writeRequested;
      break;
    }
    m_writeDone = target;
    if (m_writeDone < m_writeRequested) emit writeFinished();
  }
  m_writing = false;
  emit writeFinished();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> StateOutboxStore::flush() {
  if (m_dirty) co_await persist();
}

QCoro::Task<void> StateOutboxStore::save(KorbEintrag entry) {
  const LifetimeGuard guard = m_lifetime.guard();
  co_await load();
  guard.check();
  put(std::move(entry));
  co_await persist();
}

QCoro::Task<bool> StateOutboxStore::remove(QString itemKey, std::optional<qint64> upTo) {
  const LifetimeGuard guard = m_lifetime.guard();
  co_await load();
  guard.check();
  if (!erase(itemKey, upTo)) co_return false;
  co_await persist();
  co_return true;
}

QCoro::Task<QList<KorbEintrag>> StateOutboxStore::loadAll() {
  const LifetimeGuard guard = m_lifetime.guard();
  co_await load();
  guard.check();
  co_return entriesInMapOrder();
}

QCoro::Task<void> StateOutboxStore::clear() {
  const LifetimeGuard guard = m_lifetime.guard();
  co_await load();
  guard.check();
  eraseAll();
  co_await persist();
}

const KorbEintrag* StateOutboxStore::find(const QString& itemKey) const {
  const auto it = m_index.constFind(itemKey);
  return it == m_index.cend() ? nullptr : &(*it)->entry;
}

QList<KorbEintrag> StateOutboxStore::entriesInMapOrder() const {
  QList<KorbEintrag> out;
  out.reserve(qsizetype(m_nodes.size()));
  for (const Node& node : m_nodes) out.append(node.entry);
  return out;
}

void StateOutboxStore::put(KorbEintrag entry) {
  std::string stored = storedText(entry);
  if (const auto it = m_index.constFind(entry.itemKey); it != m_index.cend()) {
    // A replaced entry keeps its place in the stored order.
    (*it)->entry = std::move(entry);
    (*it)->stored = std::move(stored);
  } else {
    const QString key = entry.itemKey;
    m_nodes.push_back(Node{std::move(entry), std::move(stored)});
    m_index.insert(key, std::prev(m_nodes.end()));
  }
  m_dirty = true;
}

bool StateOutboxStore::erase(const QString& itemKey, std::optional<qint64> upTo) {
  dropWhenRead(itemKey, upTo);
  const auto it = m_index.constFind(itemKey);
  if (it == m_index.cend()) return !m_loaded;
  m_nodes.erase(*it);
  m_index.erase(it);
  m_dirty = true;
  return true;
}

void StateOutboxStore::eraseAll() {
  // Everything goes, what could not be read as well.
  m_storedUnreadable = false;
  m_unreadElements.clear();
  if (!m_loaded) {
    m_clearedBeforeLoad = true;
    m_removedBeforeLoad.clear();
  }
  m_nodes.clear();
  m_index.clear();
  m_dirty = true;
}

std::string StateOutboxStore::storedArrayText() const {
  std::size_t length = 2;
  for (const Node& node : m_nodes) length += node.stored.size() + 1;
  for (const std::string& element : m_unreadElements) length += element.size() + 1;
  std::string out;
  out.reserve(length);
  out += '[';
  bool first = true;
  const auto append = [&](const std::string& element) {
    if (!first) out += ',';
    first = false;
    out += element;
  };
  for (const Node& node : m_nodes) append(node.stored);
  for (const std::string& element : m_unreadElements) append(element);
  out += ']';
  return out;
}

}  // namespace diz::backend

#include "moc_state_outbox_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
