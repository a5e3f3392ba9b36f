#pragma once

namespace diz::app {

// What a successful start hands to the app root. It will carry the AppSettingsController and
// the SessionController that the start sequence makes; both arrive with the start steps.
struct StartupResult {};

}  // namespace diz::app
