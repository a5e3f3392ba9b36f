// The account's services as the app's start composes them (composeAccountStart, the app's
// startAccountServices and sign-out resets, signInAtLaunch), with the real native library
// against the local servers over HTTPS, on a keychain that answers late as a real one does: a
// sign-in starts the chat services, a restored session at the next launch records this
// installation again and sets the own presence, and the sign-out resets the services.

#include "accounts/devices/device_registry.h"
#include "app/app_engine.h"
#include "app/app_parts.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/run_startup.h"
#include "app/shell/app_shell.h"
#include "app/shell/call_overlay.h"
#include "app/shell/call_provider.h"
#include "app/shell/shell_composition.h"
#include "app/start/account_service_start.h"
#include "app/start/app_lifecycle.h"
#include "app/start/app_settings_controller.h"
#include "app/start/plugin_wiring.h"
#include "app/start/session_controller.h"
#include "app/start/settings_at_start.h"
#include "app/start/sign_in_composition.h"
#include "app_state.h"
#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/calls/call_events.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_backfill.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_exchange_service.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "bridge/operations.h"
#include "calls/account_calls.h"
#include "calls/live_kit_service.h"
#include "calls/loopback_media_room.h"
#include "calls/ring_rooms_publisher.h"
#include "chat/account_chat_services.h"
#include "chat/dm_encryption_retrofit.h"
#include "chat/groupcall/group_call_screen_state.h"
#include "chat/storage/encrypted_file_store.h"
#include "chat/storage/keyboard_dictionary.h"
#include "chat/view/chat_screen_controller.h"
#include "chats/account_chat_list.h"
#include "chats/chat_list_model.h"
#include "language_scope.h"
#include "local_servers.h"
#include "log/debug_log.h"
#include "log_capture.h"
#include "native_account.h"
#include "notifications/account_notifications.h"
#include "people/contact_code_service.h"
#include "people/invites/account_invites.h"
#include "people/invites/kicked_room_cleaner.h"
#include "plugins/agenda/agenda_service.h"
#include "plugins/attendance/attendance_index.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/boards/poll_index.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "plugins/framework/family_services.h"
#include "plugins/lists/date_polls/space_doodles.h"
#include "plugins/modules/module_tabs.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/theme_store.h"
#include "shared/group_call_provider.h"
#include "shared/screen_protection.h"
#include "shared/trusted_roots.h"
#include "shared/user_prefs.h"
#include "shell/fake_call_source.h"
#include "spaces/account_space_services.h"
#include "spaces/channel_backup.h"
#include "spaces/protected_key_check.h"
#include "spaces/role_invites.h"
#include "spaces/section_service.h"
#include "spaces/tab/create_channel_controller.h"
#include "spaces/tab/invite_links_controller.h"
#include "spaces/tab/irrevocable_deletion_controller.h"
#include "spaces/tab/member_roles_controller.h"
#include "spaces/tab/new_space_controller.h"
#include "spaces/tab/role_editor_controller.h"
#include "spaces/tab/roles_controller.h"
#include "spaces/tab/section_access_controller.h"
#include "spaces/tab/sections_controller.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/spaces_page_controller.h"
#include "test_catalog.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include "app_plugin_import.h"
#include "composed_app_flow.h"
#include "test_text.h"

namespace diz::app {
namespace {

using testing::runTask;

// A keychain answers on a later turn of the event loop, never at once.
class LateSecureStore : public backend::SecureStore {
 public:
  // A call that was still waiting when its test ended finds the store gone and ends with ObjectGone
  // instead of reading freed memory.
  QCoro::Task<std::optional<QString>> read(QString key) override {
    // The guard is taken while the store is certainly alive and lies in the coroutine's own frame,
    // so it can still be asked after the wait when the store is gone. The check has to come before
    // m_store is touched. write and remove follow the same order.
    const backend::LifetimeGuard guard = m_lifetime.guard();
    co_await later();
    guard.check();
    co_return co_await m_store.read(std::move(key));
  }
  QCoro::Task<void> write(QString key, QString value) override {
    const backend::LifetimeGuard guard = m_lifetime.guard();
    co_await later();
    guard.check();
    co_await m_store.write(std::move(key), std::move(value));
  }
  QCoro::Task<void> remove(QString key) override {
    const backend::LifetimeGuard guard = m_lifetime.guard();
    co_await later();
    guard.check();
    co_await m_store.remove(std::move(key));
  }
  // Looks straight into the inner store without the late turn of the event loop. Tests can
  // therefore ask it inside a polling condition, where a coroutine would need a nested runTask.
  bool holds(const QString& key) const { return m_store.entries().contains(key); }

 private:
  // Static, so the wait itself touches no member of a store that may be destroyed meanwhile. A
  // single-shot timer of 0 ms ends on a later pass of the event loop, and the timer lives in this
  // coroutine's frame until the await is over.
  static QCoro::Task<void> later() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(0);
    co_await timer;
  }
  backend::InMemorySecureStore m_store;
  backend::LifetimeToken m_lifetime{"LateSecureStore"};
};

class AccountServicesFlow : public ComposedAppFlow {
 protected:
  // The base class receives the keychain as a general secure store. The member "secure" below
  // casts the same object back to its real type, which is valid because this constructor is where
  // it was made.
  AccountServicesFlow() : ComposedAppFlow(std::make_shared<LateSecureStore>()) {}

  // The recorder appends and nothing clears the list. A test that compares startSteps with
  // stepNames() therefore has to do so after the first account start and before a second one.
  void adjustStartup(StartupOptions& startup) override {
    startup.accountStartRecorder = [this](const QString& step) { startSteps.append(step); };
  }

  std::string registerAccount(const std::string& localpart) { return registered(localpart)["user_id"]; }
  // The server's answer: "user_id" and "access_token".
  nlohmann::json registered(const std::string& localpart) { return registeredOnServer(localpart); }
  // Another member's request with his own token; the answer's body, empty on a failure.
  static std::string post(httplib::Client& client, const std::string& token, const std::string& path,
                          const nlohmann::json& body) {
    // A failed request and a refused one both give an empty string. A successful answer with
    // nothing to say is still the two characters "{}", so callers can use empty() as the sign of a
    // refusal, for example when a member without the role tries to join.
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const httplib::Result answer = client.Post(path, headers, body.dump(), "application/json");
    return answer && answer->status == 200 ? answer->body : std::string();
  }
  // How often the app asked the server to forget a room.
  int forgetRequests() {
    // The server is asked for all POST targets under the rooms path, and the ending picks out the
    // forgets. A target ending in "/forget" counts, while one ending in "/join" or "/kick" does
    // not.
    int count = 0;
    for (const std::string& target : servers.homeserver().requestTargets("POST", "/_matrix/client/v3/rooms/")) {
      if (target.ends_with("/forget")) ++count;
    }
    return count;
  }
  // The request goes out as the signed-in account. The access token is dereferenced without a
  // check, so a session must exist. A method other than "PUT" is sent as a GET and its body is
  // dropped.
  httplib::Result call(const std::string& method, const std::string& path, const std::string& body = {}) {
    httplib::Client client = homeserverClient();
    const httplib::Headers headers{{"Authorization", "Bearer " + graph->mirrorService().accessToken()->toStdString()}};
    if (method == "PUT") return client.Put(path, headers, body, "application/json");
    return client.Get(path, headers);
  }
  // Returns an empty string when the request fails or names no presence. The polling conditions
  // can then compare with "online" and simply try again.
  std::string presenceOf(const std::string& userId) {
    const httplib::Result answer = call("GET", "/_matrix/client/v3/presence/" + userId + "/status");
    if (!answer || answer->status != 200) return {};
    return nlohmann::json::parse(answer->body).value("presence", std::string());
  }
  // The raw body is returned so that a test can look for an install id in it. A missing entry
  // gives an empty string, in which no id is found.
  std::string devicesBody(const std::string& userId) {
    const httplib::Result answer = call("GET", "/_matrix/client/v3/user/" + userId + "/account_data/" +
                                                   accounts::DeviceRegistry::kDevicesType.toStdString());
    return answer && answer->status == 200 ? answer->body : std::string();
  }
  // Null before the first account start. After a sign-out the object is still there but reset,
  // unlike the group call, the space services and the invitation services, whose find() then gives
  // null.
  chat::AccountChatServices* chatServices() const { return chat::AccountChatServices::find(*graph); }

  std::shared_ptr<LateSecureStore> secure = std::static_pointer_cast<LateSecureStore>(deviceSecureStore);
  // The account start's steps as it ran them.
  QStringList startSteps;
};

TEST_F(AccountServicesFlow, ASignInStartsTheChatServicesAndTheSignOutResetsThem) {
  registerAccount("wilma");
  EXPECT_EQ(chatServices(), nullptr);
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("wilma")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  ASSERT_NE(chatServices(), nullptr) << "startAccountServices made the account's chat services";
  EXPECT_TRUE(chatServices()->unreadCounters().isStarted()) << "the unread counters are watched";
  // A QPointer turns null when its object is destroyed. It can therefore be asked after the
  // sign-out, where a plain pointer from find() would dangle.
  const QPointer<shared::GroupCallProvider> call = shared::GroupCallProvider::find(*graph);
  EXPECT_FALSE(call.isNull()) << "and the account's group call";
  rooms::AccountSpaceServices* spaces = rooms::AccountSpaceServices::find(*graph);
  ASSERT_NE(spaces, nullptr) << "and the account's space services";
  EXPECT_TRUE(spaces->leaveWatcher().isStarted()) << "the space rings' leave watcher runs";
  EXPECT_TRUE(spaces->spaceProfiles().isStarted()) << "the space profiles follow the rooms";
  EXPECT_TRUE(spaces->noticeSync().isStarted()) << "and the do-not-contact notices";
  people::ContactCodeService& codes = people::ContactCodeService::app();
  ASSERT_TRUE(QTest::qWaitFor([&] { return codes.current().has_value(); }, 30000)) << "the account got its code";
  EXPECT_FALSE(codes.current()->pflicht) << "made at the first start, not after a registration in the app";
  EXPECT_EQ(people::parseContactCode(graph->accountDataStore().read(people::kContactCodeType)), codes.current())
      << "and keeps it in its account data";

  // A key the room round check gave up on is one the retry skips and the row says so of.
  const qint64 longAgo = chat::KeyGiveUpRegistry::todayEpochDay(QDateTime::currentDateTime()) - 10;
  // With today as epoch day 20000 longAgo is 19990 and the record reads "sitzung|3|19990|19991".
  // It is written straight into the preferences, and the registry already answers for it on the
  // next line without being loaded again.
  const QString record = QStringLiteral("sitzung|3|%1|%2").arg(longAgo).arg(longAgo + 1);
  graph->stringListPrefs().write(chat::KeyGiveUpRegistry::kPreferenceKey, {record});
  EXPECT_TRUE(chatServices()->givenUpKeys().isGivenUp(QStringLiteral("sitzung")));

  // The recorder is set right before the sign-out, so the list holds the reset steps of this one
  // sign-out. A reset step is reported by name, which the check below compares with.
  QStringList resets;
  composition->setSignOutRecorder([&resets](const QString& step) { resets.append(step); });
  runTask(controller.signOut(), 60000);
  EXPECT_TRUE(resets.contains(QStringLiteral("unread counters")));
  EXPECT_TRUE(call.isNull()) << "the group call went with the account";
  EXPECT_EQ(shared::GroupCallProvider::find(*graph), nullptr);
  EXPECT_EQ(rooms::AccountSpaceServices::find(*graph), nullptr) << "the space services went with the account";
  EXPECT_FALSE(codes.current()) << "the contact code with them";
  // The chat services are the exception among the account's services here. They stay attached to
  // the graph and are emptied in place, so their parts can be asked for their state after the
  // sign-out.
  ASSERT_NE(chatServices(), nullptr);
  EXPECT_FALSE(chatServices()->unreadCounters().isStarted()) << "the sign-out reset the watchdog";
  EXPECT_FALSE(chatServices()->givenUpKeys().isGivenUp(QStringLiteral("sitzung"))) << "and the given-up keys";
  EXPECT_TRUE(graph->stringListPrefs().read(chat::KeyGiveUpRegistry::kPreferenceKey).isEmpty());
}

TEST_F(AccountServicesFlow, TheAccountStartRunsItsStepsAndAnotherMembersMessageLandsInThePreviewCache) {
  const nlohmann::json anton = registered("anton");
  const std::string antonToken = anton["access_token"];
  const QString wanda = q(registerAccount("wanda"));
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("wanda")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  EXPECT_EQ(startSteps, AccountServiceStart::stepNames()) << "the nineteen steps once, in their order";
  notifications::AccountNotifications* notices = notifications::AccountNotifications::find(*graph);
  ASSERT_NE(notices, nullptr);
  notifications::NotifCache& previews = notices->previews();
  // Two things have to be true before a message may be sent: the preview cache is running, and its
  // seal key has reached the keychain, which answers late. Without this wait the message could
  // arrive before the cache is ready to take it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return previews.isStarted() && secure->holds(notifications::NotifCache::kSealKeyName); }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return notices->reminders().planner() != nullptr; }, 30000))
      << "the last step started the reminders";

  // Anton's room with Wanda, joined by her app; then Anton writes and sends a picture.
  httplib::Client other = homeserverClient();
  const std::string made = post(other, antonToken, "/_matrix/client/v3/createRoom",
                                {{"preset", "private_chat"}, {"invite", {wanda.toStdString()}}});
  ASSERT_FALSE(made.empty());
  const QString roomId = q(nlohmann::json::parse(made)["room_id"].get<std::string>());
  // The invitation reaches the app through its sync. Joining is tried once the mirror knows the
  // room, because the call below works on the app's own view of it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomMirror().contains(roomId); }, 30000));
  runTask(graph->roomsFacade().join(roomId), 30000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // join() returning does not mean that the mirror has changed already. The room is fetched
        // anew on each poll, and the test goes on when its membership reads join.
        const std::optional<backend::DizRoom> room = graph->roomMirror().room(roomId);
        return room && room->membership == backend::DizMembership::join;
      },
      30000));
  // Sends as Anton and returns the event id, empty when the server refused. The transaction id has
  // to be new for each message: Matrix treats a repeated one from the same token as the same
  // request and would store no second event.
  const auto antonSends = [&](const std::string& txn, const nlohmann::json& content) {
    const httplib::Headers headers{{"Authorization", "Bearer " + antonToken}};
    const httplib::Result sent =
        other.Put("/_matrix/client/v3/rooms/" + roomId.toStdString() + "/send/m.room.message/" + txn, headers,
                  content.dump(), "application/json");
    return sent && sent->status == 200 ? q(nlohmann::json::parse(sent->body).value("event_id", std::string()))
                                       : QString();
  };
  const QString text = antonSends("t1", {{"msgtype", "m.text"}, {"body", "Kommst du morgen zum Training?"}});
  ASSERT_FALSE(text.isEmpty());
  // The event id from the server's answer is the key of the cache's entry. This ties the check to
  // exactly this message, whatever else the sync delivers meanwhile.
  ASSERT_TRUE(QTest::qWaitFor([&] { return previews.entries().contains(text); }, 30000));
  const notifications::NotifCache::Entry entry = previews.entries().value(text);
  EXPECT_EQ(entry.body, QStringLiteral("Kommst du morgen zum Training?"));
  EXPECT_EQ(entry.roomId, roomId);
  EXPECT_EQ(entry.sender, q(account("anton")));
  // The push worker reads it from the preferences with the key of the secure store; the file
  // holds no text in clear.
  const QByteArray key = QByteArray::fromBase64(
      runTask(secure->read(notifications::NotifCache::kSealKeyName)).value_or(QString()).toLatin1());
  // An entry in memory does not prove that the sealed cache has been stored, so the preference is
  // read again on each poll. Opening it with the keychain's key shows that the stored pair fits
  // together; a missing preference or a text that cannot be opened counts as not yet.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<QString> stored = preferences->getString(notifications::NotifCache::kCacheKey);
        const auto opened = stored ? notifications::NotifCache::open(*stored, key) : std::nullopt;
        return opened && opened->contains(text);
      },
      30000));
  // The counterpart to the opened cache above: the same stored string is searched for a word of
  // the message and must not hold it. The preference is known to exist at this point, so it is
  // dereferenced directly.
  EXPECT_FALSE(preferences->getString(notifications::NotifCache::kCacheKey)->contains(QStringLiteral("Training")));

  // The chat list's row says what the last message is.
  const QString picture =
      antonSends("t2", {{"msgtype", "m.image"}, {"body", "IMG_0042.jpg"}, {"url", "mxc://hs/bild"}});
  ASSERT_FALSE(picture.isEmpty());
  chatlist::ChatListModel* list = chatlist::chatListModelOf(*graph);
  ASSERT_NE(list, nullptr);
  {
    // The expected ending "Bild" is German, so the language is fixed for this block and given back
    // at its closing brace. The row is looked up on each poll, since its index can change and may
    // be missing at first.
    const testing::LanguageScope german(ui::AppLanguage::german);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const int row = list->rowOf(roomId);
          return row >= 0 && list->data(list->index(row), chatlist::ChatListModel::PreviewRole)
                                 .toString()
                                 .endsWith(QStringLiteral("Bild"));
        },
        30000))
        << "the picture's kind, not its file name";
  }

  // The sign-out has to remove both halves, the sealed previews in the preferences and their key
  // in the keychain. Both were seen present above, so their absence afterwards is its doing.
  runTask(controller.signOut(), 60000);
  EXPECT_FALSE(preferences->contains(notifications::NotifCache::kCacheKey)) << "the sign-out removed the previews";
  EXPECT_FALSE(secure->holds(notifications::NotifCache::kSealKeyName)) << "and their key";
}

