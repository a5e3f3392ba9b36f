#include "app/app_engine.h"

#include "app/app_parts.h"
#include "app/error_hooks.h"
#include "app/router/router.h"
#include "app/shell/app_link.h"
#include "app/shell/call_provider.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "calls/account_calls.h"
#include "calls/meeting_recording_service.h"
#include "chat/groupcall/group_call_screen_state.h"
#include "chat/info/chat_info_hooks.h"
#include "chat/view/chat_screen_hooks.h"
#include "chat/view/composer/composer_hooks.h"
#include "chat/view/messages/bubble_hooks.h"
#include "chat/view/messages/message_action_hooks.h"
#include "chat/view/messages/message_list_hooks.h"
#include "people/rooms/room_names.h"
#include "shared/engine_objects.h"
#include "shared/group_call_provider.h"
#include "ui/app_language.h"
#include "ui/formats.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QColor>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <initializer_list>
#include <utility>

// The app's feature modules are linked in statically with the app module; every
// engine of the app finds them through this.
Q_IMPORT_QML_PLUGIN(Vynora_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_UiPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_AccountsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_AccountScreensPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SignUpPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ElementsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_HomePlugin)
Q_IMPORT_QML_PLUGIN(Vynora_HelpPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ChatInfoPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_AvatarPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ContactsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_PickersPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ChatPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_PluginsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_BoardListsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ClubPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_NotesPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_UmzugPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_AssistantPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_KeysPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SpacesPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SpaceMembersPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SpaceSettingsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SpaceAdminPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SpaceSettingsPartsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SetupKitsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_CallsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_NotificationsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_FeedPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_AboutPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_PluginModulesPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_GroupCashPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_AttendancePlugin)
Q_IMPORT_QML_PLUGIN(Vynora_CalendarPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_WikiPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_GalleryPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_PluginViewsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SettingsAccountPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_SettingsPrivacyPlugin)
Q_IMPORT_QML_PLUGIN(Vynora_StylePlugin)

namespace diz::app {

QUrl mainQmlUrl() { return QUrl(QStringLiteral("qrc:/Vynora/App/qml/Main.qml")); }

void useAppStyle() {
  // Set once per process: the style cannot change after the first engine imported the controls.
  const QString style = QStringLiteral("Vynora.Style");
  if (QQuickStyle::name() != style) QQuickStyle::setStyle(style);
}

namespace {

// The snack bars, error texts, router and languages every feature folder's screens reach.
shared::ScreenHooks appScreenHooks() {
  shared::ScreenHooks hooks;
  hooks.snackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Plain);
  hooks.errorSnackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Error);
  hooks.errorText = [](const std::exception_ptr& error) { return ui::userErrorText(error); };
  hooks.push = [](const QString& route) { Router::instance().push(route); };
  hooks.go = [](const QString& route) { Router::instance().go(route); };
  hooks.pick = [](const QVariantMap& byCode) { return ui::I18n::pickLocalized(byCode); };
  hooks.translate = [](const QString& source) { return ui::I18n::translate(source); };
  return hooks;
}

// The veil below a modal popup, the same dark one in either theme. The style's own is a light one
// in its dark theme, and each dialog opened above another laid one more of it over the screen
// until it was almost white.
constexpr QRgb kModalScrimColour = 0x66000000;
constexpr const char* kScrimFollowedMark = "dizScrimFollowed";

// Once per item: the mark tells whether it was taken in already.
bool takeInOnce(QObject* object) {
  if (object->property(kScrimFollowedMark).toBool()) return false;
  object->setProperty(kScrimFollowedMark, true);
  return true;
}

// A popup's veil: a child of the popups' layer that is not itself a popup and has a colour. Its
// colour is written once it is complete (the write takes away the style's binding).
void darkenScrimsOf(QQuickItem* overlay) {
  for (QQuickItem* child : overlay->childItems()) {
    if (child->inherits("QQuickPopupItem") || child->metaObject()->indexOfProperty("color") < 0) continue;
    if (!takeInOnce(child)) continue;
    QMetaObject::invokeMethod(
        child,
        [veil = QPointer<QQuickItem>(child)] {
          if (veil) QQmlProperty(veil, QStringLiteral("color")).write(QColor::fromRgba(kModalScrimColour));
        },
        Qt::QueuedConnection);
  }
}

// The popups' layer among the item's children, as soon as the window makes it, and every veil
// laid on it.
void followModalScrimsBelow(QQuickItem* root) {
  if (!root || !takeInOnce(root)) return;
  const auto followLayers = [root] {
    for (QQuickItem* child : root->childItems()) {
      if (!child->inherits("QQuickOverlay") || !takeInOnce(child)) continue;
      QObject::connect(child, &QQuickItem::childrenChanged, child, [child] { darkenScrimsOf(child); });
      darkenScrimsOf(child);
    }
  };
  QObject::connect(root, &QQuickItem::childrenChanged, root, followLayers);
  followLayers();
}

void followModalScrims(QQuickWindow* window) {
  followModalScrimsBelow(window->contentItem());
  followModalScrimsBelow(window->contentItem()->parentItem());
}

}  // namespace

