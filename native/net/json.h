// The one JSON type of the native core: keeps member order, tells integers from doubles.
#pragma once

#include "net/json_fwd.h"

#include <nlohmann/json.hpp>
