#include "runtime/native_log.h"

#include <cstdio>
#include <string>

namespace diz::native {

void nativeLog(std::string_view text) {
  // One write per line, so lines from several workers do not interleave.
  std::string line = "[diz_matrix] ";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace diz::native