// The account start with its two timers held: the waits of 8 s and 20 s wait on the test (the
// rank reconcile's and the room round check's among them), every other delay runs as in the app.
class AccountStartStepsFlow : public AccountServicesFlow {
 protected:
  // One held wait, with what is needed to end it later by hand. The context is a QPointer because
  // its owner may be destroyed while the wait is held, and the action must then not run.
  struct Held {
    std::chrono::milliseconds delay;
    QPointer<QObject> context;
    std::function<void()> action;
  };

  // The base version is called first, since it installs the step recorder. Without that call
  // startSteps would stay empty and the comparison with the step names would fail.
  void adjustStartup(StartupOptions& startup) override {
    AccountServicesFlow::adjustStartup(startup);
    startup.checkForUpdates = [this] { ++updateChecks; };
  }
  void adjustGraph(backend::AccountGraph::Options& options) override {
    options.clock =
        backend::Clock({}, [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
          // The wait is recognised by its length alone, so a wait of 8 s or 20 s from any other
          // service is held as well. That is why heldOf and fire also compare the context with the
          // account start.
          if (delay == AccountServiceStart::kRankReconcileDelay || delay == AccountServiceStart::kRoomRoundDelay) {
            held.push_back({delay, context, std::move(action)});
            return;
          }
          QTimer::singleShot(delay, context, std::move(action));
        });
  }
  // The held waits of this length that the account start made.
  int heldOf(std::chrono::milliseconds delay) const {
    // The graph keeps one account start for the account, and its address is the context its timers
    // were made with. Comparing addresses leaves the waits of other services out of the count.
    const QObject* start = graph->kept<AccountServiceStart>();
    return int(std::count_if(held.begin(), held.end(),
                             [&](const Held& one) { return one.delay == delay && one.context == start; }));
  }
  // Ends them, as their time had come.
  void fire(std::chrono::milliseconds delay) {
    const QObject* start = graph->kept<AccountServiceStart>();
    // The due waits are moved out of the list before an action runs. An action may ask the clock
    // for another wait, which would grow held and make the iterators of the loop above invalid.
    std::vector<Held> due;
    for (auto it = held.begin(); it != held.end();) {
      if (it->delay == delay && it->context == start) {
        due.push_back(std::move(*it));
        it = held.erase(it);
      } else {
        ++it;
      }
    }
    // A wait whose context has been destroyed is dropped without running, as QTimer::singleShot
    // does for a context object that is gone.
    for (const Held& one : due)
      if (one.context) one.action();
  }
  // Searches the shared debug log by substring, so the caller passes a text that is distinctive
  // enough. It works on a snapshot of the entries, so lines that are logged meanwhile do not
  // disturb the loop.
  bool noted(const QString& part) const {
    for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot())
      if (entry.text.contains(part)) return true;
    return false;
  }
  // Takes the token as a parameter, so a state can be read as Anton even after Wilma has left the
  // room. With the default empty key the path ends in a slash, which names the state event with
  // the empty key.
  std::string stateBody(const std::string& token, const QString& roomId, const std::string& type,
                        const std::string& key = {}) {
    httplib::Client client = homeserverClient();
    const httplib::Result answer =
        client.Get("/_matrix/client/v3/rooms/" + roomId.toStdString() + "/state/" + type + "/" + key,
                   httplib::Headers{{"Authorization", "Bearer " + token}});
    return answer && answer->status == 200 ? answer->body : std::string();
  }
  // An empty string stands for no membership event or a failed request. It equals neither "leave"
  // nor "join", so the checks below cannot mistake a failure for one of them.
  std::string membershipIn(const std::string& token, const QString& roomId, const std::string& userId) {
    const std::string body = stateBody(token, roomId, "m.room.member", userId);
    return body.empty() ? std::string() : nlohmann::json::parse(body).value("membership", std::string());
  }

  int updateChecks = 0;
  std::vector<Held> held;
};

TEST_F(AccountStartStepsFlow, EachStepOfTheAccountStartRunsItsService) {
  // Everything the start has to find is prepared at the server before Wilma signs in: the
  // unencrypted direct chat, the stray requests channel and the old share list. The steps look for
  // these as they run, so preparing them after the sign-in would test a later reaction instead.
  const nlohmann::json anton = registered("anton");
  const std::string antonToken = anton["access_token"];
  const nlohmann::json wilma = registered("wilma");
  const std::string wilmaToken = wilma["access_token"];
  const std::string wilmaId = wilma["user_id"];
  httplib::Client other = homeserverClient();
  // Turns the answer of createRoom into the room id. A failed request comes in as an empty string
  // and leaves as an empty id, which the assertions below catch before the id is put into a path.
  const auto roomOf = [](const std::string& made) {
    return made.empty() ? QString() : q(nlohmann::json::parse(made)["room_id"].get<std::string>());
  };
  // A direct chat of Anton's without encryption, in which Wilma may change the settings.
  const QString direct = roomOf(post(other, antonToken, "/_matrix/client/v3/createRoom",
                                     {{"preset", "trusted_private_chat"}, {"is_direct", true}, {"invite", {wilmaId}}}));
  ASSERT_FALSE(direct.isEmpty());
  ASSERT_FALSE(
      post(other, wilmaToken, "/_matrix/client/v3/rooms/" + direct.toStdString() + "/join", nlohmann::json::object())
          .empty());
  // The direct chat also has to be marked in Wilma's own account data. The braces build an object
  // from Anton's user id to a list of rooms, so for a room "!d:hs" the body reads {"@anton:hs":
  // ["!d:hs"]}.
  const httplib::Result marked = other.Put(
      "/_matrix/client/v3/user/" + wilmaId + "/account_data/m.direct", {{"Authorization", "Bearer " + wilmaToken}},
      nlohmann::json{{anton["user_id"].get<std::string>(), {direct.toStdString()}}}.dump(), "application/json");
  ASSERT_TRUE(marked && marked->status == 200);
  // Anton's space with its requests channel "anfragen", which Wilma joined as a plain member.
  const QString space =
      roomOf(post(other, antonToken, "/_matrix/client/v3/createRoom",
                  {{"name", "Verein"}, {"preset", "public_chat"}, {"creation_content", {{"type", "m.space"}}}}));
  const QString requests = roomOf(
      post(other, antonToken, "/_matrix/client/v3/createRoom", {{"name", "anfragen"}, {"preset", "public_chat"}}));
  ASSERT_FALSE(space.isEmpty());
  ASSERT_FALSE(requests.isEmpty());
  const httplib::Headers antonHeaders{{"Authorization", "Bearer " + antonToken}};
  const nlohmann::json via{{"via", {homeServerName()}}};
  // The channel is tied to the space from both sides, the space naming its child and the channel
  // naming its parent. Both events carry the server to reach the room through, and both must be
  // accepted for the channel to count as belonging to the space.
  const httplib::Result child =
      other.Put("/_matrix/client/v3/rooms/" + space.toStdString() + "/state/m.space.child/" + requests.toStdString(),
                antonHeaders, via.dump(), "application/json");
  const httplib::Result parent =
      other.Put("/_matrix/client/v3/rooms/" + requests.toStdString() + "/state/m.space.parent/" + space.toStdString(),
                antonHeaders, via.dump(), "application/json");
  ASSERT_TRUE(child && child->status == 200 && parent && parent->status == 200);
  // Wilma joins by her own request and gets no extra rights, so she is a plain member in both
  // rooms. That is the case in which step 10 leaves the channel, and the space is joined too so
  // that the test can show it is kept.
  for (const QString& room : {space, requests})
    ASSERT_FALSE(
        post(other, wilmaToken, "/_matrix/client/v3/rooms/" + room.toStdString() + "/join", nlohmann::json::object())
            .empty());
  // The share list an earlier version kept.
  preferences->setString(backend::VaultExchangeService::kOldShareListKey, QStringLiteral("[]"));

  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("wilma")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  EXPECT_EQ(startSteps, AccountServiceStart::stepNames());
  // 1: the update check.
  EXPECT_EQ(updateChecks, 1);
  // 4: the direct chat is encrypted by Wilma's app.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !stateBody(antonToken, direct, "m.room.encryption").empty(); }, 60000))
      << "the retrofit switched encryption on";
  // 9: the ring rooms follow the rooms.
  ASSERT_NE(calls::AccountCalls::find(*graph), nullptr);
  // The publisher is reached through the account's calls, which were checked for null just above.
  // Step 9 starts it without waiting for anything, so it can be asked right after the sign-in.
  EXPECT_TRUE(calls::AccountCalls::find(*graph)->publisher().isStarted());
  // 10: the requests channel of a space where she is no moderator is left and never fetched again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return membershipIn(antonToken, requests, wilmaId) == "leave"; }, 60000))
      << "the stray requests channel was left";
  EXPECT_EQ(membershipIn(antonToken, space, wilmaId), "join") << "the space itself stays";
  invites::AccountInvites* invites = invites::AccountInvites::find(*graph);
  ASSERT_NE(invites, nullptr);
  // The memory is loaded afresh on each poll, so the check sees what was stored and not a copy
  // held by the test. A channel remembered as declined there is the one the app does not fetch
  // again.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return runTask(invites->joinMemory().loadDeclinedServiceChannels()).contains(requests); }, 30000));
  EXPECT_TRUE(noted(QStringLiteral("Fremde Anfragen-Räume verlassen: 1")));
  // 11: one rank reconcile, 8 s after the start.
  rooms::AccountSpaceServices* spaces = rooms::AccountSpaceServices::find(*graph);
  ASSERT_NE(spaces, nullptr);
  EXPECT_EQ(heldOf(AccountServiceStart::kRankReconcileDelay), 1) << "one timer, the start's";
  // The repair is still undone although the start is over, which shows that the work hangs on the
  // held timer. After fire() it runs in the background, so its end is waited for.
  EXPECT_FALSE(spaces->roleRepairDone());
  fire(AccountServiceStart::kRankReconcileDelay);
  EXPECT_TRUE(QTest::qWaitFor([&] { return spaces->roleRepairDone(); }, 30000));
  // 15: the vault exchange's start removed the old share list.
  EXPECT_FALSE(preferences->contains(backend::VaultExchangeService::kOldShareListKey));
  EXPECT_TRUE(noted(QStringLiteral("Tresor: alte Freigabeliste entfernt")));
  // 17: the room round check, 20 s after the start, once; over, it can be scheduled again.
  AccountServiceStart* start = graph->kept<AccountServiceStart>();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(heldOf(AccountServiceStart::kRoomRoundDelay), 1);
  EXPECT_TRUE(start->roomRoundStarted());
  fire(AccountServiceStart::kRoomRoundDelay);
  // The mark is set from the scheduling until the round has run through, and it keeps a second
  // start from scheduling again. Its clearing is waited for here, since start() below would
  // otherwise add no new round and the count would be 0.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !start->roomRoundStarted(); }, 30000)) << "the round ran to its end";
  start->start();
  EXPECT_EQ(heldOf(AccountServiceStart::kRoomRoundDelay), 1) << "the next start schedules the next round";
  // start() runs all the steps again, so the update check has now been counted twice. The fired
  // round was taken out of held, which is why the count of 1 above is the new one.
  EXPECT_EQ(updateChecks, 2);

  runTask(controller.signOut(), 60000);
  // The account start is still kept by the graph after the sign-out and has only been reset, so
  // the pointer from above is asked again. The round scheduled by the second start was still
  // pending and has to lose its mark here.
  EXPECT_FALSE(start->roomRoundStarted()) << "the sign-out ends the round's schedule";
  EXPECT_FALSE(chat::DmEncryptionRetrofit::of(*graph).isStarted()) << "and the retrofit's watch";
}

