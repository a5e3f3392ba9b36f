/*
 * Builds the two ordered lists of named sign-out steps and runs such a list. Building a list does
 * no work: each entry is a deferred callback, and the resets begin once runSignOutSteps calls them
 * in list order. The callbacks that need the account graph capture it by shared pointer, so it
 * lives at least as long as the list. Synchronous and awaited resets share one shape, which lets
 * the runner await them alike.
 */
#include "app/start/sign_out_steps.h"

#include "accounts/session/account_preference_wiper.h"
#include "backend/base/error_text.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/outbox/state_outbox.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_exchange_service.h"
#include "backend/vault/vault_ring_store.h"
#include "calls/account_calls.h"
#include "log/debug_log.h"
#include "shared/group_call_provider.h"

namespace diz::app {

namespace {

using Graph = std::shared_ptr<backend::AccountGraph>;

// The empty check sits inside the coroutine, so a service that was not made still has its step and
// its name is still heard; the step then just finishes.
SignOutStep now(const char* name, std::function<void()> reset) {
  return {QString::fromLatin1(name), [reset = std::move(reset)]() -> QCoro::Task<void> {
            if (reset) reset();
            co_return;
          }};
}

// The graph is taken by value, so the coroutine frame keeps it alive while stopAndClear is
// suspended.
QCoro::Task<void> endCryptoSession(Graph graph, log::DebugLog* log) {
  log->recordFallback(QStringLiteral("krypto:sitzungBeenden"));
  co_await graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache());
}

// The running group call is left (the last one out marks the room's call as over), then the
// account's group call goes.
QCoro::Task<void> endGroupCall(Graph graph) {
  co_await shared::leaveAccountGroupCall(graph);
  shared::endAccountGroupCall(*graph);
}

QCoro::Task<void> wipePreferences(Graph graph, std::shared_ptr<backend::PreferencesStore> preferences) {
  // Ending here also leaves the secure store untouched, since the wipe below takes both stores
  // together.
  if (!preferences) co_return;
  co_await accounts::AccountPreferenceWiper::wipe(*preferences, graph->secureStore());
}

QCoro::Task<void> clearOutbox(Graph graph, log::DebugLog* log) {
  try {
    co_await graph->outbox().clear();
  } catch (...) {
    // The exception ends here and the step counts as done; thrown further, it would leave
    // runSignOutSteps.
    log->note(QStringLiteral("Ausgangskorb NICHT geräumt — ") + backend::errorText(std::current_exception()));
  }
}

}  // namespace

QList<SignOutStep> endAccountServicesSteps(const Graph& graph, const AccountServiceResets& resets, log::DebugLog* log) {
  // Captured as a raw pointer, so a log passed in must outlive the run of the steps.
  log::DebugLog* const debugLog = log ? log : &log::DebugLog::instance();
  return {
      now("vault exchange", [graph] { graph->vaultExchangeService().reset(); }),
      {QStringLiteral("group call"), [graph] { return endGroupCall(graph); }},
      // A running call ends first, its end sent while the account's session is still there.
      {QStringLiteral("calls"), [graph] { return calls::endAccountCalls(graph); }},
      {QStringLiteral("crypto session"), [graph, debugLog] { return endCryptoSession(graph, debugLog); }},
      now("given-up keys", resets.keyGiveUps),
      now("undecryptable retry", resets.undecryptableRetry),
      now("unread counters", resets.unreadCounterWatchdog),
      now("screen protection", resets.ownScreenProtection),
      {QStringLiteral("keyboard dictionary"), resets.keyboardDictionary},
      {QStringLiteral("preview cache"), resets.previewCache},
      now("reminders", resets.reminders),
      now("account start", resets.accountStart),
  };
}

QList<SignOutStep> clearAccountStateSteps(const Graph& graph,
                                          const std::shared_ptr<backend::PreferencesStore>& preferences,
                                          log::DebugLog* log) {
  log::DebugLog* const debugLog = log ? log : &log::DebugLog::instance();
  return {
      {QStringLiteral("preferences"), [graph, preferences] { return wipePreferences(graph, preferences); }},
      now("vault rings", [graph] { graph->vaultRingStore().clearAll(); }),
      now("vault caches", [graph] { graph->roomStateAccess().clearVaultCaches(); }),
      {QStringLiteral("outbox"), [graph, debugLog] { return clearOutbox(graph, debugLog); }},
  };
}

// The list is taken by value, so the references into it stay valid across each suspension. An
// exception from a step leaves the loop, and the steps after it do not run.
QCoro::Task<void> runSignOutSteps(QList<SignOutStep> steps, std::function<void(const QString& name)> onStep) {
  for (const SignOutStep& step : steps) {
    if (onStep) onStep(step.name);
    // Named first: g++ 12 may destroy a std::function temporary inside a co_await twice.
    const std::function<QCoro::Task<void>()> run = step.run;
    // A slot handed over directly, such as the keyboard dictionary's, may be empty; its name has
    // been heard by then, and the loop goes on.
    if (run) co_await run();
  }
}

}  // namespace diz::app
