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

  std::optional<app::CallRecord> currentCall() const override { return current; }
  bool speakerOn() const override { return speaker; }
  void accept(const QString& callId) override { accepted << callId; }
  void decline(const QString& callId) override { declined << callId; }

  void publish(std::optional<app::CallRecord> call) {
    current = std::move(call);
    emit callChanged();
  }
};

inline app::CallRecord callRecord(const char* id, app::DizCallStage stage) {
  app::CallRecord call;
  call.callId = QString::fromLatin1(id);
  call.roomId = QStringLiteral("!raum:hs");
  call.stage = stage;
  return call;
}

}  // namespace diz::testing