TEST_F(AccountServicesFlow, ASignInLoadsTheThemeManifestAndFollowsTheChoiceOnTheAccount) {
  // The theme list is put into the fake server's state and its requests are counted, so the test
  // needs that server and is skipped without it.
  DIZ_REQUIRE_FAKE_HOMESERVER();
  {
    // The server answers on a thread of its own, so its state is changed under its mutex. The
    // block gives the lock back before the app asks for the manifest, which the server reads under
    // the same mutex.
    std::lock_guard lock(servers.appServer().state().mutex);
    servers.appServer().state().themes =
        nlohmann::ordered_json::array({{{"id", "verein_gruen"}, {"is_dark", true}, {"primary", "#2E7D32FF"}}});
  }
  settings::registerBuiltinThemes(parts.themeStore);
  // The client is handed over as a function, so the store fetches it when it loads and not now.
  // The source has to be set before the sign-in, since the sign-in is what starts the loading.
  parts.themeStore.setManifestSource(
      {QUrl(q(servers.baseUrl())), {}, [this] { return http; }, std::chrono::seconds(5)});
  // Another device of the same user chose the server's theme.
  const nlohmann::json account = registered("theo");
  httplib::Client client = homeserverClient();
  const httplib::Headers headers{{"Authorization", "Bearer " + account["access_token"].get<std::string>()}};
  const std::string path = "/_matrix/client/v3/user/" + account["user_id"].get<std::string>() + "/account_data/" +
                           settings::ThemeStore::kAccountDataType.toStdString();
  // Written with the account's own token before the app signs in, so the app meets the choice as
  // something already on the account. The ts of 50 comes back below as chosenStamp.
  const httplib::Result put = client.Put(path, headers, R"({"theme_id":"verein_gruen","ts":50})", "application/json");
  ASSERT_TRUE(put && put->status == 200);

  accounts::SignInController& controller = composition->controller();
  // The local variable "account" hides the helper of the same name, so the helper has to be called
  // through its class.
  ASSERT_TRUE(runTask(
      controller.signInWithPassword(q(ComposedAppFlow::account("theo")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // The account names a theme that is not built in. The choice can take effect when both the
  // manifest and the account data have arrived, and they may come in either order, so the result
  // is polled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return parts.themeStore.chosenId() == QStringLiteral("verein_gruen"); }, 30000))
      << "the account's choice, once the manifest named the theme";
  EXPECT_TRUE(parts.themeStore.manifestLoaded());
  EXPECT_EQ(parts.themeStore.chosenStamp(), 50);
  // The sign-in, the first sync and the waiting for the choice could each ask for the manifest.
  // The count shows that together they led to a single request.
  EXPECT_EQ(servers.appServer().requestCount("GET", "/_themes/manifest.json"), 1) << "through the one origin";
  runTask(controller.signOut(), 60000);
}

TEST_F(AccountServicesFlow, ARestoredSessionRecordsThisInstallationAndSetsTheOwnPresenceAtLaunch) {
  const std::string userId = registerAccount("rosa");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("rosa")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // The id is remembered from before the relaunch. Finding the same id in the list later shows
  // that the installation kept its identity and did not record itself as a new one.
  const QString installId = composition->devices().installId();
  // Presence and device list are waited for before they are overwritten. Otherwise a late write
  // from the first sign-in could land after the overwriting and pass for the work of the next
  // launch.
  ASSERT_TRUE(QTest::qWaitFor([&] { return presenceOf(userId) == "online"; }, 60000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return devicesBody(userId).find(installId.toStdString()) != std::string::npos; }, 60000));
  // Meanwhile another device went away with the list and the presence.
  const httplib::Result cleared = call(
      "PUT",
      "/_matrix/client/v3/user/" + userId + "/account_data/" + accounts::DeviceRegistry::kDevicesType.toStdString(),
      "{}");
  // With the list emptied and the presence set to unavailable, both later checks can succeed if
  // the relaunched app writes again. Leftovers of the first run no longer satisfy them.
  ASSERT_TRUE(cleared && cleared->status == 200);
  const httplib::Result away =
      call("PUT", "/_matrix/client/v3/presence/" + userId + "/status", R"({"presence":"unavailable"})");
  ASSERT_TRUE(away && away->status == 200);
  // Kept for the comparison after the restore. The same token afterwards means that the stored
  // session was taken up, since a new password login would bring another one.
  const std::string token = graph->mirrorService().accessToken()->toStdString();

  // Meanwhile this device's switches for the account: screenshots blocked, space invitations
  // from anyone.
  preferences->setBool(shared::perAccountKey(QStringLiteral("blockScreenshots"), q(userId)), true);
  // Written as false because true is what the requests answer when nothing is stored. A false
  // after the launch can therefore come from this stored value and not from the default.
  preferences->setBool(shared::perAccountKey(invites::kSpaceInvitesOnlyFromContactsKey, q(userId)), false);
  shared::ScreenProtection& protection = parts.screenProtection;
  // The protection belongs to the app's parts and not to the account, so it could carry a value
  // over from the first sign-in. Turning it off here makes the later true the effect of the stored
  // preference.
  protection.setOwnSetting(false);

  // The next launch restores the session from the keychain, which answers late.
  launch();
  // From here on graph is the new launch's account graph. References taken before, such as the
  // controller above, belong to the earlier launch and are not used again.
  EXPECT_FALSE(graph->mirrorService().userId()) << "nothing known before the stored session is read";
  // Reads the stored session and signs in with it, without name or password. The late keychain
  // makes this take several turns of the event loop, so the account's identity may be missing for
  // a while during the start.
  runTask(signInAtLaunch(session, {}, {}), 60000);
  ASSERT_EQ(graph->mirrorService().userId(), q(userId));
  ASSERT_EQ(graph->mirrorService().accessToken()->toStdString(), token);
  EXPECT_TRUE(QTest::qWaitFor([&] { return presenceOf(userId) == "online"; }, 60000))
      << "the own presence once the session named the user: " << presenceOf(userId);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return devicesBody(userId).find(installId.toStdString()) != std::string::npos; }, 60000))
      << "this installation recorded again after the first sync: " << devicesBody(userId);
  ASSERT_NE(chatServices(), nullptr);
  EXPECT_TRUE(chatServices()->unreadCounters().isStarted());
  EXPECT_TRUE(QTest::qWaitFor([&] { return protection.ownSetting(); }, 30000))
      << "the stored screenshot block applies once the session named the user";
  invites::AccountInvites* invites = invites::AccountInvites::find(*graph);
  ASSERT_NE(invites, nullptr);
  EXPECT_FALSE(invites->requests().onlyContactsMayInviteToSpaces()) << "the stored switch, read at the start";
  // No wait follows this write, so the requests service has to take up a changed preference at
  // once. The check above covered the value read at the start and this one covers a change while
  // running.
  preferences->setBool(shared::perAccountKey(invites::kSpaceInvitesOnlyFromContactsKey, q(userId)), true);
  EXPECT_TRUE(invites->requests().onlyContactsMayInviteToSpaces()) << "and on its change";
  // Gives the app's setting back as off, so the block does not stay active after this test.
  protection.setOwnSetting(false);
}

// What "Einstellungen" reads beside the record, the collapsed section blocks and the dropped
// contact requests, is what the account of that launch starts with: its stores hold it from the
// account start on, before any screen asks. The account signed in after a sign-out starts with
// its own (the sign-out removed the first one's).
TEST_F(AccountServicesFlow, TheSettingsStepsCollapsedSectionsAndDroppedRequestsAreTheLaunchedAccounts) {
  registerAccount("greta");
  // This first sign-in leaves a session in the keychain, which signInAtLaunch below takes up after
  // the relaunch.
  ASSERT_TRUE(signIn("greta"));
  // As the previous run left them on this device.
  preferences->setStringList(QStringLiteral("bereiche_eingeklappt"), {QStringLiteral("abschnitt-a")});
  runTask(deviceSecureStore->write(QStringLiteral("anfragen_verworfen"), QStringLiteral(R"(["!alt:hs","!alt2:hs"])")));

  launch();
  AppSettingsController settings(preferences);
  // Has to run before the sign-in. It reads both device-wide values into settingsAtStart, and the
  // account start takes them from there, so the account does not have to go back to the stores for
  // them.
  runTask(loadSettingsStep(settings, preferences, deviceSecureStore, settingsAtStart));
  EXPECT_TRUE(settings.isLoaded());
  // No waiting stands between the end of this sign-in and the checks on the collapsed sections and
  // the dropped requests. They pass because the values were handed over during the start; a store
  // that first had to be read would not be loaded yet.
  runTask(signInAtLaunch(session, {}, {}), 60000);
  spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr);
  EXPECT_TRUE(rail->collapsedSections().isLoaded()) << "handed over by the account start, no screen asked yet";
  EXPECT_TRUE(rail->collapsedSections().isCollapsed(QStringLiteral("abschnitt-a")));
  invites::AccountInvites* invites = invites::AccountInvites::find(*graph);
  ASSERT_NE(invites, nullptr);
  EXPECT_TRUE(invites->requests().isDismissedLoaded()) << "the late keychain is not asked again";
  // The stored text is a JSON list of two room ids, and they come back in the order in which they
  // were written.
  EXPECT_EQ(invites->requests().dismissed(), (QStringList{QStringLiteral("!alt:hs"), QStringLiteral("!alt2:hs")}));
  // Nothing was stored for this switch, so this is its default. It stands beside the loaded values
  // to show that loading them did not change it.
  EXPECT_TRUE(invites->requests().onlyContactsMayInviteToSpaces());

  runTask(composition->controller().signOut(), 60000);
  registerAccount("hanna");
  ASSERT_TRUE(signIn("hanna"));
  // The rail has to be fetched again, since the one from above belonged to the account that has
  // signed out. The same holds for the invitations below.
  rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr);
  EXPECT_FALSE(rail->collapsedSections().isCollapsed(QStringLiteral("abschnitt-a"))) << "the first account's set went";
  invites = invites::AccountInvites::find(*graph);
  ASSERT_NE(invites, nullptr);
  // The second account gets no values prepared by a launch, so its dropped requests are read from
  // the late keychain and the loading is waited for. An empty list before that would prove
  // nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return invites->requests().isDismissedLoaded(); }, 30000));
  EXPECT_TRUE(invites->requests().dismissed().isEmpty());
}

// A kick and a ban by another member leave no room behind: the app forgets it at the server. A
// room the user left himself is kept.
TEST_F(AccountServicesFlow, ARoomTheUserWasRemovedFromIsForgottenAndOneHeLeftIsKept) {
  const nlohmann::json anton = registered("anton");
  const std::string antonToken = anton["access_token"];
  const QString berta = q(registerAccount("berta"));
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("berta")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  invites::KickedRoomCleaner* cleaner = invites::KickedRoomCleaner::find(*graph);
  ASSERT_NE(cleaner, nullptr);
  ASSERT_TRUE(cleaner->isStarted()) << "the start follows the removed rooms for every account";
  // Set up after the sign-in, so the captured lines begin here. The lines are compared by their
  // full text including the room id, which keeps the three rooms apart.
  testing::LogCapture log;
  httplib::Client other = homeserverClient();

  // Anton's room with Berta in it, joined by her app.
  const auto roomWithBerta = [&]() -> QString {
    // Each failure inside gives an empty id instead of an assertion, because a lambda with a
    // return value cannot use ASSERT. The caller checks the id, so the test stops there and not on
    // a request with a broken path.
    const std::string made = post(other, antonToken, "/_matrix/client/v3/createRoom",
                                  {{"preset", "private_chat"}, {"invite", {berta.toStdString()}}});
    if (made.empty()) return {};
    const QString roomId = q(nlohmann::json::parse(made)["room_id"].get<std::string>());
    if (!QTest::qWaitFor([&] { return graph->roomMirror().contains(roomId); }, 30000)) return {};
    runTask(graph->roomsFacade().join(roomId), 30000);
    const bool joined = QTest::qWaitFor(
        [&] {
          const std::optional<backend::DizRoom> room = graph->roomMirror().room(roomId);
          return room && room->membership == backend::DizMembership::join;
        },
        30000);
    return joined ? roomId : QString();
  };
  const auto roomPath = [](const QString& roomId, const char* action) {
    return "/_matrix/client/v3/rooms/" + roomId.toStdString() + "/" + action;
  };
  // Waits for the room to leave the mirror and returns whether it did. It is asked before the log,
  // since the app reacts to the change that the sync brings.
  const auto gone = [&](const QString& roomId) {
    return QTest::qWaitFor([&] { return !graph->roomMirror().contains(roomId); }, 30000);
  };

  const QString left = roomWithBerta();
  ASSERT_FALSE(left.isEmpty());
  // Here Berta leaves by her own action. The server reports the membership "leave" for this room
  // just as for a kicked one, so the app has to tell the two apart by more than the membership.
  runTask(graph->roomsFacade().leaveRoom(left), 30000);
  ASSERT_TRUE(gone(left));

  const QString kicked = roomWithBerta();
  ASSERT_FALSE(kicked.isEmpty());
  // The kick comes from Anton. A kicked member's membership becomes "leave", which is the word
  // expected in the log line, while the ban further down gives "ban".
  ASSERT_FALSE(post(other, antonToken, roomPath(kicked, "kick"), {{"user_id", berta.toStdString()}}).empty());
  ASSERT_TRUE(gone(kicked));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return log.lines().contains(QStringLiteral("Rauswurf: ") + kicked + QStringLiteral(" vergessen (leave)"));
      },
      30000))
      << log.lines().join(u'\n').toStdString();

  // A new room is needed for the ban, since the app has already forgotten the kicked one. The
  // helper gives each case its own id for the log and the count.
  const QString banned = roomWithBerta();
  ASSERT_FALSE(banned.isEmpty());
  ASSERT_FALSE(post(other, antonToken, roomPath(banned, "ban"), {{"user_id", berta.toStdString()}}).empty());
  ASSERT_TRUE(gone(banned));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return log.lines().contains(QStringLiteral("Rauswurf: ") + banned + QStringLiteral(" vergessen (ban)")); },
      30000));

  // The fake counts the requests (a real server keeps no count to read).
  if (!realHomeserver()) EXPECT_EQ(forgetRequests(), 2) << "the kicked and the banned room, not the one she left";
  // Asked last on purpose of order: both later rooms have been handled by now, so a handling of
  // the first one would have had time to show in the log.
  EXPECT_TRUE(log.linesStartingWith(QStringLiteral("Rauswurf: ") + left).isEmpty());

  runTask(controller.signOut(), 60000);
  // The cleaner hangs on the invitation services of the account, so their end is also its end,
  // together with its memory of the rooms it has already dealt with.
  EXPECT_EQ(invites::AccountInvites::find(*graph), nullptr) << "the sign-out ends the cleaner with what it handled";
}

// The composed shell's call screen names the partner of a call that brings only his user id by
// his profile, asked at the home server through the signed-in account.
TEST_F(AccountServicesFlow, TheCallScreenFillsThePartnersProfile) {
  const nlohmann::json carl = registered("carl");
  httplib::Client other = homeserverClient();
  const httplib::Headers headers{{"Authorization", "Bearer " + carl["access_token"].get<std::string>()}};
  const std::string carlId = carl["user_id"];
  // The display name is set by Carl himself before Doris signs in, so the server can answer the
  // very first profile question with it. The name differs from the local part, which makes the two
  // stages of the display distinguishable.
  const httplib::Result named = other.Put("/_matrix/client/v3/profile/" + carlId + "/displayname", headers,
                                          R"({"displayname":"Carl Berg"})", "application/json");
  ASSERT_TRUE(named && named->status == 200);
  registerAccount("doris");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("doris")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();

  // Calls come from a source the test controls instead of the account's call manager, so no call
  // has to be made over the network. It is declared before the shell that reads from it and is
  // therefore destroyed after it.
  testing::FakeCallSource calls;
  ShellHooks hooks;
  hooks.callSource = &calls;
  AppLifecycle lifecycle;
  std::unique_ptr<AppShell> shell = makeAppShell(lifecycle, hooks, {session, nullptr, preferences});
  CallRecord call = testing::callRecord("anruf", DizCallStage::ringing);
  // The record carries the user id, and the shell has to find out the name itself. At first the
  // name is cut from the id, so "@carl:hs" gives "carl", and the profile's answer replaces it
  // later.
  call.partnerUserId = q(carlId);
  calls.publish(call);
  EXPECT_EQ(shell->callProvider()->partnerName(), q(account("carl"))) << "the local part until the profile answers";
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return shell->callProvider()->partnerName() == QStringLiteral("Carl Berg"); }, 30000))
      << shell->callProvider()->partnerName().toStdString();
}

// Two compositions of the app in one process keep catalogs and screen tables of their own: the
// signed-in account of the first reads the first's catalog through its start, whatever the
// second registers, and an account handed the second's catalog reads that one.
TEST_F(AccountServicesFlow, TwoCompositionsKeepCatalogsAndScreenTablesOfTheirOwn) {
  // The same plugins are registered in both compositions, so they start out alike. Differences are
  // then put into the second one alone, and each check below asks whether such a difference shows
  // up in the wrong place.
  registerAppPlugins(parts.themeStore, *parts.families);
  AppParts second;
  registerAppPlugins(second.themeStore, *second.families);
  second.families->beginFamily(QStringLiteral("zweite"));
  // The screen id "agenda" was already registered by the app's plugins. In the second catalog the
  // later registration takes its place, while the first catalog keeps the board list for the same
  // id.
  second.families->addScreen(QStringLiteral("agenda"), QUrl(QStringLiteral("qrc:/test/ZweiteAgenda.qml")));
  auto extra = std::make_shared<plugins::PersonalPluginDescriptor>();
  extra->id = QStringLiteral("nur_zweite");
  extra->name = QStringLiteral("Nur in der zweiten");
  second.families->addPersonalTool(extra);
  EXPECT_EQ(second.catalog->screens.page(QStringLiteral("agenda")).source,
            QUrl(QStringLiteral("qrc:/test/ZweiteAgenda.qml")));
  EXPECT_EQ(parts.catalog->screens.page(QStringLiteral("agenda")).source,
            QUrl(QString::fromLatin1(plugins::kBoardListScreen)))
      << "the first composition's screen table keeps its board list";
  EXPECT_EQ(parts.catalog->personalTools.byId(QStringLiteral("nur_zweite")), nullptr);
  EXPECT_EQ(parts.catalog->roomPlugins.all().size(), second.catalog->roomPlugins.all().size());

  registerAccount("greta");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("greta")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // Compared by address, since the two catalogs hold nearly the same entries. Equal contents would
  // not show which of the two the account was given.
  EXPECT_EQ(&plugins::catalogOf(*graph), parts.catalog.get()) << "the start handed the account its app's catalog";
  EXPECT_EQ(&plugins::installedCatalog(), parts.catalog.get());
  EXPECT_EQ(plugins::installedModuleSources().catalog, parts.catalog.get());
  EXPECT_EQ(plugins::installedCatalog().screens.page(QStringLiteral("agenda")).source,
            QUrl(QString::fromLatin1(plugins::kBoardListScreen)));
  EXPECT_EQ(plugins::installedCatalog().personalTools.byId(QStringLiteral("nur_zweite")), nullptr);

  // A second account that never signs in. It is created beside the running one, and starting the
  // plugins on it is enough to test which catalog it reads.
  backend::AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://other.example");
  const std::shared_ptr<backend::AccountGraph> other = backend::AccountGraph::create(std::move(options));
  plugins::startAccountPlugins(*other, testing::withCatalog(second.catalog));
  EXPECT_EQ(&plugins::catalogOf(*other), second.catalog.get());
  EXPECT_NE(plugins::catalogOf(*other).personalTools.byId(QStringLiteral("nur_zweite")), nullptr);
  // Ended by hand, since this account has no sign-out to do it. Afterwards catalogOf gives an
  // empty catalog for it, while the second composition's own catalog is not emptied.
  plugins::endAccountPlugins(*other);
  EXPECT_TRUE(plugins::catalogOf(*other).roomPlugins.all().isEmpty()) << "the account lets go of it at its end";
  EXPECT_EQ(&plugins::catalogOf(*graph), parts.catalog.get()) << "the first account is untouched";

  runTask(controller.signOut(), 60000);
  // The account's view is empty while the app's catalog still has its entries. This shows that the
  // sign-out cuts the link and does not clear the shared object, which the next sign-in needs
  // again.
  EXPECT_TRUE(plugins::catalogOf(*graph).roomTools.all().isEmpty()) << "the sign-out let go of the catalog";
  EXPECT_FALSE(parts.catalog->roomTools.all().isEmpty()) << "the app's catalog stays for the next sign-in";
}

