/*
 * Fills the pickers' services with the app's snack bar, texts, navigation and link rules, so the
 * pickers do not depend on these parts.
 */
#include "app/start/picker_wiring.h"

#include "app/router/router.h"
#include "app/shell/app_link.h"
#include "chat/view/messages/link_preview_reader.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

namespace diz::app {

// The functions capture nothing and fetch the router and the snack bar when called, so the result
// can be copied and kept without tying it to another object's life.
pickers::PickerServices appPickerServices() {
  pickers::PickerServices services;
  services.hooks.snackBar = [](const QString& text) { ui::SnackBarHost::instance().show(text); };
  services.hooks.errorText = [](const std::exception_ptr& error) { return ui::userErrorText(error); };
  services.localized = [](const QVariantMap& byCode) { return ui::I18n::pickLocalized(byCode); };
  services.closePage = [] { Router::instance().back(); };
  services.previewsAllowed = [](const QString& roomId) { return chatview::linkPreviewsAllowed(roomId); };
  services.isAppLink = [](const QUrl& url) { return parseAppLink(url).has_value(); };
  return services;
}

}  // namespace diz::app
