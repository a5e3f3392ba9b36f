#pragma once

#include "chat/pickers/picker_services.h"

namespace diz::app {

// The chat pickers' services as the app composes them: the app's snack bar, userErrorText and
// language, and the router's back; the sends and downloads through the installed backend.
pickers::PickerServices appPickerServices();

}  // namespace diz::app