// Every service a plugin family makes for the account is on the account's plugin registry, and
// the sign-out frees each one: the board services the board lists reach, the space polls and the
// space date polls, the attendance lists.
TEST_F(AccountServicesFlow, TheSignOutFreesEveryFamilyServiceOnTheAccountsPluginRegistry) {
  registerAppPlugins(parts.themeStore, *parts.families);
  registerAccount("frieda");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("frieda")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // A set of addresses, so a service that two board lists share counts once. The entries are
  // compared as addresses and are not dereferenced, which is why the set may outlive the services.
  QSet<const void*> made;
  for (const std::shared_ptr<const plugins::BoardListKind>& kind : plugins::catalogOf(*graph).boardLists.all()) {
    // Asking a kind for its service makes it for the account if it is not there yet. The loop
    // together with the three lines below therefore brings all the services into being before the
    // sign-out has to free them: 12 + 3 = 15.
    made.insert(&kind->service(*graph));
  }
  made.insert(&plugins::PollIndex::of(*graph));
  made.insert(&plugins::lists::SpaceDoodles::of(*graph));
  made.insert(&plugins::attendance::AttendanceIndex::of(*graph));
  EXPECT_EQ(made.size(), 15) << "twelve board services, the space polls, the space date polls and the attendance index";
  plugins::FamilyServices* services = plugins::FamilyServices::find(*graph);
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->count(), made.size()) << "each one is on the account's list, once";
  // The copied entries watch the services without owning them, as expired() shows. The list can
  // therefore be kept across the sign-out without extending the life of what it is meant to
  // observe.
  const QList<plugins::FamilyServices::Held> held = services->held();
  for (const plugins::FamilyServices::Held& service : held) EXPECT_FALSE(service.service.expired());

  runTask(controller.signOut(), 60000);
  // Walks over the copy taken before the sign-out, since the registry itself is gone by now. The
  // stored type name says which service is still held when a check fails.
  for (const plugins::FamilyServices::Held& service : held) {
    EXPECT_TRUE(service.service.expired()) << service.type.toStdString() << " outlived the sign-out";
  }
  EXPECT_EQ(plugins::FamilyServices::find(*graph), nullptr);
  EXPECT_EQ(agenda::AgendaService::find(*graph), nullptr);
}

TEST_F(AccountServicesFlow, TheSignOutLeavesTheBackfillNothingOfTheClosedStore) {
  registerAccount("lotte");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("lotte")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // The store's backfill as a warm start begins it.
  ASSERT_TRUE(graph->mirrorService().handle());
  // Started detached, so the backfill is still under way when the sign-out comes. The handle is
  // handed over directly, which is why it was asserted just before.
  backend::startDetached(
      graph->roomBackfill().startRoomBackfill(*graph->mirrorService().handle(), graph->roomMirror()));
  // True right after the call, without a turn of the event loop: the coroutine runs up to its
  // first suspension at once and has taken the handle by then. Without this check the later false
  // could simply mean that it never began.
  EXPECT_TRUE(graph->roomBackfill().holdsStore());
  runTask(controller.signOut(), 60000);
  EXPECT_FALSE(graph->roomBackfill().holdsStore()) << "the signed-out store's handle is gone with it";
  EXPECT_FALSE(graph->roomBackfill().isRunning());
}

// The in-app keyboard's learned words belong to the account that wrote them: the sign-out
// forgets them and deletes their file, so the next account's keyboard suggests none of them.
TEST_F(AccountServicesFlow, TheSignOutForgetsTheWordsTheKeyboardLearned) {
  const QString folder = dir.filePath(QStringLiteral("encrypted_media"));
  // The dictionary saves through the installed encrypted file store, which is given the late
  // keychain and a folder of this test. It is installed before the sign-in and before the
  // dictionary is loaded.
  chat::EncryptedFileStore::install(
      std::make_shared<chat::EncryptedFileStore>(chat::EncryptedFileStore::Options{secure, folder}));
  // The store is installed process-wide, so it has to be taken out at the end. The scope guard
  // also does this when an ASSERT leaves the test early.
  const auto uninstall = qScopeGuard([] { chat::EncryptedFileStore::install(nullptr); });
  registerAccount("greta");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("greta")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();

  // One dictionary serves the whole process and is not made per account. The words would therefore
  // stay for the next account if the sign-out did not clear them.
  chat::KeyboardDictionary& dictionary = chat::KeyboardDictionary::instance();
  runTask(dictionary.ensureLoaded());
  dictionary.learnWords(QStringLiteral("Fahrradkette und Fahrradkette"));
  // The save is forced, so the file is certain to exist before the sign-out. Its absence
  // afterwards is then a deletion and not a save that never happened.
  runTask(dictionary.flushNow());
  const QString file = QDir(folder).filePath(chat::KeyboardDictionary::kFileName);
  ASSERT_TRUE(QFile::exists(file));
  // The suggestion is shown to work with this beginning first. The same question after the
  // sign-out then proves that the word was forgotten.
  ASSERT_TRUE(dictionary.suggest(QStringLiteral("fahrr"), std::nullopt).contains(QStringLiteral("Fahrradkette")));
  // A word of the last moments, not saved yet when the sign-out comes.
  dictionary.learnTypedWord(QStringLiteral("Sattelstange"), std::nullopt);

  QStringList resets;
  composition->setSignOutRecorder([&resets](const QString& step) { resets.append(step); });
  runTask(controller.signOut(), 60000);
  EXPECT_TRUE(resets.contains(QStringLiteral("keyboard dictionary")));
  EXPECT_EQ(dictionary.wordCount(), 0);
  EXPECT_TRUE(dictionary.words().isEmpty());
  EXPECT_FALSE(QFile::exists(file)) << "the learned words' file went with the account";
  EXPECT_FALSE(dictionary.suggest(QStringLiteral("fahrr"), std::nullopt).contains(QStringLiteral("Fahrradkette")));
  // The word that was waiting for its save is not written back after the sign-out.
  runTask(dictionary.flushNow());
  // Checked a second time because the flush before it could have written the file again. A save
  // still pending from the word typed last would show up here and not in the check above.
  EXPECT_FALSE(QFile::exists(file));
}

// The Communities tab's controllers on the composed account: a space made on the new-space
// screen, a section made on the spot and a channel in it on the create-channel screen, the space
// filed in a folder from the rail's sheet, and the next device of the account showing that folder.
TEST_F(AccountServicesFlow, ASpaceItsSectionAndChannelAndItsFolderReachTheNextDevice) {
  registerAccount("space-bot");
  registerAccount("paula");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("paula")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr) << "the sign-in made the account's rail";

  // The controller gets the account's rail, through which the made space is then opened. The spy
  // below is attached before create(), so the signal cannot be missed however quickly the server
  // answers.
  spacenav::NewSpaceController newSpace(rail, nullptr);
  QSignalSpy spaceMade(&newSpace, &spacenav::NewSpaceController::created);
  newSpace.setName(QStringLiteral("  Verein  "));
  newSpace.create();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spaceMade.isEmpty(); }, 60000));
  // The signal carries the new space's id as its first argument. The outer first() is the first
  // emission, the inner one its first argument.
  const QString spaceId = spaceMade.first().first().toString();
  // The new space opens by itself once the sync brought it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rail->selectedSpaceId() == spaceId; }, 30000));
  EXPECT_TRUE(rail->orderedSpaceIds().contains(spaceId));

  spacenav::CreateChannelController channel(rail, nullptr);
  channel.setSpaceId(spaceId);
  // A provisional id stands for the section until the server has answered. The channel is created
  // right afterwards without waiting, so create() has to carry the channel over to the section's
  // final id, which the checks below confirm.
  channel.addSection(QStringLiteral("Vorstand"));
  ASSERT_TRUE(spacenav::SpaceRailState::isProvisionalSection(channel.selectedSection()))
      << "the section shows before the server answered";
  channel.setName(QStringLiteral("Kasse"));
  QSignalSpy channelMade(&channel, &spacenav::CreateChannelController::created);
  channel.create();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !channelMade.isEmpty(); }, 60000));
  const QString channelId = channelMade.first().first().toString();
  QString sectionOfChannel;
  // The map from channel to section is searched for the new channel. If it is missing, the string
  // stays empty and the next check fails, so the comparison with the provisional id cannot pass on
  // an empty value.
  for (const auto& [child, section] : rooms::spaceChannelSectionMap(spaceId)) {
    if (child == channelId) sectionOfChannel = section;
  }
  EXPECT_FALSE(sectionOfChannel.isEmpty());
  EXPECT_FALSE(spacenav::SpaceRailState::isProvisionalSection(sectionOfChannel)) << "never a provisional id";
  ASSERT_FALSE(rail->sections().isEmpty());
  EXPECT_EQ(rail->sections().last().id, sectionOfChannel);

  // A role made in the editor, given to a member who joined, then deleted from the roles list.
  const nlohmann::json otto = registered("otto");
  httplib::Client other = homeserverClient();
  // A room id contains characters that must not stand bare in a path. Percent-encoding turns
  // "!ab:hs" into "%21ab%3Ahs".
  const std::string encodedSpace = QUrl::toPercentEncoding(spaceId).toStdString();
  ASSERT_FALSE(
      post(other, otto["access_token"], "/_matrix/client/v3/join/" + encodedSpace, nlohmann::json::object()).empty());
  spacenav::RoleEditorController editor;
  editor.setSpaceId(spaceId);
  // The blanks around the name are there on purpose: the stored role is compared with the trimmed
  // "Kassenwart" below.
  editor.setName(QStringLiteral(" Kassenwart "));
  editor.setPermission(QStringLiteral("kickMembers"), true);
  QSignalSpy roleSaved(&editor, &spacenav::RoleEditorController::saved);
  editor.save();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !roleSaved.isEmpty(); }, 30000));
  const QString roleId = roleSaved.first().first().toString();
  ASSERT_TRUE(rooms::spaceRoles(spaceId).contains(roleId));
  EXPECT_EQ(rooms::spaceRoles(spaceId).value(roleId).name, QStringLiteral("Kassenwart"));
  EXPECT_EQ(rooms::spaceRoles(spaceId).value(roleId).position, 101) << "above the default roles, by the creator";
  const QString ottoId = q(otto["user_id"].get<std::string>());
  spacenav::MemberRolesController memberRoles;
  memberRoles.setSpaceId(spaceId);
  // Each member is a map, and the user id in it is compared. The lambda reads the list the
  // controller holds at the moment, so it has to be asked again after each loading.
  const auto listsOtto = [&] {
    for (const QVariant& member : memberRoles.members())
      if (member.toMap().value(QStringLiteral("userId")).toString() == ottoId) return true;
    return false;
  };
  // The member list is asked again until the join has reached the space.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // A new loading begins when none is running, so the polls do not pile up requests. The
        // condition itself returns false in that turn and finds the fresh list in a later one.
        if (listsOtto()) return true;
        if (!memberRoles.loading()) memberRoles.loadMembers();
        return false;
      },
      30000));
  memberRoles.setRole(ottoId, roleId, true);
  // The roles are read back from the mirrored space and not from the controller. This waits for
  // the assignment to go to the server and come back through the sync.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rooms::memberRoleIds(spaceId, ottoId).contains(roleId); }, 30000));
  spacenav::RolesController roles;
  roles.setSpaceId(spaceId);
  ASSERT_TRUE(roles.canManageRoles());
  // Exactly Otto holds the role at this point. The count being 1 shows that there is an assignment
  // which the deletion has to remove.
  EXPECT_EQ(roles.memberCountOf(roleId), 1);
  QSignalSpy roleDeleted(&roles, &spacenav::RolesController::deleted);
  roles.deleteRole(roleId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !roleDeleted.isEmpty(); }, 30000));
  EXPECT_FALSE(rooms::spaceRoles(spaceId).contains(roleId));
  // Deleting a role has to remove its assignments too. If they stayed, Otto would still carry an
  // id for which the space knows no role.
  EXPECT_FALSE(rooms::memberRoleIds(spaceId, ottoId).contains(roleId)) << "the assignment went before the role";
  // The editor opened for the role that is gone shows its defaults: no name, the default colour,
  // every permission off.
  spacenav::RoleEditorController gone;
  // Opened with the id of the deleted role. The editor finds nothing for it and behaves as for a
  // new role, so editing() is false instead of showing leftovers.
  gone.setSpaceId(spaceId);
  gone.setRoleId(roleId);
  EXPECT_FALSE(gone.editing());
  EXPECT_TRUE(gone.name().isEmpty());
  EXPECT_EQ(gone.colour(), QStringLiteral("#7289DA"));
  ASSERT_EQ(gone.permissions().size(), 8);
  for (const QVariant& permission : gone.permissions())
    EXPECT_FALSE(permission.toMap().value(QStringLiteral("on")).toBool())
        << permission.toMap().value(QStringLiteral("key")).toString().toStdString();

  spacenav::SpacesPageController page(rail);
  page.createFolderFor(spaceId, QStringLiteral("Arbeit"));
  // Taken once before the polling, as a plain string for the path. The user id is dereferenced, so
  // this has to happen while Paula is signed in.
  const std::string userId = graph->mirrorService().userId()->toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const httplib::Result answer = call(
            "GET", "/_matrix/client/v3/user/" + userId + "/account_data/" + spacenav::kSpaceLayoutType.toStdString());
        if (!answer || answer->status != 200) return false;
        // The folder is made, then the space moved into it: wait for the arrangement with both.
        const nlohmann::json layout = nlohmann::json::parse(answer->body, nullptr, false);
        // The parse above is told not to throw, so broken JSON gives a discarded value. That is no
        // object, and it is caught here together with a layout that has no folders yet.
        if (!layout.is_object() || !layout.contains("folders")) return false;
        for (const nlohmann::json& folder : layout["folders"]) {
          // The name alone is not enough, because the layout may be stored once with the folder
          // still empty. The list has to be there, be an array and hold the space's id; otherwise
          // the next device could read the intermediate state.
          if (folder.value("name", std::string()) == "Arbeit" && folder.contains("spaceIds") &&
              folder["spaceIds"].is_array() &&
              std::find(folder["spaceIds"].begin(), folder["spaceIds"].end(), spaceId.toStdString()) !=
                  folder["spaceIds"].end()) {
            return true;
          }
        }
        return false;
      },
      30000));

  // Signed out and in again: a device of its own, which reads the layout the first one saved.
  runTask(controller.signOut(), 60000);
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("paula")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // A new rail of the new sign-in, which has to learn the layout from the server. The first rail
  // went through the sign-out and is not used any more.
  spacenav::SpaceRailState* next = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return next->folderOf(spaceId).has_value(); }, 30000));
  EXPECT_EQ(next->folderOf(spaceId)->name, QStringLiteral("Arbeit"));
  // The folder and the space reach the new device separately, the one with the account data and
  // the other with the rooms of the sync. Both are waited for before the rows are read, since a
  // row can be built when its space is known.
  ASSERT_TRUE(QTest::qWaitFor([&] { return next->orderedSpaceIds().contains(spaceId); }, 30000));
  const QList<spacenav::RailRow> rows = next->rows();
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_TRUE(rows.first().isFolder()) << "the folder stands where its space stood";
}

