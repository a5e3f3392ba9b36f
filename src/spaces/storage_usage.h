#pragma once

// How much of the media storage limit is used, as the maker's endpoint "/_diz/storage/usage" on
// the account's own home server reports it: the user's and, when asked for a space, the space's.

#include "accounts/server/account_server.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace diz::rooms {

struct StorageUsage {
  qint64 usedBytes = 0;
  qint64 limitBytes = 0;

  // 0 when the limit is below 1; else used / limit within 0..1.
  double fraction() const;
  bool almostFull() const { return fraction() >= 0.9; }
  // The fraction in percent, rounded half away from zero.
  int percent() const;
  bool operator==(const StorageUsage&) const = default;
};

struct StorageUsageReport {
  StorageUsage user;
  std::optional<StorageUsage> space;
};

// The answer's usage from "used_bytes" and "limit_bytes": missing gives 0, a fraction is cut;
// fails when a value is not a number.
StorageUsage storageUsageOf(const Json& object);
// Fails when "user" is not an object; "space" is taken only when it is one.
StorageUsageReport storageUsageReportOf(const Json& answer);

// GET "/_diz/storage/usage" (with "space" only for a non-empty space id) with the JSON and proof
// headers and the token. Fails with "not logged in" without a token, with "storage usage failed:
// " + the status for another status than 200, or on an answer that does not fit.
QCoro::Task<StorageUsageReport> fetchStorageUsage(accounts::AccountServer server, std::optional<QString> accessToken,
                                                  std::optional<QString> spaceId);

// 1023 B, 1,0 KB, 1,5 KB, 100 KB … up to TB: one decimal below 100, none from 100 on, decimal comma.
QString formatByteSize(qint64 bytes);

}  // namespace diz::rooms
