/*
 * Serves the theme manifest built from the test's settings, which can set its status, content type
 * and encoding and slip in a malformed entry.
 */
#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace diz::testing::appserver {
namespace {

// UTF-8 text as ISO-8859-1 bytes; a character beyond it becomes "?".
std::string latin1Of(const std::string& utf8) {
  std::string out;
  // The step is the length of the character, so a three- or four-byte one yields a single "?".
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    unsigned int code = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
      // C3 A9 gives 3 << 6 | 0x29 = 0xE9, which fits; C4 80 gives 0x100 and becomes "?".
      code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    }
    out.push_back(length <= 2 && code <= 0xFF ? static_cast<char>(code) : '?');
    i += length;
  }
  return out;
}

}  // namespace

void addThemeEndpoints(AppRouter& router) {
  // The theme manifest: {"themes": [...]} from the server's state, answered to anyone.
  router.add("GET", "/_themes/manifest.json", AppAccess::Anyone, [](AppCall&, AppState& state) {
    // A copy, so the broken entry never reaches the state.
    Json themes = state.themes;
    if (state.brokenThemeAt) {
      // A position past the end is clamped and appends.
      const std::size_t at = std::min(*state.brokenThemeAt, themes.size());
      themes.insert(themes.begin() + static_cast<std::ptrdiff_t>(at), Json{{"is_dark", true}});
    }
    AppReply reply = AppReply::json(Json{{"themes", themes}}, state.themeManifestStatus);
    const std::string text = reply.body.dump();
    reply.rawBody = state.themeManifestLatin1 ? latin1Of(text) : text;
    reply.contentType = state.themeManifestContentType;
    return reply;
  });
}

}  // namespace diz::testing::appserver
