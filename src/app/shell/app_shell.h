#pragma once

#include "app/shell/app_lock_gate.h"
#include "app/shell/call_overlay.h"
#include "app/shell/call_provider.h"
#include "app/shell/join_prompt.h"
#include "app/shell/onboarding_controller.h"
#include "app/start/app_lifecycle.h"
#include "notifications/reception_status.h"
#include "shared/group_call_provider.h"
#include "shared/update_checker.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace diz::app {

class DeepLinkHandler;

// One thing the app does when the user comes back to it.
struct ResumeAction {
  QString name;
  std::function<QCoro::Task<void>()> run;
};

// What the shell does on the lifecycle's moves, and what it shows app-wide.
struct ShellParts {
  // Run in this order on resume, each started without waiting for the one before.
  QList<ResumeAction> onResume;
  // Run on pause and on detach.
  std::function<QCoro::Task<void>()> onLeave;
  // Run once when the shell starts and when it goes (the deep links, the call source's wiring).
  std::function<void()> onStart;
  std::function<void()> onStop;
  std::shared_ptr<shared::UpdateChecker> updateChecker;
  std::shared_ptr<CallOverlayState> callOverlay;
  std::shared_ptr<CallProvider> callProvider;
  std::shared_ptr<JoinPrompt> joinPrompt;
  std::shared_ptr<DeepLinkHandler> deepLinks;
  std::shared_ptr<OnboardingController> onboarding;
  std::shared_ptr<AppLockGate> appLock;
  // The banner that notifications do not arrive; never shown while reception runs.
  std::shared_ptr<notifications::ReceptionBannerState> receptionBanner;
  // The signed-in account's group call; none while nobody is signed in or without the slot.
  std::function<shared::GroupCallProvider*()> groupCall;
};

// The app root's state, as long as the routed app is shown: follows the lifecycle source it is
// given and holds what the root shows above every screen (the update banner, the call overlay).
class AppShell : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the start and handed to the app root")
  Q_PROPERTY(diz::shared::UpdateChecker* updateChecker READ updateChecker CONSTANT)
  Q_PROPERTY(diz::app::CallOverlayState* callOverlay READ callOverlay CONSTANT)
  Q_PROPERTY(diz::app::CallProvider* callProvider READ callProvider CONSTANT)
  Q_PROPERTY(diz::app::JoinPrompt* joinPrompt READ joinPrompt CONSTANT)
  Q_PROPERTY(diz::app::OnboardingController* onboarding READ onboarding CONSTANT)
  Q_PROPERTY(diz::app::AppLockGate* appLock READ appLock CONSTANT)
  Q_PROPERTY(diz::notifications::ReceptionBannerState* receptionBanner READ receptionBanner CONSTANT)
  // The signed-in account's group call for the banner above every screen; null without one.
  Q_PROPERTY(diz::shared::GroupCallProvider* groupCall READ groupCall NOTIFY groupCallChanged)

 public:
  AppShell(AppLifecycle& lifecycle, ShellParts parts, QObject* parent = nullptr);
  ~AppShell() override;

  shared::UpdateChecker* updateChecker() const { return m_parts.updateChecker.get(); }
  CallOverlayState* callOverlay() const { return m_parts.callOverlay.get(); }
  CallProvider* callProvider() const { return m_parts.callProvider.get(); }
  JoinPrompt* joinPrompt() const { return m_parts.joinPrompt.get(); }
  OnboardingController* onboarding() const { return m_parts.onboarding.get(); }
  AppLockGate* appLock() const { return m_parts.appLock.get(); }
  notifications::ReceptionBannerState* receptionBanner() const { return m_parts.receptionBanner.get(); }
  // Where the router hands the app links it meets.
  DeepLinkHandler* deepLinks() const { return m_parts.deepLinks.get(); }
  shared::GroupCallProvider* groupCall() const { return m_groupCall.data(); }

  void onLifecycleChange(LifecycleState state);
  // Looks for the account's group call again (on every notice of the session); a call that goes
  // with its account is dropped at once.
  void followGroupCall();

 signals:
  void groupCallChanged();

 private:
  ShellParts m_parts;
  QMetaObject::Connection m_lifecycleConnection;
  QPointer<shared::GroupCallProvider> m_groupCall;
  QMetaObject::Connection m_groupCallGone;
};

}  // namespace diz::app
