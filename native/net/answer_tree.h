// The quick road of parseServerAnswer (server_answer.h): the answer parsed by simdjson and the
// tree built from its document with every container sized before it is filled, so that no member
// is ever copied while its parent grows. It takes only what it can decide exactly as the
// event-driven builder would; for everything else it answers nothing and that builder decides.
#pragma once

#include "net/answer_limits.h"
#include "net/json.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace diz::native::net {

// The bytes the parser may read past the end of a body. A body followed by that many readable
// bytes is read where it lies; any other is first copied into a padded buffer of its own size.
inline constexpr std::size_t kAnswerPadding = 64;

// The value of a well-formed body within the limits; nothing for a body that is not, that may
// come close to a limit, or that holds a form the two parsers read differently. padded: the
// kAnswerPadding bytes behind the body are readable.
std::optional<Json> quickAnswerTree(std::string_view body, const AnswerLimits& limits, bool padded = false);

}  // namespace diz::native::net
