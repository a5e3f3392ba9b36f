/*
 * Drives the migration screen: it starts the run, the check and the reset on the signed-in
 * account's UmzugController and turns their results into texts and rows for the view. That
 * controller comes from a process-wide source and is looked up anew for each use. start, check and
 * reset launch detached coroutines that share m_busy, so one runs at a time. These outlive a wait
 * in which the screen may be destroyed, so they hold a QPointer and test it before touching
 * members again. State shown in the view is announced through changed.
 */
#include "umzug/screen/umzug_screen_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "log/debug_log.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"
#include "umzug/check/umzug_controller.h"

#include <QPointer>

namespace diz::umzug {

namespace {

// Allocated once and not deleted, so the source can still be read while other static objects are
// destroyed at exit.
UmzugScreenController::ControllerSource& source() {
  static auto* kept = new UmzugScreenController::ControllerSource();
  return *kept;
}

QString t(const char* german) { return ui::I18n::translate(QString::fromUtf8(german)); }

// The argument order is fixed: German, English, Dutch, French, Spanish, Italian, Portuguese.
// Swapping two shows the wrong language without any error.
QString pick(const char16_t* de, const char16_t* en, const char16_t* nl, const char16_t* fr, const char16_t* es,
             const char16_t* it, const char16_t* pt) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap({de, en, nl, fr, es, it, pt}));
}

QVariantMap row(const QString& label, const QString& value, const char* tone) {
  return QVariantMap{{QStringLiteral("label"), label},
                     {QStringLiteral("value"), value},
                     {QStringLiteral("tone"), QString::fromLatin1(tone)}};
}

UmzugReport failed(const QString& error) {
  UmzugReport report;
  report.error = error;
  return report;
}

// Calls a copy of the source, so a source replaced during the call does not destroy the function
// that is running. Null when no source is set or the source finds no controller.
UmzugController* current() {
  const UmzugScreenController::ControllerSource find = source();
  return find ? find() : nullptr;
}

// The signed-in account's migration for a run; without one the run fails.
UmzugController& required() {
  if (UmzugController* found = current()) return *found;
  // Thrown inside the try blocks of runStart and runCheck, so it ends up as an error report on the
  // screen.
  throw std::runtime_error("kein angemeldetes Konto");
}

}  // namespace

// Later lookups use the new source, but a screen that already exists keeps the signal connection
// made in its constructor.
void UmzugScreenController::setControllerSource(ControllerSource find) { source() = std::move(find); }

UmzugScreenController::UmzugScreenController(QObject* parent) : QObject(parent) {
  // Connected once, to the controller present at this moment. Without one the screen still works,
  // but it gets no changed signal when the kept reason changes.
  if (UmzugController* controller = current()) {
    connect(controller, &UmzugController::keptReasonChanged, this, &UmzugScreenController::changed);
  }
}

QString UmzugScreenController::keptText() const {
  const UmzugController* controller = current();
  if (!controller || !controller->keptReason()) return {};
  return ui::I18n::translate(controller->keptReason()->text, controller->keptReason()->values);
}

UmzugScreenController::~UmzugScreenController() = default;

