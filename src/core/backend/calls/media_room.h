#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class QVideoSink;

namespace diz::backend {

// What the media server's token request answers: the room's access token, the address of the
// server and the room's name there.
struct LiveKitToken {
  QString token;
  QString url;
  QString roomName;

  bool operator==(const LiveKitToken&) const = default;
};

// The connection options of a media room, as one typed value.
struct MediaCapture {
  int width = 0;
  int height = 0;
  int framesPerSecond = 0;
  int maxBitrate = 0;
};
struct MediaRoomOptions {
  MediaCapture camera{1280, 720, 30, 1'700'000};
  bool frontCamera = true;
  MediaCapture screenShare{1920, 1080, 15, 2'500'000};
  bool broadcastExtension = false;
  bool noiseSuppression = true;
  bool echoCancellation = true;
  bool autoGainControl = true;
  bool typingNoiseDetection = true;
  bool highPassFilter = false;
  QString videoCodec = QStringLiteral("vp8");
  bool simulcast = true;
  bool dtx = true;
  bool redundantAudio = true;
  int audioBitrate = 48'000;
  bool adaptiveStream = false;
  bool dynacast = false;
  bool stopTrackOnUnpublish = true;

  // A one-to-one call's table; group calls differ in screen share and audio.
  static MediaRoomOptions oneToOne() { return {}; }
  // A group call's.
  static MediaRoomOptions group() {
    MediaRoomOptions options;
    options.screenShare = MediaCapture{2560, 1440, 15, 8'000'000};
    options.broadcastExtension = true;
    options.highPassFilter = true;
    options.dtx = false;
    options.audioBitrate = 96'000;
    return options;
  }
};

// A track another participant publishes: its id and kind ("audio", "video", "screen").
struct MediaPublication {
  QString trackId;
  QString kind;
  bool muted = false;
  // This participant receives it: it carries the same frame key.
  bool subscribed = false;

  bool operator==(const MediaPublication&) const = default;
};
struct MediaParticipant {
  QString identity;
  QString metadata;
  QList<MediaPublication> publications;

  bool operator==(const MediaParticipant&) const = default;
};

// One video track as a renderer shows it: whose (empty: the own participant's), its id and its
// kind ("video" for a camera, "screen" for a shared screen).
struct MediaStream {
  QString participant;
  QString trackId;
  QString kind;

  bool operator==(const MediaStream&) const = default;
};

enum class MediaEventKind {
  participantConnected,
  participantDisconnected,
  trackPublished,
  trackUnpublished,
  trackSubscribed,
  trackUnsubscribed,
  trackMuted,
  trackUnmuted,
  activeSpeakersChanged,
  disconnected,
  // A remote participant's metadata changed.
  participantMetadataChanged,
};
struct MediaEvent {
  MediaEventKind kind = MediaEventKind::disconnected;
  QString participant;
  QString trackId;
};

// A media room of the call's media server: connect with the token and the frame key, publish the
// own microphone, camera and screen, see the others' publications; one event signal.
class MediaRoom : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Fails when the server refuses the token or cannot be reached.
  virtual QCoro::Task<void> connect(QString url, QString token, MediaRoomOptions options, QString frameKey) = 0;
  virtual QCoro::Task<void> setMicrophoneEnabled(bool on) = 0;
  virtual QCoro::Task<void> setCameraEnabled(bool on) = 0;
  virtual QCoro::Task<void> setScreenShareEnabled(bool on) = 0;
  virtual QCoro::Task<void> setMetadata(QString metadata) = 0;
  // The own camera on from a device (empty: the default one) with its capture settings; a room
  // without devices switches its camera on.
  virtual QCoro::Task<void> enableCamera(QString deviceId, MediaCapture capture) {
    Q_UNUSED(deviceId);
    Q_UNUSED(capture);
    co_await setCameraEnabled(true);
  }
  // The own screen share on from a source (empty: the platform's choice) with its settings.
  virtual QCoro::Task<void> enableScreenShare(QString sourceId, MediaCapture capture) {
    Q_UNUSED(sourceId);
    Q_UNUSED(capture);
    co_await setScreenShareEnabled(true);
  }
  virtual QString localIdentity() const = 0;
  virtual QList<MediaParticipant> remoteParticipants() const = 0;
  virtual QStringList activeSpeakers() const = 0;
  virtual bool isConnected() const = 0;
  virtual QCoro::Task<void> disconnect() = 0;

  // The tracks the own participant publishes now (subscribed means nothing here).
  virtual QList<MediaPublication> localPublications() const { return {}; }
  // The screen the next screen share shows: a source id of the device's screens; empty: the
  // platform's choice.
  virtual void setScreenSource(const QString& sourceId) { Q_UNUSED(sourceId); }
  // The own camera track moves to the device's next camera.
  virtual QCoro::Task<void> switchCamera() { co_return; }
  // The frames of the participant's track of this kind ("video" or "screen") go into the sink
  // while it stays attached; an empty participant is the own track (the preview). A sink shows
  // one track: attaching it again moves it. A sink that is destroyed detaches itself.
  virtual void attachVideoSink(const QString& participant, const QString& kind, QVideoSink* sink) {
    Q_UNUSED(participant);
    Q_UNUSED(kind);
    Q_UNUSED(sink);
  }
  virtual void detachVideoSink(QVideoSink* sink) { Q_UNUSED(sink); }

 signals:
  void mediaEvent(const diz::backend::MediaEvent& event);
};

}  // namespace diz::backend
