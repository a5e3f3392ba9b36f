/*
 * Ties the plugin services to one account: it makes them, starts them, waits for their writes at
 * sign-out and releases them. The account graph owns the objects; "of" makes one on first use and
 * "find" looks without making. startAccountPlugins sets up the timeline stores and the catalog
 * before it starts the plugins. At the end finishAccountWrites polls accountWritesUnderWay until
 * nothing runs or the time is up, and endAccountPlugins lets the objects go.
 */
#include "plugins/framework/account_plugins.h"

#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/room_vault.h"
#include "backend/vault/vault_ring_changes.h"
#include "backend/vault/vault_ring_store.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "plugins/framework/history/record_fold.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QRegularExpression>

namespace diz::plugins {

bool isFullUserId(const QString& text) {
  // Needs an @, a name without blank, colon or further @, then a colon and a rest without blanks:
  // "@bot:host" and "@bot:host:1234" match, "bot:host" and "@bot" do not. The pattern is static,
  // so it is built once.
  static const QRegularExpression pattern(QStringLiteral(R"(^@[^\s:@]+:[^\s]+$)"));
  return pattern.match(text).hasMatch();
}

// Gives nothing when there are no preferences, no stored value or a value that is no full user id.
// Blanks around the id are tolerated: " @bot:host " gives "@bot:host".
std::optional<QString> supportBotUserId(const backend::PreferencesStore* preferences) {
  if (!preferences) return std::nullopt;
  const std::optional<QString> stored = preferences->getString(kSupportBotPreference);
  if (!stored || !isFullUserId(stored->trimmed())) return std::nullopt;
  return stored->trimmed();
}

// The activation gets functions instead of values for the user id and the support bot. The bot
// function reads m_options at each call, so options that arrive later through takeStartOptions
// take effect without a new activation. The graph is captured by reference and must outlive this
// object.
AccountPlugins::AccountPlugins(backend::AccountGraph& graph, Options options)
    : m_options(std::move(options)),
      m_permissions(std::make_shared<PluginPermissionService>(graph.roomStateAccess(), graph.roomsFacade())),
      m_activation(SpaceModuleActivation::Parts{graph.roomStateAccess(),
                                                graph.roomsFacade(),
                                                graph.roomMirror(),
                                                [&graph] { return graph.mirrorService().userId(); },
                                                [this] { return supportBotUserId(m_options.preferences.get()); },
                                                {}}),
      m_favorites(graph.accountDataStore()) {}

AccountPlugins& AccountPlugins::of(backend::AccountGraph& graph, Options options) {
  // With plugins already there the given options are dropped; startAccountPlugins therefore hands
  // them over through takeStartOptions.
  if (AccountPlugins* existing = find(graph)) return *existing;
  // Anchored like the graph's own objects: a call under way holds the account.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  AccountPlugins& made = graph.keep(std::make_shared<AccountPlugins>(graph, std::move(options)));
  // Has to run while the scope above is in force, since it registers the current work of that
  // anchor. Under this name the plugins can then appear among the services at work.
  FamilyServices::of(graph).countWork(QStringLiteral("AccountPlugins"), backend::LifetimeAnchor::currentWork());
  return made;
}

AccountPlugins* AccountPlugins::find(backend::AccountGraph& graph) { return graph.kept<AccountPlugins>(); }

void AccountPlugins::takeStartOptions(Options options) { m_options = std::move(options); }

void AccountPlugins::start() { m_activation.start(); }

void startAccountPlugins(backend::AccountGraph& graph, AccountPlugins::Options options) {
  // The options are copied from here and moved away further down, so the timeline stores and the
  // catalog must come first.
  AccountTimelineStores::of(graph, AccountTimelineStores::Options{options.preferences, options.reportStoredMedia,
                                                                  options.releaseStoredMedia, options.roomStores});
  if (options.catalog) handCatalogTo(graph, options.catalog);
  // A family's service made on first use before this start (as the account's graph is installed)
  // made the plugins without the start's parts; they get them now.
  AccountPlugins* plugins = AccountPlugins::find(graph);
  if (plugins) plugins->takeStartOptions(std::move(options));
  else plugins = &AccountPlugins::of(graph, std::move(options));
  // Started last, once the plugins hold the options of this start on either path.
  plugins->start();
}

// Builds the functions through which space records reach the account. They capture plain pointers
// to the graph's objects, so the parts must not be used after the graph is gone.
SpaceRecordParts accountSpaceRecordParts(backend::AccountGraph& graph) {
  backend::MirrorService* mirror = &graph.mirrorService();
  backend::RoomStateAccess* state = &graph.roomStateAccess();
  backend::RoomMirror* rooms = &graph.roomMirror();
  SpaceRecordParts parts{[mirror] { return mirror->userId(); }, {}};
  parts.history.stateLog = [state](QString roomId) { return state->fetchStateLog(std::move(roomId)); };
  parts.history.levelIn = [state](const QString& roomId, const QString& userId) {
    // Power levels are a single state event per room, kept under the empty state key.
    return memberLevelIn(state->readState(roomId, QStringLiteral("m.room.power_levels"), QString()), userId);
  };
  parts.history.ownUserId = parts.ownUserId;
  // What the history taught reaches the screens of the type as a state change of the room would.
  parts.history.learned = [rooms](const QString& roomId, const QString& type) {
    emit rooms->roomChanged(backend::RoomChange{roomId, {type}});
  };
  // A sealed version of the log opens with the ring the reads name, else the room's own: a
  // member's own tick in a sealed session counts on a device that never held the version before.
  backend::RoomVault* vault = &graph.roomVault();
  parts.history.open = [vault](const QString& roomId, const QString& type, const QString& stateKey, const Json& content,
                               const std::optional<QString>& ringId) {
    return vault->decryptStateContent(roomId, type, stateKey, content, ringId ? *ringId : vault->ringIdFor(roomId));
  };
  backend::VaultRingChanges* rings = &graph.vaultRingStore().changeSignal();
  parts.history.watchRings = [rings](std::function<void(const QString& ringId)> changed) {
    // The signal's sender is also the context object, so Qt ends the connection when it is
    // destroyed. The returned connection lets the caller end it earlier.
    return QObject::connect(rings, &backend::VaultRingChanges::changed, rings, std::move(changed));
  };
  // A refused own write is judged anew, not kept as the record's version.
  parts.history.watchRefusals =
      [state](std::function<void(const QString& roomId, const QString& type, const QString& stateKey)> refused) {
        return QObject::connect(state, &backend::RoomStateAccess::writeRefused, state, std::move(refused));
      };
  return parts;
}

// The family services release what they keep first, while the timeline stores, the plugins and the
// catalog are still there; then the holders go one by one. Without family services that first step
// is skipped.
void endAccountPlugins(backend::AccountGraph& graph) {
  if (FamilyServices* services = FamilyServices::find(graph)) services->releaseAll(graph);
  graph.release<FamilyServices>();
  graph.release<AccountTimelineStores>();
  graph.release<AccountPlugins>();
  releaseAccountCatalog(graph);
}

// Services are joined by commas and set off from the sends by a semicolon: two services A and B
// with 3 sends give "A, B; 3 Sendung(en)". An empty part leaves no separator, and with nothing
// running the text is empty.
QString AccountWritesUnderWay::text() const {
  QStringList parts;
  if (!services.isEmpty()) parts.append(services.join(QStringLiteral(", ")));
  if (sends > 0) parts.append(QString::number(sends) + QStringLiteral(" Sendung(en)"));
  return parts.join(QStringLiteral("; "));
}

// A snapshot from three sources: the family services, the timeline stores and the sends of the
// room state. It looks with find, so asking at sign-out does not create a service that was never
// used.
AccountWritesUnderWay accountWritesUnderWay(backend::AccountGraph& graph) {
  AccountWritesUnderWay running;
  if (const FamilyServices* services = FamilyServices::find(graph)) running.services = services->namesAtWork();
  if (const AccountTimelineStores* stores = AccountTimelineStores::find(graph); stores && stores->atWork()) {
    running.services.append(QStringLiteral("AccountTimelineStores"));
  }
  running.sends = graph.roomStateAccess().sendsUnderWay();
  return running;
}

namespace {

// A line of the developer log and of the app's debug protocol.
void signOutNote(const QString& text) {
  log::devLog(QStringLiteral("Abmelden"), text);
  log::DebugLog::instance().note(QStringLiteral("Abmelden: ") + text);
}

}  // namespace

// Returns normally both when the writes have ended and when the limit has passed; the difference
// shows in the log alone. The graph is taken as a shared pointer by value, so it stays alive
// through the sleeps.
QCoro::Task<void> finishAccountWrites(std::shared_ptr<backend::AccountGraph> graph, std::chrono::milliseconds limit) {
  // Asked again at short steps: a guard that ends tells nobody.
  constexpr std::chrono::milliseconds kStep{20};
  QElapsedTimer waited;
  waited.start();
  AccountWritesUnderWay running = accountWritesUnderWay(*graph);
  // With nothing running it ends at once, without a log line.
  if (running.none()) co_return;
  signOutNote(QStringLiteral("wartet auf laufende Schreibvorgänge: ") + running.text());
  while (!running.none()) {
    // Tested before each sleep, so the wait can exceed the limit by about one step: with 50 ms and
    // checks near 0, 20, 40 and 60 ms it gives up at about 60. A limit of 0 gives up without
    // sleeping.
    if (waited.elapsed() >= limit.count()) {
      // Dividing by 1000.0 keeps fractions of a second: 1500 ms is logged as 1.5.
      signOutNote(QStringLiteral("nach ") + QString::number(static_cast<double>(limit.count()) / 1000.0) +
                  QStringLiteral(" s noch unterwegs, endet mit dem Konto: ") + running.text());
      co_return;
    }
    co_await QCoro::sleepFor(kStep);
    // Taken anew after each sleep, so work that began in the meantime is waited for as well.
    running = accountWritesUnderWay(*graph);
  }
  signOutNote(QStringLiteral("laufende Schreibvorgänge beendet nach ") + QString::number(waited.elapsed()) +
              QStringLiteral(" ms"));
}

}  // namespace diz::plugins
