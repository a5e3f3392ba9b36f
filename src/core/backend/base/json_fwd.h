#pragma once

// The JSON type of json.h by name only, for headers that pass it on without using it.

#include <nlohmann/json_fwd.hpp>

namespace diz {

using Json = nlohmann::ordered_json;

}  // namespace diz
