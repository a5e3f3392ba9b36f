/*
 * Shows and withdraws the notification of an incoming call through functions given at
 * construction, and turns each failure, a missing function included, into a log entry, so that a
 * call goes on without its notification.
 */
#include "calls/call_notification.h"

#include "backend/base/error_text.h"
#include "base/diz_error.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "ui/i18n.h"

namespace diz::calls {

namespace {

[[noreturn]] void refuse() {
  throw StateError(QStringLiteral("Lokale Benachrichtigungen sind auf diesem Rechner nicht verfügbar"));
}

}  // namespace

void CallNotification::show() {
  try {
    if (!m_initialized) {
      if (m_notifications.initialize) m_notifications.initialize();
      // Set only once the setup has returned, so a setup that throws is tried again at the next
      // show. A missing setup function counts as done.
      m_initialized = true;
    }
    const QString title = ui::I18n::translate(QStringLiteral("Eingehender Anruf"));
    if (!m_notifications.show) refuse();
    m_notifications.show(title);
  } catch (...) {
    const QString error = backend::errorText(std::current_exception());
    log::DebugLog::instance().note(QStringLiteral("Anruf: Meldung nicht zeigbar: ") + error);
    log::devLog(QStringLiteral("Anrufmeldung"), error);
  }
}

void CallNotification::withdraw() {
  try {
    if (!m_notifications.withdraw) refuse();
    m_notifications.withdraw();
  } catch (...) {
    log::devLog(QStringLiteral("Anrufmeldung"),
                QStringLiteral("Zurücknehmen: ") + backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::calls
