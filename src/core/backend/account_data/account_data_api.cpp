/*
 * Sends account data through the native session while keeping a per-type record of the last
 * content, which is set before the call and rolled back when the call fails.
 */
#include "backend/account_data/account_data_api.h"

#include "backend/session/native_calls.h"
#include "base/text.h"
#include "bridge/operations.h"

namespace diz::backend {

AccountDataApi::AccountDataApi(NativeSessionProvider& sessions) : m_sessions(sessions) {}

std::optional<Json> AccountDataApi::lastWritten(const QString& type) const {
  const auto it = m_lastWritten.constFind(type);
  if (it == m_lastWritten.cend()) return std::nullopt;
  return *it;
}

QCoro::Task<void> AccountDataApi::write(QString type, Json content) {
  const std::optional<Json> previous = lastWritten(type);
  // Printed before content is moved into the record on the next line.
  const QString contentJson = toQString(content.dump());
  // Recorded ahead of the await, so lastWritten already gives the new content while the write
  // runs.
  m_lastWritten.emplace(type, std::move(content));
  const LifetimeGuard guard = m_lifetime.guard();
  std::exception_ptr failure;
  try {
    co_await runNative<void>(m_sessions, QStringLiteral("writeAccountData"),
                             [&](bridge::DizSession session) -> QCoro::Task<void> {
                               co_await bridge::nativeSetAccountData(session, type, contentJson);
                             });
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // This object may have gone during the await, so the check comes before the record is touched;
  // the success path above touches no member.
  guard.check();
  if (previous) {
    m_lastWritten.insert(type, *previous);
  } else {
    m_lastWritten.remove(type);
  }
  std::rethrow_exception(failure);
}

}  // namespace diz::backend
