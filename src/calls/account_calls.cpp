/*
 * Builds the call services of one signed-in account, keeps them in the account graph and wires
 * them as functions into the call manager and the group call. composeAccountCalls builds them once
 * and afterwards returns the kept object; startAccountCalls and startRingRoomsPublisher both go
 * through it, so either may come first. The functions hold raw pointers into the kept object,
 * which is why endAccountCalls takes them out of the call manager before it releases that object.
 */
#include "calls/account_calls.h"

#include "accounts/server/account_server.h"
#include "backend/base/detached_task.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "calls/call_notification.h"
#include "calls/live_kit_service.h"
#include "calls/loopback_media_room.h"
#include "calls/meeting_recording_service.h"
#include "calls/ring_rooms_publisher.h"
#include "calls/ringing_service.h"
#include "calls/ringtone_player.h"
#include "calls/screen_wake_lock.h"
#include "shared/group_call_provider.h"
#include "shared/http_client.h"

#include <QCameraDevice>
#include <QMediaDevices>

namespace diz::calls {

namespace {

// The kept part of the graph: the account's calls.
struct KeptCalls {
  std::unique_ptr<AccountCalls> calls;
};

// Asks the mirror at each call instead of capturing the token here, so a request uses the token
// that holds at that moment. The raw pointer needs the graph's mirror service to outlive the
// returned function.
std::function<std::optional<QString>()> accessTokenOf(backend::AccountGraph& graph) {
  backend::MirrorService* mirror = &graph.mirrorService();
  return [mirror] { return mirror->accessToken(); };
}

// The cameras of this computer; without one, the moving test picture the media room sends.
QList<shared::CameraDevice> camerasOfThisComputer() {
  QList<shared::CameraDevice> cameras;
  for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
    cameras.append(shared::CameraDevice{QString::fromUtf8(device.id()), device.description()});
  }
  if (cameras.isEmpty()) cameras.append(shared::CameraDevice{QString::fromLatin1(kTestPictureCamera), {}});
  return cameras;
}

std::function<std::optional<QString>()> userIdOf(backend::AccountGraph& graph) {
  backend::MirrorService* mirror = &graph.mirrorService();
  return [mirror] { return mirror->userId(); };
}

}  // namespace

AccountCalls::AccountCalls(backend::AccountGraph& graph, const Options& options) {
  const accounts::AccountServer server = accounts::AccountServer::ofAccountOverSessionRoots(graph);
  // Without a given channel MissingCallsChannel takes its place, so the ringing service is built
  // the same way in both cases.
  std::shared_ptr<shared::PlatformChannel> channel =
      options.channel ? options.channel : std::make_shared<MissingCallsChannel>();
  m_ringing = std::make_unique<RingingService>(
      RingingService::Parts{channel, server, accessTokenOf(graph), userIdOf(graph), graph.clock()});
  m_liveKit = std::make_unique<LiveKitService>(LiveKitService::Parts{server, accessTokenOf(graph), userIdOf(graph)});
  m_ringtone = std::make_unique<RingtonePlayer>();
  m_notification = std::make_unique<CallNotification>();
  RingRoomsPublisher::Parts publisher;
  backend::RoomMirror* mirror = &graph.roomMirror();
  // Works the list out of the mirror whenever the publisher asks; nothing is copied at this point.
  publisher.ringingRooms = [mirror] { return RingRoomsPublisher::ringingRoomsOf(*mirror); };
  // Without preferences the store function stays empty. With them the function shares ownership,
  // so the preferences live at least as long as it does.
  if (const std::shared_ptr<backend::PreferencesStore> preferences = options.preferences) {
    publisher.store = [preferences](const QStringList& rooms) {
      preferences->setStringList(QString::fromLatin1(RingRoomsPublisher::kPreferenceKey), rooms);
    };
  }
  publisher.clock = graph.clock();
  m_publisher = std::make_unique<RingRoomsPublisher>(std::move(publisher));
  backend::RoomStateAccess* state = &graph.roomStateAccess();
  m_recording = std::make_unique<MeetingRecordingService>(
      MeetingRecordingService::Parts{server, accessTokenOf(graph), [state](const QString& roomId) {
                                       return state->readState(roomId, MeetingRecordingService::kStateType, QString());
                                     }});
}

// Defined here because the header only declares the service types; a unique_ptr needs the complete
// type to delete its object.
AccountCalls::~AccountCalls() = default;

// Gives null before the first composition and again after endAccountCalls has released the kept
// part.
AccountCalls* AccountCalls::find(backend::AccountGraph& graph) {
  KeptCalls* kept = graph.kept<KeptCalls>();
  return kept ? kept->calls.get() : nullptr;
}

