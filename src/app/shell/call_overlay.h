#pragma once

#include "app/shell/call_source.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace diz::app {

// The one call entry the app root shows above every screen, and the opening of the call
// screen once a call connects.
class CallOverlayState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the shell")
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString callId READ callId NOTIFY changed)
  Q_PROPERTY(bool ringing READ ringing NOTIFY changed)
  // Of the shown record, as it was when it was shown: the caller's name ("" without), his user
  // id ("" without) and whether it is a video call.
  Q_PROPERTY(QString partnerName READ partnerName NOTIFY changed)
  Q_PROPERTY(QString partnerId READ partnerId NOTIFY changed)
  Q_PROPERTY(bool video READ video NOTIFY changed)

 public:
  using Navigate = std::function<void(const QString& path)>;

  // Without a source nothing is ever shown.
  CallOverlayState(CallSource* source, Navigate navigate, QObject* parent = nullptr);

  bool shown() const { return m_call.has_value(); }
  QString callId() const { return m_call ? m_call->callId : QString(); }
  bool ringing() const { return m_call && m_call->stage == DizCallStage::ringing; }
  std::optional<CallRecord> shownCall() const { return m_call; }
  QString partnerName() const { return m_call ? m_call->partnerDisplayName.value_or(QString()) : QString(); }
  QString partnerId() const { return m_call ? m_call->partnerUserId.value_or(QString()) : QString(); }
  bool video() const { return m_call && m_call->kind == CallKind::video; }

  // Shows the call in place of any shown before.
  void show(const CallRecord& call);
  // The current call again while it still rings; a running call is not shown again.
  void restore();
  void hide();

  Q_INVOKABLE void accept();
  Q_INVOKABLE void decline();

 signals:
  void changed();

 private:
  void openCallScreen(const std::optional<CallRecord>& call);

  QPointer<CallSource> m_source;
  Navigate m_navigate;
  std::optional<CallRecord> m_call;
  std::optional<QString> m_lastOpenedCallId;
};

}  // namespace diz::app
