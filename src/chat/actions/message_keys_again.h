#pragma once

#include "backend/base/diz_message.h"
#include "backend/services/room_key_service.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace diz::chat {

class KeyGiveUpRegistry;

// What the user reads after asking for a message's keys again: the request's answer, or none
// when it failed.
QString keysAgainText(const std::optional<backend::MissingKeysResult>& answer);

// The user asks for an undecryptable message's keys again: its session leaves the give-up
// registry (when one is given), so the automatic retry tries it again, and the room's missing
// keys are asked for now. Answers the text to show; never fails.
QCoro::Task<QString> requestMessageKeysAgain(backend::DizMessage message, backend::RoomKeyService& keys,
                                             KeyGiveUpRegistry* givenUp);

}  // namespace diz::chat
