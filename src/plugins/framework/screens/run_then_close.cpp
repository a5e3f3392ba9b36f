/*
 * Awaits a dialog's write and holds a failure back until it is known whether the screen still
 * exists, then closes, reports or just returns.
 */
#include "plugins/framework/screens/run_then_close.h"

#include "backend/base/lifetime_token.h"
#include "base/diz_error.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

namespace diz::plugins {

QCoro::Task<bool> runThenClose(QPointer<QObject> screen, std::function<QCoro::Task<void>()> action,
                               std::function<void()> close, std::function<bool()> shown) {
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (const backend::ObjectGone&) {
    // Goes to the awaiting caller, with no snack and no close.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // The result still tells whether the write succeeded, but neither shown nor close is called.
  if (!screen) co_return !failure;
  if (failure) {
    if (!shown || shown()) {
      // The services' own refusals ("Dafür fehlt das Moderationsrecht.") are texts for the user.
      try {
        std::rethrow_exception(failure);
      } catch (const StateError& refusal) {
        ui::showSnack(screen, ui::I18n::translate(refusal.message()));
      } catch (...) {
        ui::showErrorSnack(screen, failure);
      }
    }
    co_return false;
  }
  if (close) close();
  co_return true;
}

}  // namespace diz::plugins
