// The one JSON type of the native core: keeps member order, tells integers from doubles.
#pragma once

#include <nlohmann/json.hpp>

namespace diz::native {
using Json = nlohmann::ordered_json;
}
