#pragma once

// The tally sheets of a space and their priced items, as room state of the space room: one
// "com.diz.bierdeckel" entry per sheet (state key = sheet id) and one "com.diz.bierdeckel.item"
// entry per item (state key = sheet id + "_" + item id). A deleted sheet or item is the empty
// object under its key. Also the money texts of the tally screens and the price entry rule.

#include "backend/base/json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace diz::plugins::tally {

inline const QString kTallySheetType = QStringLiteral("com.diz.bierdeckel");
inline const QString kTallyItemType = QStringLiteral("com.diz.bierdeckel.item");
// Every change notice of a type with this prefix ends the index's working lists of the room.
inline const QString kTallyTypePrefix = QStringLiteral("com.diz.bierdeckel");

// Where a sheet is attached.
enum class BierdeckelTargetType { channel, section };

// "channel" or "section", as the content writes it.
QString targetTypeName(BierdeckelTargetType type);
// "BierdeckelTargetType." + the name.
QString targetTypeText(BierdeckelTargetType type);

struct TallySheet {
  QString id;
  QString name;
  BierdeckelTargetType targetType = BierdeckelTargetType::channel;
  QString targetId;
  qint64 order = 0;

  // None for an empty state key, empty content or content without a text under "name"; a known
  // key of the wrong JSON type takes its default with one developer-log line.
  static std::optional<TallySheet> fromState(const QString& stateKey, const Json& content);
  // "name", "target_type", "target_id", "order", in this order.
  Json toContent() const;
  bool operator==(const TallySheet&) const = default;
};

struct TallyItem {
  QString id;
  // The state key the item was read from or is written to.
  QString stateKey;
  QString bierdeckelId;
  QString name;
  qint64 priceCents = 0;
  qint64 count = 0;
  qint64 order = 0;

  // Skipped like a sheet, and also when the state key yields no item id.
  static std::optional<TallyItem> fromState(const QString& stateKey, const Json& content);
  // "bierdeckel_id", "name", "price_cents", "count", "order", in this order.
  Json toContent() const;
  bool operator==(const TallyItem&) const = default;
};

// The sheets of a space from its "com.diz.bierdeckel" entries, ascending by order (equal orders as
// the entries come), and the first one attached to the channel.
QList<TallySheet> talliesFromState(const QMap<QString, Json>& entries);
std::optional<TallySheet> tallyForChannelIn(const QList<TallySheet>& sheets, const QString& channelId);

// The item id of a state key: after the sheet prefix (the content's "bierdeckel_id" + "_") when
// the key starts with it and is longer, else after the key's first "_" when that is not its last
// character, else none.
std::optional<QString> tallyItemIdFromKey(const QString& stateKey, const QString& bierdeckelId);

// Cents as "-" (negative only), the whole euros without grouping, ",", two digits of cents,
// " €": 123456 → "1234,56 €".
QString formatTallyAmount(qint64 cents);
// The same without " €", to fill a price field.
QString formatTallyPriceInput(qint64 cents);

// A typed price: blanks removed; without "," or "." whole cents; otherwise a decimal number with
// "," or "." read as a double, times 100, rounded halves away from zero. None for empty text,
// text that is no such number, and amounts outside the 64-bit range.
std::optional<qint64> parsePriceCents(const QString& text);

}  // namespace diz::plugins::tally