TEST_F(AccountServicesFlow, ARoleLinkGivesTheRoleToTheMemberWhoRedeemsIt) {
  // The test reads the short links out of the fake server's own state to follow one like a visitor
  // would, so it needs that server.
  DIZ_REQUIRE_FAKE_HOMESERVER();
  registerAccount("space-bot");
  registerAccount("paula");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("paula")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr);
  spacenav::NewSpaceController newSpace(rail, nullptr);
  QSignalSpy spaceMade(&newSpace, &spacenav::NewSpaceController::created);
  newSpace.setName(QStringLiteral("Chor"));
  newSpace.create();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spaceMade.isEmpty(); }, 60000));
  const QString spaceId = spaceMade.first().first().toString();

  spacenav::RoleEditorController editor;
  editor.setSpaceId(spaceId);
  editor.setName(QStringLiteral("Sopran"));
  // The permission goes with the role but is not what the test checks. What matters below is the
  // id under which the role is saved, since the link carries it.
  editor.setPermission(QStringLiteral("inviteMembers"), true);
  QSignalSpy roleSaved(&editor, &spacenav::RoleEditorController::saved);
  editor.save();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !roleSaved.isEmpty(); }, 30000));
  const QString roleId = roleSaved.first().first().toString();

  // The page offers the role by link; its card writes the invitation and gets a short link.
  spacenav::InviteLinksController page;
  page.setSpaceId(spaceId);
  bool offered = false;
  // Goes through all offered roles and remembers a match. The offer is checked on the page, while
  // the card below is given the role's id directly.
  for (const QVariant& role : page.linkRoles()) offered |= role.toMap().value(QStringLiteral("id")) == roleId;
  ASSERT_TRUE(offered);
  spacenav::RoleInviteCardController card;
  card.setSpaceId(spaceId);
  card.setRoleId(roleId);
  // The settled signal comes for success and for failure alike. The error is therefore checked
  // right after the wait, and its text is printed if there is one.
  QSignalSpy settled(&card, &spacenav::RoleInviteCardController::settled);
  card.toggle();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !settled.isEmpty(); }, 30000));
  ASSERT_TRUE(card.error().isEmpty()) << card.error().toStdString();
  ASSERT_TRUE(card.invite().has_value());
  ASSERT_TRUE(card.shortLink().has_value()) << "the app server made one";
  EXPECT_EQ(card.qrText(), *card.shortLink());
  EXPECT_EQ(card.shareLink(), *card.shortLink());
  // The requests are read from the server after the card has settled, so the link has been asked
  // for by then. Exactly one request shows that toggling the card once does not create several
  // links.
  const auto sent = servers.appServer().requests("POST", "/_diz/s/create");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].headers.at("authorization"), "Bearer " + graph->mirrorService().accessToken()->toStdString())
      << "the account's token, to its own home server";

  // Another member redeems the short link: the server resolves it, he joins and asks for the role.
  const QString code = card.shortLink()->section(QLatin1Char('/'), -1);
  // Declared outside the block, so that the copied target can be used after the lock is released.
  // The code is the part of the link after the last slash: from ".../s/abc" it is "abc".
  nlohmann::ordered_json target;
  {
    const std::lock_guard lock(servers.appServer().state().mutex);
    target = servers.appServer().state().shortLinks.at(code.toStdString());
  }
  EXPECT_EQ(target["space_id"], spaceId.toStdString());
  EXPECT_EQ(target["role_id"], roleId.toStdString());
  EXPECT_EQ(target["slug"], "Chor");
  const nlohmann::json otto = registered("otto");
  const nlohmann::json fritz = registered("fritz");
  const QString ottoId = q(otto["user_id"].get<std::string>());
  const QString fritzId = q(fritz["user_id"].get<std::string>());
  httplib::Client other = homeserverClient();
  const std::string room = QUrl::toPercentEncoding(spaceId).toStdString();
  // Sends the request event as the given member, with the role from the link and the token as a
  // parameter. With the token exchangeable, the same request serves for the guessed and for the
  // real case. The result says that the server took the event, not that the role was given.
  const auto ask = [&](const nlohmann::json& who, const std::string& token, const std::string& txn) {
    const httplib::Headers headers{{"Authorization", "Bearer " + who["access_token"].get<std::string>()}};
    const nlohmann::json request{{"role_id", target["role_id"]}, {"token", token}, {"target_user_id", who["user_id"]}};
    const httplib::Result answer = other.Put("/_matrix/client/v3/rooms/" + room + "/send/com.diz.role_request/" + txn,
                                             headers, request.dump(), "application/json");
    return answer && answer->status == 200;
  };
  ASSERT_FALSE(post(other, otto["access_token"], "/_matrix/client/v3/join/" + room, nlohmann::json::object()).empty());
  ASSERT_FALSE(post(other, fritz["access_token"], "/_matrix/client/v3/join/" + room, nlohmann::json::object()).empty());
  // A guessed token gives nothing.
  ASSERT_TRUE(ask(fritz, "geraten", "t1"));
  const QString refusal = QStringLiteral("[Rollen] Rollenanfrage von ") + fritzId;
  // The refusal in the log is waited for before the missing role is checked. Without it the check
  // would also pass when the app had not looked at the request yet.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot())
          if (entry.text.startsWith(refusal)) return true;
        return false;
      },
      30000));
  EXPECT_FALSE(rooms::memberRoleIds(spaceId, fritzId).contains(roleId));
  // The real token comes from the target that the server holds for the link. Apart from the person
  // asking and the transaction id, nothing else differs from the refused request.
  ASSERT_TRUE(ask(otto, target["token"].get<std::string>(), "t2"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return rooms::memberRoleIds(spaceId, ottoId).contains(roleId); }, 30000));
  // What the server holds: the table as the app wrote it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The role was seen in the app's own data above. This asks the server for the state
        // itself, so it shows that the assignment was really sent and not merely shown locally.
        const httplib::Result answer = call("GET", "/_matrix/client/v3/rooms/" + room + "/state/com.diz.member_roles/");
        return answer && answer->status == 200 && answer->body.find(ottoId.toStdString()) != std::string::npos;
      },
      30000));
}

// The calls of the composed app, on the real native core against both fake servers and the
// loopback media hub: Hugo (another member, driven over HTTP and a media room of his own) and
// the signed-in Ines in a room of two.
class CallFlow : public AccountServicesFlow {
 protected:
  void SetUp() override {
    // The media tokens come from the local account server, which knows the fake's accounts only,
    // and the checks read the events the fake stored.
    DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER();
    // Stands after the requirement, so that nothing is started for a test that is skipped. The
    // skip ends this function alone; a derived SetUp has to ask IsSkipped() itself.
    AccountServicesFlow::SetUp();
  }
  // Ines signs in through the app's composition, with the shell over her account.
  void signInInesAlone() {
    // Registers both members but makes no room. Tests that need an encrypted room create one
    // themselves afterwards, and signInInes() adds the plain room for the others.
    hugo = registered("hugo");
    registerAccount("ines");
    accounts::SignInController& controller = composition->controller();
    ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("ines")), QString::fromLatin1(kPassword)), 120000))
        << controller.errorTextOrEmpty().toStdString();
    ShellHooks hooks;
    // The hooks are filled from the signed-in account's graph, so this has to come after the
    // sign-in. The shell then shows the calls of that account.
    fillCallHooks(hooks, *graph);
    shell = makeAppShell(lifecycle, hooks, {session, nullptr, preferences});
  }
  // She joins the room Hugo made for the two of them.
  void inesJoins() {
    // roomId must be set before. The room is awaited as an invitation, joined, and then awaited
    // again until the mirror counts two joined members, because a call for two needs to know the
    // partner.
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomMirror().contains(roomId); }, 30000));
    runTask(graph->roomsFacade().join(roomId), 30000);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const std::optional<backend::DizRoom> room = graph->roomMirror().room(roomId);
          return room && room->membership == backend::DizMembership::join && room->joinedMemberCount == 2;
        },
        30000));
  }
  void signInInes() {
    signInInesAlone();
    const std::string made = post(other, hugoToken(), "/_matrix/client/v3/createRoom",
                                  {{"preset", "trusted_private_chat"},
                                   {"is_direct", true},
                                   {"invite", {graph->mirrorService().userId()->toStdString()}}});
    ASSERT_FALSE(made.empty());
    roomId = q(nlohmann::json::parse(made)["room_id"].get<std::string>());
    inesJoins();
  }
  // Dereferences Hugo's registration, so signInInesAlone() has to have run.
  std::string hugoToken() const { return hugo["access_token"].get<std::string>(); }
  std::string roomPath(const char* what) const { return "/_matrix/client/v3/rooms/" + roomId.toStdString() + what; }
  // Hugo sends a room event.
  // Hugo sends a room event; its event id, empty when the server refused it.
  std::string hugoSends(const char* type, const nlohmann::json& content) {
    const httplib::Headers headers{{"Authorization", "Bearer " + hugoToken()}};
    // The counter is raised for each event, so the ids run "t1", "t2" and so on within a test. A
    // repeated id would make the server return the earlier event instead of storing a new one.
    const std::string path = roomPath("/send/") + type + "/t" + std::to_string(++txn);
    const httplib::Result sent = other.Put(path, headers, content.dump(), "application/json");
    // An EXPECT and not an ASSERT, since the function returns a value. The line after it gives an
    // empty id, so a refused event is both reported and recognisable for the caller.
    EXPECT_TRUE(sent && sent->status == 200);
    if (!sent || sent->status != 200) return {};
    return nlohmann::json::parse(sent->body).value("event_id", std::string());
  }
  // Hugo's invitation as this app writes one, with its call id and media key.
  std::string hugoInvites(const char* callId, const std::string& key, bool video) {
    // The content is built by the app's own code, so the invitation has the form the app expects.
    // The detour over dump() and parse() turns its JSON type into the one the HTTP helper sends.
    return hugoSends(backend::kCallInviteType,
                     nlohmann::json::parse(backend::callInviteContent(q(callId), q(key), video).dump()));
  }
  // The account server's answer to a media token request for the room with this access token.
  shared::HttpResponse mediaTokenAnswer(const std::string& accessToken) {
    // The access token is a parameter, because the same request is also made by somebody outside
    // the room. The answer is returned whole so that a test can check its status.
    const QByteArray body = QByteArray::fromStdString(
        nlohmann::json{{"roomId", roomId.toStdString()}, {"displayName", "x"}, {"video", false}}.dump());
    return runTask(http->post(QUrl(q(servers.baseUrl() + "/_livekit/token")), body,
                              {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                               {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + q(accessToken)}}),
                   30000);
  }
  // Hugo's media room, joined with a token the account's server gave him and the call's key.
  std::unique_ptr<calls::LoopbackMediaRoom> hugoJoinsMedia(const QString& key) {
    const shared::HttpResponse answer = mediaTokenAnswer(hugoToken());
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    const std::optional<backend::LiveKitToken> token = calls::LiveKitService::tokenOf(answer.body);
    // Throws because the function has to return a room and cannot use ASSERT. The test then fails
    // here and not later with a media room that was never connected.
    if (!token) throw std::runtime_error("no media token for hugo");
    auto room = std::make_unique<calls::LoopbackMediaRoom>();
    // The key is the one from the call's invitation and is given when connecting. Both sides have
    // to use the same one to receive each other's tracks.
    runTask(room->connect(token->url, token->token, backend::MediaRoomOptions::oneToOne(), key), 30000);
    return room;
  }
  // Also false when there is no call at all, so it can be polled before the call exists and after
  // it has ended.
  bool connected() const { return calls().call() && calls().call()->stage == backend::DizCallStage::connected; }
  // A device of the native core's own, signed in by password with a store of its own.
  bridge::DizSpiegel nativeDevice(const std::string& localpart) {
    // Each login makes a new device with its own id and token at the server. The mirror is opened
    // with them in a folder named after the local part, so a test can have one such device per
    // member beside the app's own.
    const httplib::Result login =
        other.Post("/_matrix/client/v3/login",
                   nlohmann::json{{"type", "m.login.password"},
                                  {"identifier", {{"type", "m.id.user"}, {"user", localpart}}},
                                  {"password", kPassword}}
                       .dump(),
                   "application/json");
    if (!login || login->status != 200) throw std::runtime_error("the native device's sign-in failed");
    const nlohmann::json answer = nlohmann::json::parse(login->body);
    return runTask(
        bridge::openMirrorAfterLogin(q(servers.baseUrl()), QString(), QString(), QString(), {q(servers.caPem())},
                                     nativeStores.filePath(q(localpart)), testing::randomStoreKey(),
                                     q(answer["user_id"].get<std::string>()), q(answer["device_id"].get<std::string>()),
                                     q(answer["access_token"].get<std::string>())),
        60000);
  }
  // The room's events of this type from this sender, as the server keeps them.
  std::vector<nlohmann::json> stored(const char* type, const std::string& sender) {
    // Filters by the type the server sees. In an encrypted room the real type is hidden from the
    // server, so an empty result there means that nothing of this type was sent in clear.
    std::vector<nlohmann::json> found;
    for (const auto& event : servers.homeserver().storedEvents(roomId.toStdString())) {
      if (event.value("type", std::string()) == type && event.value("sender", std::string()) == sender) {
        // The fake keeps its events in another JSON type than the tests compare with. Writing the
        // content out and parsing it again converts it.
        found.push_back(nlohmann::json::parse(event["content"].dump()));
      }
    }
    return found;
  }
  // Needs a signed-in account. A test that asks for stored events after the sign-out has to copy
  // the id before it.
  std::string inesId() const { return graph->mirrorService().userId()->toStdString(); }
  backend::CallManager& calls() const { return graph->callManager(); }

  nlohmann::json hugo;
  httplib::Client other = homeserverClient();
  AppLifecycle lifecycle;
  // The stores of the native devices lie in a folder that is removed with the fixture. Each test
  // therefore begins with devices that know nothing.
  QTemporaryDir nativeStores;
  std::unique_ptr<AppShell> shell;
  QString roomId;
  int txn = 0;
};

