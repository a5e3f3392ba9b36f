#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

// The stage of the account's current call; ended means over.
enum class CallStage { ringing, connecting, active, ended };

struct CurrentCall {
  QString callId;
  QString roomId;
  CallStage stage = CallStage::ringing;

  bool operator==(const CurrentCall&) const = default;
};

// The account's call manager, the backend's sixth service. So far it holds the current call
// and silences a ringing one that another device of the account answered.
class CallManager : public QObject {
  Q_OBJECT

 public:
  // Asks the platform's call channel to end the call of a room; empty: nothing to end.
  using EndPlatformCall = std::function<void(const QString& roomId)>;

  explicit CallManager(QObject* parent = nullptr);

  std::optional<CurrentCall> currentCall() const { return m_call; }
  // None stops the ringing (timer, ringtone, call notification); signals callChanged either way.
  void setCall(std::optional<CurrentCall> call);
  void setEndPlatformCall(EndPlatformCall end) { m_endPlatformCall = std::move(end); }

  // Another device of the account took the call: only while a call rings, and only when the call
  // id names it, or no call id is given and the room is the ringing call's room.
  void answeredElsewhere(const QString& callId, const QString& roomId);

  // Sign-out: a current call ends, its platform call screen with it.
  void reset();

  // The call log: "[Anruf] text" and the DebugLog note "Anruf: text".
  static void logCall(const QString& text);

 signals:
  void callChanged();

 private:
  std::optional<CurrentCall> m_call;
  EndPlatformCall m_endPlatformCall;
};

}  // namespace diz::backend
