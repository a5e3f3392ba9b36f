// A library that leaves a mark as soon as it is loaded: its load-time code runs inside the
// loader, before the app can check anything. Tests plant it where the app must not look.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void leaveMark() {
  const char* path = std::getenv("DIZ_PLANTED_MARKER");
  if (!path) return;
  if (std::FILE* f = std::fopen(path, "w")) {
    std::fputs("loaded", f);
    std::fclose(f);
  }
}

}  // namespace
