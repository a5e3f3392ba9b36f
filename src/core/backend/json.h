#pragma once

// The one JSON type of the app's data layer: keeps member order, tells integers from doubles.

#include "json_fwd.h"

#include <nlohmann/json.hpp>
