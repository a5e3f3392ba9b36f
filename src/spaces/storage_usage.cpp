/*
 * Fetches the storage figures over HTTP, reads them into a report and formats byte counts for
 * display. fetchStorageUsage needs a token, sends one GET and hands the parsed body to
 * storageUsageReportOf, which reads the user's and the space's figures with the same helper. The
 * checks on the token, the status and the answer throw UserMessageError, which reaches the caller
 * when it awaits the task.
 */
#include "spaces/storage_usage.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"

#include <algorithm>

#include <cmath>
#include <stdexcept>

namespace diz::rooms {

double StorageUsage::fraction() const {
  // Also keeps the division below from a zero limit, which is what a missing "limit_bytes" gives.
  if (limitBytes < 1) return 0.0;
  // Usage above the limit stays at 1.0: 120 of 100 bytes gives 1.0, not 1.2.
  return std::clamp(double(usedBytes) / double(limitBytes), 0.0, 1.0);
}

// Rounding can reach 100 before the limit is met: 999 of 1000 bytes gives 99.9, so 100.
int StorageUsage::percent() const { return int(std::round(fraction() * 100.0)); }

namespace {

qint64 byteCountOf(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return 0;
  if (!it->is_number())
    throw backend::UserMessageError(QStringLiteral("storage usage failed: ") + QString::fromLatin1(key));
  // Cut towards zero: 1536.9 gives 1536.
  return it->is_number_integer() ? it->get<qint64>() : qint64(std::trunc(it->get<double>()));
}

}  // namespace

StorageUsage storageUsageOf(const Json& object) {
  return {byteCountOf(object, "used_bytes"), byteCountOf(object, "limit_bytes")};
}

StorageUsageReport storageUsageReportOf(const Json& answer) {
  if (!answer.is_object()) throw backend::UserMessageError(QStringLiteral("storage usage failed: no object"));
  const auto user = answer.find("user");
  if (user == answer.end() || !user->is_object())
    throw backend::UserMessageError(QStringLiteral("storage usage failed: no user"));
  StorageUsageReport report;
  report.user = storageUsageOf(*user);
  // A "space" of another type leaves the report without one, but an object with a bad number in it
  // fails the whole report.
  if (const auto space = answer.find("space"); space != answer.end() && space->is_object())
    report.space = storageUsageOf(*space);
  return report;
}

QCoro::Task<StorageUsageReport> fetchStorageUsage(accounts::AccountServer server, std::optional<QString> accessToken,
                                                  std::optional<QString> spaceId) {
  if (!accessToken || accessToken->isEmpty()) throw backend::UserMessageError(QStringLiteral("not logged in"));
  QUrl url = server.url(QStringLiteral("/_diz/storage/usage"));
  if (spaceId && !spaceId->isEmpty()) {
    // Every character but the unreserved ones encoded, so that no id can add a parameter.
    url.setQuery(QStringLiteral("space=") + QString::fromLatin1(QUrl::toPercentEncoding(*spaceId)), QUrl::StrictMode);
  }
  const shared::HttpResponse response = co_await server.http->get(url, server.jsonHeaders(accessToken));
  // Tested before parsing, so an error page that is not JSON is still reported by its status.
  if (response.status != 200)
    throw backend::UserMessageError(QStringLiteral("storage usage failed: ") + QString::number(response.status));
  Json answer;
  try {
    answer = Json::parse(response.body.toStdString());
  } catch (const std::exception&) {
    throw backend::UserMessageError(QStringLiteral("storage usage failed: no JSON"));
  }
  co_return storageUsageReportOf(answer);
}

QString formatByteSize(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" B");
  static const char* const units[] = {"KB", "MB", "GB", "TB"};
  double value = double(bytes) / 1024.0;
  int unit = 0;
  // The bound keeps the index inside units, so 2048 TB stays "2048 TB".
  while (value >= 1024.0 && unit < 3) {
    value /= 1024.0;
    ++unit;
  }
  // The unit is settled before rounding, so 1023.6 KB reads "1024 KB", and 99.96 still takes the
  // decimal branch and reads "100,0".
  QString number = value < 100.0 ? QString::number(value, 'f', 1) : QString::number(std::round(value), 'f', 0);
  number.replace(QLatin1Char('.'), QLatin1Char(','));
  return number + QLatin1Char(' ') + QString::fromLatin1(units[unit]);
}

}  // namespace diz::rooms
