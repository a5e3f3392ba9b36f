/*
 * Turns the JSON contents of room items into cards, columns and labels, writes them back, and
 * picks out those of one board. Small typed readers at the top give a default for a missing or
 * null key and throw KanbanFormatError for a wrong type; the fromJson functions are built on them.
 * The three board readers catch that error item by item, so a malformed record drops out alone and
 * the rest of the board still shows.
 */
#include "plugins/kanban/kanban_records.h"

#include "base/text.h"
#include "plugins/framework/boards/creator_guard.h"
#include "plugins/kanban/kanban_hours.h"

#include <algorithm>
#include <cstdint>

namespace diz::kanban {

namespace {

using plugins::RecordTime;

// Marked noreturn because the callers use the value right after their type check. For the key
// title and the expected type Text the message reads: "title" ist kein Text.
[[noreturn]] void wrongType(const char* key, const char* expected) {
  throw KanbanFormatError(QStringLiteral("\"%1\" ist kein %2").arg(QLatin1String(key), QLatin1String(expected)));
}

// The text under the key; none when missing or null; a format error for any other type.
std::optional<QString> optionalText(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) wrongType(key, "Text");
  return toQString(found->get<std::string>());
}

QString text(const Json& content, const char* key) { return optionalText(content, key).value_or(QString()); }

// A number with a fraction part in its JSON form, 3.0 included, is no integer here and fails
// instead of being rounded.
qint64 integer(const Json& content, const char* key, qint64 fallback) {
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return fallback;
  if (!found->is_number_integer()) wrongType(key, "ganze Zahl");
  // An unsigned value beyond the signed range is capped, not wrapped to a negative one:
  // 18446744073709551615 becomes 9223372036854775807.
  return found->is_number_unsigned() ? static_cast<qint64>(std::min<quint64>(found->get<quint64>(), INT64_MAX))
                                     : found->get<qint64>();
}

// Keeps the low 32 bits. The step through quint64 makes a negative number well defined: -1 gives
// 0xFFFFFFFF, and 0x1FF000000 gives 0xFF000000.
quint32 colourAt(const Json& content, qint64 fallback) {
  return static_cast<quint32>(static_cast<quint64>(integer(content, "color", fallback)) & 0xFFFFFFFFULL);
}

QStringList textList(const Json& content, const char* key) {
  QStringList list;
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return list;
  if (!found->is_array()) wrongType(key, "Liste");
  for (const Json& element : *found) {
    // One element of another type fails the whole list and with it the record; nothing is dropped
    // silently.
    if (!element.is_string()) wrongType(key, "Liste von Texten");
    list.append(toQString(element.get<std::string>()));
  }
  return list;
}

QList<Json> objectList(const Json& content, const char* key) {
  QList<Json> list;
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return list;
  if (!found->is_array()) wrongType(key, "Liste");
  for (const Json& element : *found) {
    if (!element.is_object()) wrongType(key, "Liste von Objekten");
    list.append(element);
  }
  return list;
}

Json timeJson(const std::optional<RecordTime>& time) {
  return time ? Json(toStdString(recordTimeText(*time))) : Json(nullptr);
}

bool sameBoard(const Json& content, const QString& boardId) { return boardIdOf(content) == boardId; }

}  // namespace

bool isDeletedContent(const Json& content) { return plugins::isTombstoneContent(content); }

QString boardIdOf(const Json& content) {
  const QString board = text(content, "board_id");
  return board.isEmpty() ? kLegacyBoardId : board;
}

KanbanCard KanbanCard::fromJson(const QString& id, const Json& content, const RecordTime& now) {
  // Needed before the keys are read: find() on a value that is no object returns end(), so a bare
  // text would otherwise pass as a card made of defaults.
  if (!content.is_object()) throw KanbanFormatError(QStringLiteral("kein Objekt"));
  KanbanCard card;
  card.id = id;
  card.title = text(content, "title");
  card.description = text(content, "description");
  card.columnId = text(content, "column_id");
  card.order = integer(content, "order", 0);
  card.assigneeId = optionalText(content, "assignee_id");
  if (const std::optional<QString> due = optionalText(content, "due_date"))
    card.dueDate = plugins::parseRecordTime(*due);
  card.estimateHours = readHoursField(content, "estimated_hours", 0.0);
  card.labelIds = textList(content, "label_ids");
  card.createdBy = text(content, "created_by");
  const std::optional<QString> created = optionalText(content, "created_at");
  card.createdAt = (created ? plugins::parseRecordTime(*created) : std::nullopt).value_or(now);
  card.deleted = isDeletedContent(content);
  // Kept as read, without the legacy id put in for an empty one, so that saving a card does not
  // move it to a named board.
  card.boardId = text(content, "board_id");
  card.attachments = objectList(content, "attachments");
  return card;
}

