#pragma once

// A quicker read of the JSON objects the app writes itself (the contents it seals, for one): the
// same value Json::parse makes of the text, without its work per character. None for any text it
// does not read in full itself (escapes of the form \u, fractions and exponents, numbers of more
// than 18 digits, a text that is no object, nesting deeper than 64 levels, and everything that is
// no JSON at all); Json::parse then reads it, or tells what is wrong with it.

#include "backend/base/json.h"

#include <optional>
#include <string_view>

namespace diz::backend {

std::optional<Json> quickReadJsonObject(std::string_view text);

}  // namespace diz::backend
