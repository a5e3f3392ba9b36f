#pragma once

// The score counter's one registration: the screens of the room plugin "score_counter" and of
// the personal tool "score_counter_solo" (both rows are in the built-in catalog), the screen of
// a channel's games, and the family's row of the translation table.

#include "plugins/framework/family_registry.h"

#include <QString>

namespace diz::plugins::score_counter {

inline const QString kScoreCounterPluginId = QStringLiteral("score_counter");
inline const QString kSoloScoreCounterToolId = QStringLiteral("score_counter_solo");
inline const QString kPluginScreenSource = QStringLiteral("qrc:/Vynora/ScoreCounter/qml/ScoreCounterPluginScreen.qml");
inline const QString kGameListScreenSource =
    QStringLiteral("qrc:/Vynora/ScoreCounter/qml/ScoreCounterGameListScreen.qml");
inline const QString kSoloScreenSource = QStringLiteral("qrc:/Vynora/ScoreCounter/qml/ScoreCounterScreen.qml");

void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::score_counter
