#pragma once

// The one JSON type of the app's data layer: keeps member order, tells integers from doubles.

#include <nlohmann/json.hpp>

namespace diz {

using Json = nlohmann::ordered_json;

}  // namespace diz
