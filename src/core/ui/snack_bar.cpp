/*
 * Holds the one message the app shows at a time, with a timer that hides it and a single signal
 * for every change of state. A new message replaces the old one along with its action and restarts
 * the timer. The free functions tie messages to a screen that may already be gone, and turn a
 * coroutine's exception into an error message.
 */
#include "ui/snack_bar.h"

#include "ui/user_error_text.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace diz::ui {

SnackBarHost& SnackBarHost::instance() {
  // Never deleted, so no destructor touches its timer while the process shuts down.
  static SnackBarHost* const host = new SnackBarHost;
  return *host;
}

SnackBarHost* SnackBarHost::create(QQmlEngine* /*engine*/, QJSEngine* /*script*/) {
  SnackBarHost* host = &instance();
  QJSEngine::setObjectOwnership(host, QJSEngine::CppOwnership);
  return host;
}

SnackBarHost::SnackBarHost() {
  m_shownFor.setSingleShot(true);
  m_shownFor.setInterval(kShownFor);
  connect(&m_shownFor, &QTimer::timeout, this, [this] {
    m_showing = false;
    m_actionLabel.clear();
    m_action = nullptr;
    emit changed();
  });
}

void SnackBarHost::showWithAction(const QString& text, const QString& actionLabel, std::function<void()> action,
                                  std::chrono::milliseconds shownFor) {
  // Must come first, since show clears the action. Listeners are signalled twice, the second time
  // with the action set.
  show(text, Kind::Plain, shownFor);
  m_actionLabel = actionLabel;
  m_action = std::move(action);
  emit changed();
}

void SnackBarHost::triggerAction() {
  // Copied because the member is cleared below. The action runs last so that a message it shows
  // itself is not wiped.
  const std::function<void()> action = m_action;
  m_shownFor.stop();
  m_showing = false;
  m_actionLabel.clear();
  m_action = nullptr;
  emit changed();
  if (action) action();
}

void SnackBarHost::show(const QString& text, Kind kind, std::chrono::milliseconds shownFor) {
  m_text = text;
  m_kind = kind;
  m_actionLabel.clear();
  m_action = nullptr;
  m_showing = true;
  m_shownFor.start(shownFor);
  emit changed();
}

std::function<void(QString text)> hostSnackBar(SnackBarHost::Kind kind) {
  return [kind](const QString& text) { SnackBarHost::instance().show(text, kind); };
}

void showSnack(const QPointer<QObject>& screen, const QString& text) {
  if (!screen) return;
  SnackBarHost::instance().show(text);
}

void showErrorSnack(const QPointer<QObject>& screen, const std::exception_ptr& error) {
  if (!screen) return;
  showSnack(screen, userErrorText(error));
}

// The parameters are taken by value because the coroutine can outlive its caller's arguments. A
// failure gives false even when the screen is gone and nothing is shown.
QCoro::Task<bool> runReportingErrors(QPointer<QObject> screen, std::function<QCoro::Task<void>()> action) {
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return true;
  showErrorSnack(screen, failure);
  co_return false;
}

}  // namespace diz::ui

#include "moc_snack_bar.cpp"  // NOLINT(bugprone-suspicious-include): moc output
