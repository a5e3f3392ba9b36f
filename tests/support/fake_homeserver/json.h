// The one JSON type of the fake home server: keeps member order, tells integers from doubles.
#pragma once

#include <nlohmann/json.hpp>

namespace diz::testing::homeserver {
using Json = nlohmann::ordered_json;
}
