// The app's route table, in matching order. A route whose screen is not built yet has no source
// and opens the placeholder, which names the route.

#include "app/router/route_table.h"
#include "plugins/club/club_family.h"
#include "ui/i18n.h"

namespace diz::app {

namespace {

// Begins an entry with just its path pattern and screen name. Four entries go into the table
// without a source: "/support/:spaceId/tickets", "/settings/verify", "/security/verify" and
// "/onboarding". The last one gets its source and controller from withShellScreens() in
// app_router.cpp when the start result has a shell.
RouteDefinition screen(const char* pattern, const char* name) {
  RouteDefinition route;
  // Read as Latin-1, one byte per character, so patterns must stay plain ASCII; a UTF-8 umlaut
  // would turn into two wrong characters. withShellScreens() finds the onboarding entry by
  // comparing this text with kOnboardingPath, so if the two spellings drift apart, that entry
  // stays without a source.
  route.pattern = QString::fromLatin1(pattern);
  route.screen = QString::fromLatin1(name);
  return route;
}

// Takes the route by value and hands it back changed, as the other with...() helpers do, so calls
// nest and are read from the inside out: for "/gruppenkasse/:spaceId" screen() sets the pattern,
// this adds "gkId", and withSource() sets the QML file last.
RouteDefinition withRequired(RouteDefinition route, const char* name) {
  route.requiredQuery << QString::fromLatin1(name);
  return route;
}

// For a query key listed as optional: "/space/:spaceId/roles/edit" has "roleId" here, whereas
// "/anwesenheit/:spaceId" has "listeId" as required. Both helpers append, so several keys take
// several nested calls.
RouteDefinition withOptional(RouteDefinition route, const char* name) {
  route.optionalQuery << QString::fromLatin1(name);
  return route;
}

// Needs the whole "qrc:/..." address, because QUrl would read a bare path as a relative URL. The
// file name need not equal the screen name: "/contacts" is named ContactsPanel but uses
// ContactsScreen.qml, and "/create-group" is named NewChatScreen but uses NewChatDialog.qml.
RouteDefinition withSource(RouteDefinition route, const char* qrcPath) {
  route.source = QUrl(QString::fromLatin1(qrcPath));
  return route;
}

// Both legal pages use the same QML file and differ only in path, textId and titles. The titles
// stand in the order German, English, Dutch, French, Spanish, Italian, Portuguese, which both
// calls keep. A list shorter than seven still compiles and leaves null pointers at the end, so a
// call has to give all seven.
RouteDefinition legalText(const char* pattern, const char* textId, const std::array<const char16_t*, 7>& titles) {
  RouteDefinition route = withSource(screen(pattern, "LegalTextScreen"), "qrc:/Vynora/About/qml/LegalTextScreen.qml");
  // The id and the titles become Qt values here because the lambda captures them by copy and runs
  // after this function has returned.
  const QString id = QString::fromLatin1(textId);
  const QVariantMap byLanguage = ui::I18n::languageMap(titles);
  // The title is read in the language current when the screen is built.
  route.moreArguments = [id, byLanguage](const RouteRequest&) {
    return QVariantMap{{QStringLiteral("title"), ui::I18n::pickLocalized(byLanguage)}, {QStringLiteral("textId"), id}};
  };
  return route;
}

}  // namespace

// Builds a new table on each call; startAppRouter() passes it through withShellScreens() before
// the router gets it. Entries that take arguments from the request are prepared first as locals,
// since the with...() helpers have no step for moreArguments, and then join the list by name.
RouteTable appRouteTable() {
  RouteDefinition recovery = withSource(screen("/security/unified-recovery", "UnifiedRecoveryScreen"),
                                        "qrc:/Vynora/Keys/qml/UnifiedRecoveryScreen.qml");
  // Only the exact text "1" counts: "/security/unified-recovery?erneuern=1" gives renew = true,
  // while a missing key, "0" or "true" gives false.
  recovery.moreArguments = [](const RouteRequest& request) {
    return QVariantMap{
        {QStringLiteral("renew"), request.query.value(QStringLiteral("erneuern")) == QLatin1String("1")}};
  };
  RouteDefinition verify = screen("/security/verify", "DeviceVerificationScreen");
  // Hands over the object that came with the request, not a value from the path or query, so the
  // bare path alone does not supply it.
  verify.moreArguments = [](const RouteRequest& request) {
    return QVariantMap{{QStringLiteral("request"), request.extra}};
  };

  // The two pickers are pushed with what they pick for: the shared files and text, the message.
  RouteDefinition share =
      withSource(screen("/share", "ShareTargetPicker"), "qrc:/Vynora/Pickers/qml/ShareTargetPicker.qml");
  // Reads extra as a map with the keys "files" and "text". Missing parts become empty values, not
  // errors: with only "files" set to "a.jpg" and "b.pdf", the picker gets those two names and an
  // empty sharedText. With no extra at all, both arguments are empty.
  share.moreArguments = [](const RouteRequest& request) {
    const QVariantMap shared = request.extra.toMap();
    return QVariantMap{{QStringLiteral("sharedFiles"), shared.value(QStringLiteral("files")).toStringList()},
                       {QStringLiteral("sharedText"), shared.value(QStringLiteral("text")).toString()}};
  };
  RouteDefinition forward =
      withSource(screen("/forward", "ForwardMessageDialog"), "qrc:/Vynora/Pickers/qml/ForwardMessageDialog.qml");
  // Unlike in the share entry, extra is passed on unconverted, so the dialog gets whatever type
  // the caller put in.
  forward.moreArguments = [](const RouteRequest& request) {
    return QVariantMap{{QStringLiteral("message"), request.extra}};
  };

  // Entries are tried from the top, so a pattern with fixed text must stand before one with a
  // placeholder in the same spot. "/space/abc/apps/manage" fits both "/space/:spaceId/apps/manage"
  // and "/space/:spaceId/apps/:pluginId", which makes these two the pair to watch when entries
  // move. The locals prepared above are copied into the list, so their moreArguments must be set
  // before this point.
  return RouteTable({
      withSource(screen("/login", "LoginScreen"), "qrc:/Vynora/AccountScreens/qml/LoginScreen.qml"),
      withSource(screen("/register", "RegisterScreen"), "qrc:/Vynora/SignUp/qml/RegisterScreen.qml"),
      withSource(screen("/recover", "ResetPasswordScreen"), "qrc:/Vynora/SignUp/qml/ResetPasswordScreen.qml"),
      withSource(screen("/", "MainScreen"), "qrc:/Vynora/Home/qml/MainScreen.qml"),
      withSource(screen("/contacts", "ContactsPanel"), "qrc:/Vynora/Contacts/qml/ContactsScreen.qml"),
      withSource(screen("/feed/settings", "StatusFeedSettingsScreen"),
                 "qrc:/Vynora/Feed/qml/StatusFeedSettingsScreen.qml"),
      withSource(screen("/chat/:roomId", "ChatScreen"), "qrc:/Vynora/Chat/qml/ChatScreen.qml"),
      withSource(screen("/chat/:roomId/details", "ChatInfoScreen"), "qrc:/Vynora/ChatInfo/qml/ChatInfoScreen.qml"),
      screen("/support/:spaceId/tickets", "SupportTicketsScreen"),
      withSource(screen("/create-group", "NewChatScreen"), "qrc:/Vynora/Contacts/qml/NewChatDialog.qml"),
      withSource(screen("/create-space", "NewSpaceScreen"), "qrc:/Vynora/Spaces/qml/NewSpaceScreen.qml"),
      withSource(withOptional(screen("/calendar/:roomId", "CalendarPluginScreen"), "calendarId"),
                 "qrc:/Vynora/Calendar/calendars/qml/CalendarPluginScreen.qml"),
      withSource(screen("/space/:spaceId/calendars", "CalendarListScreen"),
                 "qrc:/Vynora/Calendar/calendars/qml/CalendarListScreen.qml"),
      withSource(withRequired(screen("/bierdeckel/:spaceId", "TallyPluginScreen"), "bierdeckelId"),
                 "qrc:/Vynora/Tally/qml/TallyPluginScreen.qml"),
      withSource(withRequired(screen("/gruppenkasse/:spaceId", "GroupCashScreen"), "gkId"),
                 "qrc:/Vynora/GroupCash/qml/GroupCashScreen.qml"),
      withSource(withRequired(screen("/kassenbuch/:spaceId", "CashBookScreen"), "buchId"), club::kCashBookScreen),
      withSource(withRequired(screen("/anwesenheit/:spaceId", "AttendanceScreen"), "listeId"),
                 "qrc:/Vynora/Attendance/qml/AttendanceScreen.qml"),
      withSource(screen("/space/:spaceId/create-channel", "CreateChannelScreen"),
                 "qrc:/Vynora/Spaces/qml/CreateChannelScreen.qml"),
      withSource(screen("/space/:spaceId/details", "SpaceSettingsScreen"),
                 "qrc:/Vynora/SpaceSettings/qml/SpaceSettingsScreen.qml"),
      withSource(screen("/space/:spaceId/roles", "RolesScreen"), "qrc:/Vynora/Spaces/qml/RolesScreen.qml"),
      withSource(withOptional(screen("/space/:spaceId/roles/edit", "RoleEditorScreen"), "roleId"),
                 "qrc:/Vynora/Spaces/qml/RoleEditorScreen.qml"),
      withSource(screen("/space/:spaceId/rules/edit", "SpaceRulesEditorScreen"),
                 "qrc:/Vynora/Spaces/qml/SpaceRulesEditorScreen.qml"),
      withSource(screen("/space/:spaceId/member-roles", "MemberRolesScreen"),
                 "qrc:/Vynora/Spaces/qml/MemberRolesScreen.qml"),
      withSource(screen("/space/:spaceId/role-qr", "SpaceInviteLinkScreen"),
                 "qrc:/Vynora/Spaces/qml/SpaceInviteLinkScreen.qml"),
      withSource(screen("/space/:spaceId/sections", "SectionsScreen"), "qrc:/Vynora/Spaces/qml/SectionsScreen.qml"),
      withSource(screen("/space/:spaceId/storage", "SpaceStorageScreen"),
                 "qrc:/Vynora/Spaces/qml/SpaceStorageScreen.qml"),
      withSource(screen("/space/:spaceId/audit-log", "AuditLogScreen"),
                 "qrc:/Vynora/SpaceAdmin/qml/AuditLogScreen.qml"),
      withSource(screen("/space/:spaceId/banned", "BannedMembersScreen"),
                 "qrc:/Vynora/SpaceMembers/qml/BannedMembersScreen.qml"),
      withSource(screen("/space/:spaceId/apps", "SpaceModulesPage"),
                 "qrc:/Vynora/PluginModules/qml/SpaceModulesPage.qml"),
      // Before the plugin route: the plugin id "manage" always opens the management page.
      withSource(screen("/space/:spaceId/apps/manage", "ManageSpaceModulesPage"),
                 "qrc:/Vynora/PluginModules/qml/ManageSpaceModulesPage.qml"),
      withSource(screen("/space/:spaceId/apps/:pluginId", "SpaceAppScreen"),
                 "qrc:/Vynora/Plugins/qml/PluginHostPage.qml"),
      withSource(screen("/solo-plugins", "ToolsPage"), "qrc:/Vynora/PluginViews/qml/ToolsPage.qml"),
      withSource(screen("/space/:spaceId/channel-access/:channelId", "ChannelAccessScreen"),
                 "qrc:/Vynora/SpaceAdmin/qml/ChannelAccessScreen.qml"),
      withSource(screen("/space/:spaceId/section-access/:sectionId", "SectionAccessScreen"),
                 "qrc:/Vynora/Spaces/qml/SectionAccessScreen.qml"),
      withSource(screen("/space/:spaceId/section-order", "SectionOrderScreen"),
                 "qrc:/Vynora/Spaces/qml/SectionOrderScreen.qml"),
      withSource(screen("/space/:spaceId/channel-order/:sectionId", "SpaceOrderScreen"),
                 "qrc:/Vynora/Spaces/qml/SpaceOrderScreen.qml"),
      withSource(screen("/scan-qr", "QrScanScreen"), "qrc:/Vynora/App/qml/QrScanScreen.qml"),
      withSource(screen("/call", "CallScreen"), "qrc:/Vynora/App/qml/CallScreen.qml"),
      legalText("/imprint", "impressum",
                {u"Impressum", u"Legal Notice", u"Impressum", u"Mentions légales", u"Aviso legal", u"Note legali",
                 u"Aviso legal"}),
      legalText("/privacy", "datenschutz",
                {u"Datenschutzerklärung", u"Privacy Policy", u"Privacybeleid", u"Politique de confidentialité",
                 u"Política de privacidad", u"Informativa sulla privacy", u"Política de privacidade"}),
      withSource(screen("/delete-account", "DeleteAccountScreen"),
                 "qrc:/Vynora/AccountScreens/qml/DeleteAccountScreen.qml"),
      withSource(screen("/security/key-backup", "KeyBackupScreen"), "qrc:/Vynora/Keys/qml/KeyBackupScreen.qml"),
      withSource(screen("/settings/storage", "StorageOverviewScreen"),
                 "qrc:/Vynora/SettingsAccount/qml/StorageOverviewScreen.qml"),
      withSource(screen("/settings/native-protokoll", "DebugLogScreen"), "qrc:/Vynora/About/qml/DebugLogScreen.qml"),
      withSource(screen("/settings/umzug", "UmzugScreen"), "qrc:/Vynora/Umzug/qml/UmzugScreen.qml"),
      recovery,
      withSource(screen("/security/totp", "TotpScreen"), "qrc:/Vynora/AccountScreens/qml/TotpScreen.qml"),
      withSource(screen("/security/devices", "DevicesScreen"), "qrc:/Vynora/Keys/qml/DevicesScreen.qml"),
      withSource(screen("/settings/invite", "InviteCodesScreen"),
                 "qrc:/Vynora/AccountScreens/qml/InviteCodesScreen.qml"),
      withSource(screen("/settings/passkey", "PasskeysScreen"), "qrc:/Vynora/AccountScreens/qml/PasskeysScreen.qml"),
      withSource(screen("/settings/connections", "LinkedAccountsScreen"),
                 "qrc:/Vynora/AccountScreens/qml/LinkedAccountsScreen.qml"),
      screen("/settings/verify", "VerificationStatusView"),
      verify,
      withSource(screen("/settings/themes", "ThemeListScreen"), "qrc:/Vynora/Settings/qml/ThemeListScreen.qml"),
      withSource(screen("/settings/nicht-gespeichert", "UnsavedChangesScreen"),
                 "qrc:/Vynora/PluginViews/qml/UnsavedChangesScreen.qml"),
      withSource(screen("/settings/blocked-users", "BlockedUsersScreen"),
                 "qrc:/Vynora/SettingsAccount/qml/BlockedUsersScreen.qml"),
      withSource(screen("/settings/notifications", "NotificationSettingsScreen"),
                 "qrc:/Vynora/Notifications/qml/NotificationSettingsScreen.qml"),
      withSource(screen("/settings/privacy", "PrivacySettingsScreen"),
                 "qrc:/Vynora/SettingsPrivacy/qml/PrivacySettingsScreen.qml"),
      share,
      forward,
      screen("/onboarding", "OnboardingScreen"),
  });
}

}  // namespace diz::app
