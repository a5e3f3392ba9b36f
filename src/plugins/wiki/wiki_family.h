#pragma once

// The community wiki's one registration: the screen of the room plugin "community_wiki" (the
// module route "/space/:spaceId/apps/community_wiki") and the family's rows of the translation
// table. The account's WikiService is made on first use and goes at sign-out.

#include "plugins/framework/family_registry.h"

namespace diz::plugins::wiki {

inline const QString kWikiPluginId = QStringLiteral("community_wiki");
inline const QString kWikiScreenSource = QStringLiteral("qrc:/Vynora/Wiki/qml/WikiScreen.qml");

void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::wiki
