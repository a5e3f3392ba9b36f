/*
 * Wires the state of one open chat to the installed backend and to the screen's hooks. Services go
 * in once, when the provider is built, while the own user id, the enabled tools, the switches and
 * the word learner go in as callables that look up their answer at each call. The word learner
 * also works on its own and needs no provider.
 */
#include "chat/view/chat_provider_factory.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "chat/account_chat_services.h"
#include "chat/screen/chat_screen_rules.h"
#include "chat/storage/keyboard_dictionary.h"
#include "chat/view/chat_screen_hooks.h"
#include "plugins/framework/catalog/plugin_registries.h"

namespace diz::chatview {

QCoro::Task<void> learnIntoKeyboardDictionary(QStringList texts) {
  // Nothing is learned while the keyboard is incognito.
  const auto& userSwitch = ChatScreenHooks::current().userSwitch;
  // The hook is optional: without one the keyboard counts as not incognito and the texts are
  // learned.
  if (userSwitch && userSwitch(QStringLiteral("keyboardIncognito"))) co_return;
  chat::KeyboardDictionary& dictionary = chat::KeyboardDictionary::instance();
  co_await dictionary.ensureLoaded();
  for (const QString& text : texts) dictionary.learnWords(text);
  co_await dictionary.flushNow();
}

std::unique_ptr<chat::ChatProvider> makeChatProvider(const QString& roomId) {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  backend::DizBackend& installed = backend::DizBackend::instance();
  backend::AccountGraph& graph = installed.graph();
  chat::ChatProvider::Parts parts{installed.roomsFacade(), chat::AccountChatServices::of(graph).undecryptableRetry(),
                                  graph.clock()};
  // Captures the graph by reference, so the graph has to outlive the provider that holds this
  // callable.
  parts.ownUserId = [&graph] { return graph.mirrorService().userId(); };
  parts.keys = &installed.cryptoService();
  parts.state = &installed.roomStateAccess();
  parts.prefs = graph.stringListPrefs();
  parts.storageReports = chat::AccountChatServices::of(graph).storageReports();
  // Asked at call time, so tools switched on later are seen. The backend is tested again because
  // it may be gone by then; the answer is then an empty set.
  parts.enabledTools = [roomId] {
    if (!backend::DizBackend::isInstalled()) return QSet<QString>();
    const QStringList ids = plugins::enabledRoomPlugins(roomId);
    return QSet<QString>(ids.cbegin(), ids.cend());
  };
  parts.userSwitch = [](const QString& key) {
    const auto& userSwitch = ChatScreenHooks::current().userSwitch;
    return userSwitch && userSwitch(key);
  };
  parts.learnWords = learnIntoKeyboardDictionary;
  return std::make_unique<chat::ChatProvider>(roomId, std::move(parts));
}

}  // namespace diz::chatview
