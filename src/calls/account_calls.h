#pragma once

#include "backend/calls/media_room.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace diz::backend {
class AccountGraph;
class PreferencesStore;
}  // namespace diz::backend

namespace diz::shared {
class PlatformChannel;
}

namespace diz::calls {

class CallNotification;
class LiveKitService;
class MeetingRecordingService;
class RingRoomsPublisher;
class RingingService;
class RingtonePlayer;

// What the calls of a signed-in account keep beside its call manager: the ringing service, the
// media token service, the ringtone, the call notification, the ring-room list and the meeting
// recording's state and stop.
class AccountCalls {
 public:
  struct Options {
    std::shared_ptr<backend::PreferencesStore> preferences;
    // The platform channel "diz_messenger/calls"; none: this desktop's, which nobody answers.
    std::shared_ptr<shared::PlatformChannel> channel;
    // The media rooms of calls; none: the loopback hub's.
    std::function<std::unique_ptr<backend::MediaRoom>()> makeMediaRoom;
  };

  AccountCalls(backend::AccountGraph& graph, const Options& options);
  ~AccountCalls();
  AccountCalls(const AccountCalls&) = delete;
  AccountCalls& operator=(const AccountCalls&) = delete;

  static AccountCalls* find(backend::AccountGraph& graph);

  RingingService& ringing() const { return *m_ringing; }
  LiveKitService& liveKit() const { return *m_liveKit; }
  RingtonePlayer& ringtone() const { return *m_ringtone; }
  CallNotification& notification() const { return *m_notification; }
  RingRoomsPublisher& publisher() const { return *m_publisher; }
  MeetingRecordingService& recording() const { return *m_recording; }

 private:
  std::unique_ptr<RingingService> m_ringing;
  std::unique_ptr<LiveKitService> m_liveKit;
  std::unique_ptr<RingtonePlayer> m_ringtone;
  std::unique_ptr<CallNotification> m_notification;
  std::unique_ptr<RingRoomsPublisher> m_publisher;
  std::unique_ptr<MeetingRecordingService> m_recording;
};

// The device id of the test picture, the camera of a computer without one.
inline constexpr const char* kTestPictureCamera = "testbild";

// The calls kept for the account (made once), the call manager given the ringing, the token,
// the media rooms, the ringtone and the notification; the account's group call is lent the
// token, the media rooms and the cameras. Nothing is started.
AccountCalls& composeAccountCalls(backend::AccountGraph& graph, const AccountCalls::Options& options);
// After sign-in or session restore: the calls composed and the call manager started.
AccountCalls& startAccountCalls(backend::AccountGraph& graph, const AccountCalls::Options& options);
// The account start's own step before the call manager's: the ring-room list follows the rooms.
void startRingRoomsPublisher(backend::AccountGraph& graph, const AccountCalls::Options& options);
// The return to the app: the ringing registration renews itself.
QCoro::Task<void> reRegisterVoipOnResume(backend::AccountGraph& graph);
// Sign-out, before the session goes: a running call is hung up (its end sent, the media room
// left), the manager and the ring-room list reset and the device unregistered from ringing.
QCoro::Task<void> endAccountCalls(std::shared_ptr<backend::AccountGraph> graph);
// The server rejected the token: the device is unregistered from ringing.
QCoro::Task<void> unregisterRinging(std::shared_ptr<backend::AccountGraph> graph);

}  // namespace diz::calls
