#pragma once

namespace diz::plugins {
class FamilyRegistry;
}

namespace diz::club {

// The screen of one cash book, on the route "/kassenbuch/:spaceId?buchId=" and the board list's page.
inline constexpr const char* kCashBookScreen = "qrc:/Vynora/Club/cashbook/qml/CashBookScreen.qml";

// The family's one registration: the rows of the board list for the cash books and the member lists, the
// cash book's and the bulletin board's screens, and its rows of the translation table.
void registerFamily(plugins::FamilyRegistry& registry);

}  // namespace diz::club