Json KanbanCard::toJson() const {
  Json labels = Json::array();
  for (const QString& label : labelIds) labels.push_back(toStdString(label));
  Json files = Json::array();
  // The entries go out as they came in, so keys this client does not know survive a save.
  for (const Json& entry : attachments) files.push_back(entry);
  Json out = Json::object();
  out["title"] = toStdString(title);
  out["description"] = toStdString(description);
  out["column_id"] = toStdString(columnId);
  out["order"] = order;
  out["assignee_id"] = assigneeId ? Json(toStdString(*assigneeId)) : Json(nullptr);
  out["due_date"] = timeJson(dueDate);
  out["estimated_minutes"] = hoursToMinutes(estimateHours);
  out["label_ids"] = std::move(labels);
  out["created_by"] = toStdString(createdBy);
  out["created_at"] = toStdString(recordTimeText(createdAt));
  out["deleted"] = deleted;
  out["board_id"] = toStdString(boardId);
  out["attachments"] = std::move(files);
  return out;
}

// An unset field of the changes means "leave as it is". An unset dueDate therefore cannot remove a
// date; that takes clearDueDate, which is looked at after dueDate and so wins when both are given.
KanbanCard KanbanCard::copyWith(const Changes& changes) const {
  KanbanCard copy = *this;
  if (changes.title) copy.title = *changes.title;
  if (changes.description) copy.description = *changes.description;
  if (changes.columnId) copy.columnId = *changes.columnId;
  if (changes.order) copy.order = *changes.order;
  if (changes.dueDate) copy.dueDate = changes.dueDate;
  if (changes.clearDueDate) copy.dueDate.reset();
  if (changes.estimateHours) copy.estimateHours = *changes.estimateHours;
  if (changes.labelIds) copy.labelIds = *changes.labelIds;
  return copy;
}

KanbanColumn KanbanColumn::fromJson(const QString& id, const Json& content) {
  if (!content.is_object()) throw KanbanFormatError(QStringLiteral("kein Objekt"));
  KanbanColumn column;
  column.id = id;
  // The default name stays for a missing or null key only; an empty text is taken over as the
  // name.
  if (const std::optional<QString> name = optionalText(content, "name")) column.name = *name;
  column.colour = colourAt(content, kDefaultColour);
  column.order = integer(content, "order", 0);
  column.boardId = text(content, "board_id");
  return column;
}

Json KanbanColumn::toJson() const {
  Json out = Json::object();
  out["name"] = toStdString(name);
  // Widened to a signed 64-bit number so that the opaque colours stay positive: 0xFF6366F1 is
  // written as 4284704497, which colourAt() reads back unchanged.
  out["color"] = static_cast<qint64>(colour);
  out["order"] = order;
  out["board_id"] = toStdString(boardId);
  return out;
}

KanbanLabel KanbanLabel::fromJson(const QString& id, const Json& content) {
  if (!content.is_object()) throw KanbanFormatError(QStringLiteral("kein Objekt"));
  KanbanLabel label;
  label.id = id;
  if (const std::optional<QString> name = optionalText(content, "name")) label.name = *name;
  label.colour = colourAt(content, kDefaultColour);
  return label;
}

Json labelContent(const QString& name, quint32 colour, const QString& boardId) {
  Json out = Json::object();
  out["name"] = toStdString(name);
  out["color"] = static_cast<qint64>(colour);
  out["board_id"] = toStdString(boardId);
  return out;
}

Json attachmentEntry(const QString& eventId, const QString& name, bool image) {
  Json out = Json::object();
  out["event_id"] = toStdString(eventId);
  out["name"] = toStdString(name);
  out["msgtype"] = image ? "m.image" : "m.file";
  return out;
}

