#pragma once

#include "backend/base/backend_clock.h"
#include "calls/meeting_recording_service.h"
#include "chat/groupcall/group_call_rules.h"
#include "shared/group_call_provider.h"
#include "shared/screen_hooks.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>

namespace diz::groupcall {

// What the group call screens reach beyond themselves: the app's snack bar and error texts, the
// app's clock (the control bar's hiding), the call room's meeting recording and the own user.
// The app installs them when it prepares its QML engine; tests install their own.
struct GroupCallHooks : shared::ScreenHooks {
  backend::Clock clock;
  std::function<std::optional<calls::MeetingRecordingState>(const QString& roomId)> readRecording;
  std::function<QCoro::Task<void>(QString roomId)> stopRecording;
  std::function<std::optional<QString>()> ownUserId;
  // The short name of a user id ("@anna:hs" → "anna").
  std::function<QString(const QString& userId)> shortName;

  static void install(GroupCallHooks hooks);
  static const GroupCallHooks& current();
};

// The state of one shown group call screen over the account's group call: which view it shows,
// how the stage is laid out, the focus, the side panels, the control bar and its 4 s hiding,
// the camera and share flows and the recording's banner and consent. Also the running-call bar's
// consent for a recording that starts while the screen is not shown.
class GroupCallScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::shared::GroupCallProvider* provider READ provider WRITE setProvider NOTIFY providerChanged)
  // Whether the screen is shown; while false nothing is asked and no timer acts.
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)
  // The running-call bar's: it asks about a recording only while no group call screen is shown.
  Q_PROPERTY(bool bar READ bar WRITE setBar NOTIFY changed)
  // "connecting", "error", "call" or "over".
  Q_PROPERTY(QString view READ view NOTIFY changed)
  // "empty", "share", "focus" or "grid".
  Q_PROPERTY(QString layout READ layout NOTIFY changed)
  Q_PROPERTY(QString largeIdentity READ largeIdentity NOTIFY changed)
  Q_PROPERTY(QStringList stripIdentities READ stripIdentities NOTIFY changed)
  Q_PROPERTY(int gridColumns READ gridColumns NOTIFY changed)
  Q_PROPERTY(QString focusedIdentity READ focusedIdentity NOTIFY changed)
  Q_PROPERTY(bool shareFullWindow READ shareFullWindow WRITE setShareFullWindow NOTIFY changed)
  Q_PROPERTY(bool chatOpen READ chatOpen NOTIFY changed)
  Q_PROPERTY(bool participantsOpen READ participantsOpen NOTIFY changed)
  Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed)
  Q_PROPERTY(bool recordingActive READ recordingActive NOTIFY changed)
  Q_PROPERTY(QString consentKey READ consentKey NOTIFY changed)
  // The page of the group call screen, pushed without a route path.
  Q_PROPERTY(QUrl screenUrl READ screenUrl CONSTANT)

 public:
  explicit GroupCallScreenState(QObject* parent = nullptr);
  ~GroupCallScreenState() override;

  shared::GroupCallProvider* provider() const { return m_provider.data(); }
  void setProvider(shared::GroupCallProvider* provider);
  bool shown() const { return m_shown; }
  void setShown(bool shown);
  bool bar() const { return m_bar; }
  void setBar(bool bar);
  // How many group call screens are shown now.
  static int shownScreens();

  QString view() const;
  QString layout() const;
  QString largeIdentity() const { return plan().large; }
  QStringList stripIdentities() const { return plan().strip; }
  int gridColumns() const { return plan().columns; }
  QString focusedIdentity() const { return m_focused; }
  bool shareFullWindow() const { return m_shareFullWindow; }
  void setShareFullWindow(bool on);
  bool chatOpen() const { return m_chatOpen; }
  bool participantsOpen() const { return m_participantsOpen; }
  bool controlsVisible() const { return m_controlsVisible; }
  bool recordingActive() const;
  QString consentKey() const { return m_consentKey.value_or(QString()); }

  StagePlan plan() const;
  static QUrl screenUrl() { return QUrl(QStringLiteral("qrc:/Vynora/GroupCall/qml/GroupCallScreen.qml")); }

  // A tap on a tile or a remote participant's row: focus it, or clear the focus when it has it.
  Q_INVOKABLE void toggleFocus(const QString& identity);
  Q_INVOKABLE void toggleChat();
  Q_INVOKABLE void toggleParticipants();
  Q_INVOKABLE void closePanels();
  // Shows the control bar and hides it 4 s after the last call, unless a side panel is open.
  Q_INVOKABLE void showControlsBriefly();

  // The camera control: off when on; else on with the only camera, or the cameras to pick from
  // when there are two or more (the screen's picker then calls cameraPicked).
  Q_INVOKABLE QVariantList cameraTapped();
  Q_INVOKABLE void cameraPicked(const QString& deviceId);
  // The screen control: off while sharing; else the screens to pick from (empty: nothing to
  // share, or they could not be listed).
  Q_INVOKABLE QVariantList shareTapped();
  Q_INVOKABLE void sourcePicked(const QString& sourceId);

  // Runs on every change of the call: asks once per running recording (see consentKeyOf).
  Q_INVOKABLE void checkConsent();
  // The starter's short name of the recording asked about; empty without one.
  Q_INVOKABLE QString consentStarterName() const;
  // The objection stops the recording for everyone; a failure shows its text while shown.
  Q_INVOKABLE void objectToRecording();
  QCoro::Task<void> stopRecording();

 signals:
  void providerChanged();
  void changed();
  // The screen shows the consent dialog (after the current frame).
  void consentRequested(const QString& starterName);
  // The call is over: the screen goes back, once.
  void closeRequested();

 private:
  void onProviderChanged();
  std::optional<calls::MeetingRecordingState> recording() const;

  QPointer<shared::GroupCallProvider> m_provider;
  QMetaObject::Connection m_providerChanges;
  bool m_shown = false;
  bool m_bar = false;
  QString m_focused;
  bool m_shareFullWindow = false;
  bool m_chatOpen = false;
  bool m_participantsOpen = false;
  bool m_controlsVisible = true;
  bool m_closing = false;
  quint64 m_hideGeneration = 0;
  std::optional<QString> m_consentKey;
  std::optional<calls::MeetingRecordingState> m_asked;
};

}  // namespace diz::groupcall
