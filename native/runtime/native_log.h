// The core's console line: "[diz_matrix] " + text on stderr. Never given a token or key.
#pragma once

#include <string_view>

namespace diz::native {

void nativeLog(std::string_view text);

}  // namespace diz::native
