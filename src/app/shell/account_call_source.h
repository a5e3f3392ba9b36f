#pragma once

#include "app/shell/call_source.h"
#include "backend/calls/diz_call.h"

#include <QPointer>

namespace diz::backend {
class CallManager;
}

namespace diz::app {

// The shell's calls over the account's call manager: its record as the overlay and the call
// screen read it, the user's answer handed back, and the manager's overlay hook while the source
// lives. Made as a child of the manager, so it goes with it.
class AccountCallSource : public CallSource {
  Q_OBJECT

 public:
  explicit AccountCallSource(backend::CallManager& manager);
  ~AccountCallSource() override;

  std::optional<CallRecord> currentCall() const override;
  bool speakerOn() const override;
  void accept(const QString& callId) override;
  void decline(const QString& callId) override;
  QObject* mediaRoom() const override;
  std::optional<VideoStream> localVideoStream() const override;
  std::optional<VideoStream> remoteVideoStream() const override;
  bool screenSharing() const override;
  void switchCamera() override;
  void setScreenShare(bool on) override;
  void toggleSpeaker() override;
  void toggleCamera() override;
  void toggleMicrophone() override;
  void hangUp() override;

  static CallRecord recordOf(const backend::DizCall& call);

 private:
  QPointer<backend::CallManager> m_manager;
};

}  // namespace diz::app
