// The areas of the app server, each adding its routes from a file of its own.
#pragma once

namespace diz::testing::appserver {

class AppRouter;

// POST /_diz/client/anmelden
void addInstallationEndpoints(AppRouter& router);
// POST /_diz/login/begin, /_diz/login/finish
void addPasskeyLoginEndpoints(AppRouter& router);
// POST /_diz/register/challenge, /_diz/register/begin, /_diz/register/finish, /_diz/recover
void addRegisterEndpoints(AppRouter& router);
// POST /_diz/social/config, …/google/begin, …/google/poll, …/apple/web/begin, …/apple/web/poll,
// /_diz/social/register
void addSocialEndpoints(AppRouter& router);
// POST /_diz/verify/badges, /_diz/account/status
void addPeopleEndpoints(AppRouter& router);
// GET /_themes/manifest.json
void addThemeEndpoints(AppRouter& router);

}  // namespace diz::testing::appserver
