#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/calls/diz_call.h"
#include "backend/calls/media_room.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

// The one-to-one calls of the signed-in account: the ringing of incoming invitations, the
// running call (started or accepted here), its Matrix call events, its media room and the
// messages that settle which own device answers. Every change goes out on callChanged; call()
// is the current record, none when nothing rings or runs.
class CallManager : public QObject {
  Q_OBJECT

 public:
  // What the manager reads and sends through the account's backend (the graph fills it).
  struct Ports {
    std::function<std::optional<QString>()> ownUserId;
    // The mirrored rooms; empty while the mirror has not loaded its list.
    std::function<QList<DizRoom>()> rooms;
    std::function<std::optional<DizRoom>(const QString& roomId)> room;
    std::function<std::optional<DizUser>(const QString& roomId, const QString& userId)> member;
    std::function<QList<DizUser>(const QString& roomId)> members;
    // The room's members read anew, for a room whose members are not mirrored yet.
    std::function<QCoro::Task<QList<DizUser>>(QString roomId)> loadMembers;
    std::function<QCoro::Task<std::optional<DizMessage>>(QString roomId, QString eventId)> fetchEvent;
    // The messages an opened timeline of the room holds, newest first; the timeline is closed
    // again before it answers, also on a failure.
    std::function<QCoro::Task<QList<DizMessage>>(QString roomId)> history;
    // Immediate: sent at once, its event id answered; else queued (none).
    std::function<QCoro::Task<std::optional<QString>>(QString roomId, QString type, Json content, bool immediate)>
        sendEvent;
    std::function<QCoro::Task<void>(QStringList userIds, QString type, Json content)> sendToDevices;
    std::function<QCoro::Task<void>(QString roomId, QString eventId)> setPrivateReadMarker;
    // Connects the manager to the rooms' changes and event stream; answers the connections.
    std::function<QList<QMetaObject::Connection>(CallManager& manager)> subscribe;
  };
  // What the calls feature above the backend lends it; an empty slot does nothing.
  struct Lent {
    // Asks the app server to ring the partner's devices.
    std::function<void(QString callId, QString invitationId, QString roomId, bool video)> ring;
    // Ends the platform's call display of the room.
    std::function<void(QString roomId)> endNativeCallUi;
    // The media room's token; none when there is none.
    std::function<QCoro::Task<std::optional<LiveKitToken>>(QString roomId)> fetchToken;
    std::function<std::unique_ptr<MediaRoom>()> makeMediaRoom;
    std::function<void()> startRingtone;
    std::function<void()> stopRingtone;
    std::function<void()> showNotification;
    std::function<void()> withdrawNotification;
    // Starts the ringing service client with the lock screen's two callbacks.
    std::function<void(std::function<void(QString roomId, QString invitationId)> accepted,
                       std::function<void(QString roomId)> ended)>
        startRingingService;
    // The push service's call hook; nothing on this platform.
    std::function<void()> pushCallHook;
  };

  static constexpr std::chrono::seconds kRingDeadline{60};
  static constexpr qint64 kInvitationMaxAgeMs = 60'000;
  static constexpr qint64 kEndSlackMs = 30'000;

  explicit CallManager(Clock clock = {}, QObject* parent = nullptr);
  ~CallManager() override;

  void setPorts(Ports ports) { m_ports = std::move(ports); }
  void setLent(Lent lent) { m_lent = std::move(lent); }
  const Lent& lent() const { return m_lent; }
  // Shows the incoming-call overlay; set by the app root while it is mounted.
  void setOverlayHook(std::function<void(const DizCall&)> hook) { m_overlayHook = std::move(hook); }

  // The current record: the running call, else the ringing one, else none.
  std::optional<DizCall> call() const { return m_published; }
  std::optional<DizCall> ringingCall() const { return m_ringingCall; }
  std::optional<DizCall> activeCall() const { return m_activeCall; }
  bool speakerOn() const { return m_speakerOn; }
  bool screenSharing() const { return m_screenSharing; }
  bool isStarted() const { return !m_subscriptions.isEmpty(); }
  MediaRoom* mediaRoom() const { return m_mediaRoom.get(); }

  void start();
  // Sign-out: subscriptions, the ringing call and the remembered ids go; a running call stays.
  void reset();

  QCoro::Task<std::optional<DizCall>> startCall(QString roomId, DizCallKind kind);
  QCoro::Task<void> accept(QString invitationId);
  QCoro::Task<void> decline();
  QCoro::Task<void> hangUp(bool sendEnd = true);
  void endCallInRoom(const QString& roomId);
  QCoro::Task<void> acceptFromLockScreen(QString roomId, QString invitationId);
  void onAnsweredElsewhere(const QString& invitationId, const QString& roomId);
  void updateActiveCall(std::optional<DizCallStage> stage = std::nullopt);

