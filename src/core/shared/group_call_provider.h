#pragma once

#include "backend/base/backend_models.h"
#include "backend/base/json.h"
#include "backend/calls/media_room.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomTimeline;
}  // namespace diz::backend

namespace diz::shared {

// A camera the own video can come from: its device id and its label (empty when it has none).
struct CameraDevice {
  QString deviceId;
  QString label;

  bool operator==(const CameraDevice&) const = default;
};

// A whole screen that can be shared: its id and name.
struct ScreenSource {
  QString id;
  QString name;

  bool operator==(const ScreenSource&) const = default;
};

// The signed-in account's group call: the one call this device takes part in. It joins the media
// room of a Matrix room (the key of an encrypted room shared by "com.diz.call.key" and named in
// the room's "com.diz.active_call"), holds the own microphone, camera, screen share and raised
// hand, the in-call chat and the active speaker, and leaves again; the last one out marks the
// room's call as over. The account's graph keeps it (of), and it goes with the account
// (leaveAccountGroupCall, then endAccountGroupCall).
class GroupCallProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("kept by the signed-in account; the shell hands it to the call banner")
  // The Matrix room of the connected call; empty without a call room.
  Q_PROPERTY(QString callRoomId READ callRoomId NOTIFY changed)
  Q_PROPERTY(bool connected READ connected NOTIFY changed)
  Q_PROPERTY(bool connecting READ connecting NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // The Matrix room of the last join; kept after leaving.
  Q_PROPERTY(QString roomId READ roomId NOTIFY changed)
  // The identities of the participants: the own one first, then the remote ones.
  Q_PROPERTY(QStringList participants READ participants NOTIFY changed)
  // One map per participant in the same order: identity, name, local, muted, handRaised,
  // cameraTrack (the camera's track id, empty without one).
  Q_PROPERTY(QVariantList participantList READ participantList NOTIFY changed)
  Q_PROPERTY(QString localIdentity READ localIdentity NOTIFY changed)
  Q_PROPERTY(QString roomName READ roomName NOTIFY changed)
  Q_PROPERTY(QString title READ roomName NOTIFY changed)
  Q_PROPERTY(bool audioOnly READ audioOnly NOTIFY changed)
  Q_PROPERTY(bool microphoneOn READ microphoneOn NOTIFY changed)
  Q_PROPERTY(bool cameraOn READ cameraOn NOTIFY changed)
  Q_PROPERTY(bool handRaised READ handRaised NOTIFY changed)
  Q_PROPERTY(bool screenSharing READ screenSharing NOTIFY changed)
  Q_PROPERTY(QString activeSpeakerId READ activeSpeakerId NOTIFY changed)
  // The shared screen: {identity, trackId, local}; empty when nobody shares.
  Q_PROPERTY(QVariantMap screenShare READ screenShareMap NOTIFY changed)
  // The in-call chat's messages ("m.room.message"), oldest first: {sender, body, own}.
  Q_PROPERTY(QVariantList chatMessages READ chatMessages NOTIFY changed)
  // The call's media room, for the video views; null without one.
  Q_PROPERTY(QObject* mediaRoom READ mediaRoomObject NOTIFY changed)

 public:
  // Writes a room's state item (room id, type, state key, content).
  using StateWriter = std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content)>;

  // What the provider reads and sends in the account's rooms.
  struct Ports {
    StateWriter writeState;
    std::function<std::optional<Json>(const QString& roomId, const QString& type)> readState;
    // Whether the own user may write a state type in the room.
    std::function<bool(const QString& roomId, const QString& type)> canWriteState;
    // Sends an event at once and gives its event id (none when none came back).
    std::function<QCoro::Task<std::optional<QString>>(QString roomId, QString type, Json content)> sendEventNow;
    // An event's content, none when it cannot be fetched.
    std::function<QCoro::Task<std::optional<Json>>(QString roomId, QString eventId)> fetchEventContent;
    std::function<std::optional<backend::DizRoom>(const QString& roomId)> room;
    std::function<QCoro::Task<std::shared_ptr<backend::RoomTimeline>>(QString roomId)> openTimeline;
    std::function<QCoro::Task<void>(QString roomId, QString text)> sendText;
    std::function<std::optional<QString>()> ownUserId;
    // A member's display name in the room; none without one (the identity stands for it).
    std::function<std::optional<QString>(const QString& roomId, const QString& userId)> memberName;
  };

  // What the calls feature lends: the media server's token and rooms, the media check, the
  // display's wake lock and the cameras and screens of this computer.
  struct Lent {
    std::function<QCoro::Task<std::optional<backend::LiveKitToken>>(QString roomId, bool video)> fetchToken;
    std::function<std::unique_ptr<backend::MediaRoom>()> makeMediaRoom;
    // Asks once for the user's media (audio, and video unless audio only); fails when refused.
    // Empty: granted.
    std::function<QCoro::Task<void>(bool video)> requestMedia;
    // Keeps the display on while a call runs; empty: nothing.
    std::function<void(bool on)> keepDisplayOn;
    // The video inputs; fails when they cannot be listed. Empty: none.
    std::function<QList<CameraDevice>()> listCameras;
    // The whole screens that can be shared; fails when they cannot be listed. Empty: the
    // application's screens.
    std::function<QList<ScreenSource>()> screenSources;
  };

  static inline const QString kActiveCallType = QStringLiteral("com.diz.active_call");
  static inline const QString kCallKeyType = QStringLiteral("com.diz.call.key");
  static inline const QString kMediaKeyField = QStringLiteral("com.diz.livekit.key");

  explicit GroupCallProvider(Ports ports, QObject* parent = nullptr);
  // Only the writer given; the rest reads nothing.
  explicit GroupCallProvider(StateWriter writeState, QObject* parent = nullptr);
  ~GroupCallProvider() override;

