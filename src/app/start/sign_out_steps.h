#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::log {
class DebugLog;
}

namespace diz::app {

// One reset of a sign-out: its name, which the developer and the tests read, and its work.
struct SignOutStep {
  QString name;
  std::function<QCoro::Task<void>()> run;
};

// The account's services above the backend that keep its data in memory, reset at sign-out; an
// empty one is skipped (its service is not made in this app). The composition root fills them
// with the objects it made for the account.
struct AccountServiceResets {
  // UndecryptableRetry::reset
  std::function<void()> undecryptableRetry;
  // KeyGiveUpRegistry::clear
  std::function<void()> keyGiveUps;
  // UnreadCounterWatchdog::reset
  std::function<void()> unreadCounterWatchdog;
  // The own screenshot block of the app's ScreenProtection switched off.
  std::function<void()> ownScreenProtection;
  // KeyboardDictionary::clear: the words the account's texts taught the in-app keyboard, in
  // memory and in their file.
  std::function<QCoro::Task<void>()> keyboardDictionary;
  // NotifCache::reset: the previews of the account, their seal key and the bridge's.
  std::function<QCoro::Task<void>()> previewCache;
  // ReminderService::reset
  std::function<void()> reminders;
  // AccountServiceStart::reset: its timers, and the round check started anew next time.
  std::function<void()> accountStart;
};

// The account's services reset in memory, in the order a sign-out runs them: the vault's ring
// exchange, the calls, the crypto session (the mirror stopped and its caches emptied, the record
// of given-up keys, the retry of undecryptable messages), the unread counters, the own
// screenshot block, the keyboard's learned words, the preview cache, the reminders and the
// account start's timers.
QList<SignOutStep> endAccountServicesSteps(const std::shared_ptr<backend::AccountGraph>& graph,
                                           const AccountServiceResets& resets, log::DebugLog* log = nullptr);
// What an ended account leaves on the device, in this order: its preferences and secure keys,
// the vault's opened key rings, the vault caches of the room-state access, the state outbox (a
// failure there is noted and the clearing goes on). Without preferences the first is skipped.
QList<SignOutStep> clearAccountStateSteps(const std::shared_ptr<backend::AccountGraph>& graph,
                                          const std::shared_ptr<backend::PreferencesStore>& preferences,
                                          log::DebugLog* log = nullptr);
// Runs the steps one after the other; `onStep` hears each name before its step runs.
QCoro::Task<void> runSignOutSteps(QList<SignOutStep> steps, std::function<void(const QString& name)> onStep = {});

}  // namespace diz::app