  // The incoming roads.
  void onBackendChange();
  void onInviteFromSync(const QString& roomId, const QString& invitationId, const QString& sender);
  QCoro::Task<bool> findInvitation(QString roomId);
  QCoro::Task<void> checkIncomingInvite(DizRoom room, QString invitationId, QString sender);
  void onTimelineEvent(const DizMessage& message, const QString& roomId);
  void onCallEnd(const QString& roomId, const QString& sender, const std::optional<QString>& endCallId,
                 const std::optional<QDateTime>& endTime);

  // The media room of the running call.
  QCoro::Task<void> connectMedia(QString roomId, QString mediaKey, bool video);
  QCoro::Task<void> detachMedia();

  // The media operations of the running call. A failed switch logs and restores its flag.
  QCoro::Task<void> switchCamera();
  QCoro::Task<void> setScreenShare(bool on);
  void toggleSpeaker();
  QCoro::Task<void> toggleCamera();
  QCoro::Task<void> toggleMicrophone();
  // The own camera track; none without media room or camera track.
  std::optional<MediaStream> localVideoStream() const;
  // The partner's shared screen when there is one, else his first camera track; only tracks
  // this device receives.
  std::optional<MediaStream> remoteVideoStream() const;
  // Switches the own screen share of the room on (from the screen of that source id; empty: the
  // platform's choice) or off; whether it shares afterwards. Without a room or an own participant
  // nothing is shared and the answer is false.
  static QCoro::Task<bool> shareScreen(QPointer<MediaRoom> room, bool on, QString sourceId);
  // "[Teilen] " to the developer log, "Teilen: " to the debug log.
  static void logScreenShare(const QString& text);

  // Whether an end belongs to the call (see the call's rules of room, sender, call id and time).
  struct EndMatch {
    QString roomId;
    std::optional<QString> partnerId;
    std::optional<QString> ownUserId;
    bool ringing = false;
    QString callId;
    std::optional<QDateTime> start;
  };
  static bool endApplies(const EndMatch& call, const QString& roomId, const QString& sender,
                         const std::optional<QString>& endCallId, const std::optional<QDateTime>& endTime);
  // Calls ring only in a room that is no space, has no parent space and no room type, and has
  // at most 8 joined members.
  static bool ringsInRoom(const DizRoom& room);

  static void logCall(const QString& text);
  static void logRinging(const QString& text);

  const QSet<QString>& seenInvitations() const { return m_seenInvitations; }
  const QSet<QString>& endedCallIds() const { return m_endedCallIds; }

 signals:
  void callChanged();
  // The media room came or went, or an own track was switched: the video streams may differ.
  void mediaChanged();

 private:
  QCoro::Task<std::optional<DizCall>> startNewCall(QString roomId, DizCallKind kind);
  void publish(std::optional<DizCall> call);
  void setCall(std::optional<DizCall> call);
  void onRingDeadline(quint64 generation);
  void onIncomingCall(const DizRoom& room, const QString& invitationId, const QString& sender, bool video,
                      const std::optional<QString>& callId, const std::optional<QDateTime>& inviteTime);
  void scanLatestMessages();
  void endNativeCallUi(const QString& roomId);
  QCoro::Task<void> sendEnd(QString roomId, QString callId);
  void notifyPush();
  void onMediaEvent(const MediaEvent& event);
  bool hasRunningCall() const { return m_activeCall.has_value(); }
  std::optional<QString> ownUserId() const;

  Clock m_clock;
  Ports m_ports;
  Lent m_lent;
  std::function<void(const DizCall&)> m_overlayHook;
  std::optional<DizCall> m_published;
  std::optional<DizCall> m_ringingCall;
  std::optional<QString> m_ringingCallId;
  std::optional<QDateTime> m_ringingInviteTime;
  std::optional<DizCall> m_activeCall;
  std::optional<QString> m_activeCallId;
  std::optional<QDateTime> m_activeCallStart;
  QSet<QString> m_seenInvitations;
  QSet<QString> m_endedCallIds;
  QHash<QString, QString> m_roomInviteMarks;
  // A cancelled deadline finds a newer number.
  quint64 m_ringGeneration = 0;
  std::unique_ptr<MediaRoom> m_mediaRoom;
  QMetaObject::Connection m_mediaListener;
  bool m_muted = false;
  bool m_cameraOn = false;
  bool m_speakerOn = false;
  bool m_screenSharing = false;
  QList<QMetaObject::Connection> m_subscriptions;
  LifetimeToken m_lifetime{"CallManager"};
};

}  // namespace diz::backend