TEST_F(CallFlow, AnOutgoingCallRingsThePartnerAndEndsWithHisHangUp) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  signInInes();
  ASSERT_TRUE(calls::AccountCalls::find(*graph)) << "the account's start started its calls";
  EXPECT_TRUE(calls().isStarted());
  // The call comes back in the stage connecting, not connected: nobody has joined the media room
  // yet. Its id is kept, since the ring request, the invitation and the hang-up all have to carry
  // it.
  const std::optional<backend::DizCall> call = runTask(calls().startCall(roomId, backend::DizCallKind::voice), 60000);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->stage, backend::DizCallStage::connecting);
  EXPECT_EQ(call->partnerId, q(hugo["user_id"].get<std::string>()));
  EXPECT_EQ(shell->callProvider()->stage(), CallProvider::Stage::connecting) << "the shell follows the manager";
  // The request is waited for by its count, since startCall() may return before the ring has gone
  // out. The count must be exactly 1, and the request's body is read afterwards.
  ASSERT_TRUE(QTest::qWaitFor([&] { return servers.appServer().requestCount("POST", "/_diz/call/ring") == 1; }, 30000))
      << "the ring request went to the account's own server";
  const nlohmann::json ring =
      nlohmann::json::parse(servers.appServer().requests("POST", "/_diz/call/ring").front().body);
  EXPECT_EQ(ring["callId"], call->id.toStdString());
  EXPECT_EQ(ring["roomId"], roomId.toStdString());

  ASSERT_TRUE(QTest::qWaitFor([&] { return !stored(backend::kCallInviteType, inesId()).empty(); }, 30000));
  const nlohmann::json invite = stored(backend::kCallInviteType, inesId()).front();
  EXPECT_EQ(invite["call_id"], call->id.toStdString());
  // Sent by Hugo with the call's own id, which is how the app recognises that the end belongs to
  // this call.
  hugoSends(backend::kCallHangupType, {{"call_id", call->id.toStdString()}, {"version", "1"}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calls().call(); }, 30000)) << "his end ends the call here";
  EXPECT_EQ(shell->callProvider()->stage(), CallProvider::Stage::idle);
  // Her sends leave in order: an end queued before this text would be stored before it.
  runTask(graph->roomsFacade().sendTextMessage(roomId, QStringLiteral("danach")), 30000);
  // The text serves as a marker. Once it is stored, anything she had sent before it is stored as
  // well, so the missing hang-up below is a real absence and not one that is still on its way.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stored("m.room.message", inesId()).empty(); }, 30000));
  EXPECT_TRUE(stored(backend::kCallHangupType, inesId()).empty()) << "an end is not answered with an end";
}

TEST_F(CallFlow, AnOutgoingCallIsConnectedWhenThePartnersTrackArrivesInTheMediaRoom) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  signInInes();
  const std::optional<backend::DizCall> call = runTask(calls().startCall(roomId, backend::DizCallKind::voice), 60000);
  ASSERT_TRUE(call);
  // One participant means that the caller has joined although nobody has answered. The stage is
  // then checked to be still connecting, so being in the room alone does not count as a
  // connection.
  ASSERT_TRUE(QTest::qWaitFor([&] { return servers.mediaHub().participants(roomId.toStdString()).size() == 1; }, 30000))
      << "the caller's media room joined the hub from inside the app";
  EXPECT_EQ(calls().call()->stage, backend::DizCallStage::connecting) << "alone in the room she waits";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stored(backend::kCallInviteType, inesId()).empty(); }, 30000));
  const nlohmann::json invite = stored(backend::kCallInviteType, inesId()).front();
  // The key is taken from the stored invitation, as the called device would do it. The room is not
  // encrypted here, so the content can be read at the server.
  const QString key = q(invite["com.diz.livekit.key"].get<std::string>());

  // A newly registered member who is not in the room asks for the same room. The refusal shows
  // that the server checks the membership and not merely whether the token is valid.
  const shared::HttpResponse stranger = mediaTokenAnswer(registered("fremd")["access_token"].get<std::string>());
  EXPECT_EQ(stranger.status, 403) << "no media token for someone outside the room";
  // Hugo asks the account's server for his token and joins with the invitation's key.
  const std::unique_ptr<calls::LoopbackMediaRoom> joined = hugoJoinsMedia(key);
  calls::LoopbackMediaRoom& hugoRoom = *joined;
  EXPECT_EQ(hugoRoom.remoteParticipants().size(), 1) << "he sees her in the room";
  // Joining alone does not connect the call; a track has to arrive. The microphone is therefore
  // switched on as a step of its own, before the stage is waited for.
  runTask(hugoRoom.setMicrophoneEnabled(true), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 30000)) << "his track makes her call connected";
  EXPECT_EQ(shell->callProvider()->stage(), CallProvider::Stage::connected);

  // He leaves the room: the last participant gone hangs up here, with an end of her own.
  runTask(hugoRoom.disconnect(), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calls().call(); }, 30000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored(backend::kCallHangupType, inesId()).size() == 1; }, 30000));
  EXPECT_EQ(stored(backend::kCallHangupType, inesId()).front()["call_id"], call->id.toStdString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return servers.mediaHub().participants(roomId.toStdString()).empty(); }, 30000))
      << "and her media room left the hub";
}

TEST_F(CallFlow, ACallTakenInTheOverlayJoinsTheMediaRoomAndEndsWithTheCallersHangUp) {
  signInInes();
  const std::string key = backend::newMediaKey().toStdString();
  // Hugo is in the media room and publishing before the invitation goes out. When Ines accepts,
  // his track is already there, so the call can become connected without another step from him.
  const std::unique_ptr<calls::LoopbackMediaRoom> hugoRoom = hugoJoinsMedia(q(key));
  runTask(hugoRoom->setMicrophoneEnabled(true), 30000);
  hugoInvites("hugo-ruf", key, false);
  // Waits for the ringing before accept(), since the invitation first has to come in through the
  // sync. Without a ringing call there would be nothing to take.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->callOverlay()->ringing(); }, 30000));
  shell->callOverlay()->accept();
  ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 30000))
      << "the taken call joined the hub from inside the app and receives the caller's track";
  EXPECT_EQ(shell->callProvider()->stage(), CallProvider::Stage::connected);
  // Looks at the call from Hugo's side: some remote participant has an audio track to which he is
  // subscribed. The stage on her side says that she receives him, but not that he receives her.
  const auto hearsHer = [&] {
    for (const backend::MediaParticipant& participant : hugoRoom->remoteParticipants()) {
      for (const backend::MediaPublication& track : participant.publications) {
        if (track.kind == s("audio") && track.subscribed) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(QTest::qWaitFor(hearsHer, 30000)) << "her microphone's track reaches the caller";

  // Hugo's end carries the same call id as his invitation. Ines then leaves the media room too,
  // which is seen from his side by the list of remote participants becoming empty.
  hugoSends(backend::kCallHangupType, {{"call_id", "hugo-ruf"}, {"version", "1"}, {"com.diz.livekit", true}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calls().call(); }, 30000)) << "the caller's end ends it here";
  ASSERT_TRUE(QTest::qWaitFor([&] { return hugoRoom->remoteParticipants().isEmpty(); }, 30000))
      << "she left the media room";
  runTask(graph->roomsFacade().sendTextMessage(roomId, QStringLiteral("danach")), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stored("m.room.message", inesId()).empty(); }, 30000));
  EXPECT_TRUE(stored(backend::kCallHangupType, inesId()).empty()) << "an end is not answered with an end";
}

// The call screens of the composed app over its router and root: the prompt of a ringing video
// call above the screen shown, "/call" once it is taken, the partner's pictures through the hub.
class CallScreenFlow : public CallFlow, protected testing::QmlScreens {
 protected:
  void SetUp() override {
    CallFlow::SetUp();
    // A skip in the base SetUp returns from that function alone, and this one would go on. Without
    // the check the QML engine and the router would be set up for a test that does not run.
    if (IsSkipped()) return;
    startQml();
    RouterSlots inputs;
    // Both answers are fixed to true, so the router does not lead away to a sign-in or an
    // onboarding screen. The session itself is the real one from the fixture.
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
  }
  void TearDown() override {
    // A skipped test never started QML and has no warning capture. It leaves by the base class
    // alone, because the steps below take the capture for granted.
    if (!m_capture) {
      CallFlow::TearDown();
      return;
    }
    // The order matters: the QML root holds a reference to the shell, so the engine goes first and
    // the shell after it. The router is reset when no screen uses it any more, and the base class
    // comes last.
    m_engine.reset();
    shell.reset();
    Router::instance().reset();
    // This machine has no sound device, which the ringtone's player reports; nothing else may warn.
    for (const QString& warning : m_capture->warnings()) {
      EXPECT_TRUE(warning.startsWith(QStringLiteral("PulseAudioService: ")) ||
                  warning == QStringLiteral("No audio device detected"))
          << warning.toStdString();
    }
    // The expected sound warnings have been checked one by one above. They are cleared so that
    // finishQml() does not find them again.
    m_capture->clear();
    finishQml();
    CallFlow::TearDown();
  }
  // The app root over Ines's shell, which opens its screens through the app's router.
  void showAppRoot() {
    // The shell made at the sign-in has no way to open screens. It is taken down before a new one
    // with a push hook is made over the same account, so two shells do not follow the same calls.
    shell.reset();
    ShellHooks hooks;
    fillCallHooks(hooks, *graph);
    hooks.push = [](const QString& path) { Router::instance().push(path); };
    shell = makeAppShell(lifecycle, hooks, {session, nullptr, preferences});
    // Gives the router a known screen before the call. The call screen is then pushed above it,
    // and the test can check that hanging up leads back to exactly this path.
    Router::instance().go(QStringLiteral("/imprint"));
    ASSERT_TRUE(shows.isValid());
    m_window = loadHost(shows.path(), "required property AppShell shell",
                        "AppRoot { anchors.fill: parent; shell: host.shell }",
                        {{QStringLiteral("shell"), QVariant::fromValue(shell.get())}});
    ASSERT_NE(m_window, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  }
  // Searches the whole window, since the prompt and the call screen need not lie below the same
  // item. The result may be null, which shown() turns into false.
  QQuickItem* find(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  bool shown(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  bool onCallScreen() const { return Router::instance().currentPath() == QStringLiteral("/call"); }

  QTemporaryDir shows;
};

TEST_F(CallScreenFlow, HugoCallsInesTakesItOnThePromptSeesHisPicturesAndHangsUp) {
  signInInes();
  // An ASSERT inside a helper ends the helper but not the test. The macro looks for such a failure
  // and stops here, before the null window would be used.
  ASSERT_NO_FATAL_FAILURE(showAppRoot());
  // Hugo calls with video: his media room publishes his camera (the moving test picture here).
  const std::string key = backend::newMediaKey().toStdString();
  const std::unique_ptr<calls::LoopbackMediaRoom> hugoRoom = hugoJoinsMedia(q(key));
  runTask(hugoRoom->setMicrophoneEnabled(true), 30000);
  runTask(hugoRoom->setCameraEnabled(true), 30000);
  // Sent after the microphone and the camera are published, and with video set to true. That flag
  // decides which kind of call the prompt announces.
  hugoInvites("hugo-bild", key, true);

  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("incomingCallScreen"); }, 30000)) << "the prompt above the screen";
  EXPECT_EQ(textOf(find("incomingCallKind")), QStringLiteral("Eingehender Videoanruf"));
  // The ringing alone must not open the call screen. The prompt lies above the present screen, and
  // the route changes when the call is taken.
  EXPECT_FALSE(onCallScreen());
  click(m_window, find("incomingCallAcceptButton"));

  ASSERT_TRUE(QTest::qWaitFor([&] { return onCallScreen() && shown("callScreen"); }, 30000))
      << "taking the call opens the call screen";
  EXPECT_FALSE(shown("incomingCallScreen")) << "and the prompt went";
  ASSERT_TRUE(QTest::qWaitFor([&] { return connected() && shown("callRemoteVideo"); }, 30000))
      << "his track makes the call connected and his video fills the screen";
  // Asks for at least three frames and not for one, so a single still picture does not pass. The
  // view is looked up again on each poll.
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("callRemoteVideo")->property("frameCount").toInt() >= 3; }, 30000))
      << "his pictures arrived in the call screen's video view";
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("callOwnPreview"); }, 30000)) << "her camera's preview";

  // Ends the call from the screen's own button. The screen closing and the call ending are waited
  // for together, since either may come first.
  click(m_window, find("callControl_hangUpButton"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !onCallScreen() && !calls().call(); }, 30000))
      << "hanging up ends the call and closes the screen";
  EXPECT_EQ(Router::instance().currentPath(), QStringLiteral("/imprint")) << "back to the screen below, once";
  ASSERT_TRUE(QTest::qWaitFor([&] { return hugoRoom->remoteParticipants().isEmpty(); }, 30000))
      << "she left the media room";
  // Unlike in the tests where the partner hangs up, the end here is hers, so exactly one has to
  // reach the server, with the call id of his invitation.
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored(backend::kCallHangupType, inesId()).size() == 1; }, 30000));
  EXPECT_EQ(stored(backend::kCallHangupType, inesId()).front()["call_id"], "hugo-bild");
}

TEST_F(CallFlow, AnInvitationInAnEncryptedRoomIsTakenWithTheKeyItCarries) {
  signInInesAlone();
  // Hugo on a native device of his own: the room is encrypted, and so is his invitation.
  bridge::DizSpiegel hugoDevice = nativeDevice("hugo");
  // The first catch-up has no position to go on from and brings the device up to date. The
  // position it returns is handed to the later ones, which then continue from there.
  std::optional<QString> since = runTask(bridge::nativeCatchUp(hugoDevice, std::nullopt, 0), 60000).nextBatch;
  roomId = runTask(bridge::nativeCreateRoom(hugoDevice, std::nullopt, std::nullopt, true, false, true, false,
                                            {q(inesId())}, s("[]"), std::nullopt, std::nullopt),
                   60000);
  inesJoins();
  // He sends once he has seen her join, so the room's key goes to her device too.
  bool seesHer = false;
  // At most 30 rounds, so a join that never arrives fails the assertion below instead of hanging
  // the test. Each round continues from the position of the last one.
  for (int cycle = 0; cycle < 30 && !seesHer; ++cycle) {
    const bridge::SyncResult result = runTask(bridge::nativeCatchUp(hugoDevice, since, 1), 60000);
    since = result.nextBatch;
    for (const bridge::RoomSummary& room : result.roomSummaries) {
      // The flag is combined with its earlier value, so a later round whose summary does not
      // mention the room cannot take the finding back.
      seesHer = seesHer || (room.roomId == roomId && room.joinedMemberCount == 2);
    }
  }
  ASSERT_TRUE(seesHer);
  const QString key = backend::newMediaKey();
  // Hugo joins with the key before the invitation is sent. The key reaches Ines through the
  // encrypted event alone, so a connected call proves that her device decrypted it.
  const std::unique_ptr<calls::LoopbackMediaRoom> hugoRoom = hugoJoinsMedia(key);
  runTask(hugoRoom->setMicrophoneEnabled(true), 30000);
  const QString invitation =
      runTask(bridge::nativeSendEventNow(hugoDevice, roomId, q(backend::kCallInviteType),
                                         q(backend::callInviteContent(s("hugo-geheim"), key, false).dump())),
              60000);
  // The event id is kept, because the ringing call is identified by it further down and not by the
  // call id "hugo-geheim" in the content.
  ASSERT_FALSE(invitation.isEmpty());
  EXPECT_TRUE(stored(backend::kCallInviteType, hugo["user_id"].get<std::string>()).empty())
      << "the server holds his invitation only encrypted";
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->callOverlay()->ringing(); }, 30000)) << "it rings here";
  EXPECT_EQ(calls().ringingCall()->id, invitation);
  shell->callOverlay()->accept();
  ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 30000))
      << "taken with the key from the decrypted invitation, her media room meets his";
  // This end goes out over plain HTTP with a content in clear, although the room is encrypted. It
  // is recognised by its call id all the same.
  hugoSends(backend::kCallHangupType, {{"call_id", "hugo-geheim"}, {"version", "1"}, {"com.diz.livekit", true}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calls().call(); }, 30000));
}

