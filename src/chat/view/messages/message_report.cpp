/*
 * Sends one report and turns its outcome into dialog state: submit starts submitReport as a
 * detached coroutine, which raises the busy flag, waits for the rooms facade and lowers it again.
 * Success emits sent and shows a snack, while an error is logged and shown without sent.
 */
#include "chat/view/messages/message_report.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "chat/actions/message_action_rules.h"
#include "chat/view/messages/message_action_hooks.h"
#include "chat/view/messages/message_action_texts.h"
#include "log/dev_log.h"

#include <chrono>
#include <exception>

namespace diz::chatview {

namespace {

constexpr std::chrono::milliseconds kReportSnackFor{4000};
// Bounds m_reason, which reasonText casts to Reason, so it has to match the number of enumerators.
constexpr int kReasonCount = 3;

}  // namespace

MessageReport::MessageReport(QObject* parent) : QObject(parent) {}

MessageReport::~MessageReport() = default;

void MessageReport::setReason(int reason) {
  if (reason < 0 || reason >= kReasonCount || reason == m_reason) return;
  m_reason = reason;
  emit changed();
}

QString MessageReport::reportReasonLabel(Reason reason) {
  switch (reason) {
    case Reason::spam: return messageActionText("spam");
    case Reason::abuse: return messageActionText("abuse");
    case Reason::other: return messageActionText("other");
  }
  return {};
}

QStringList MessageReport::reasonLabels() {
  // Same order as the enumerators, because the index picked here becomes the Reason: 1 is abuse.
  return {reportReasonLabel(Reason::spam), reportReasonLabel(Reason::abuse), reportReasonLabel(Reason::other)};
}

QVariantMap MessageReport::texts() { return messageActionTexts(); }

QString MessageReport::reasonText() const {
  return chat::reportReasonText(reportReasonLabel(static_cast<Reason>(m_reason)), m_details);
}

void MessageReport::submit() {
  // The task runs up to its first wait as soon as it is called, so m_busy already stops a second
  // submit.
  if (m_busy) return;
  backend::startDetached(submitReport());
}

QCoro::Task<void> MessageReport::submitReport() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  emit changed();
  // Built before the wait, so later edits of the details do not reach this report.
  const QString reason = reasonText();
  bool failed = false;
  try {
    if (backend::DizBackend::isInstalled()) {
      co_await backend::DizBackend::instance().roomsFacade().reportEvent(m_roomId, m_eventId, reason);
    } else {
      // Without a backend the report takes the same path as a failed send.
      throw backend::NoSdkPathError(QStringLiteral("Melden"));
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failed = true;
    log::devLog(QStringLiteral("Meldung ") + m_eventId + QStringLiteral(" fehlgeschlagen: ") +
                backend::errorText(std::current_exception()));
  }
  // Has to come before members are touched again, as the dialog may have been destroyed during the
  // wait.
  guard.check();
  m_busy = false;
  emit changed();
  // A closed dialog gets its busy flag cleared, but neither a snack nor sent.
  if (!m_shown) co_return;
  const MessageActionHooks& hooks = MessageActionHooks::current();
  if (failed) {
    hooks.showError(messageActionText("reportFailed"), kReportSnackFor);
    co_return;
  }
  emit sent();
  hooks.showSuccess(messageActionText("reportSent"), kReportSnackFor);
}

}  // namespace diz::chatview

#include "moc_message_report.cpp"  // NOLINT(bugprone-suspicious-include): moc output
