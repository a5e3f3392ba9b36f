#pragma once

// The rows of the one board list screen are the board families' (each registers its own through
// FamilyRegistry::addBoardList into the app's catalog); the list reads them from the account's
// catalog.

#include "plugins/framework/boards/board_list_kind.h"

namespace diz::boardlists {

using plugins::BoardExtra;
using plugins::BoardListKind;
using plugins::kBoardListScreen;

}  // namespace diz::boardlists
