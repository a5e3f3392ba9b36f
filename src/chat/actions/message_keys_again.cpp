/*
 * Asks for an undecryptable message's keys again and turns the outcome into the text the user
 * reads. The session leaves the registry first, then the whole room's missing keys are requested;
 * a throw is logged and leaves the answer empty, which the text function also accepts.
 */
#include "chat/actions/message_keys_again.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "base/text.h"
#include "chat/key_give_up_registry.h"
#include "log/debug_log.h"

#include <exception>

namespace diz::chat {

QString keysAgainText(const std::optional<backend::MissingKeysResult>& answer) {
  // Missing keys win over recovered ones: 2 still missing and 3 recovered reads as requested,
  // because some are still awaited.
  if (answer && answer->stillMissing >= 1) return QStringLiteral("Schlüssel angefordert — kann einen Moment dauern");
  if (answer && answer->recovered >= 1) return QStringLiteral("Schlüssel ist bereits da — Chat neu öffnen");
  return QStringLiteral("Keine fehlenden Schlüssel gefunden");
}

QCoro::Task<QString> requestMessageKeysAgain(backend::DizMessage message, backend::RoomKeyService& keys,
                                             KeyGiveUpRegistry* givenUp) {
  log::DebugLog::instance().note(QStringLiteral("Schlüsselanfrage angetippt"));
  const Json& content = message.content.value();
  if (givenUp && content.is_object()) {
    // The content is loosely typed JSON, so anything but a non-empty string skips the registry;
    // the request below is sent regardless.
    const auto session = content.find("session_id");
    if (session != content.end() && session->is_string() && !session->get<std::string>().empty()) {
      givenUp->forget(toQString(session->get<std::string>()));
    }
  }
  std::optional<backend::MissingKeysResult> answer;
  try {
    answer = co_await keys.requestMissingKeys(message.roomId);
    log::DebugLog::instance().note(QStringLiteral("Schlüsselanfrage: %1 angefragt, %2 bereits da")
                                       .arg(answer->stillMissing)
                                       .arg(answer->recovered));
  } catch (...) {
    log::DebugLog::instance().note(QStringLiteral("Schlüsselanfrage GESCHEITERT: ") +
                                   backend::errorText(std::current_exception()));
  }
  co_return keysAgainText(answer);
}

}  // namespace diz::chat
