/*
 * Turns tally sheets into one JSON text and back, and keeps that text in the preferences under a
 * key per user. Reading is strict: the first field that does not fit throws, so a text is taken
 * whole or not at all. SoloTallyStore::load() turns that failure into a message and holds the raw
 * text; the next save() on the same store copies it to a second key before it overwrites the
 * first. Load and save therefore have to go through one store object.
 */
#include "plugins/tally/personal_tally.h"

#include "backend/base/json.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "log/dev_log.h"
#include "shared/user_prefs.h"

#include <QDateTime>

namespace diz::plugins::tally {

namespace {

const QString kSoloLogTag = QStringLiteral("Bierdeckel");

// The one way the readers below fail; the field's name ends up in the message load() hands on. As
// it never returns, the callers may use the found value right after their check.
[[noreturn]] void malformed(const char* what) {
  throw DizError(QStringLiteral("Gespeicherte Bierdeckel nicht lesbar: ") + QString::fromLatin1(what));
}

QString textAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) malformed(key);
  return toQString(found->get_ref<const std::string&>());
}

qint64 integerAt(const Json& object, const char* key) {
  const auto found = object.find(key);
  // A number written with a fraction, even 2.0, is no integer here and fails.
  if (found == object.end() || !found->is_number_integer()) malformed(key);
  // Above the signed range the conversion below would wrap to a negative number, so
  // 9223372036854775808 is refused while 9223372036854775807 passes.
  if (found->is_number_unsigned() && found->get<quint64>() > static_cast<quint64>(INT64_MAX)) malformed(key);
  return found->get<qint64>();
}

}  // namespace

// Two items of 350 cents × 3 and 200 cents × 1 give 1250.
qint64 TallySession::totalCents() const {
  qint64 total = 0;
  for (const TallySessionItem& item : items) total += item.priceCents * item.count;
  return total;
}

QString tallySessionsToJson(const QList<TallySession>& sessions) {
  Json list = Json::array();
  for (const TallySession& session : sessions) {
    Json entry = Json::object();
    entry["id"] = toStdString(session.id);
    entry["title"] = toStdString(session.title);
    entry["createdAt"] = toStdString(session.createdAt);
    Json items = Json::array();
    for (const TallySessionItem& item : session.items) {
      Json row = Json::object();
      row["name"] = toStdString(item.name);
      row["priceCents"] = item.priceCents;
      row["count"] = item.count;
      items.push_back(std::move(row));
    }
    entry["items"] = std::move(items);
    list.push_back(std::move(entry));
  }
  return toQString(list.dump());
}

QList<TallySession> tallySessionsFromJson(const QString& text) {
  // With exceptions turned off, broken JSON comes back as a discarded value and fails as the same
  // DizError as a wrong shape, the type load() catches.
  const Json list = Json::parse(toStdString(text), nullptr, false);
  if (list.is_discarded() || !list.is_array()) malformed("list");
  QList<TallySession> sessions;
  for (const Json& entry : list) {
    if (!entry.is_object()) malformed("sheet");
    TallySession session;
    session.id = textAt(entry, "id");
    session.title = textAt(entry, "title");
    session.createdAt = textAt(entry, "createdAt");
    const auto items = entry.find("items");
    if (items == entry.end() || !items->is_array()) malformed("items");
    for (const Json& row : *items) {
      if (!row.is_object()) malformed("item");
      TallySessionItem item;
      item.name = textAt(row, "name");
      item.priceCents = integerAt(row, "priceCents");
      // A null count is treated like a missing one and leaves the 0; a count of another type, such
      // as "3" in quotes, still fails.
      const auto count = row.find("count");
      if (count != row.end() && !count->is_null()) item.count = integerAt(row, "count");
      session.items.append(item);
    }
    sessions.append(std::move(session));
  }
  return sessions;
}

// The id depends only on the instant, the date on the device's time zone: 23:30 UTC is already the
// next day at UTC+2. Two calls within one millisecond give the same id, so the caller has to keep
// ids distinct.
TallySession newTallySession(const QString& title, const QDateTime& now) {
  TallySession session;
  session.id = QString::number(now.toMSecsSinceEpoch());
  session.title = title;
  session.createdAt = now.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy"));
  return session;
}

QString soloTallyKey(const QString& userId) { return shared::perAccountKey(kSoloTallyKey, userId); }

QString soloTallyUnreadableKey(const QString& userId) { return shared::perAccountKey(kSoloTallyUnreadableKey, userId); }

SoloTallyStore::SoloTallyStore(backend::PreferencesStore& preferences, QString userId)
    : m_preferences(preferences), m_userId(std::move(userId)) {}

SoloTallyStore::Loaded SoloTallyStore::load() {
  Loaded loaded;
  // Forgets the text of an earlier load, so that a save after a good reload puts nothing aside.
  m_unreadable.reset();
  if (m_userId.isEmpty()) return loaded;
  const QString key = soloTallyKey(m_userId);
  if (!m_preferences.contains(key)) return loaded;
  const std::optional<QString> text = m_preferences.getString(key);
  try {
    // A key that is present but yields no text counts as unreadable too; an empty string is then
    // held in its place.
    if (!text) malformed("text");
    // Assigned only once the whole text has been read, so after an error the list is empty, not
    // half filled.
    loaded.sessions = tallySessionsFromJson(*text);
  } catch (const DizError& error) {
    loaded.error = error.message();
    // Kept to be put aside before the next save overwrites it.
    m_unreadable = text.value_or(QString());
  }
  return loaded;
}

bool SoloTallyStore::save(const QList<TallySession>& sessions) {
  if (m_userId.isEmpty()) return false;
  try {
    // The order matters: if putting the text aside throws, the sheets' key is not yet overwritten
    // and m_unreadable is still set, so the next save tries again.
    if (m_unreadable) {
      m_preferences.setString(soloTallyUnreadableKey(m_userId), *m_unreadable);
      log::devLog(kSoloLogTag,
                  QStringLiteral("Unlesbare Bierdeckel aufbewahrt unter ") + soloTallyUnreadableKey(m_userId));
      m_unreadable.reset();
    }
    m_preferences.setString(soloTallyKey(m_userId), tallySessionsToJson(sessions));
    return true;
  } catch (const DizError& error) {
    log::devLog(kSoloLogTag, QStringLiteral("Bierdeckel nicht gespeichert: ") + error.message());
    return false;
  }
}

// The store ends with this call, and with it the unreadable text it held; whoever wants to save
// afterwards needs a store that did the loading itself.
SoloTallyStore::Loaded loadSoloTallySessions(backend::PreferencesStore& preferences, const QString& userId) {
  SoloTallyStore store(preferences, userId);
  return store.load();
}

}  // namespace diz::plugins::tally
