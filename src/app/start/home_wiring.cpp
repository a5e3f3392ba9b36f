/*
 * Builds the set of functions through which the home screens reach the session, the router, the
 * snack bar and the texts. The two session functions hold it weakly and look it up per call; the
 * others ask the app-wide objects when they are used.
 */
#include "app/start/home_wiring.h"

#include "app/router/router.h"
#include "app/start/session_controller.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::app {

namespace {

// No default case, so a compiler can warn when a new sync state is missing here. initial leaves
// the switch and shares the last return with any value outside the enum.
home::SyncStatus statusOf(SessionController::SyncState state) {
  switch (state) {
    case SessionController::SyncState::syncing: return home::SyncStatus::syncing;
    case SessionController::SyncState::synced: return home::SyncStatus::synced;
    case SessionController::SyncState::error: return home::SyncStatus::error;
    case SessionController::SyncState::initial: break;
  }
  return home::SyncStatus::initial;
}

}  // namespace

home::HomeServices homeServicesOf(const std::shared_ptr<SessionController>& session, home::HomeTabRequest* tabRequest) {
  home::HomeServices services;
  // Passed on as a plain pointer that nothing here owns or watches.
  services.tabRequest = tabRequest;
  const std::weak_ptr<SessionController> weak = session;
  services.syncState = [weak] {
    const std::shared_ptr<SessionController> current = weak.lock();
    // A session that is gone looks like one that has not begun to sync.
    return current ? statusOf(current->syncState()) : home::SyncStatus::initial;
  };
  services.watchSession = [weak](QObject* context, std::function<void()> onChange) {
    const std::shared_ptr<SessionController> current = weak.lock();
    if (!current) return QMetaObject::Connection();
    // Passes on the session's general signal without saying what changed, so the receiver has to
    // read the state again.
    return QObject::connect(current.get(), &SessionController::changed, context, std::move(onChange));
  };
  services.push = [](const QString& target) { Router::instance().push(target); };
  services.go = [](const QString& target) { Router::instance().go(target); };
  services.showSnack = [](const QString& text) { ui::SnackBarHost::instance().show(text); };
  services.translate = [](const QString& source) { return ui::I18n::translate(source); };
  services.pickLocalized = [](const QVariantMap& byCode) { return ui::I18n::pickLocalized(byCode); };
  services.userErrorText = [](const std::exception_ptr& failure) { return ui::userErrorText(failure); };
  return services;
}

}  // namespace diz::app
