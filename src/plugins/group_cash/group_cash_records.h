#pragma once

// The group cash's records: a box (a named cash of one currency with optional guests) and an
// expense (an amount one person paid, split among several). One JSON form for both roads: a
// space keeps them as room state ("com.diz.gruppenkasse", "com.diz.gruppenkasse.expense"), a
// chat as timeline records ("com.diz.gruppenkasse.config", "com.diz.gruppenkasse.entry", each
// with "id" first). Money is integer cents everywhere; times are UTC ISO text with "Z".

#include "backend/base/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::plugins {
struct SpaceBoard;
}  // namespace diz::plugins

namespace diz::plugins::group_cash {

inline const QString kBoxType = QStringLiteral("com.diz.gruppenkasse");
inline const QString kExpenseType = QStringLiteral("com.diz.gruppenkasse.expense");
inline const QString kConfigType = QStringLiteral("com.diz.gruppenkasse.config");
inline const QString kEntryType = QStringLiteral("com.diz.gruppenkasse.entry");
// The catalog key of the chat's store and of the space's index.
inline const QString kGroupCashKey = QStringLiteral("gruppenkasse");
// Guest ids begin with it.
inline const QString kGuestPrefix = QStringLiteral("custom::");

struct GroupCashBox {
  QString id;
  QString name;
  // "channel" or "section" for a space's box, "room" for a chat's box.
  QString targetType = QStringLiteral("channel");
  QString targetId;
  QString currency = QStringLiteral("EUR");
  bool settled = false;
  // Microseconds since the epoch.
  std::optional<qint64> settledAtMicros;
  int order = 0;
  // Guest id → guest name.
  QMap<QString, QString> customMembers;

  // The box under its id (the state key or the record id) with the defaults of every missing
  // key; a value of another JSON type takes the default with a developer-log line.
  static GroupCashBox fromState(const QString& id, const Json& content);
  // The box the framework's reading rule made of a space's state entry (readSpaceBoards).
  static GroupCashBox fromSpaceBoard(const SpaceBoard& fields);
  // Keys in their fixed order; "settled_at" only when set; never the id.
  Json toJson() const;
  // A copy with the given fields replaced.
  GroupCashBox copyWith(std::optional<bool> settled, std::optional<std::optional<qint64>> settledAtMicros,
                        std::optional<QMap<QString, QString>> customMembers) const;

  bool operator==(const GroupCashBox&) const = default;
};

struct GroupCashExpense {
  QString id;
  QString boxId;
  QString title;
  qint64 amountCents = 0;
  QString currency = QStringLiteral("EUR");
  // A user id or a guest id.
  QString paidBy;
  QStringList splitAmong;
  // Read from the sender of the record, never from the content (which carries the writer's own
  // id only).
  QString createdBy;
  qint64 createdAtMicros = 0;

  // The expense under its id with the defaults of every missing key ("created_at" missing or
  // not a time: `nowMicros`); another JSON type under a key takes the default with a log line.
  static GroupCashExpense fromState(const QString& id, const Json& content, qint64 nowMicros);
  // All eight keys in their fixed order, never the id.
  Json toJson() const;
  // A copy with title, amount, payer and split replaced.
  GroupCashExpense copyWith(QString title, qint64 amountCents, QString paidBy, QStringList splitAmong) const;

  bool operator==(const GroupCashExpense&) const = default;
};

// The expense id of a state key: without the box id and "_" when it begins with them, else
// everything after its first "_"; none for a key without "_".
std::optional<QString> expenseIdOfStateKey(const QString& stateKey, const QString& boxId);
// The state key of an expense: box id, "_", expense id.
QString expenseStateKey(const GroupCashExpense& expense);

// A record of the timeline road: {"id": id} followed by the record's JSON.
Json timelineRecordContent(const QString& id, const Json& recordJson);

// A new guest id: "custom::" and the time in microseconds in base 36.
QString newGuestId(qint64 nowMicros);

// "€", "$", "£", "CHF", "¥", "kr" (SEK, NOK, DKK), else the code itself.
QString groupCashCurrencySymbol(const QString& code);
// "-12,50 €", "0,05 €", "1234,56 €"; JPY in whole units rounded half away from zero ("2 ¥").
QString formatGroupCashAmount(qint64 cents, const QString& currencyCode);
// A typed amount: optional "-", digits, one decimal comma or point; times 100, rounded half
// away from zero. None for anything else or cents beyond the signed 64-bit range.
std::optional<qint64> parseGroupCashAmount(const QString& text);

}  // namespace diz::plugins::group_cash
