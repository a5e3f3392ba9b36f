#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"

namespace diz::testing::appserver {

void addStorageEndpoints(AppRouter& router) {
  // The booking of an upload: the body is checked as the app server checks it and recorded like
  // every other request.
  router.add("POST", "/_diz/storage/report", AppAccess::SignedIn, [](AppCall& call, AppState&) {
    if (call.requiredString("media_id").empty()) throw AppError(400, "M_INVALID_PARAM", "media_id is empty");
    const Json& bytes = call.body().contains("bytes") ? call.body().at("bytes") : Json();
    if (!bytes.is_number_integer() || bytes.get<long long>() <= 0) {
      throw AppError(400, "M_INVALID_PARAM", "bytes must be a positive integer");
    }
    const std::string subjectType = call.requiredString("subject_type");
    if (subjectType != "space" && subjectType != "user") {
      throw AppError(400, "M_INVALID_PARAM", "subject_type must be space or user");
    }
    const Json& subject = call.body().contains("subject_id") ? call.body().at("subject_id") : Json();
    if (!subject.is_string() || (subjectType == "space") == subject.get<std::string>().empty()) {
      throw AppError(400, "M_INVALID_PARAM", "subject_id does not fit subject_type");
    }
    return AppReply::json(Json::object());
  });
  // The usage of the caller and, asked with "space", of that space when it is known.
  router.add("GET", "/_diz/storage/usage", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    const auto user = state.userStorage.find(call.userId());
    Json answer{{"user", user != state.userStorage.end()
                             ? user->second
                             : Json{{"used_bytes", 0}, {"limit_bytes", AppState::kDefaultStorageLimit}}}};
    if (const std::optional<std::string> space = call.query("space")) {
      const auto known = state.spaceStorage.find(*space);
      if (known != state.spaceStorage.end()) answer["space"] = known->second;
    }
    return AppReply::json(answer);
  });
  // The release of a stored file: the media id is checked and the request recorded.
  router.add("POST", "/_diz/storage/remove", AppAccess::SignedIn, [](AppCall& call, AppState&) {
    if (call.requiredString("media_id").empty()) throw AppError(400, "M_INVALID_PARAM", "media_id is empty");
    return AppReply::json(Json::object());
  });
}

}  // namespace diz::testing::appserver