void prepareEngine(QQmlEngine& engine, AppParts& parts) {
  // Every window the engine makes dims below its modal popups with the app's veil.
  if (auto* windows = qobject_cast<QQmlApplicationEngine*>(&engine)) {
    QObject::connect(windows, &QQmlApplicationEngine::objectCreated, windows, [](QObject* made, const QUrl&) {
      if (auto* window = qobject_cast<QQuickWindow*>(made)) followModalScrims(window);
    });
  }
  engine.addImportPath(QStringLiteral("qrc:/"));
  for (QObject* singleton : std::initializer_list<QObject*>{&parts.theme, &parts.passwordPrompt, &parts.screenGuard,
                                                            &parts.homeTab, &parts.signInScreens}) {
    shared::provideToEngine(engine, *singleton);
  }
  // The engine's screens ask the app's router through their navigation, which lives as long
  // as the engine.
  auto* navigation = new ui::Navigation(&engine);
  ui::Navigation::attach(engine, navigation);
  Router::instance().answer(*navigation);
  chatinfo::ChatInfoHooks chatInfo;
  static_cast<shared::ScreenHooks&>(chatInfo) = appScreenHooks();
  chatInfo.successSnackBar = ui::hostSnackBar(ui::SnackBarHost::Kind::Success);
  chatinfo::ChatInfoHooks::install(std::move(chatInfo));
  chatview::ChatScreenHooks chatScreen;
  static_cast<shared::ScreenHooks&>(chatScreen) = appScreenHooks();
  // The room of the call this device is in or joining.
  chatScreen.groupCallRoom = [] {
    if (!backend::DizBackend::isInstalled()) return QString();
    const shared::GroupCallProvider* call = shared::GroupCallProvider::find(backend::DizBackend::instance().graph());
    return call && (call->connected() || call->connecting()) ? call->roomId() : QString();
  };
  // The theme's chat background picture, from the signed-in account's folder or its address.
  chatScreen.themeBackgroundImage = [images = parts.themeImages](QString address) {
    return images->localFile(std::move(address));
  };
  chatScreen.ensureCallRenderers = [] {
    if (CallProvider* provider = CallProvider::appWide()) provider->ensureRenderers();
  };
  // The chat's group call buttons join the room's call through the account's group call and
  // show its screen, which starts in its connecting view.
  chatScreen.connectGroupCall = [](const QString& roomId, bool audioOnly, const QString& roomName) {
    if (!backend::DizBackend::isInstalled()) return;
    shared::GroupCallProvider& call = shared::GroupCallProvider::of(backend::DizBackend::instance().graph());
    call.connect(audioOnly, roomId, roomName);
    Router::instance().pushPage(groupcall::GroupCallScreenState::screenUrl(),
                                {{QStringLiteral("provider"), QVariant::fromValue(&call)}});
  };
  chatview::ChatScreenHooks::install(std::move(chatScreen));
  groupcall::GroupCallHooks groupCall;
  static_cast<shared::ScreenHooks&>(groupCall) = appScreenHooks();
  const auto recordingOfAccount = []() -> calls::MeetingRecordingService* {
    if (!backend::DizBackend::isInstalled()) return nullptr;
    calls::AccountCalls* calls = calls::AccountCalls::find(backend::DizBackend::instance().graph());
    return calls ? &calls->recording() : nullptr;
  };
  groupCall.readRecording = [recordingOfAccount](const QString& roomId) -> std::optional<calls::MeetingRecordingState> {
    const calls::MeetingRecordingService* recording = recordingOfAccount();
    return recording ? recording->readState(roomId) : std::nullopt;
  };
  groupCall.stopRecording = [recordingOfAccount](QString roomId) -> QCoro::Task<void> {
    const calls::MeetingRecordingService* recording = recordingOfAccount();
    if (!recording) throw calls::MeetingRecordingError(QStringLiteral("not logged in"));
    const std::shared_ptr<backend::AccountGraph> anchor = backend::DizBackend::instance().graph().shared_from_this();
    co_await recording->stopRecording(std::move(roomId));
  };
  groupCall.ownUserId = []() -> std::optional<QString> {
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    return backend::DizBackend::instance().graph().mirrorService().userId();
  };
  groupCall.shortName = [](const QString& userId) { return rooms::shortUserName(userId); };
  groupcall::GroupCallHooks::install(std::move(groupCall));
  chatview::ComposerHooks::install({
      ui::hostSnackBar(ui::SnackBarHost::Kind::Plain),
      [](const QVariantMap& byCode) { return ui::I18n::pickLocalized(byCode); },
      [](const QUrl& url) { return parseAppLink(url).has_value(); },
  });
  chatview::MessageListHooks::install({
      [](const QDateTime& dateTime) { return ui::formatDayLabel(dateTime); },
      [] { return ui::languageCode(ui::currentLanguage()); },
  });
  chatview::BubbleHooks::install({
      ui::hostSnackBar(ui::SnackBarHost::Kind::Plain),
      [](const QString& source) { return ui::I18n::translate(source); },
  });
  const auto actionSnackBar = [](ui::SnackBarHost::Kind kind) {
    return [kind](const QString& text, std::chrono::milliseconds shownFor) {
      ui::SnackBarHost::instance().show(text, kind, shownFor);
    };
  };
  chatview::MessageActionHooks::install({
      actionSnackBar(ui::SnackBarHost::Kind::Plain),
      [](const QString& route, const QVariant& extra) { Router::instance().push(route, extra); },
      [](const QVariantMap& byCode) { return ui::I18n::pickLocalized(byCode); },
      [](const std::exception_ptr& error) { return ui::userErrorText(error); },
      [](const QString& source) { return ui::I18n::translate(source); },
      actionSnackBar(ui::SnackBarHost::Kind::Success),
      actionSnackBar(ui::SnackBarHost::Kind::Error),
  });
  ErrorHooks::instance().attach(engine);
}

}  // namespace diz::app
