/*
 * Plays the call side for shell tests. The reading methods return whatever the public fields hold,
 * while answers and media operations are only appended to lists in the order they arrive. No
 * operation changes the state it names: after toggleSpeaker(), speakerOn() still returns what the
 * test set. Writing a field directly emits nothing, so a test that wants the shell to notice a new
 * call goes through publish.
 */
#pragma once

// A current call set by the test, and the answers the shell sent to it.

#include "app/shell/call_source.h"

#include <QStringList>

#include <optional>

namespace diz::testing {

class FakeCallSource : public app::CallSource {
 public:
  std::optional<app::CallRecord> current;
  bool speaker = false;
  QStringList accepted;
  QStringList declined;

  // The call's media as the test sets it, and the media operations the shell asked for.
  QObject* room = nullptr;
  std::optional<app::VideoStream> local;
  std::optional<app::VideoStream> remote;
  bool sharing = false;
  QStringList operations;

  std::optional<app::CallRecord> currentCall() const override { return current; }
  bool speakerOn() const override { return speaker; }
  void accept(const QString& callId) override { accepted << callId; }
  void decline(const QString& callId) override { declined << callId; }
  QObject* mediaRoom() const override { return room; }
  std::optional<app::VideoStream> localVideoStream() const override { return local; }
  std::optional<app::VideoStream> remoteVideoStream() const override { return remote; }
  bool screenSharing() const override { return sharing; }
  void switchCamera() override { operations << QStringLiteral("switchCamera"); }
  void setScreenShare(bool on) override {
    operations << (on ? QStringLiteral("share on") : QStringLiteral("share off"));
  }
  void toggleSpeaker() override { operations << QStringLiteral("speaker"); }
  void toggleCamera() override { operations << QStringLiteral("camera"); }
  void toggleMicrophone() override { operations << QStringLiteral("microphone"); }
  void hangUp() override { operations << QStringLiteral("hangUp"); }

  // Stores the call before emitting, so a directly connected slot that reads currentCall() already
  // sees the new value. Passing std::nullopt announces that no call is left.
  void publish(std::optional<app::CallRecord> call) {
    current = std::move(call);
    emit callChanged();
  }
};

// The id is read as Latin-1, so keep it to ASCII. Fields not set here keep their defaults.
inline app::CallRecord callRecord(const char* id, app::DizCallStage stage) {
  app::CallRecord call;
  call.callId = QString::fromLatin1(id);
  call.roomId = QStringLiteral("!raum:hs");
  call.stage = stage;
  return call;
}

}  // namespace diz::testing
