/*
 * Translates inventories and items between their JSON content and the structs the screens use, and
 * builds the count lines and the CSV text. Inventories go through the framework's SpaceBoard in
 * both directions, while items are read and written field by field here. Reading an item is strict
 * for the plain fields, where one wrong type rejects the whole item, and lenient for the creation
 * time, number, holder and kind. The functions keep no state; the current time is passed in where
 * it is needed.
 */
#include "plugins/club/inventory/inventory_records.h"

#include "base/text.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/records/iso_micros.h"
#include "plugins/framework/share/csv_cell.h"
#include "shared/pdf_save.h"

#include <QDateTime>

namespace diz::club {

namespace {

using plugins::SpaceBoardKind;

// A text key: none when missing or null; `wrongType` when present with another JSON type.
std::optional<QString> optionalText(const Json& content, const char* key, bool& wrongType) {
  // `wrongType` is raised but not lowered here, so a caller can pass one flag through several
  // reads and test it once at the end.
  const auto found = content.find(key);
  if (found == content.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) {
    wrongType = true;
    return std::nullopt;
  }
  return toQString(found->get<std::string>());
}

// The keys read leniently: not a text, or blank, is none; else trimmed.
std::optional<QString> trimmedText(const Json& content, const char* key) {
  // Unlike `optionalText`, a wrong type raises no flag here: a number under the key reads as none
  // and the item survives.
  const auto found = content.find(key);
  if (found == content.end() || !found->is_string()) return std::nullopt;
  QString text = toQString(found->get<std::string>()).trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// Keeps the key in the JSON with an explicit null, where other optional keys are left out when
// unset.
Json textOrNull(const std::optional<QString>& text) { return text ? Json(toStdString(*text)) : Json(nullptr); }

// The zone flag is kept with the time so that `inventoryTimeText` writes it back in the same
// style. A missing, non-text or unparsable value falls back to the given time, marked as local.
InventoryTime creationTime(const Json& content, qint64 nowMicros) {
  const auto found = content.find("created_at");
  if (found != content.end() && found->is_string()) {
    const QString text = toQString(found->get<std::string>());
    if (const std::optional<qint64> micros = plugins::parseIsoMicros(text)) {
      return {*micros, plugins::isoTextNamesZone(text)};
    }
  }
  return {nowMicros, false};
}

// The short form appears when the two totals agree: 1 and 1 give "1 Eintrag", 2 and 2 give "2
// Einträge", while 3 items with 7 pieces give "7 Stück in 3 Einträgen". Just the sums are
// compared, so two items with quantities 0 and 2 also read "2 Einträge".
QString firstPart(qsizetype items, qint64 pieces) {
  if (pieces == items) {
    return QString::number(items) + (items == 1 ? QStringLiteral(" Eintrag") : QStringLiteral(" Einträge"));
  }
  return QString::number(pieces) + QStringLiteral(" Stück in ") + QString::number(items) + QStringLiteral(" Einträgen");
}

}  // namespace

std::optional<InventoryBoard> InventoryBoard::fromJson(const QString& id, const Json& content) {
  // The framework's reader of the space's boards is the one rule; the time is unused for this kind.
  const std::optional<plugins::SpaceBoard> read =
      plugins::parseSpaceBoard(SpaceBoardKind::inventory, id, content, QDateTime());
  if (!read) return std::nullopt;
  return fromSpaceBoard(*read);
}

// A place kind other than section becomes a channel, matching the struct's default.
InventoryBoard InventoryBoard::fromSpaceBoard(const plugins::SpaceBoard& read) {
  InventoryBoard board;
  board.id = read.id;
  board.name = read.name;
  board.targetType =
      read.placeKind == plugins::PlaceKind::section ? InventoryTargetType::section : InventoryTargetType::channel;
  board.targetId = read.targetId;
  board.order = read.order;
  return board;
}

// The way back from `fromSpaceBoard`: the same five values are copied, and the framework's writer
// decides the keys.
Json InventoryBoard::toJson() const {
  plugins::SpaceBoard board;
  board.id = id;
  board.name = name;
  board.placeKind =
      targetType == InventoryTargetType::section ? plugins::PlaceKind::section : plugins::PlaceKind::channel;
  board.targetId = targetId;
  board.order = order;
  return plugins::spaceBoardToJson(SpaceBoardKind::inventory, board);
}

QString itemRoomOf(const InventoryBoard& board, const QString& spaceId) {
  return board.targetType == InventoryTargetType::section ? spaceId : board.targetId;
}

QString inventoryTimeText(const InventoryTime& time) {
  return time.zoned ? plugins::utcMicrosText(time.micros) : plugins::localMicrosText(time.micros);
}

// `wrongType` is set to true on a type error and otherwise left as it was, so the caller must
// start it at false. Empty content returns none without touching it, which tells the two cases
// apart.
std::optional<InventoryItem> InventoryItem::fromJson(const QString& id, const Json& content, qint64 nowMicros,
                                                     bool* wrongType) {
  if (!content.is_object() || content.empty()) return std::nullopt;
  bool wrong = false;
  InventoryItem item;
  item.id = id;
  item.name = optionalText(content, "name", wrong).value_or(QString());
  item.category = optionalText(content, "category", wrong);
  item.notes = optionalText(content, "notes", wrong);
  item.icon = optionalText(content, "icon", wrong);
  item.createdBy = optionalText(content, "created_by", wrong);
  const auto quantity = content.find("quantity");
  // A missing or null quantity keeps the struct's default of 1. A fraction such as 1.5, or a text,
  // counts as a wrong type; the sign is not checked.
  if (quantity != content.end() && !quantity->is_null()) {
    if (quantity->is_number_integer()) {
      item.quantity = quantity->get<qint64>();
    } else {
      wrong = true;
    }
  }
  if (wrong) {
    if (wrongType) *wrongType = true;
    return std::nullopt;
  }
  // Read after the type check: nothing from here on can reject the item.
  item.createdAt = creationTime(content, nowMicros);
  item.number = trimmedText(content, "inventar_nummer");
  item.holder = trimmedText(content, "zugeordnet_an");
  item.kind = trimmedText(content, "zusatz");
  return item;
}

// Writes null for the icon and no holder, whatever `item` carries in those fields; both are
// written by `inventoryItemJson`.
Json newInventoryItemJson(const QString& boardId, const InventoryItem& item) {
  Json content = Json::object();
  content["board_id"] = toStdString(boardId);
  content["name"] = toStdString(item.name);
  content["category"] = textOrNull(item.category);
  content["quantity"] = item.quantity;
  // Nothing is lent at creation, so the available count equals the whole quantity and the list of
  // loans starts empty.
  content["available"] = item.quantity;
  content["lent_to"] = Json::array();
  content["notes"] = textOrNull(item.notes);
  content["icon"] = nullptr;
  if (item.number) content["inventar_nummer"] = toStdString(*item.number);
  if (item.kind) content["zusatz"] = toStdString(*item.kind);
  content["created_by"] = textOrNull(item.createdBy);
  content["created_at"] = toStdString(inventoryTimeText(item.createdAt));
  return content;
}

// Builds the full content, not a difference, so `item` must carry every value that is to remain. A
// released holder leaves its key out altogether, which `fromJson` reads as none.
Json inventoryItemJson(const QString& boardId, const InventoryItem& item) {
  Json content = Json::object();
  content["board_id"] = toStdString(boardId);
  content["name"] = toStdString(item.name);
  content["category"] = textOrNull(item.category);
  content["quantity"] = item.quantity;
  content["notes"] = textOrNull(item.notes);
  content["icon"] = textOrNull(item.icon);
  content["created_by"] = textOrNull(item.createdBy);
  content["created_at"] = toStdString(inventoryTimeText(item.createdAt));
  if (item.number) content["inventar_nummer"] = toStdString(*item.number);
  if (item.holder) content["zugeordnet_an"] = toStdString(*item.holder);
  if (item.kind) content["zusatz"] = toStdString(*item.kind);
  return content;
}

// Entries without a "board_id" are claimed by channel inventories alone. Section inventories share
// the space room, where such an entry could not be told apart. A "board_id" that is not a text
// matches no inventory.
bool itemBelongsTo(const Json& content, const InventoryBoard& board) {
  if (!content.is_object()) return false;
  const auto found = content.find("board_id");
  if (found == content.end() || found->is_null()) return board.targetType == InventoryTargetType::channel;
  return found->is_string() && toQString(found->get<std::string>()) == board.id;
}

// For 3 items, 7 pieces and 2 held this gives "7 Stück in 3 Einträgen · 2 zugeordnet"; with none
// held the last part falls away.
QString inventoryCountLine(qsizetype items, qint64 pieces, qsizetype held) {
  QString line = firstPart(items, pieces);
  if (held > 0) line += QStringLiteral(" · ") + QString::number(held) + QStringLiteral(" zugeordnet");
  return line;
}

// Carries its own leading separator, so the caller can append the result directly, even when it is
// empty.
QString inventoryCountText(qsizetype items, qint64 pieces) {
  if (items == 0) return {};
  return QStringLiteral("  ·  ") + firstPart(items, pieces);
}

// The byte-order mark lets spreadsheet programs recognise the text as UTF-8, which the umlauts
// need. Texts go through `csvCell`; the quantity is digits with at most a sign and needs none.
QString inventoryCsv(const QString& name, const QList<InventoryExportRow>& rows) {
  using plugins::csvCell;
  QString text = QChar(0xFEFF) + csvCell(name) + QStringLiteral("\n\n");
  text += QStringLiteral("Nummer;Name;Art;Kategorie;Menge;Zugeordnet an;Notizen\n");
  for (const InventoryExportRow& row : rows) {
    // Same order as the header line above; a new column has to be added in both places.
    const QStringList cells{
        csvCell(row.number),           csvCell(row.name),   csvCell(row.kind), csvCell(row.category),
        QString::number(row.quantity), csvCell(row.holder), csvCell(row.notes)};
    text += cells.join(QLatin1Char(';')) + QLatin1Char('\n');
  }
  return text;
}

// Cuts the three letters of "pdf" and leaves the dot, so "Lager.pdf" becomes "Lager." and then
// "Lager.csv". The extension must therefore be passed without a dot.
QString inventoryFileName(const QString& name, const QString& extension) {
  // The PDF's rule for the name, with the other extension.
  return shared::pdfFileName(name).chopped(3) + extension;
}

}  // namespace diz::club
