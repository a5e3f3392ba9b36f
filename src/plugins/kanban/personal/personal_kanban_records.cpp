/*
 * Converts a personal kanban board between its JSON record and the structs. Reading starts at
 * PersonalKanbanBoard::fromJson, which hands each list element to the fromJson of its type, and
 * all of them check their keys through PersonalMapReader. One malformed element throws
 * PersonalKanbanFormatError out of the whole board read, so a caller never gets a partly read
 * board. Writing builds fresh objects from the fields, so keys the structs don't know are not
 * carried over.
 */
#include "plugins/kanban/personal/personal_kanban_records.h"

#include "base/text.h"
#include "plugins/framework/boards/record_time.h"

#include <algorithm>

namespace diz::kanban {

namespace {

// One map of the record, read key by key: a missing or null key gives the fallback, a key of
// another type fails the whole read.
class PersonalMapReader {
 public:
  PersonalMapReader(const Json& map, const char* what) : m_map(map), m_what(what) {
    if (!map.is_object()) fail("", "Objekt");
  }

  // Missing, null and non-text values all fail here, but an empty text passes.
  QString requiredText(const char* key) const {
    const Json* value = at(key);
    if (!value || !value->is_string()) fail(key, "Text");
    return toQString(value->get<std::string>());
  }
  QString textOr(const char* key, const QString& fallback = {}) const {
    const Json* value = at(key);
    if (!value) return fallback;
    if (!value->is_string()) fail(key, "Text");
    return toQString(value->get<std::string>());
  }
  // A number with a fraction part, even 1.0, is not an integer to the JSON library and fails.
  qint64 integerOr(const char* key, qint64 fallback) const {
    const Json* value = at(key);
    if (!value) return fallback;
    if (!value->is_number_integer()) fail(key, "ganze Zahl");
    // Unsigned values above the signed 64-bit maximum are capped there; a plain conversion would
    // turn them negative and sort the item to the front.
    if (value->is_number_unsigned()) {
      return static_cast<qint64>(std::min<quint64>(value->get<quint64>(), quint64(INT64_MAX)));
    }
    return value->get<qint64>();
  }
  // Keeps the low 32 bits instead of failing on values out of range: -1 becomes 0xFFFFFFFF and
  // 0x1FF000000 becomes 0xFF000000.
  quint32 colourOr(const char* key, quint32 fallback) const {
    return static_cast<quint32>(static_cast<quint64>(integerOr(key, fallback)) & 0xFFFFFFFFULL);
  }
  QStringList texts(const char* key) const {
    QStringList out;
    for (const Json& element : elements(key)) {
      if (!element.is_string()) fail(key, "Liste von Texten");
      out.append(toQString(element.get<std::string>()));
    }
    return out;
  }
  QList<Json> objects(const char* key) const {
    QList<Json> out;
    for (const Json& element : elements(key)) {
      if (!element.is_object()) fail(key, "Liste von Objekten");
      out.append(element);
    }
    return out;
  }

 private:
  // The pointer leads into the map itself, so it is valid as long as the map is unchanged.
  const Json* at(const char* key) const {
    const auto found = m_map.find(key);
    return found == m_map.end() || found->is_null() ? nullptr : &*found;
  }
  // Returned by value because a missing key has no array in the map to refer to; it then reads as
  // an empty list.
  Json elements(const char* key) const {
    const Json* value = at(key);
    if (!value) return Json::array();
    if (!value->is_array()) fail(key, "Liste");
    return *value;
  }
  // Never returns, so the readers above can use the value right after their type check. A column
  // whose name is a number gives: Spalte: "name" ist kein Text.
  [[noreturn]] void fail(const char* key, const char* expected) const {
    throw PersonalKanbanFormatError(QStringLiteral("%1: \"%2\" ist kein %3")
                                        .arg(QLatin1String(m_what), QLatin1String(key), QLatin1String(expected)));
  }

