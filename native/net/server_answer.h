// The one way a server's JSON answer becomes a tree: bounded in nesting and in the number of
// values while it is read, and built without recursion, so a hostile answer can neither exhaust
// the stack nor the memory, nor cost quadratic time through an object of many members.
#pragma once

#include "net/answer_limits.h"
#include "net/json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace diz::native::net {

enum class AnswerFault { None, NotJson, TooDeep, TooManyValues };

struct ParsedAnswer {
  Json value;  // null unless fault is None
  AnswerFault fault = AnswerFault::None;
};

// The body as JSON within the limits (maxBytes is the transfer's business and not checked here).
ParsedAnswer parseServerAnswer(std::string_view body, const AnswerLimits& limits = {});

// The same for a body the caller holds, read where it lies instead of in a padded copy, so that
// a large answer costs its tree beside it and not a second copy of itself: the string's spare
// room behind its end serves as the parser's padding (HttpClient leaves room for it; without
// room the string grows once). The body's content is as before when this returns.
ParsedAnswer parseOwnedAnswer(std::string& body, const AnswerLimits& limits = {});

// "mit zu tief verschachteltem JSON (mehr als 128 Ebenen)" and the like, for the error texts.
std::string answerFaultText(AnswerFault fault, const AnswerLimits& limits);

}  // namespace diz::native::net
