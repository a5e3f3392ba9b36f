#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"

#include <openssl/rand.h>

#include <cstdint>
#include <ctime>
#include <stdexcept>

namespace diz::testing::appserver {
namespace {

std::string newCode() {
  static const char* alphabet = "abcdefghijkmnpqrstuvwxyz23456789";
  unsigned char raw[8];
  if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("RAND_bytes");
  std::string code;
  for (const unsigned char byte : raw) code.push_back(alphabet[byte % 32]);
  return code;
}

// An optional member of the body must be of its kind when it is there.
void checkKind(const AppCall& call, const char* key, bool integer) {
  const auto it = call.body().find(key);
  if (it == call.body().end()) return;
  if (integer ? !it->is_number_integer() : !it->is_string())
    throw AppError(400, "M_BAD_JSON", std::string(key) + " has the wrong type");
}

}  // namespace

void addShortLinkEndpoints(AppRouter& router) {
  // A short link for a space (and role and token): kept with what it stands for, answered as an
  // address on the product's host.
  router.add("POST", "/_diz/s/create", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    const std::string spaceId = call.requiredString("space_id");
    if (spaceId.empty()) throw AppError(400, "M_BAD_JSON", "space_id empty");
    for (const char* key : {"role_id", "token", "slug"}) checkKind(call, key, false);
    checkKind(call, "expires_at", true);
    std::string code = newCode();
    while (state.shortLinks.count(code) != 0) code = newCode();
    Json kept = call.body();
    kept["created_by"] = call.userId();
    state.shortLinks[code] = kept;
    return AppReply::json(Json{{"url", state.shortLinkHost + "/i/" + code}});
  });
  // What a code made above stands for, to anyone who has it; an unknown or expired code is
  // not found.
  router.add("GET", "/_diz/s/resolve/*", AppAccess::Anyone, [](AppCall& call, AppState& state) {
    const std::string prefix = "/_diz/s/resolve/";
    const std::string code = call.path().substr(prefix.size());
    ++state.shortLinkResolves;
    const auto found = state.shortLinks.find(code);
    const auto notFound = [] {
      return AppReply::json(Json{{"errcode", "M_NOT_FOUND"}, {"error", "Unknown code"}}, 404);
    };
    if (code.empty() || found == state.shortLinks.end()) return notFound();
    const Json& kept = found->second;
    const auto expires = kept.find("expires_at");
    if (expires != kept.end() && expires->get<std::int64_t>() <= std::int64_t(std::time(nullptr))) return notFound();
    Json answer{{"space_id", kept.at("space_id")}};
    for (const char* key : {"role_id", "token"}) {
      if (kept.contains(key)) answer[key] = kept.at(key);
    }
    return AppReply::json(answer);
  });
}

}  // namespace diz::testing::appserver
