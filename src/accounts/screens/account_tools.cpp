/*
 * Keeps one process-wide factory for the account screens' tools and fills in what it leaves open.
 * A controller calls currentAccountTools() while it is built and then withAppDefaults(), so a
 * factory set later reaches only controllers built after that.
 */
#include "accounts/screens/account_tools.h"

#include "accounts/server/account_server.h"
#include "backend/composition/diz_backend.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>

namespace diz::accounts {

namespace {

std::function<AccountTools()>& source() {
  static std::function<AccountTools()> held;
  return held;
}

}  // namespace

void setAccountToolsSource(std::function<AccountTools()> from) { source() = std::move(from); }

AccountTools withAppDefaults(AccountTools tools, const QObject* screen) {
  ScreenHooks& hooks = tools.hooks;
  if (!hooks.snackBar) hooks.snackBar = [](const QString& text) { ui::SnackBarHost::instance().show(text); };
  if (!hooks.errorText) hooks.errorText = [](const std::exception_ptr& error) { return ui::userErrorText(error); };
  if (!hooks.replaceRoute) {
    // Held as a QPointer because the hook may outlive the screen; the navigation is looked up per
    // call, not when the hook is made.
    hooks.replaceRoute = [asking = QPointer<const QObject>(screen)](const QString& route) {
      if (ui::Navigation* navigation = ui::Navigation::of(asking)) navigation->go(route);
    };
  }
  if (!tools.server) {
    // Without a server to send to, the screens are signed out.
    hooks.accessToken = [] { return std::optional<QString>(); };
  } else if (!hooks.accessToken) {
    // The backend is looked up on each call, so one installed after the screen was built still
    // counts.
    hooks.accessToken = []() -> std::optional<QString> {
      if (!backend::DizBackend::isInstalled()) return std::nullopt;
      return currentAccessToken();
    };
  }
  return tools;
}

AccountTools currentAccountTools() {
  const std::function<AccountTools()> from = source();
  return from ? from() : AccountTools{};
}

}  // namespace diz::accounts
