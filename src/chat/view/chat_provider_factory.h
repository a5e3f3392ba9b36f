#pragma once

#include "chat/chat_provider.h"

#include <QString>

#include <memory>

namespace diz::chatview {

// Builds the open chat's state for a room over the installed account: its rooms, state, keys,
// preferences, clock and the retry of undecryptable messages, which every chat of the account
// shares. None without an installed backend.
std::unique_ptr<chat::ChatProvider> makeChatProvider(const QString& roomId);
// The open chat's word learner: the own texts into the process's keyboard dictionary, saved at
// once; nothing while the keyboard is incognito.
QCoro::Task<void> learnIntoKeyboardDictionary(QStringList texts);

}  // namespace diz::chatview
