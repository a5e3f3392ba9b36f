#pragma once

#include <QString>

#include <optional>

namespace diz::backend {

// The stages of a one-to-one call, in this order; the call manager never publishes ended (the
// end of a call is "no call"), and consumers take ended like no call.
enum class DizCallStage { ringing, connecting, connected, ended };
enum class DizCallKind { voice, video };

// One record of the call stream. Immutable: each change publishes a new record.
struct DizCall {
  // Incoming: the event id of its invitation; outgoing: the call id made for it.
  QString id;
  QString roomId;
  DizCallStage stage = DizCallStage::ringing;
  DizCallKind kind = DizCallKind::voice;
  bool incoming = false;
  std::optional<QString> partnerId;
  std::optional<QString> partnerName;
  bool muted = false;
  bool cameraOn = false;

  bool operator==(const DizCall&) const = default;
};

// "DizCallStage.connecting", "DizCallKind.video": the forms the log lines use.
QString stageText(DizCallStage stage);
QString kindText(DizCallKind kind);

}  // namespace diz::backend
