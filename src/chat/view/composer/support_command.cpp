/*
 * Hands out one support service per account: the one the account graph already keeps, or a new one
 * built from the graph's parts and given to the graph to hold.
 */
#include "chat/view/composer/support_command.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "chat/support/support_service.h"
#include "people/rooms/bot_accounts.h"

namespace diz::chatview {

namespace {

// The configured bot whose local part is "support-bot", by its full user id.
QString configuredSupportBot() {
  for (const QString& bot : rooms::BotAccounts::configured()) {
    // The colon closes the local part, so "@support-bot2:" does not match. The first match in the
    // configured order wins.
    if (bot.startsWith(QStringLiteral("@support-bot:"))) return bot;
  }
  return {};
}

}  // namespace

chat::SupportService* supportServiceOfAccount() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  if (chat::SupportService* kept = graph.kept<chat::SupportService>()) return kept;
  // The user id and the bot are passed as functions, so they are looked up when asked for and not
  // fixed here.
  chat::SupportService::Parts parts{graph.roomsFacade(), graph.roomStateAccess(),
                                    [&graph] { return graph.mirrorService().userId(); }, configuredSupportBot,
                                    graph.clock()};
  return &graph.keep(std::make_shared<chat::SupportService>(std::move(parts)));
}

}  // namespace diz::chatview
