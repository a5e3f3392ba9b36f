#include "app/start/account_tools_source.h"

#include "app/start/sign_in_composition.h"

namespace diz::app {

accounts::AccountTools accountToolsOf(const std::weak_ptr<SignInComposition>& signIn) {
  accounts::AccountTools tools;
  const std::shared_ptr<SignInComposition> held = signIn.lock();
  if (!held) return tools;
  tools.server = held->accountServer();
  tools.deletion.finishAccountDeletion = [signIn]() -> QCoro::Task<void> {
    const std::shared_ptr<SignInComposition> composition = signIn.lock();
    if (composition) co_await composition->discardDeletedAccount();
  };
  return tools;
}

}  // namespace diz::app
