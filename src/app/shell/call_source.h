#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace diz::app {

// The stage of a one-to-one call as the call manager publishes it; ended means over.
enum class DizCallStage { ringing, connecting, connected, ended };
enum class CallKind { voice, video };

// One record of the current-call stream.
struct CallRecord {
  QString callId;
  QString roomId;
  DizCallStage stage = DizCallStage::ringing;
  CallKind kind = CallKind::voice;
  std::optional<QString> partnerUserId;
  std::optional<QString> partnerDisplayName;
  bool microphoneMuted = false;
  bool videoOn = false;

  bool operator==(const CallRecord&) const = default;
};

// One video track of the call as a renderer shows it: whose (empty: the own) and its kind
// ("video" or "screen").
struct VideoStream {
  QString participant;
  QString kind;

  bool operator==(const VideoStream&) const = default;
};

// Where the shell reads the account's current call from and sends the user's answer to. The
// calls feature implements it over its call manager; tests bring their own.
class CallSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual std::optional<CallRecord> currentCall() const = 0;
  virtual bool speakerOn() const = 0;
  virtual void accept(const QString& callId) = 0;
  virtual void decline(const QString& callId) = 0;

  // The running call's media: its media room (a backend::MediaRoom), none without one.
  virtual QObject* mediaRoom() const { return nullptr; }
  virtual std::optional<VideoStream> localVideoStream() const { return std::nullopt; }
  virtual std::optional<VideoStream> remoteVideoStream() const { return std::nullopt; }
  virtual bool screenSharing() const { return false; }
  // The media operations of the running call and its end; each starts without waiting.
  virtual void switchCamera() {}
  virtual void setScreenShare(bool on) { Q_UNUSED(on); }
  virtual void toggleSpeaker() {}
  virtual void toggleCamera() {}
  virtual void toggleMicrophone() {}
  virtual void hangUp() {}

 signals:
  // Each change of the current call (a record or none).
  void callChanged();
  // The media room came or went, or a track changed: the video streams may differ.
  void mediaChanged();
  // The call manager asks for the call view of an incoming call.
  void showCallRequested(const diz::app::CallRecord& call);
};

}  // namespace diz::app