// Tolerant where the record readers throw, because the entries are stored unchecked: a wrong shape
// just gives no id.
std::optional<QString> attachmentEventId(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto found = entry.find("event_id");
  if (found == entry.end() || !found->is_string()) return std::nullopt;
  return toQString(found->get<std::string>());
}

bool shownOnBoard(const Json& content, const QString& boardId) {
  if (isDeletedContent(content)) return false;
  if (!content.is_object()) throw KanbanFormatError(QStringLiteral("kein Objekt"));
  // The board id is looked at only once a column id is found, so an item without a column is left
  // out even if its "board_id" has a wrong type.
  return !optionalText(content, "column_id").value_or(QString()).isEmpty() && sameBoard(content, boardId);
}

// The id breaks ties, which makes the order total: the result does not depend on the order of the
// read, and a plain std::sort is enough.
bool cardShownBefore(const KanbanCard& a, const KanbanCard& b) {
  return a.order != b.order ? a.order < b.order : a.id < b.id;
}

QList<KanbanCard> cardsOfBoard(const QList<std::pair<QString, const Json*>>& items, const QString& boardId,
                               const RecordTime& now, const SkippedItem& skipped,
                               plugins::DecodedByContent<KanbanCard>* decoded) {
  QList<KanbanCard> cards;
  if (decoded) decoded->beginPass();
  for (const auto& [key, content] : items) {
    try {
      if (shownOnBoard(*content, boardId)) {
        const QString& id = key;
        const Json& card = *content;
        // Decoding is wrapped in a function so that the memo can skip it for a content it already
        // holds. The memo's pass is opened before the loop and closed after it; format errors are
        // caught inside the loop and so do not keep endPass() from running.
        const auto read = [&id, &card, &now] { return KanbanCard::fromJson(id, card, now); };
        cards.append(decoded ? decoded->decode(key, card, read) : read());
      }
    } catch (const KanbanFormatError& error) {
      if (skipped) skipped(key, error.message());
    }
  }
  if (decoded) decoded->endPass();
  std::sort(cards.begin(), cards.end(), cardShownBefore);
  return cards;
}

QList<KanbanColumn> columnsOfBoard(const QList<std::pair<QString, const Json*>>& items, const QString& boardId,
                                   const SkippedItem& skipped) {
  QList<KanbanColumn> columns;
  for (const auto& [key, content] : items) {
    if (isDeletedContent(*content)) continue;
    try {
      // Decoded in full before the board is compared, so a malformed column is told as skipped
      // whichever board it belongs to.
      KanbanColumn column = KanbanColumn::fromJson(key, *content);
      if ((column.boardId.isEmpty() ? kLegacyBoardId : column.boardId) == boardId) columns.append(std::move(column));
    } catch (const KanbanFormatError& error) {
      if (skipped) skipped(key, error.message());
    }
  }
  // Stable, so columns of equal order keep the sequence in which the items were read.
  std::stable_sort(columns.begin(), columns.end(),
                   [](const KanbanColumn& a, const KanbanColumn& b) { return a.order < b.order; });
  return columns;
}

QList<KanbanLabel> labelsOfBoard(const QList<std::pair<QString, const Json*>>& items, const QString& boardId,
                                 const SkippedItem& skipped) {
  QList<KanbanLabel> labels;
  for (const auto& [key, content] : items) {
    if (isDeletedContent(*content)) continue;
    try {
      // Must come before the board test, which would take a value that is no object for an item of
      // the legacy board.
      if (!content->is_object()) throw KanbanFormatError(QStringLiteral("kein Objekt"));
      // Asked of the content because KanbanLabel carries no board id. A label of another board is
      // passed over before its name and colour are read.
      if (!sameBoard(*content, boardId)) continue;
      labels.append(KanbanLabel::fromJson(key, *content));
    } catch (const KanbanFormatError& error) {
      if (skipped) skipped(key, error.message());
    }
  }
  // QString's comparison is by UTF-16 code units.
  std::stable_sort(labels.begin(), labels.end(),
                   [](const KanbanLabel& a, const KanbanLabel& b) { return QString::compare(a.name, b.name) < 0; });
  return labels;
}

}  // namespace diz::kanban