  // Only a reference: the map has to outlive the reader, which holds here because each reader is a
  // local of the fromJson that was given the map.
  const Json& m_map;
  const char* m_what;
};

Json personalTextsJson(const QStringList& texts) {
  Json out = Json::array();
  for (const QString& text : texts) out.push_back(toStdString(text));
  return out;
}

template <class Item>
QList<Item> personalItemsOf(const PersonalMapReader& record, const char* key) {
  QList<Item> items;
  for (const Json& map : record.objects(key)) items.append(Item::fromJson(map));
  return items;
}

template <class Item>
Json personalListJson(const QList<Item>& items) {
  Json out = Json::array();
  for (const Item& item : items) out.push_back(item.toJson());
  return out;
}

}  // namespace

Json PersonalKanbanColumn::toJson() const {
  Json out = Json::object();
  out["id"] = toStdString(id);
  out["name"] = toStdString(name);
  out["color"] = color;
  out["order"] = order;
  return out;
}

PersonalKanbanColumn PersonalKanbanColumn::fromJson(const Json& map) {
  const PersonalMapReader read(map, "Spalte");
  PersonalKanbanColumn column;
  column.id = read.requiredText("id");
  column.name = read.textOr("name");
  column.color = read.colourOr("color", kPersonalDefaultColour);
  column.order = read.integerOr("order", 0);
  return column;
}

Json PersonalKanbanCard::toJson() const {
  Json out = Json::object();
  out["id"] = toStdString(id);
  out["title"] = toStdString(title);
  out["description"] = toStdString(description);
  out["column_id"] = toStdString(columnId);
  out["order"] = order;
  out["label_ids"] = personalTextsJson(labelIds);
  // Without a due date the key is written as null, which the reader treats like a missing one.
  out["due_date"] = dueDate ? Json(toStdString(*dueDate)) : Json(nullptr);
  Json entries = Json::array();
  for (const Json& entry : attachments) entries.push_back(entry);
  out["attachments"] = std::move(entries);
  return out;
}

PersonalKanbanCard PersonalKanbanCard::fromJson(const Json& map) {
  const PersonalMapReader read(map, "Karte");
  PersonalKanbanCard card;
  card.id = read.requiredText("id");
  card.title = read.textOr("title");
  card.description = read.textOr("description");
  card.columnId = read.textOr("column_id");
  card.order = read.integerOr("order", 0);
  card.labelIds = read.texts("label_ids");
  // A due date that does not parse is none; one that does is kept as it was written.
  const QString due = read.textOr("due_date");
  // Only text can be dropped this way; a due date of another type has already failed the card in
  // textOr.
  if (!due.isEmpty() && plugins::parseRecordTime(due)) card.dueDate = due;
  // Attachment entries are checked to be objects and otherwise kept whole, so their keys survive
  // reading and writing back.
  card.attachments = read.objects("attachments");
  return card;
}

Json PersonalKanbanLabel::toJson() const {
  Json out = Json::object();
  out["id"] = toStdString(id);
  out["name"] = toStdString(name);
  out["color"] = color;
  return out;
}

PersonalKanbanLabel PersonalKanbanLabel::fromJson(const Json& map) {
  const PersonalMapReader read(map, "Label");
  PersonalKanbanLabel label;
  label.id = read.requiredText("id");
  label.name = read.textOr("name");
  label.color = read.colourOr("color", kPersonalDefaultColour);
  return label;
}

// Lists are written in their present sequence and the order numbers are not renumbered. Moving a
// column or card within its list without changing its order number is undone by the sort on the
// next read.
Json PersonalKanbanBoard::toJson() const {
  Json out = Json::object();
  out["columns"] = personalListJson(columns);
  out["cards"] = personalListJson(cards);
  out["labels"] = personalListJson(labels);
  return out;
}

PersonalKanbanBoard PersonalKanbanBoard::fromJson(const Json& record) {
  const PersonalMapReader read(record, "Board");
  PersonalKanbanBoard board;
  board.columns = personalItemsOf<PersonalKanbanColumn>(read, "columns");
  board.cards = personalItemsOf<PersonalKanbanCard>(read, "cards");
  board.labels = personalItemsOf<PersonalKanbanLabel>(read, "labels");
  const auto byOrder = [](const auto& left, const auto& right) { return left.order < right.order; };
  // Stable, so items with equal order numbers keep their sequence from the record: orders 2, 1, 1
  // put the second item first, then the third, then the first. Cards are sorted across the whole
  // board, which leaves the cards of each column in order as well. Labels have no order number and
  // stay as recorded.
  std::stable_sort(board.columns.begin(), board.columns.end(), byOrder);
  std::stable_sort(board.cards.begin(), board.cards.end(), byOrder);
  return board;
}

}  // namespace diz::kanban