// Built anew on each call, so the texts are translated at the time the view asks for them.
QVariantMap UmzugScreenController::texts() const {
  return QVariantMap{
      {QStringLiteral("title"), t("Umzug auf den neuen Unterbau")},
      {QStringLiteral("intro"), t("Der Umzug legt ein zusätzliches Gerät an und kopiert die Schlüssel dorthin. Es "
                                  "wird nichts gelöscht: Der bisherige Stand bleibt vollständig erhalten, und der "
                                  "Rückweg bleibt offen.")},
      {QStringLiteral("password"),
       pick(u"Passwort", u"Password", u"Wachtwoord", u"Mot de passe", u"Contraseña", u"Password", u"Palavra-passe")},
      {QStringLiteral("passwordHelp"), t("Für die Anmeldung des neuen Geräts")},
      {QStringLiteral("start"), t("Umzug starten")},
      {QStringLiteral("running"), t("läuft …")},
      {QStringLiteral("tools"), t("Prüfwerkzeug")},
      {QStringLiteral("resetInfo"),
       t("Setzt dieses Gerät in den Zustand VOR dem Umzug zurück. Danach geht der nächste Start den Weg, den auch ein "
         "Nutzer geht.") +
           QStringLiteral("\n\n") +
           t("Die alte Datenbank wird nicht angefasst — sie ist das, woraus geholt wird. Das bisherige native Gerät "
             "bleibt in der Geräteliste und muss dort entfernt werden.")},
      {QStringLiteral("check"), t("Schlüssel nachprüfen")},
      {QStringLiteral("checkInfo"),
       t("Holt den Altbestand erneut herüber und vergleicht jede Sitzung mit dem, was danach im Speicher steht. "
         "Abweichungen stehen als „umzug:ratchet\" im Debug-Protokoll. Ungefährlich: Das Einspielen ist "
         "wiederholbar.")},
      {QStringLiteral("reset"), t("Umzug zurücksetzen")},
      {QStringLiteral("resetQuestion"), t("Umzug zurücksetzen?")},
      {QStringLiteral("resetDialog"),
       t("Die native Sitzung dieses Geräts, der Abschluss-Vermerk und der native Speicher werden verworfen.") +
           QStringLiteral(" ") + t("Die alte Datenbank bleibt unberührt.") + QStringLiteral("\n\n") +
           t("Danach die App schließen und neu starten — der Umzug läuft dann von selbst, so wie bei einem Nutzer.")},
      {QStringLiteral("cancel"),
       pick(u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar")},
      {QStringLiteral("confirmReset"),
       pick(u"Zurücksetzen", u"Reset", u"Herstellen", u"Réinitialiser", u"Restablecer", u"Reimposta", u"Repor")},
  };
}

QVariantList UmzugScreenController::reportRows() const {
  QVariantList rows;
  if (!m_report) return rows;
  const UmzugReport& r = *m_report;
  rows << row(t("Schritt"), stepName(r.step), "plain") << row(t("Schlüssel gelesen"), QString::number(r.read), "plain")
       << row(t("davon angekommen"), QString::number(r.arrived), "plain")
       << row(t("Gerät signiert"), r.isSigned ? t("ja") : t("nein"), "plain");
  // Only the missing bundle is muted, matching UmzugRun::steps, where it is the one obstacle that
  // does not end the run.
  for (const UmzugsHindernis o : r.obstacles) {
    rows << row(t("Hinweis"), obstacleName(o),
                o == UmzugsHindernis::signaturschluesselNichtZwischengespeichert ? "muted" : "error");
  }
  if (r.error) {
    rows << row(pick(u"Fehler", u"Error", u"Fout", u"Erreur", u"Error", u"Errore", u"Erro"),
                ui::I18n::translate(*r.error), "error");
  }
  return rows;
}

// False without a report. The error and the two counts decide, not the step: 12 read and 12
// arrived passes, 12 read and 11 arrived does not.
bool UmzugScreenController::verdictOk() const {
  return m_report && !m_report->error && m_report->arrived >= m_report->read;
}

QString UmzugScreenController::verdict() const {
  if (!m_report) return {};
  return verdictOk() ? t("Alles angekommen. Der Schalter für den neuen Unterbau darf jetzt umgelegt werden; er wirkt "
                         "ab dem nächsten Start.")
                     : t("Noch nicht umschalten.");
}

QString UmzugScreenController::newDeviceText() const {
  if (!m_newDeviceId) return {};
  return ui::I18n::translate(QStringLiteral("Neues Gerät: {id}"), {{QStringLiteral("id"), *m_newDeviceId}});
}

// Emits only on a real change, while showReport emits on each call, also when it clears the
// report.
void UmzugScreenController::setBusy(bool busy) {
  if (m_busy == busy) return;
  m_busy = busy;
  emit changed();
}

void UmzugScreenController::showReport(std::optional<UmzugReport> report) {
  m_report = std::move(report);
  emit changed();
}

// The coroutine takes the password by value, so it does not depend on the caller's string after
// the first wait. A QCoro task runs at once up to its first suspension, so m_busy is already set
// when this returns and a second tap is ignored.
void UmzugScreenController::start(const QString& password) {
  if (m_busy) return;
  backend::startDetached(runStart(password));
}

void UmzugScreenController::check() {
  if (m_busy) return;
  backend::startDetached(runCheck());
}

void UmzugScreenController::reset() {
  if (m_busy) return;
  backend::startDetached(runReset());
}

// Works on self because the screen may be gone by now: the failure is recorded either way, and
// only the display needs the screen. The log gets the technical text, the report the one meant for
// users.
void UmzugScreenController::failRun(const QPointer<UmzugScreenController>& self, const QString& tag,
                                    const std::exception_ptr& error) {
  log::DebugLog::instance().recordFallback(tag, backend::errorText(error));
  if (self) self->showReport(failed(ui::userErrorText(error)));
}

QCoro::Task<void> UmzugScreenController::runStart(QString password) {
  const QPointer<UmzugScreenController> self(this);
  setBusy(true);
  showReport(std::nullopt);
  try {
    UmzugController& controller = required();
    // Captures the QPointer and not this, since the run goes on reporting after the screen is
    // closed.
    UmzugReporter reporter = [self](const UmzugReport& r) {
      if (self) self->showReport(r);
    };
    const UmzugReport last = co_await controller.startByPassword(std::move(reporter), std::move(password));
    if (!self) co_return;
    std::optional<QString> device;
    // Looked up again because the account may have changed during the run; without a controller,
    // device stays empty and the id shown before is cleared.
    if (UmzugController* again = current()) device = co_await again->currentDeviceId();
    if (!self) co_return;
    m_newDeviceId = device;
    showReport(last);
  } catch (...) {
    // After a failure m_newDeviceId keeps its earlier value; only the report is replaced.
    failRun(self, QStringLiteral("umzug:starten"), std::current_exception());
  }
  if (self) setBusy(false);
}

QCoro::Task<void> UmzugScreenController::runCheck() {
  const QPointer<UmzugScreenController> self(this);
  setBusy(true);
  showReport(std::nullopt);
  try {
    UmzugController& controller = required();
    const UmzugResult result = co_await controller.catchUp();
    // Leaving the screen during catchUp also skips the clean-up of the old store below.
    if (!self) co_return;
    // Whether the old database may go now, or why it stays.
    if (UmzugController* again = current()) co_await again->cleanUpLegacyStoreIfSafe();
    if (!self) co_return;
    UmzugReport r;
    r.read = result.total;
    r.arrived = result.arrived;
    // The error field carries the closing line in either case: the pointer to the debug log, or
    // the first three failures. With 5 failures the last two are not shown.
    r.error = result.failures.isEmpty() ? QString::fromUtf8("Durchgelaufen — Befunde stehen im Debug-Protokoll")
                                        : QStringList(result.failures.mid(0, 3)).join(QString::fromUtf8(" · "));
    showReport(r);
  } catch (...) {
    failRun(self, QStringLiteral("umzug:pruefen"), std::current_exception());
  }
  if (self) setBusy(false);
}

// Differs from the other two runs in its failures: they are not turned into a report. Busy is
// released and the exception goes on to startDetached.
QCoro::Task<void> UmzugScreenController::runReset() {
  const QPointer<UmzugScreenController> self(this);
  setBusy(true);
  bool done = false;
  try {
    UmzugController* controller = current();
    if (controller) done = co_await controller->resetDevice();
  } catch (...) {
    if (self) setBusy(false);
    throw;
  }
  if (!self) co_return;
  // Without a controller, or when resetDevice returns false, the report and the device id stay as
  // they were and no message appears.
  if (done) {
    m_newDeviceId.reset();
    showReport(std::nullopt);
    ui::SnackBarHost::instance().show(t("Zurückgesetzt. App schließen und neu starten."));
  }
  setBusy(false);
}

}  // namespace diz::umzug

#include "moc_umzug_screen_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
