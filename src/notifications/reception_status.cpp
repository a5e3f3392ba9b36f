#include "notifications/reception_status.h"

#include "backend/base/detached_task.h"
#include "ui/i18n.h"

#include <QPointer>

namespace diz::notifications {

namespace {

QStringList translated(const QStringList& sources) {
  QStringList out;
  out.reserve(sources.size());
  for (const QString& source : sources) out.append(ui::I18n::translate(source));
  return out;
}

}  // namespace

QCoro::Task<DizPushZustand> PushReceptionStatusService::state() { co_return DizPushZustand::laeuft; }

QCoro::Task<void> PushReceptionStatusService::openNotificationSettings() { co_return; }

ReceptionCard receptionCardOf(DizPushZustand state) {
  switch (state) {
    case DizPushZustand::laeuft:
    case DizPushZustand::unbekannt: return {};
    case DizPushZustand::dienstBeendet:
      return {QStringLiteral("Der Empfang wurde von deinem Gerät beendet"),
              QStringLiteral("Manche Hersteller stoppen Hintergrunddienste, um Akku zu sparen. Nachrichten kommen "
                             "weiterhin an — nur die Benachrichtigung bleibt aus, bis du die App öffnest."),
              {kRestartReceptionButton, kBatterySettingsButton}};
    case DizPushZustand::eingefroren:
      return {QStringLiteral("Der Empfang läuft, meldet sich aber nicht mehr"),
              QStringLiteral("Dein Gerät hat den Dienst vermutlich eingefroren. Eine Ausnahme von der "
                             "Akku-Optimierung hilft dagegen."),
              {kBatterySettingsButton}};
    case DizPushZustand::abgelehnt:
      return {QStringLiteral("Meldungen werden gerade nicht zugestellt"),
              QStringLiteral("Der Abruf wurde vom Server abgelehnt. Nachrichten kommen weiterhin an — nur die "
                             "Benachrichtigung bleibt aus. An deinem Gerät liegt es nicht."),
              {}};
    case DizPushZustand::erlaubnisFehlt:
      return {QStringLiteral("Benachrichtigungen sind für diese App ausgeschaltet"),
              QStringLiteral("Android zeigt nichts an, solange die Erlaubnis fehlt. Nachrichten kommen weiterhin an "
                             "— du siehst sie, wenn du die App öffnest."),
              {kEnableInSettingsButton}};
  }
  return {};
}

QString receptionBannerTextOf(DizPushZustand state) {
  switch (state) {
    case DizPushZustand::laeuft:
    case DizPushZustand::unbekannt: return {};
    case DizPushZustand::erlaubnisFehlt:
      return QStringLiteral("Benachrichtigungen sind für diese App ausgeschaltet — tippen zum Einschalten");
    case DizPushZustand::dienstBeendet:
    case DizPushZustand::eingefroren:
    case DizPushZustand::abgelehnt: return QStringLiteral("Benachrichtigungen kommen gerade nicht an");
  }
  return {};
}

ReceptionCardState::ReceptionCardState(PushReceptionStatusService& service, ReceptionActions actions, QObject* parent)
    : QObject(parent), m_service(service), m_actions(std::move(actions)) {}

QCoro::Task<void> ReceptionCardState::refresh() {
  const QPointer<ReceptionCardState> self(this);
  const DizPushZustand state = co_await m_service.state();
  if (!self) co_return;
  m_card = receptionCardOf(state);
  emit changed();
}

QString ReceptionCardState::title() const { return ui::I18n::translate(m_card.title); }
QString ReceptionCardState::text() const { return ui::I18n::translate(m_card.text); }
QStringList ReceptionCardState::buttons() const { return translated(m_card.buttons); }

void ReceptionCardState::press(const QString& button) { backend::startDetached(pressButton(button)); }

QCoro::Task<void> ReceptionCardState::pressButton(QString button) {
  const QPointer<ReceptionCardState> self(this);
  // The card hands the translated text back; the German source is the key either way.
  QString source = button;
  for (const QString& known : m_card.buttons) {
    if (ui::I18n::translate(known) == button) source = known;
  }
  if (source == kRestartReceptionButton) {
    if (m_actions.restartReception) co_await m_actions.restartReception();
    if (self) co_await self->refresh();
  } else if (source == kEnableInSettingsButton) {
    co_await m_service.openNotificationSettings();
  } else if (source == kBatterySettingsButton) {
    if (m_actions.openBatterySettings) co_await m_actions.openBatterySettings();
  }
}

ReceptionBannerState::ReceptionBannerState(PushReceptionStatusService& service, ReceptionActions actions,
                                           QObject* parent)
    : QObject(parent), m_service(service), m_actions(std::move(actions)) {}

void ReceptionBannerState::setState(DizPushZustand state) {
  if (state == m_state) return;
  m_state = state;
  emit changed();
}

QString ReceptionBannerState::text() const { return ui::I18n::translate(receptionBannerTextOf(m_state)); }

void ReceptionBannerState::tap() { backend::startDetached(tapped()); }

QCoro::Task<void> ReceptionBannerState::tapped() {
  if (!shown()) co_return;
  if (m_state == DizPushZustand::erlaubnisFehlt) {
    co_await m_service.openNotificationSettings();
    co_return;
  }
  if (m_actions.navigate) m_actions.navigate(QStringLiteral("/settings/notifications"));
}

QCoro::Task<void> PushNoticeState::onResume(PushReceptionStatusService& service, ReceptionBannerState& banner,
                                            std::function<bool()> signedIn,
                                            std::function<QCoro::Task<void>()> restartReception) {
  if (!signedIn || !signedIn()) co_return;
  const QPointer<ReceptionBannerState> shownBanner(&banner);
  DizPushZustand state = co_await service.state();
  if (!shownBanner) co_return;
  const DizPushZustand shown = shownBanner->state();
  if (state == DizPushZustand::dienstBeendet ||
      (shown == DizPushZustand::erlaubnisFehlt && state != DizPushZustand::erlaubnisFehlt)) {
    if (restartReception) co_await restartReception();
    state = co_await service.state();
    if (!shownBanner) co_return;
  }
  if (shownBanner->shown() && state != shownBanner->state()) shownBanner->setState(state);
}

}  // namespace diz::notifications

#include "moc_reception_status.cpp"  // NOLINT(bugprone-suspicious-include): moc output
