// The areas of the app server, each adding its routes from a file of its own.
#pragma once

#include <functional>
#include <string>

namespace diz::testing::appserver {

class AppRouter;

// The media server the token endpoint names: its address and its token for a room and identity.
struct MediaTokens {
  std::string url;
  std::function<std::string(const std::string& roomName, const std::string& identity)> issue;
};

// POST /_diz/client/anmelden
void addInstallationEndpoints(AppRouter& router);
// POST /_diz/login/begin, /_diz/login/finish
void addPasskeyLoginEndpoints(AppRouter& router);
// POST /_diz/register/challenge, /_diz/register/begin, /_diz/register/finish, /_diz/recovery/reset,
// /_diz/recover
void addRegisterEndpoints(AppRouter& router);
// POST /_diz/social/config, …/google/begin, …/google/poll, …/apple/web/begin, …/apple/web/poll,
// /_diz/social/register
void addSocialEndpoints(AppRouter& router);
// POST /_diz/keys/reset/begin, /_diz/keys/reset/finish (passkey), /_diz/keys/reset/social
void addKeyResetEndpoints(AppRouter& router);
// POST /_diz/verify/badges, /_diz/verify/status, /_diz/account/status
void addPeopleEndpoints(AppRouter& router);
// POST /_diz/s/create (signed-in callers; "space_id" required; answers {"url": host + "/i/" + code})
void addShortLinkEndpoints(AppRouter& router);
// POST /_diz/storage/report and /_diz/storage/remove (the signed-in user's; the bodies are recorded)
void addStorageEndpoints(AppRouter& router);
// GET /_themes/manifest.json
void addThemeEndpoints(AppRouter& router);
// GET /_stickers/manifest.json
void addStickerEndpoints(AppRouter& router);
// POST /_diz/call/register, /_diz/call/ring (answered 200; the requests are recorded like every
// other), /_livekit/token (for a joined member of the room only) and
// /_diz/meeting/recording/stop (a job running in one of the caller's rooms' recording state).
void addCallEndpoints(AppRouter& router, MediaTokens media);

}  // namespace diz::testing::appserver
