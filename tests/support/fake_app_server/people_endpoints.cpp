#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"

#include <set>

namespace diz::testing::appserver {
namespace {

// The texts of a list member of the body, else 400 M_BAD_JSON.
std::vector<std::string> requiredTexts(const AppCall& call, const char* key, std::size_t limit) {
  const auto list = call.body().find(key);
  if (list == call.body().end() || !list->is_array()) throw AppError(400, "M_BAD_JSON", std::string(key) + " missing");
  if (list->size() > limit) throw AppError(400, "M_TOO_LARGE", std::string("Too many ") + key);
  std::vector<std::string> out;
  for (const Json& element : *list) {
    if (!element.is_string()) throw AppError(400, "M_BAD_JSON", std::string(key) + " must hold texts");
    out.push_back(element.get<std::string>());
  }
  return out;
}

}  // namespace

void addPeopleEndpoints(AppRouter& router) {
  // The badges of accounts on this server, asked by local part; unknown and unverified ones
  // are left out of the answer.
  router.add("POST", "/_diz/verify/badges", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    Json verified = Json::object();
    for (const std::string& localpart : requiredTexts(call, "localparts", AppState::kBadgeBatchLimit)) {
      const auto badge = state.verifiedBadges.find(localpart);
      if (badge != state.verifiedBadges.end()) verified[localpart] = badge->second;
    }
    return AppReply::json(Json{{"verified", verified}});
  });
  // Whether the caller's own account is verified (its local part on this server).
  router.add("POST", "/_diz/verify/status", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    const std::string& userId = call.userId();
    const std::size_t colon = userId.find(':');
    const std::string localpart =
        userId.substr(userId.starts_with('@') ? 1 : 0,
                      colon == std::string::npos ? std::string::npos : colon - (userId.starts_with('@') ? 1 : 0));
    return AppReply::json(Json{{"verified", state.verifiedBadges.count(localpart) != 0}});
  });
  // Which of the named accounts no longer exist.
  router.add("POST", "/_diz/account/status", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    Json deleted = Json::array();
    std::set<std::string> seen;
    for (const std::string& userId : requiredTexts(call, "user_ids", AppState::kStatusBatchLimit)) {
      if (state.deletedAccounts.count(userId) != 0 && seen.insert(userId).second) deleted.push_back(userId);
    }
    return AppReply::json(Json{{"deleted", deleted}});
  });
}

}  // namespace diz::testing::appserver
