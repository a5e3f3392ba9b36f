#pragma once

// The one JSON type of the app's data layer: keeps member order, tells integers from doubles.

#include "backend/base/json_fwd.h"

#include <nlohmann/json.hpp>
