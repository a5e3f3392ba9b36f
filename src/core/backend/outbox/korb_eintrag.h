#pragma once

#include "backend/base/json.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace diz::backend {

// One queued room-state write of the outbox, and its stored JSON object.
struct KorbEintrag {
  QString itemKey;  // room id | type | state key
  QString roomId;
  QString type;
  QString stateKey;
  Json content;
  // The item's content when the write began; none when the item was not cached.
  std::optional<Json> base;
  // The vault ring the write was made for.
  std::optional<QString> ringId;
  qint64 created = 0;  // ms since the epoch, when first queued
  qint64 version = 0;  // ms since the epoch, when the newest content was queued; not stored
  // The server's content found at delivery when it differed from the base.
  std::optional<Json> foreign;
  // Why the delivery was refused.
  std::optional<QString> error;

  // What a copy changes: a new content and version time; the error and the foreign copy
  // cleared or replaced. Room, type, state key, created time, base and ring stay.
  struct Changes {
    std::optional<Json> content;
    std::optional<qint64> version;
    bool clearError = false;
    std::optional<QString> error;
    bool clearForeign = false;
    std::optional<Json> foreign;
  };
  KorbEintrag copyWith(Changes changes) const;

  // Only clean entries are delivered and read as the item's content.
  bool isClean() const { return !foreign && !error; }

  // "KorbEintrag(key, Konflikt, abgelehnt)", each flag only when set.
  QString toText() const;

  // The stored object with its fixed key order; optional keys only when present.
  Json toJson() const;

  // Reads one stored object. Answers none, with the reason in `whySkipped`, when a required
  // field is missing or an optional one has the wrong kind.
  static std::optional<KorbEintrag> fromJson(const Json& object, QString* whySkipped = nullptr);

  bool operator==(const KorbEintrag& other) const;
};

// A refusal (the vault's, the server's, or content over the servers' size bound) is final: such
// a write is dropped and reported, never queued; any other failure is transient.
bool isWriteRefusal(const std::exception_ptr& failure);

// The stored bytes of one entry (compact JSON, as the persisted array holds them).
std::string storedText(const KorbEintrag& entry);

// Canonical JSON: object keys sorted at every depth; none encodes as null.
std::string canonicalJson(const std::optional<Json>& value);

}  // namespace diz::backend
