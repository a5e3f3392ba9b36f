/*
 * Holds the kanban board in memory and moves it to and from one account-data record. Loading comes
 * first: until it has succeeded, setting the default columns does nothing. Columns are parsed into
 * a type of their own, while cards and labels stay raw JSON, so fields unknown here survive a load
 * and a save. A value of the wrong type throws out of the parsing before the board is marked as
 * known.
 */
#include "plugins/framework/loaders/personal_kanban_store.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/error_text.h"
#include "base/text.h"
#include "log/dev_log.h"

#include <algorithm>

namespace diz::plugins {

namespace {

const QString kKanbanTag = QStringLiteral("Kanban");

KanbanRecordError wrongType(const char* key) {
  return KanbanRecordError(QStringLiteral("Kanban-Eintrag: „") + QLatin1String(key) +
                           QStringLiteral("\" hat den falschen Typ"));
}

// Only an absent key gives the fallback. A present value of another type, null included, throws,
// so a default does not silently take its place at the next save.
QString textOr(const Json& map, const char* key, const QString& fallback) {
  const auto found = map.find(key);
  if (found == map.end()) return fallback;
  if (!found->is_string()) throw wrongType(key);
  return toQString(found->get_ref<const std::string&>());
}

qint64 integerOr(const Json& map, const char* key, qint64 fallback) {
  const auto found = map.find(key);
  if (found == map.end()) return fallback;
  // A number stored with a fraction part, even 1.0, is no integer to the JSON library and is
  // refused.
  if (!found->is_number_integer()) throw wrongType(key);
  return found->get<qint64>();
}

// A map with a text "id", as cards and labels need.
Json recordWithId(const Json& map) {
  if (!map.is_object()) throw KanbanRecordError(QStringLiteral("Kanban-Eintrag ist kein Objekt"));
  const auto id = map.find("id");
  if (id == map.end() || !id->is_string()) throw wrongType("id");
  return map;
}

QList<Json> listOf(const Json& record, const char* key) {
  const auto found = record.find(key);
  if (found == record.end()) return {};
  if (!found->is_array()) throw wrongType(key);
  return QList<Json>(found->begin(), found->end());
}

Json arrayOf(const QList<Json>& items) {
  Json list = Json::array();
  for (const Json& item : items) list.push_back(item);
  return list;
}

}  // namespace

Json PersonalKanbanColumn::toJson() const {
  return Json{{"id", toStdString(id)}, {"name", toStdString(name)}, {"color", color}, {"order", order}};
}

PersonalKanbanColumn PersonalKanbanColumn::fromJson(const Json& map) {
  if (!map.is_object()) throw KanbanRecordError(QStringLiteral("Kanban-Spalte ist kein Objekt"));
  const auto id = map.find("id");
  if (id == map.end() || !id->is_string()) throw wrongType("id");
  PersonalKanbanColumn column;
  column.id = toQString(id->get_ref<const std::string&>());
  column.name = textOr(map, "name", QString());
  // Read as 64 bits and then narrowed: 0xFF6366F1 is 4284704497, more than a signed 32-bit integer
  // holds.
  column.color = static_cast<quint32>(integerOr(map, "color", 0xFF6366F1));
  column.order = integerOr(map, "order", 0);
  return column;
}

QList<PersonalKanbanColumn> defaultKanbanColumns() {
  return {{QStringLiteral("col_0"), QStringLiteral("Offen"), 0xFF6366F1, 0},
          {QStringLiteral("col_1"), QStringLiteral("In Arbeit"), 0xFFF59E0B, 1},
          {QStringLiteral("col_2"), QStringLiteral("Erledigt"), 0xFF10B981, 2}};
}

PersonalKanbanStore::PersonalKanbanStore(backend::AccountDataStore& accountData, QObject* parent)
    : QObject(parent), m_accountData(accountData) {}

QCoro::Task<void> PersonalKanbanStore::loadOnce() {
  if (m_known) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    const std::optional<Json> stored = co_await m_accountData.load(kPersonalKanbanType);
    guard.check();
    // Two callers can both pass the first check and wait. The one that resumes second must leave
    // the board alone, as it may have been changed since the first took it in.
    if (m_known) co_return;
    if (stored) loadFromJson(*stored);
    // Also reached when nothing is stored, which is how an empty board becomes known; a throw
    // while parsing skips it, so the next call reads again.
    m_known = true;
  } catch (const backend::ObjectGone&) {
    // The store is gone, so this must end the coroutine and not be logged as a failed read.
    throw;
  } catch (const std::exception& e) {
    guard.check();
    log::devLog(kKanbanTag, QStringLiteral("PersonalKanban load error: ") + backend::errorText(e));
  }
}

void PersonalKanbanStore::loadFromJson(const Json& record) {
  if (!record.is_object()) throw KanbanRecordError(QStringLiteral("Kanban-Board ist kein Objekt"));
  QList<PersonalKanbanColumn> columns;
  for (const Json& map : listOf(record, "columns")) columns.append(PersonalKanbanColumn::fromJson(map));
  std::stable_sort(columns.begin(), columns.end(),
                   [](const PersonalKanbanColumn& a, const PersonalKanbanColumn& b) { return a.order < b.order; });
  // Assigned only after the whole list was parsed: a bad column leaves the former columns, while a
  // bad card further down leaves the new columns beside the former cards.
  m_columns = std::move(columns);
  QList<Json> cards;
  for (const Json& map : listOf(record, "cards")) {
    const Json card = recordWithId(map);
    // Called only for its type check, so a bad "order" throws here and not from the comparison in
    // the middle of the sort.
    integerOr(card, "order", 0);
    cards.append(card);
  }
  std::stable_sort(cards.begin(), cards.end(),
                   [](const Json& a, const Json& b) { return integerOr(a, "order", 0) < integerOr(b, "order", 0); });
  m_cards = std::move(cards);
  QList<Json> labels;
  for (const Json& map : listOf(record, "labels")) labels.append(recordWithId(map));
  m_labels = std::move(labels);
}

Json PersonalKanbanStore::toJson() const {
  Json columns = Json::array();
  for (const PersonalKanbanColumn& column : m_columns) columns.push_back(column.toJson());
  return Json{{"columns", std::move(columns)}, {"cards", arrayOf(m_cards)}, {"labels", arrayOf(m_labels)}};
}

QCoro::Task<bool> PersonalKanbanStore::ensureDefaultColumns() {
  if (!m_known || !m_columns.isEmpty()) co_return false;
  m_columns = defaultKanbanColumns();
  co_await save();
  // True says that the columns were set, not that they reached the server: a failed write is
  // handled inside the save, which then returns normally.
  co_return true;
}

QCoro::Task<void> PersonalKanbanStore::save() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Built before the wait, so a change made while the write runs is not part of it and needs a
  // save of its own.
  Json record = toJson();
  try {
    co_await m_accountData.write(kPersonalKanbanType, std::move(record));
  } catch (const std::exception& e) {
    guard.check();
    log::devLog(kKanbanTag, QStringLiteral("PersonalKanban save error: ") + backend::errorText(e));
    co_return;
  }
  // The store may have been destroyed during the write; its members may be touched only after this
  // check.
  guard.check();
  ++m_revision;
  emit revisionChanged();
}

}  // namespace diz::plugins

#include "moc_personal_kanban_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