AccountCalls& composeAccountCalls(backend::AccountGraph& graph, const AccountCalls::Options& options) {
  AccountCalls* calls = AccountCalls::find(graph);
  if (!calls) {
    // Copied so that the functions below don't refer to the options, which the caller may let go
    // after this returns.
    std::function<std::unique_ptr<backend::MediaRoom>()> makeRoom = options.makeMediaRoom;
    auto kept = std::make_shared<KeptCalls>();
    kept->calls = std::make_unique<AccountCalls>(graph, options);
    calls = kept->calls.get();
    // From here the graph owns the services. They stay where they are on the heap, so the raw
    // pointers taken below remain valid until the part is released.
    graph.keep(std::move(kept));
    RingingService* ringing = &calls->ringing();
    LiveKitService* liveKit = &calls->liveKit();
    RingtonePlayer* ringtone = &calls->ringtone();
    CallNotification* notification = &calls->notification();
    backend::CallManager::Lent lent;
    lent.ring = [ringing](QString callId, QString invitationId, QString roomId, bool video) {
      // Runs detached: the call manager doesn't wait for the ringing request. The texts are moved
      // into the coroutine, which outlives this function's own parameters.
      backend::startDetached(ringing->ring(std::move(callId), std::move(invitationId), std::move(roomId), video));
    };
    lent.endNativeCallUi = [ringing](const QString& roomId) { ringing->endNativeCallUi(roomId); };
    lent.fetchToken = [liveKit](QString roomId) { return liveKit->fetchToken(std::move(roomId)); };
    lent.makeMediaRoom =
        makeRoom ? makeRoom : [] { return std::unique_ptr<backend::MediaRoom>(new LoopbackMediaRoom()); };
    lent.startRingtone = [ringtone] { ringtone->start(); };
    lent.stopRingtone = [ringtone] { ringtone->stop(); };
    lent.showNotification = [notification] { notification->show(); };
    lent.withdrawNotification = [notification] { notification->withdraw(); };
    lent.startRingingService = [ringing](std::function<void(QString, QString)> accepted,
                                         std::function<void(QString)> ended) {
      // The handlers are set before the start, so that an accept or an end reported right away
      // already finds them.
      ringing->setLockScreenActions(std::move(accepted), std::move(ended));
      ringing->start();
    };
    graph.callManager().setLent(std::move(lent));
    shared::GroupCallProvider::Lent group;
    // Passes the video flag on, whereas the call manager's function above leaves it at its
    // default, false.
    group.fetchToken = [liveKit](QString roomId, bool video) { return liveKit->fetchToken(std::move(roomId), video); };
    group.makeMediaRoom =
        makeRoom ? makeRoom : [] { return std::unique_ptr<backend::MediaRoom>(new LoopbackMediaRoom()); };
    group.listCameras = camerasOfThisComputer;
    // The display stays on while the group call runs; the session bus is asked only then.
    group.keepDisplayOn = [lock = std::make_shared<std::unique_ptr<ScreenWakeLock>>()](bool on) {
      if (on) {
        if (!*lock) *lock = std::make_unique<ScreenWakeLock>();
        (*lock)->acquire(QStringLiteral("Anruf"));
      } else if (*lock) {
        (*lock)->release();
      }
    };
    shared::GroupCallProvider::of(graph).setLent(std::move(group));
  }
  return *calls;
}

AccountCalls& startAccountCalls(backend::AccountGraph& graph, const AccountCalls::Options& options) {
  AccountCalls& calls = composeAccountCalls(graph, options);
  // Comes after the composition, so the manager already has its ringing, token and media room
  // functions when it starts.
  graph.callManager().start();
  return calls;
}

void startRingRoomsPublisher(backend::AccountGraph& graph, const AccountCalls::Options& options) {
  composeAccountCalls(graph, options).publisher().start(graph.roomsFacade().changes());
}

QCoro::Task<void> reRegisterVoipOnResume(backend::AccountGraph& graph) {
  // Holds the graph across the await; the parameter is only a reference and would not keep it
  // alive.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  if (AccountCalls* calls = AccountCalls::find(graph)) co_await calls->ringing().fetchTokenAndRegister();
}

// Takes the shared pointer by value, so the graph lasts through each await. The order matters: the
// hang-up and the unregistering still need the services that the last step lets go.
QCoro::Task<void> endAccountCalls(std::shared_ptr<backend::AccountGraph> graph) {
  backend::CallManager& manager = graph->callManager();
  // Awaited before the reset, so the end of the call goes out while the manager still knows the
  // call.
  if (manager.activeCall()) co_await manager.hangUp(true);
  manager.reset();
  AccountCalls* calls = AccountCalls::find(*graph);
  // An account whose calls were never composed has nothing more to stop or release.
  if (!calls) co_return;
  calls->publisher().reset();
  calls->ringtone().stop();
  co_await calls->ringing().unregister();
  // The next account starts its calls afresh.
  graph->callManager().setLent({});
  // Follows the clearing above, because the manager's functions point into this part. The next
  // composition finds nothing kept and builds new services.
  graph->release<KeptCalls>();
}

// Ends the registration only: the services stay kept and the call manager keeps its functions,
// unlike in endAccountCalls.
QCoro::Task<void> unregisterRinging(std::shared_ptr<backend::AccountGraph> graph) {
  if (AccountCalls* calls = AccountCalls::find(*graph)) co_await calls->ringing().unregister();
}

}  // namespace diz::calls
