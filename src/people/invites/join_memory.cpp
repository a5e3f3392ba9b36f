/*
 * Keeps sets of room ids as JSON array text in the secure store, one entry per key, and joins the
 * self-left set with the list under "raeume" in the account data. Reads go through readSet, which
 * drops repeated ids and, when the store holds nothing for a key, takes the list from the
 * preferences and passes it to writeSet. rememberSelfLeft builds on selfLeftRooms, so the union of
 * both sources is what it writes back. Storage failures end in empty results or skipped writes,
 * while ObjectGone is passed on and ends the waiting coroutine.
 */
#include "people/invites/join_memory.h"

#include "backend/base/error_text.h"
#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <stdexcept>

namespace diz::invites {

namespace {

const QString kJoinTag = QStringLiteral("Beitritt");

void appendNew(QStringList& into, const QStringList& ids) {
  for (const QString& id : ids) {
    if (!into.contains(id)) into.append(id);
  }
}

// Elements that are no strings are skipped instead of spoiling the list: ["!a", 7, "!a", "!b"]
// gives !a, !b.
QStringList uniqueTexts(const Json& list) {
  QStringList ids;
  for (const Json& element : list) {
    if (element.is_string()) appendNew(ids, {toQString(element.get_ref<const std::string&>())});
  }
  return ids;
}

Json jsonListOf(const QStringList& ids) {
  Json list = Json::array();
  for (const QString& id : ids) list.push_back(toStdString(id));
  return list;
}

}  // namespace

JoinMemory::JoinMemory(Parts parts) : m_parts(std::move(parts)) {}

QCoro::Task<QStringList> JoinMemory::readSet(QString key) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<QString> stored;
  try {
    stored = co_await m_parts.secureStore.read(key);
    guard.check();
    // An empty text counts as a missing entry and falls through to the preferences. A stored "[]"
    // does not: it returns an empty list here, so a set emptied on purpose is not refilled from
    // there.
    if (stored && !stored->isEmpty()) {
      const Json list = Json::parse(toStdString(*stored));
      // Lands in the catch-all below, so valid JSON of another shape is logged and read as empty,
      // like text that does not parse.
      if (!list.is_array()) throw std::runtime_error("keine Liste");
      co_return uniqueTexts(list);
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(kJoinTag, key + QStringLiteral(" nicht lesbar: ") + backend::errorText(std::current_exception()));
    co_return QStringList{};
  }
  // Nothing in the secure store: what an earlier version kept in the preferences moves over once.
  try {
    const std::shared_ptr<backend::PreferencesStore> preferences = m_parts.preferences;
    const std::optional<QStringList> earlier = preferences ? preferences->getStringList(key) : std::nullopt;
    if (!earlier || earlier->isEmpty()) co_return QStringList{};
    QStringList ids;
    appendNew(ids, *earlier);
    co_await writeSet(key, ids);
    guard.check();
    preferences->remove(key);
    co_return ids;
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    co_return QStringList{};
  }
}

// Key and ids come by value because the coroutine still needs them after its wait. No member is
// touched after that wait, so no guard is taken.
QCoro::Task<void> JoinMemory::writeSet(QString key, QStringList roomIds) {
  const QString text = toQString(jsonListOf(roomIds).dump());
  try {
    co_await m_parts.secureStore.write(key, text);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(kJoinTag, key + QStringLiteral(" nicht schreibbar: ") + backend::errorText(std::current_exception()));
  }
}

QStringList JoinMemory::accountList() const {
  try {
    const std::optional<Json> content =
        m_parts.readAccountData ? m_parts.readAccountData(kAccountDataType) : std::nullopt;
    if (!content || !content->is_object()) return {};
    const auto it = content->find("raeume");
    if (it == content->end() || !it->is_array()) return {};
    return uniqueTexts(*it);
  } catch (...) {
    log::devLog(kJoinTag, QStringLiteral("Kontodaten nicht lesbar: ") + backend::errorText(std::current_exception()));
    return {};
  }
}

QCoro::Task<QStringList> JoinMemory::selfLeftRooms() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QStringList ids = co_await readSet(kSelfLeftKey);
  guard.check();
  // Stored ids keep their place and only new ones follow: stored [a, b] with account data [b, c]
  // gives [a, b, c].
  appendNew(ids, accountList());
  co_return ids;
}

QCoro::Task<void> JoinMemory::rememberSelfLeft(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QStringList ids = co_await selfLeftRooms();
  guard.check();
  // An id known from either source ends the call, without a write to the secure store or the
  // account data.
  if (ids.contains(roomId)) co_return;
  ids.append(roomId);
  co_await writeSet(kSelfLeftKey, ids);
  guard.check();
  // The copy in the coroutine frame keeps the callable alive while its write is waiting, even if
  // this object goes meanwhile.
  const auto write = m_parts.writeAccountData;
  if (!write) co_return;
  try {
    // The double braces build an object with one key. It carries the whole merged list, since
    // writing account data replaces the earlier content of that type.
    Json content = {{"raeume", jsonListOf(ids)}};
    co_await write(kAccountDataType, std::move(content));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(kJoinTag,
                QStringLiteral("Kontodaten nicht schreibbar: ") + backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::invites