  // The account's, made on first use over its own rooms and kept by its graph.
  static GroupCallProvider& of(backend::AccountGraph& graph);
  static GroupCallProvider* find(backend::AccountGraph& graph);

  void setLent(Lent lent);

  QString callRoomId() const { return m_room ? m_roomId : QString(); }
  bool connected() const { return m_room != nullptr; }
  bool connecting() const { return m_connecting; }
  QString errorText() const { return m_errorText.value_or(QString()); }
  bool hasError() const { return m_errorText.has_value(); }
  QString roomId() const { return m_roomId; }
  QStringList participants() const;
  QVariantList participantList() const;
  QString localIdentity() const;
  QString roomName() const { return m_title; }
  bool audioOnly() const { return m_audioOnly; }
  bool microphoneOn() const { return m_microphoneOn; }
  bool cameraOn() const { return m_cameraOn; }
  bool handRaised() const { return m_handRaised; }
  bool screenSharing() const { return m_screenSharing; }
  QString activeSpeakerId() const { return m_activeSpeakerId.value_or(QString()); }
  QString cameraDeviceId() const { return m_cameraDeviceId.value_or(QString()); }
  std::optional<backend::DizRoom> roomRecord() const { return m_roomRecord; }
  std::shared_ptr<backend::RoomTimeline> chatTimeline() const { return m_chatTimeline; }
  backend::MediaRoom* mediaRoom() const { return m_room.get(); }
  QObject* mediaRoomObject() const { return m_room.get(); }
  QVariantList chatMessages() const;
  QStringList remoteParticipants() const;

  // The remote participant to show large: the active speaker, else the first one; empty
  // without a call room or remote participant.
  Q_INVOKABLE QString speakerCandidate() const;
  struct Share {
    QString identity;
    QString trackId;
    bool local = false;
  };
  // The first remote screen share that is not muted, else the own one, else none.
  std::optional<Share> screenShare() const;
  QVariantMap screenShareMap() const;
  // Whether the participant's hand is raised (the own one: handRaised).
  Q_INVOKABLE bool isHandRaised(const QString& identity) const;
  // Whether every audio track of the participant is muted (also when it publishes none).
  Q_INVOKABLE bool isMuted(const QString& identity) const;

  // Joins the room's call (started without waiting from QML; see connectCall).
  Q_INVOKABLE void connect(bool audioOnly, const QString& roomId, const QString& title);
  // Nothing while a call room exists or a join is under way.
  QCoro::Task<void> connectCall(bool audioOnly, QString roomId, QString title);
  // The call's media key, or none (an unencrypted or unknown room, or no key obtainable).
  QCoro::Task<std::optional<QString>> ensureCallKey(QString roomId);

  Q_INVOKABLE void toggleMicrophone();
  QCoro::Task<void> switchMicrophone();
  Q_INVOKABLE void enableCamera(const QString& deviceId);
  QCoro::Task<void> switchCameraOn(std::optional<QString> deviceId);
  Q_INVOKABLE void disableCamera();
  QCoro::Task<void> switchCameraOff();
  // The video inputs; empty when they cannot be listed.
  QList<CameraDevice> listCameras() const;
  Q_INVOKABLE QVariantList cameraList() const;
  // The whole screens; fails when they cannot be listed.
  QList<ScreenSource> screenSources() const;
  Q_INVOKABLE void setScreenShare(bool on, const QString& sourceId);
  QCoro::Task<void> switchScreenShare(bool on, std::optional<QString> sourceId);
  Q_INVOKABLE void toggleHandRaised();
  QCoro::Task<void> switchHandRaised();
  Q_INVOKABLE void sendChatMessage(const QString& text);
  QCoro::Task<void> sendChat(QString text);
  // Started without waiting; see leaveCall.
  Q_INVOKABLE void leave();
  // The last one out marks the room's call as over (empty content; a failure is ignored), then
  // the call room goes. Without a call room nothing happens.
  QCoro::Task<void> leaveCall();

  // The metadata with "handRaised" set, other keys kept; what is no JSON object counts as {}.
  static QString withHandRaised(const QString& metadata, bool raised);
  // Whether the metadata is a JSON object whose "handRaised" is true.
  static bool metadataRaisesHand(const QString& metadata);
  // The media options of a group call.
  static backend::MediaRoomOptions groupOptions();

 signals:
  void changed();

 private:
  void onMediaEvent(const backend::MediaEvent& event);
  void dropCallRoom();
  std::optional<backend::MediaParticipant> remote(const QString& identity) const;
  // The participant's name: the member's display name, else the identity.
  QString nameOf(const QString& identity) const;

  Ports m_ports;
  Lent m_lent;
  std::unique_ptr<backend::MediaRoom> m_room;
  bool m_connecting = false;
  std::optional<QString> m_errorText;
  QString m_roomId;
  QString m_title;
  bool m_audioOnly = false;
  bool m_microphoneOn = true;
  bool m_cameraOn = false;
  bool m_handRaised = false;
  std::optional<QString> m_cameraDeviceId;
  bool m_screenSharing = false;
  QString m_ownMetadata;
  std::optional<backend::DizRoom> m_roomRecord;
  std::shared_ptr<backend::RoomTimeline> m_chatTimeline;
  QMetaObject::Connection m_chatSubscription;
  std::optional<QString> m_activeSpeakerId;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Sign-out, first: a running group call is left while the session still holds.
QCoro::Task<void> leaveAccountGroupCall(std::shared_ptr<backend::AccountGraph> graph);
// Sign-out: the account's group call goes.
void endAccountGroupCall(backend::AccountGraph& graph);

}  // namespace diz::shared
