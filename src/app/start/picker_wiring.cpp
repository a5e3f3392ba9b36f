#include "app/start/picker_wiring.h"

#include "app/i18n.h"
#include "app/router/router.h"
#include "app/text/snack_bar.h"
#include "app/text/user_error_text.h"

namespace diz::app {

pickers::PickerServices appPickerServices() {
  pickers::PickerServices services;
  services.hooks.snackBar = [](const QString& text) { SnackBarHost::instance().show(text); };
  services.hooks.errorText = [](const std::exception_ptr& error) { return userErrorText(error); };
  services.localized = [](const QVariantMap& byCode) { return I18n::pickLocalized(byCode); };
  services.closePage = [] { Router::instance().back(); };
  return services;
}

}  // namespace diz::app