TEST_F(CallFlow, ACallTakenOnTheSecondDeviceFallsSilentHere) {
  signInInes();
  // A second device of the same account, run by the native core without the app. It plays the
  // other phone of Ines and has a store of its own.
  bridge::DizSpiegel second = nativeDevice("ines");
  std::optional<QString> since;
  since = runTask(bridge::nativeCatchUp(second, since, 0), 60000).nextBatch;
  // Her account's identity, made on this device, vouches for the second device: the second takes
  // the signing keys with the backup's recovery key and signs itself.
  const std::optional<bridge::DizSpiegel> here = graph->mirrorService().handle();
  // The handle is needed for the calls into the native core below and is dereferenced there, so
  // its absence ends the test here.
  ASSERT_TRUE(here.has_value());
  QString made;
  try {
    // Servers differ here. One accepts the new signing keys directly, another asks for a
    // confirmation first and makes this call throw. The catch then goes the way with the password,
    // so both end with the same text.
    made = runTask(bridge::nativeCreateSigningIdentity(*here), 60000);
  } catch (const bridge::NativeError& error) {
    // The one error that is expected is recognised by its text. With any other message the test
    // fails here and does not cover it up with the second attempt.
    ASSERT_TRUE(error.message().contains(s("verlangt eine Bestätigung"))) << error.message().toStdString();
    made = runTask(bridge::nativeRenewSigningKeyWithToken(*here, QString::fromLatin1(kPassword)), 60000);
  }
  ASSERT_TRUE(made.startsWith(s("Signaturidentität"))) << made.toStdString();
  const bridge::BackupSetupResult backupSetup = runTask(bridge::nativeSetUpKeyBackup(*here, std::nullopt), 60000);
  (void)runTask(bridge::nativeRestoreKeyBackup(second, backupSetup.recoveryKey), 60000);
  // Comes after the restore, since the second device can sign itself once it holds the account's
  // signing keys. An unsigned device's message would not have to be accepted by the first.
  runTask(bridge::nativeSignOwnDevice(second), 60000);
  const std::string key = backend::newMediaKey().toStdString();
  const std::string invitation = hugoInvites("hugo-zweit", key, false);
  ASSERT_FALSE(invitation.empty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->callOverlay()->shown() && shell->callOverlay()->ringing(); }, 30000))
      << "it rings here";
  EXPECT_EQ(calls().ringingCall()->id, q(invitation));

  // The other device takes it and tells the account's devices, as this app's accept does.
  runTask(bridge::nativeSendToDevices(second, {q(inesId())}, q(backend::kCallAnsweredType),
                                      q(backend::callAnsweredContent(q(invitation), roomId).dump())),
          60000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calls().call(); }, 30000)) << "the answer elsewhere silences it here";
  EXPECT_FALSE(shell->callOverlay()->shown());
  EXPECT_FALSE(calls().activeCall()) << "nothing runs on this device";
  // Her sends leave in order: an end queued before this text would be stored before it.
  runTask(graph->roomsFacade().sendTextMessage(roomId, QStringLiteral("danach")), 30000);
  // The marker text again: it is stored after anything sent before it. A device that falls silent
  // because of another one must not send an end, since that would hang up the call which the other
  // device has just taken.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stored("m.room.message", inesId()).empty(); }, 30000));
  EXPECT_TRUE(stored(backend::kCallHangupType, inesId()).empty()) << "a call taken elsewhere sends no end from here";
}

TEST_F(CallFlow, AnInvitationRingsInTheOverlayAndSettlesOnEveryOwnDevice) {
  signInInes();
  const std::string key = backend::newMediaKey().toStdString();
  // Ines's other device turns the first call away: this one falls silent without an end.
  hugoInvites("hugo-1", key, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->callOverlay()->shown() && shell->callOverlay()->ringing(); }, 30000))
      << "the invitation from the sync rings in the shell's overlay";
  // The partner is read from the invitation's sender, so the call knows whom it is with before it
  // is taken.
  EXPECT_EQ(calls().ringingCall()->partnerId, q(hugo["user_id"].get<std::string>()));
  // A password login over HTTP is enough for the other device here, because the room is not
  // encrypted and a plain end is all it sends.
  const httplib::Result second = other.Post("/_matrix/client/v3/login",
                                            nlohmann::json{{"type", "m.login.password"},
                                                           {"identifier", {{"type", "m.id.user"}, {"user", "ines"}}},
                                                           {"password", kPassword}}
                                                .dump(),
                                            "application/json");
  ASSERT_TRUE(second && second->status == 200);
  const std::string secondToken = nlohmann::json::parse(second->body)["access_token"];
  const httplib::Headers secondHeaders{{"Authorization", "Bearer " + secondToken}};
  // The end comes from Ines's own account and not from the caller. The ringing app has to take an
  // own hang-up with this call id as a decline made elsewhere.
  const httplib::Result declined = other.Put(
      roomPath("/send/m.call.hangup/zweit"), secondHeaders,
      nlohmann::json{{"call_id", "hugo-1"}, {"version", "1"}, {"com.diz.livekit", true}}.dump(), "application/json");
  ASSERT_TRUE(declined && declined->status == 200);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !calls().call(); }, 30000)) << "the other device's decline silences it";
  EXPECT_FALSE(shell->callOverlay()->shown()) << "and takes the overlay away";
  // The stored ends of Ines are counted on through the three calls. Here the one of the other
  // device is the first, so a second one would mean that this device had answered as well.
  EXPECT_EQ(stored(backend::kCallHangupType, inesId()).size(), 1u) << "only the other device's end";

  // The next call Ines turns away here: Hugo gets the end with his call id.
  hugoInvites("hugo-2", key, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->callOverlay()->ringing(); }, 30000));
  // The overlay closes at once, without a wait, while the end travels to the server and is waited
  // for below. The count then goes from 1 to 2.
  shell->callOverlay()->decline();
  EXPECT_FALSE(shell->callOverlay()->shown());
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored(backend::kCallHangupType, inesId()).size() == 2; }, 30000));
  EXPECT_EQ(stored(backend::kCallHangupType, inesId()).back()["call_id"], "hugo-2");
  EXPECT_FALSE(calls().call());

  // The third she takes; the sign-out hangs it up and ends the account's calls.
  hugoInvites("hugo-3", key, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell->callOverlay()->ringing(); }, 30000));
  shell->callOverlay()->accept();
  ASSERT_TRUE(QTest::qWaitFor([&] { return calls().activeCall().has_value(); }, 30000)) << "taken with the key";
  // Copied now, because inesId() reads the signed-in account and has nothing to read after the
  // sign-out.
  const std::string ines = inesId();
  runTask(composition->controller().signOut(), 60000);
  EXPECT_FALSE(calls().call());
  // The end needs the access token, so the call has to be hung up before the session is given up.
  // The third stored end with the id "hugo-3" shows that this order was kept.
  ASSERT_TRUE(QTest::qWaitFor([&] { return stored(backend::kCallHangupType, ines).size() == 3; }, 30000))
      << "the sign-out sent the running call's end before the account went";
  EXPECT_EQ(stored(backend::kCallHangupType, ines).back()["call_id"], "hugo-3");
  EXPECT_EQ(calls::AccountCalls::find(*graph), nullptr);
  EXPECT_FALSE(calls().isStarted());
}

// A section restricted to a role on its access screen: the member with the role is invited to
// its channel, another member cannot join it. Then the section gets its own key, its channel's
// data is backed up into a folder and the section is deleted from the sections screen: the
// channel is emptied, its member removed, the channel gone from the space and the key destroyed.
TEST_F(AccountServicesFlow, ARestrictedSectionReachesOnlyItsRoleAndItsWipeEmptiesAndRemovesItsChannels) {
  // The result text of the wipe is compared in German further down, so the language is fixed for
  // the whole test.
  const testing::LanguageScope german(ui::AppLanguage::german);
  registerAccount("space-bot");
  registerAccount("paula");
  const nlohmann::json bert = registered("bert");
  const nlohmann::json carla = registered("carla");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("paula")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  // What the start fills besides the account's start: the structure's hooks, and the device
  // owner's check (the platform's; here one that confirms).
  rooms::installSpaceHooks();
  // Both checks stand for the device owner's confirmation, which a test cannot give. They answer
  // yes at once, so making and using the section's own key does not wait for anybody.
  rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
  graph->vaultRingStore().setOwnerCheck([](QString) -> QCoro::Task<bool> { co_return true; });
  spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(*graph);
  ASSERT_NE(rail, nullptr);

  spacenav::NewSpaceController newSpace(rail, nullptr);
  QSignalSpy spaceMade(&newSpace, &spacenav::NewSpaceController::created);
  newSpace.setName(QStringLiteral("Verein"));
  newSpace.create();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !spaceMade.isEmpty(); }, 60000));
  const QString spaceId = spaceMade.first().first().toString();
  // The new space opens by itself once the sync brought it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rail->selectedSpaceId() == spaceId; }, 30000));
  EXPECT_TRUE(rail->orderedSpaceIds().contains(spaceId));
  spacenav::CreateChannelController channel(rail, nullptr);
  channel.setSpaceId(spaceId);
  channel.addSection(QStringLiteral("Kasse"));
  channel.setName(QStringLiteral("Kassenbuch"));
  QSignalSpy channelMade(&channel, &spacenav::CreateChannelController::created);
  channel.create();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !channelMade.isEmpty(); }, 60000));
  const QString channelId = channelMade.first().first().toString();
  QString sectionId;
  // The section's real id has to be found through its channel, since adding it on the screen gave
  // a provisional one. The assertion below catches the case that the channel has no section.
  for (const auto& [child, section] : rooms::spaceChannelSectionMap(spaceId)) {
    if (child == channelId) sectionId = section;
  }
  ASSERT_FALSE(sectionId.isEmpty());

  // Bert and Carla join the space; Bert gets the role "Kassenwart".
  httplib::Client other = homeserverClient();
  const std::string encodedSpace = QUrl::toPercentEncoding(spaceId).toStdString();
  const std::string encodedChannel = QUrl::toPercentEncoding(channelId).toStdString();
  // The list holds pointers, so the registered accounts are not copied. Carla joins as well,
  // because the test needs a member of the space who lacks the role.
  for (const nlohmann::json* member : {&bert, &carla}) {
    ASSERT_FALSE(
        post(other, (*member)["access_token"], "/_matrix/client/v3/join/" + encodedSpace, nlohmann::json::object())
            .empty());
  }
  spacenav::RoleEditorController editor;
  editor.setSpaceId(spaceId);
  editor.setName(QStringLiteral("Kassenwart"));
  QSignalSpy roleSaved(&editor, &spacenav::RoleEditorController::saved);
  editor.save();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !roleSaved.isEmpty(); }, 30000));
  const QString roleId = roleSaved.first().first().toString();
  const QString bertId = q(bert["user_id"].get<std::string>());
  const QString carlaId = q(carla["user_id"].get<std::string>());
  spacenav::MemberRolesController memberRoles;
  memberRoles.setSpaceId(spaceId);
  // Takes the user id as a parameter, since both members have to be listed before the role is
  // given. It reads the controller's present list, so the polling below loads that again when no
  // loading is running.
  const auto lists = [&](const QString& userId) {
    for (const QVariant& member : memberRoles.members())
      if (member.toMap().value(QStringLiteral("userId")).toString() == userId) return true;
    return false;
  };
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (lists(bertId) && lists(carlaId)) return true;
        if (!memberRoles.loading()) memberRoles.loadMembers();
        return false;
      },
      30000));
  memberRoles.setRole(bertId, roleId, true);
  // The assignment has to be back from the server before the section is restricted. The
  // restriction invites those who hold the role, so it has to find Bert among them.
  ASSERT_TRUE(QTest::qWaitFor([&] { return rooms::memberRoleIds(spaceId, bertId).contains(roleId); }, 30000));

  // The section restricted to the role on its access screen, once the new channel is mirrored
  // as a room of the space (what the walk over the space's channels reads).
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().roomsInSpace(spaceId).contains(channelId); }, 30000));
  {
    // The access screen lives in a block of its own and ends with it. Later blocks open a new one,
    // which reads the section as it is stored and not the values typed here.
    spacenav::SectionAccessController access(rail, nullptr);
    access.setSpaceId(spaceId);
    access.setSectionId(sectionId);
    ASSERT_TRUE(access.found());
    access.setRestricted(true);
    access.toggleRole(roleId, true);
    // Nothing is sent while the switches are moved; save() writes them together. The spy is
    // attached before it, as the signal marks the end of the whole change.
    QSignalSpy saved(&access, &spacenav::SectionAccessController::saved);
    access.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved.isEmpty(); }, 60000));
  }
  // Asks the server as Paula. The room has to be passed in already encoded, while the user id is
  // encoded here. A failure gives an empty string, which is neither "invite" nor "join".
  const auto membershipIn = [&](const std::string& roomPath, const QString& userId) {
    const httplib::Result answer = call("GET", "/_matrix/client/v3/rooms/" + roomPath + "/state/m.room.member/" +
                                                   QUrl::toPercentEncoding(userId).toStdString());
    if (!answer || answer->status != 200) return std::string();
    return nlohmann::json::parse(answer->body).value("membership", std::string());
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return membershipIn(encodedChannel, bertId) == "invite"; }, 60000))
      << "the holder of the role is asked into the channel";
  // The helper's empty answer means a refusal here, and Carla's membership is then read as well.
  // She is in the space, so what keeps her out of the channel is the missing role.
  EXPECT_TRUE(
      post(other, carla["access_token"], "/_matrix/client/v3/join/" + encodedChannel, nlohmann::json::object()).empty())
      << "a member without the role cannot join it";
  EXPECT_NE(membershipIn(encodedChannel, carlaId), "join");
  ASSERT_FALSE(
      post(other, bert["access_token"], "/_matrix/client/v3/join/" + encodedChannel, nlohmann::json::object()).empty())
      << "Bert sees it and joins";
  ASSERT_TRUE(QTest::qWaitFor([&] { return membershipIn(encodedChannel, bertId) == "join"; }, 30000));

  // Its own key, then the channel's app data written under it.
  const QString ringId = backend::composeRingId(spaceId, sectionId);
  {
    spacenav::SectionAccessController access(rail, nullptr);
    access.setSpaceId(spaceId);
    access.setSectionId(sectionId);
    // The new controller already shows the restriction that was saved in the block above, so it
    // was read from the stored section. The own key is then asked for on top of it.
    ASSERT_TRUE(access.restricted());
    ASSERT_FALSE(access.hasOwnKey());
    access.setOwnKeyWanted(true);
    QSignalSpy saved(&access, &spacenav::SectionAccessController::saved);
    access.save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved.isEmpty(); }, 60000));
  }
  // The key ring is made ready after the save, so it is waited for. Data written before would not
  // be covered by the section's key, and the check for the ciphertext below would fail.
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->vaultRingStore().isVaultEnabled(ringId); }, 30000))
      << "the section has its own key";
  {
    spacenav::SectionAccessController reopened(rail, nullptr);
    reopened.setSpaceId(spaceId);
    reopened.setSectionId(sectionId);
    EXPECT_TRUE(reopened.hasOwnKey());
    // The switch is turned off but not saved. The controller refuses the change itself, because a
    // key for a section that is open to all would no longer match its readers.
    reopened.setRestricted(false);
    EXPECT_TRUE(reopened.restricted()) << "a section with its own key stays restricted";
  }
  // Written through the app's own access to room state, which encrypts it for the ring that covers
  // this channel. A direct request to the server would store the board in clear.
  runTask(graph->roomStateAccess().writeState(channelId, QStringLiteral("com.diz.kanban.board"),
                                              QStringLiteral("tafel"), Json{{"titel", "Belege"}}),
          30000);
  // Returns what the server holds, undecrypted, and a JSON null when the request fails. contains()
  // on a null is false, so the polling goes on in that case.
  const auto boardOnServer = [&] {
    const httplib::Result answer =
        call("GET", "/_matrix/client/v3/rooms/" + encodedChannel + "/state/com.diz.kanban.board/tafel");
    return answer && answer->status == 200 ? nlohmann::json::parse(answer->body) : nlohmann::json();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return boardOnServer().contains("ct"); }, 30000))
      << "the board went up encrypted with the section's key";

  // The deletion: the backup into a folder first, then the name typed, then the wipe.
  spacenav::SectionsController sections(rail, nullptr);
  sections.setSpaceId(spaceId);
  ASSERT_TRUE(sections.manages());
  EXPECT_EQ(sections.channelsOf(sectionId), QStringList{channelId});
  // The dialog guards the deletion but does not carry it out. It is given the name and the
  // channels by the test, and the wipe itself is called on the sections controller afterwards.
  spacenav::IrrevocableDeletionController dialog;
  dialog.setSpaceId(spaceId);
  dialog.setName(sections.sectionName(sectionId));
  dialog.setChannelIds(sections.channelsOf(sectionId));
  const QString folder = dir.filePath(QStringLiteral("sicherung"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QSignalSpy backedUp(&dialog, &spacenav::IrrevocableDeletionController::backupFinished);
  dialog.backupTo(QUrl::fromLocalFile(folder));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !backedUp.isEmpty(); }, 30000));
  // One channel gives one file. Its name is put together from the section, the channel and the
  // channel's id by the same function the app uses, so the test does not repeat the rule.
  ASSERT_EQ(dialog.fileCount(), 1);
  QFile backup(
      QDir(folder).filePath(rooms::backupFileBase(QStringLiteral("Kasse"), QStringLiteral("Kassenbuch"), channelId) +
                            QStringLiteral(".json")));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  const nlohmann::json saved = nlohmann::json::parse(backup.readAll().toStdString());
  EXPECT_EQ(saved["kanal"], channelId.toStdString());
  bool boardKept = false;
  // Looks for the entry by its type and compares its content with what was written. On the server
  // the same board exists encrypted, so the backup has to have gone through the app's decryption.
  for (const nlohmann::json& entry : saved["eintraege"]) {
    if (entry["typ"] == "com.diz.kanban.board") boardKept = entry["inhalt"] == nlohmann::json{{"titel", "Belege"}};
  }
  EXPECT_TRUE(boardKept) << "the backup holds the board readable";
  // Typed with blanks and in small letters against the section "Kasse". The dialog still lets it
  // pass, so it compares without regard to surrounding blanks and case.
  dialog.setTyped(QStringLiteral(" kasse "));
  ASSERT_TRUE(dialog.canConfirm());

  // The wipe reports once, when it is completely through, and gets more time than the other steps,
  // since it empties, removes and leaves before it destroys the key.
  QSignalSpy wiped(&sections, &spacenav::SectionsController::wiped);
  sections.wipe(sectionId);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !wiped.isEmpty(); }, 120000));
  const QString text = wiped.first().first().toString();
  // The text holds the counts of what was done, and its middle part is left open here. Its end is
  // checked, because one member, Bert, had joined the channel and had to be removed.
  EXPECT_TRUE(text.startsWith(QStringLiteral("Gelöscht — "))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(", 1 Mitglieder hinausgeworfen"))) << text.toStdString();
  // Anna has left and forgotten the channel: a real server shows its state to her no longer (nor
  // to Bert, whose removal may have crossed the emptying), the fake still answers her.
  if (!realHomeserver()) EXPECT_EQ(boardOnServer(), nlohmann::json::object()) << "the board was emptied";
  const httplib::Result child =
      call("GET", "/_matrix/client/v3/rooms/" + encodedSpace + "/state/m.space.child/" + encodedChannel);
  ASSERT_TRUE(child && child->status == 200);
  // State in Matrix is not deleted but overwritten. An m.space.child event with an empty object is
  // what marks the room as no longer part of the space.
  EXPECT_EQ(nlohmann::json::parse(child->body), nlohmann::json::object()) << "the channel left the space";
  // Asked with Bert's own token, so it is the server's view of his memberships. The channel's id
  // must not occur anywhere in the answer.
  const httplib::Result joined =
      other.Get("/_matrix/client/v3/joined_rooms",
                httplib::Headers{{"Authorization", "Bearer " + bert["access_token"].get<std::string>()}});
  ASSERT_TRUE(joined && joined->status == 200);
  EXPECT_EQ(joined->body.find(channelId.toStdString()), std::string::npos) << "its member was removed";
  EXPECT_FALSE(graph->vaultRingStore().isVaultEnabled(ringId)) << "the section's key was destroyed";
  for (const rooms::SpaceSection& section : rail->sections()) EXPECT_NE(section.id, sectionId);
  EXPECT_TRUE(sections.channelsOf(sectionId).isEmpty());
  // The check was installed process-wide, so an empty one is put back. Otherwise later tests would
  // have their protected keys confirmed without asking.
  rooms::setProtectedKeyCheck({});
}

