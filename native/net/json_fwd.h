// The JSON type of json.h by name only, for headers that pass it on without using it.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace diz::native {
using Json = nlohmann::ordered_json;
}
