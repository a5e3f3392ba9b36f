#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"

namespace diz::testing::appserver {

void addInstallationEndpoints(AppRouter& router) {
  // Every installation gets a client id and a receipt; the receipt is its secret.
  router.add("POST", "/_diz/client/anmelden", AppAccess::Anyone, [](AppCall& call, AppState& state) {
    const std::string platform = call.requiredString("plattform");
    if (platform.empty()) throw AppError(400, "M_INVALID_PARAM", "plattform is empty");
    const std::string clientId = "cl_" + state.randomHex(12);
    const std::string receipt = state.randomHex(32);
    state.installations[clientId] = receipt;
    return AppReply::json(Json{{"kennung", clientId}, {"beleg", receipt}});
  });
}

}  // namespace diz::testing::appserver