// A group call in an encrypted room through the app's composition: Ines starts it from the chat
// page; Hugo, on a native device of his own, joins with the key her com.diz.call.key carries;
// both see the other's published video; his raised hand reaches her; a meeting recording's stop
// goes to her account's server; the last one out marks the room's call as over.
class GroupCallFlow : public CallFlow {
 protected:
  // The room's state of this type as the server keeps it, read with Hugo's token; none without.
  std::optional<nlohmann::json> roomState(const char* type) {
    // Read as Hugo, so the state can still be asked after Ines has signed out. The result is none
    // when the state was never written, which differs from an empty object, the mark of a call
    // that is over.
    const httplib::Headers headers{{"Authorization", "Bearer " + hugoToken()}};
    const httplib::Result answer = other.Get(roomPath("/state/") + type + "/", headers);
    if (!answer || answer->status != 200) return std::nullopt;
    return nlohmann::json::parse(answer->body);
  }
  static bool publishesVideo(const QList<backend::MediaParticipant>& participants, const QString& identity) {
    for (const backend::MediaParticipant& participant : participants) {
      if (participant.identity != identity) continue;
      for (const backend::MediaPublication& publication : participant.publications) {
        // A published track is not enough: subscribed says that this side receives it. The same
        // helper is used in both directions, with the list of whoever is looking.
        if (publication.kind == QLatin1String("video") && publication.subscribed) return true;
      }
    }
    return false;
  }
  // The pictures that reached the video view of the participant's tile on the shown screen (the
  // tiles are the visual children of the screen's layouts).
  static int tileFrames(QQuickItem* item, const QString& identity) {
    // Hidden tiles are passed over, so a tile left over from another layout does not count. A tile
    // found without pictures returns 0, which the caller's polling takes as not yet.
    if (item->isVisible() && item->property("identity").toString() == identity) {
      if (const auto* video = item->findChild<QQuickItem*>(QStringLiteral("participantVideo"))) {
        return video->property("frameCount").toInt();
      }
    }
    for (QQuickItem* child : item->childItems()) {
      // Goes down the visual tree and ends at the first branch that reports pictures. A branch
      // with 0 is passed over, so the search does not stop at a parent without a tile.
      if (const int frames = tileFrames(child, identity)) return frames;
    }
    return 0;
  }
};

TEST_F(GroupCallFlow, AGroupCallInAnEncryptedRoomSharesItsKeyAndIsOverWithTheLastOneOut) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  signInInesAlone();
  bridge::DizSpiegel hugoDevice = nativeDevice("hugo");
  std::optional<QString> since = runTask(bridge::nativeCatchUp(hugoDevice, std::nullopt, 0), 60000).nextBatch;
  const QString hugoId = q(hugo["user_id"].get<std::string>());
  // Ines creates the room with the app this time, encrypted from the beginning and with Hugo
  // invited. His device then joins through the native core, so it has the means to decrypt what is
  // sent there.
  backend::NewRoomOptions options;
  options.name = QStringLiteral("Vorstand");
  options.encrypted = true;
  options.invitees = {hugoId};
  roomId = runTask(graph->roomsFacade().createRoom(options), 60000);
  ASSERT_FALSE(roomId.isEmpty());
  runTask(bridge::nativeJoinRoom(hugoDevice, roomId), 60000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> room = graph->roomMirror().room(roomId);
        return room && room->joinedMemberCount == 2 && room->isEncrypted;
      },
      30000))
      << "she sees him in the encrypted room, so its key goes to his device too";

  // The app's screens as main prepares them: the chat page's group call button joins through the
  // account's group group.
  QQmlEngine engine;
  // Prepares more than the engine: the hooks through which the chat page reaches the group call
  // come with it. It has to come before startVideoCall() and before the hooks are read further
  // down.
  prepareEngine(engine, parts);
  chatview::ChatScreenController chat;
  chat.setRoomId(roomId);
  chat.startVideoCall();
  shared::GroupCallProvider& group = shared::GroupCallProvider::of(*graph);
  // Waits for the connection or an error, so a failed start ends the wait at once and not after
  // the full minute. The assertion below it then tells the two apart and prints the error.
  ASSERT_TRUE(QTest::qWaitFor([&] { return group.connected() || group.hasError(); }, 60000));
  ASSERT_TRUE(group.connected()) << group.errorText().toStdString();
  EXPECT_EQ(group.callRoomId(), roomId);
  EXPECT_FALSE(group.audioOnly());
  runTask(group.switchCameraOn(std::nullopt), 30000);
  EXPECT_TRUE(group.cameraOn());

  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<nlohmann::json> active = roomState("com.diz.active_call");
        // The call's state can be written before the key event is known. The condition waits for
        // the id of that event, because Hugo needs it to fetch the key.
        return active && active->contains("key_event_id");
      },
      30000));
  const nlohmann::json active = *roomState("com.diz.active_call");
  EXPECT_EQ(active["type"], "video");
  EXPECT_EQ(active["started_by"], inesId());
  const QString keyEventId = q(active["key_event_id"].get<std::string>());
  // The server stores the key event under the type for encrypted events. An event under the real
  // type would mean that the key had been readable for the server.
  EXPECT_TRUE(stored("com.diz.group.key", inesId()).empty()) << "the key travels only encrypted";

  // Hugo's device decrypts her key event once its room key reached him.
  QString key;
  // The event may arrive before the room key that opens it. Each round therefore catches up first
  // and then fetches the same event again, up to 30 times.
  for (int cycle = 0; cycle < 30 && key.isEmpty(); ++cycle) {
    since = runTask(bridge::nativeCatchUp(hugoDevice, since, 1), 60000).nextBatch;
    const std::optional<bridge::EventRecord> event =
        runTask(bridge::nativeFetchEvent(hugoDevice, roomId, keyEventId), 60000);
    // An event that is missing or cannot be decrypted yet is no failure here. The loop simply goes
    // into its next round, and an empty key after the last one fails the assertion.
    if (!event || event->undecryptable) continue;
    const nlohmann::json content = nlohmann::json::parse(event->contentJson.toStdString(), nullptr, false);
    if (content.is_object()) key = q(content.value("com.diz.livekit.key", std::string()));
  }
  ASSERT_EQ(key.size(), 44);
  const std::unique_ptr<calls::LoopbackMediaRoom> hugoRoom = hugoJoinsMedia(key);
  runTask(hugoRoom->setMicrophoneEnabled(true), 30000);
  runTask(hugoRoom->setCameraEnabled(true), 30000);

  // Looks at the call through Ines's media room and finds Hugo's video subscribed. Hugo's room was
  // connected with the key he decrypted, so both sides are shown to use the same one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return publishesVideo(group.mediaRoom()->remoteParticipants(), hugoId); }, 30000))
      << "his video reaches her: the same key";
  // The own user comes first and the others follow. The tile list keeps this order, and the check
  // of the raised hand below relies on it with at(1).
  EXPECT_EQ(group.participants(), (QStringList{q(inesId()), hugoId}));
  EXPECT_FALSE(group.isMuted(hugoId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return publishesVideo(hugoRoom->remoteParticipants(), q(inesId())); }, 30000))
      << "and hers reaches him";

  // Her group call screen: both tiles show pictures, his from the hub and her own camera's.
  QQuickWindow window;
  window.resize(900, 700);
  QQmlComponent screenComponent(&engine);
  screenComponent.setData("import QtQuick\nimport Vynora.GroupCall\nGroupCallScreen {}", QUrl());
  // The test owns the screen, and the window is its visual parent only. The provider is an initial
  // property, so the screen has it from its first binding on.
  std::unique_ptr<QQuickItem> screen(qobject_cast<QQuickItem*>(
      screenComponent.createWithInitialProperties({{QStringLiteral("provider"), QVariant::fromValue(&group)}})));
  ASSERT_NE(screen, nullptr) << screenComponent.errorString().toStdString();
  screen->setParentItem(window.contentItem());
  screen->setSize(window.size());
  window.show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return tileFrames(screen.get(), hugoId) >= 3; }, 30000))
      << "his tile shows his video";
  EXPECT_TRUE(QTest::qWaitFor([&] { return tileFrames(screen.get(), q(inesId())) >= 3; }, 30000))
      << "her own tile shows her camera";
  // The screen goes before the call is taken further, so it does not react to the changes below.
  // It also has to be gone before the window and the engine it was made with.
  screen.reset();

  runTask(hugoRoom->setMetadata(shared::GroupCallProvider::withHandRaised(QString(), true)), 30000);
  // The hand travels as metadata of the participant in the media room and not as an event of the
  // chat room. It can therefore be seen as long as he is connected.
  ASSERT_TRUE(QTest::qWaitFor([&] { return group.isHandRaised(hugoId); }, 30000)) << "his raised hand reaches her";
  EXPECT_TRUE(group.participantList().at(1).toMap().value(QStringLiteral("handRaised")).toBool())
      << "and her tile of him shows it";

  // A meeting recording in the room (the recorder's state, written here with her rights); her
  // objection stops it at her account's server, which finds the job in the room's state.
  const httplib::Result recorded =
      call("PUT", roomPath("/state/com.diz.meeting_recording/"),
           nlohmann::json{{"active", true}, {"jobId", "job-7"}, {"startedBy", hugoId.toStdString()}}.dump());
  ASSERT_TRUE(recorded && recorded->status == 200);
  // The hooks the app installed are used here, the same way the group call screen reaches the
  // recording. The state is read through them until the sync has brought it, since the stop needs
  // the job id in it.
  const groupcall::GroupCallHooks& hooks = groupcall::GroupCallHooks::current();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<calls::MeetingRecordingState> state = hooks.readRecording(roomId);
        return state && state->active;
      },
      30000));
  runTask(hooks.stopRecording(roomId), 30000);
  ASSERT_EQ(servers.appServer().requestCount("POST", "/_diz/meeting/recording/stop"), 1);
  // The request names the job that was found in the room's state. The caller gave the room id
  // alone, so "job-7" proves that the state was looked up.
  EXPECT_EQ(nlohmann::json::parse(servers.appServer().requests("POST", "/_diz/meeting/recording/stop").front().body),
            (nlohmann::json{{"job_id", "job-7"}}));

  // He leaves first: the call stays marked; she leaves last and marks it over.
  runTask(hugoRoom->disconnect(), 30000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return group.remoteParticipants().isEmpty(); }, 30000));
  // One participant is left, so the state must still describe a call. Clearing it already when
  // somebody leaves would show the call as over to others while Ines is still in it.
  EXPECT_TRUE(roomState("com.diz.active_call")->contains("type"));
  runTask(group.leaveCall(), 30000);
  EXPECT_FALSE(group.connected());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<nlohmann::json> state = roomState("com.diz.active_call");
        // The over mark is an empty object and not a missing state. The optional has to have a
        // value first; a failed request is not taken for the end of the call.
        return state && state->empty();
      },
      30000))
      << "com.diz.active_call reads {}";

  // A call she is still in when she signs out is left first, while her session holds.
  chat.startAudioCall();
  ASSERT_TRUE(QTest::qWaitFor([&] { return group.connected() || group.hasError(); }, 60000));
  ASSERT_TRUE(group.connected()) << group.errorText().toStdString();
  EXPECT_TRUE(group.audioOnly());
  // The state is read again until it names a type, since it was emptied just before. Without this
  // wait the empty object after the sign-out could be the old one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return roomState("com.diz.active_call")->contains("type"); }, 30000));
  // Taken before the sign-out, since the reference "group" must not be used after it. The pointer
  // turns null with the provider's destruction.
  const QPointer<shared::GroupCallProvider> held(&group);
  runTask(composition->controller().signOut(), 60000);
  EXPECT_TRUE(held.isNull()) << "the account's group call went with the account";
  // Asked with Hugo's token, as Ines has none any more. Writing the empty state needed her
  // session, so its presence shows that the call was left before the session ended.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<nlohmann::json> state = roomState("com.diz.active_call");
        return state && state->empty();
      },
      30000))
      << "the sign-out left the call as the last one out";
}

}  // namespace
}  // namespace diz::app
