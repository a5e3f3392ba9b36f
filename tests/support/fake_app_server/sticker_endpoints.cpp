#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"

namespace diz::testing::appserver {

void addStickerEndpoints(AppRouter& router) {
  // The sticker manifest as the test wrote it, answered to anyone; the files it names lie on a
  // home server's media repository.
  router.add("GET", "/_stickers/manifest.json", AppAccess::Anyone, [](AppCall& call, AppState& state) {
    state.stickerManifestAuthorizations.push_back(call.header("Authorization").value_or(std::string()));
    AppReply reply = AppReply::json(Json::object(), state.stickerManifestStatus);
    reply.rawBody = state.stickerManifest;
    return reply;
  });
}

}  // namespace diz::testing::appserver
