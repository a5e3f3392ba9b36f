/*
 * Connects the privacy screen's controller to the settings record, the installed account's
 * presence, the link previews and the keyboard dictionary. The settings are held weakly, so the
 * installed functions do not prolong their life. Once they are gone, reading gives default
 * switches and following gives an empty connection, while setting and reloading fail with
 * ObjectGone. The other parts do not depend on the settings.
 */
#include "app/start/privacy_screen_wiring.h"

#include "app/start/app_settings_controller.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/people_service.h"
#include "chat/preview/link_preview_fetcher.h"
#include "chat/storage/keyboard_dictionary.h"
#include "settings/privacy/privacy_settings_controller.h"

namespace diz::app {

namespace {

using settings::PrivacySwitch;

// Throws instead of returning null, so a change that could not be stored reaches the awaiting
// caller as a failure. The caller must keep the returned pointer for as long as it works with the
// controller.
std::shared_ptr<AppSettingsController> heldOrGone(const std::weak_ptr<AppSettingsController>& weak) {
  std::shared_ptr<AppSettingsController> held = weak.lock();
  if (!held) throw backend::ObjectGone("AppSettingsController");
  return held;
}

// The weak pointer is taken by value because a coroutine's reference parameters may dangle after
// its first wait.
QCoro::Task<void> setSwitch(std::weak_ptr<AppSettingsController> weak, PrivacySwitch which, bool on) {
  // Held in the coroutine's frame, so the controller outlives the setter awaited below.
  const std::shared_ptr<AppSettingsController> held = heldOrGone(weak);
  // There is no default branch: a switch added to the enum needs its case here, otherwise the task
  // completes without storing anything.
  switch (which) {
    case PrivacySwitch::showOnlineStatus: co_await held->setShowOnlineStatus(on); co_return;
    case PrivacySwitch::contactVerifiedOnly: co_await held->setContactVerifiedOnly(on); co_return;
    case PrivacySwitch::spaceInvitesOnlyFromContacts: co_await held->setSpaceInvitesOnlyFromContacts(on); co_return;
    case PrivacySwitch::sendReadReceipts: co_await held->setSendReadReceipts(on); co_return;
    case PrivacySwitch::keyboardIncognito: co_await held->setKeyboardIncognito(on); co_return;
    case PrivacySwitch::blockScreenshots: co_await held->setBlockScreenshots(on); co_return;
    case PrivacySwitch::useInAppKeyboard: co_await held->setUseInAppKeyboard(on); co_return;
    case PrivacySwitch::keyboardSuggestions: co_await held->setKeyboardSuggestions(on); co_return;
  }
}

QCoro::Task<void> reload(std::weak_ptr<AppSettingsController> weak) {
  const std::shared_ptr<AppSettingsController> held = heldOrGone(weak);
  co_await held->reloadPrivacySwitches();
}

// Online when switched on, unavailable when off, on the installed account at once.
QCoro::Task<void> setOwnPresence(bool online) {
  // Expects an installed backend; the reference is taken before any check.
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  // The anchor keeps the graph, and the people service reached through it, alive until the
  // presence is sent.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await graph.peopleService().setPresence(online ? backend::DizPresence::online : backend::DizPresence::unavailable);
}

}  // namespace

void installPrivacyScreen(const std::shared_ptr<AppSettingsController>& settings) {
  const std::weak_ptr<AppSettingsController> weak = settings;
  settings::PrivacySettingsController::Parts parts;
  parts.read = [weak] {
    settings::PrivacySwitches switches;
    const std::shared_ptr<AppSettingsController> held = weak.lock();
    if (!held) return switches;
    // Valid only while held lives, hence the copy field by field into a plain value.
    const UserSettings& s = held->settings();
    switches.showOnlineStatus = s.showOnlineStatus;
    switches.contactVerifiedOnly = s.contactVerifiedOnly;
    // The two records name this switch differently; it is the same setting on both sides.
    switches.spaceInvitesOnlyFromContacts = s.spaceInvitationsOnlyFromContacts;
    switches.sendReadReceipts = s.sendReadReceipts;
    switches.keyboardIncognito = s.keyboardIncognito;
    switches.blockScreenshots = s.blockScreenshots;
    switches.useInAppKeyboard = s.useInAppKeyboard;
    switches.keyboardSuggestions = s.keyboardSuggestions;
    return switches;
  };
  parts.set = [weak](PrivacySwitch which, bool on) { return setSwitch(weak, which, on); };
  parts.reload = [weak] { return reload(weak); };
  parts.follow = [weak](QObject* context, std::function<void()> changed) {
    const std::shared_ptr<AppSettingsController> held = weak.lock();
    if (!held) return QMetaObject::Connection();
    // With context as the receiver, the connection ends when either side is destroyed, so changed
    // is not called for a closed context.
    return QObject::connect(held.get(), &AppSettingsController::changed, context, std::move(changed));
  };
  parts.setPresence = [](bool online) { return setOwnPresence(online); };
  parts.linkPreviewsEnabled = []() -> QCoro::Task<bool> { co_return chat::LinkPreviewFetcher::shared().isEnabled(); };
  // The switch takes effect within the call; this is a coroutine only because the part has to
  // return a task.
  parts.setLinkPreviews = [](bool on) -> QCoro::Task<void> {
    chat::LinkPreviewFetcher::shared().setEnabled(on);
    co_return;
  };
  parts.ensureDictionaryLoaded = [] { return chat::KeyboardDictionary::instance().ensureLoaded(); };
  parts.learnedWordCount = [] { return chat::KeyboardDictionary::instance().wordCount(); };
  parts.clearDictionary = [] { return chat::KeyboardDictionary::instance().clear(); };
  settings::PrivacySettingsController::install(std::move(parts));
}

}  // namespace diz::app
