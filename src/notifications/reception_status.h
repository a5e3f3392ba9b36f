#pragma once

// The state of background reception as the user sees it: the card at the top of the
// notification settings and the banner that leads there. This desktop has no background
// reception of its own, so the state is always `laeuft` and neither shows; the texts and actions
// are those a problem state shows.

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace diz::notifications {

class DizPushZustandClass {
  Q_GADGET
 public:
  enum class Value { laeuft, unbekannt, dienstBeendet, eingefroren, abgelehnt, erlaubnisFehlt };
  Q_ENUM(Value)
};
using DizPushZustand = DizPushZustandClass::Value;

// The reception state and the system's notification settings for this app.
class PushReceptionStatusService {
 public:
  virtual ~PushReceptionStatusService() = default;
  // Always `laeuft` here.
  virtual QCoro::Task<DizPushZustand> state();
  // Nothing to open on this desktop.
  virtual QCoro::Task<void> openNotificationSettings();
};

// The card's texts (German sources, translated when shown) and buttons of one state; a state that
// shows nothing has no title.
struct ReceptionCard {
  QString title;
  QString text;
  QStringList buttons;
  bool shown() const { return !title.isEmpty(); }
};
ReceptionCard receptionCardOf(DizPushZustand state);
// The banner's text of a shown state; empty for `laeuft` and `unbekannt`.
QString receptionBannerTextOf(DizPushZustand state);

inline const QString kRestartReceptionButton = QStringLiteral("Empfang erneut starten");
inline const QString kBatterySettingsButton = QStringLiteral("Akku-Einstellungen öffnen");
inline const QString kEnableInSettingsButton = QStringLiteral("In den Einstellungen einschalten");

// What the card and the banner do, filled by the app; an empty one does nothing.
struct ReceptionActions {
  // The local notification service's restart step.
  std::function<QCoro::Task<void>()> restartReception;
  // The foreground-service host's battery settings.
  std::function<QCoro::Task<void>()> openBatterySettings;
  // The router to "/settings/notifications".
  std::function<void(const QString& path)> navigate;
};

// The card at the top of the notification settings: asks for the state when built and shows
// nothing while the answer is pending.
class ReceptionCardState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the notification settings")
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(QStringList buttons READ buttons NOTIFY changed)

 public:
  ReceptionCardState(PushReceptionStatusService& service, ReceptionActions actions, QObject* parent = nullptr);

  // Asks for the state again (the screen's build).
  QCoro::Task<void> refresh();
  // One of the card's buttons, by its German text.
  Q_INVOKABLE void press(const QString& button);
  QCoro::Task<void> pressButton(QString button);

  bool shown() const { return m_card.shown(); }
  QString title() const;
  QString text() const;
  QStringList buttons() const;
  const ReceptionCard& card() const { return m_card; }

 signals:
  void changed();

 private:
  PushReceptionStatusService& m_service;
  ReceptionActions m_actions;
  ReceptionCard m_card;
};

// The banner: the last known state (initially `laeuft`), shown only for a problem state.
class ReceptionBannerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString text READ text NOTIFY changed)

 public:
  ReceptionBannerState(PushReceptionStatusService& service, ReceptionActions actions, QObject* parent = nullptr);

  void setState(DizPushZustand state);
  DizPushZustand state() const { return m_state; }
  bool shown() const { return !receptionBannerTextOf(m_state).isEmpty(); }
  QString text() const;
  Q_INVOKABLE void tap();
  QCoro::Task<void> tapped();

 signals:
  void changed();

 private:
  PushReceptionStatusService& m_service;
  ReceptionActions m_actions;
  DizPushZustand m_state = DizPushZustand::laeuft;
};

// The banner's resume hook (the shell's "Push" step): only while signed in, the current state; a
// service that ended, or a permission that is no longer missing, asks the local notification
// service to restart reception and reads the state again; a shown banner is redrawn with a state
// that differs.
struct PushNoticeState {
  static QCoro::Task<void> onResume(PushReceptionStatusService& service, ReceptionBannerState& banner,
                                    std::function<bool()> signedIn,
                                    std::function<QCoro::Task<void>()> restartReception);
};

}  // namespace diz::notifications
