#pragma once

// The member lists' pages and what the shared board list shows of them beside its own flows:
// each card's line with the channel and the number of members, and the texts of a space
// without lists; and the lists' rows of the translation table.

#include "plugins/framework/boards/plugin_board.h"
#include "ui/translation_table.h"

#include <QString>

namespace diz::club {

class MemberListService;

// The page of one list ("mitglieder.board") and the page of its columns ("mitglieder.settings"),
// both opened with the space, the list's id and its name.
inline constexpr const char* kMemberListScreen = "qrc:/Vynora/Club/members/qml/MemberListScreen.qml";
inline constexpr const char* kMemberListSettingsPage = "qrc:/Vynora/Club/members/qml/MemberListSettingsPage.qml";
inline const QString kMemberListSettingsScreen = QStringLiteral("mitglieder.settings");

// "Kanal: {kanal} · {n} Mitglieder": the channel's name (its id when this device has no name) and
// the members this device can read (0 for a channel it cannot read).
QString memberListCardLine(const MemberListService& service, const plugins::PluginBoard& board);

struct MemberListEmptyTexts {
  QString title;
  QString text;
};
MemberListEmptyTexts memberListEmptyTexts(bool manager);

ui::TranslationBlock memberListTexts();

}  // namespace diz::club
