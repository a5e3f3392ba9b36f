/*
 * Loads storage figures for the account and optionally one space, and turns them into rows of
 * values for the view. reload() starts a detached request and, when it ends, stores the report or
 * leaves it empty; cards() builds its list from that report on each read. The setters start no
 * request: the space id is read when reload() runs, while the switch for the own card only filters
 * what cards() returns. A generation counter ties an answer to the reload() that asked for it, so
 * overlapping requests cannot overwrite newer state.
 */
#include "spaces/tab/storage_usage_controller.h"

#include "accounts/server/account_server.h"
#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "spaces/tab/space_texts.h"

namespace diz::spacenav {

namespace {

QString ownTitle() {
  return spaceText({u"Dein Speicher", u"Your storage", u"Jouw opslag", u"Ton stockage", u"Tu almacenamiento",
                    u"Il tuo spazio di archiviazione", u"O teu armazenamento"});
}

QString spaceTitle() {
  return spaceText({u"Space-Speicher", u"Space storage", u"Space-opslag", u"Stockage de l’espace",
                    u"Almacenamiento del espacio", u"Archiviazione dello spazio", u"Armazenamento do espaço"});
}

}  // namespace

StorageUsageController::StorageUsageController(QObject* parent) : QObject(parent) {}

void StorageUsageController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

void StorageUsageController::setShowOwn(bool on) {
  if (on == m_showOwn) return;
  m_showOwn = on;
  emit changed();
}

// The footer carries either the warning or the percentage, not both: a usage at 42 percent that is
// not almost full gives "42 % used" in English.
QVariantMap StorageUsageController::cardOf(const QString& title, const rooms::StorageUsage& usage) {
  const QString footer =
      usage.almostFull()
          ? spaceText({u"Fast voll – ältere Medien laufen bald ab.", u"Almost full – older media will expire soon.",
                       u"Bijna vol – oudere media verlopen binnenkort.",
                       u"Presque plein – les anciens médias expireront bientôt.",
                       u"Casi lleno: los archivos antiguos caducarán pronto.",
                       u"Quasi pieno – i media più vecchi scadranno presto.",
                       u"Quase cheio – os ficheiros mais antigos vão expirar em breve."})
          : QString::number(usage.percent()) + spaceText({u" % belegt", u" % used", u" % gebruikt", u" % utilisés",
                                                          u" % usado", u" % utilizzato", u" % usado"});
  return {{QStringLiteral("title"), title},
          {QStringLiteral("sizes"),
           rooms::formatByteSize(usage.usedBytes) + QStringLiteral(" / ") + rooms::formatByteSize(usage.limitBytes)},
          {QStringLiteral("fraction"), usage.fraction()},
          {QStringLiteral("almostFull"), usage.almostFull()},
          {QStringLiteral("footer"), footer}};
}

// Empty until a report is there. The space's card needs both a set id and a space part in the
// report, which is optional.
QVariantList StorageUsageController::cards() const {
  QVariantList cards;
  if (!m_report) return cards;
  if (m_showOwn) cards.append(cardOf(ownTitle(), m_report->user));
  if (!m_spaceId.isEmpty() && m_report->space) cards.append(cardOf(spaceTitle(), *m_report->space));
  return cards;
}

QVariantMap StorageUsageController::texts() const {
  return {
      {QStringLiteral("unavailable"),
       spaceText({u"Speicherinfo nicht verfügbar.", u"Storage info unavailable.", u"Opslaginfo niet beschikbaar.",
                  u"Informations de stockage indisponibles.", u"Información de almacenamiento no disponible.",
                  u"Informazioni sull’archiviazione non disponibili.", u"Informação de armazenamento indisponível."})},
      {QStringLiteral("retry"),
       spaceText({u"Erneut", u"Retry", u"Opnieuw", u"Réessayer", u"Reintentar", u"Riprova", u"Tentar de novo"})}};
}

void StorageUsageController::reload() {
  // Takes the number of this request. After two quick calls the first holds 1 and the member is 2,
  // so the first answer is dropped and loading stays on until the second ends.
  const int generation = ++m_generation;
  m_loading = true;
  // The old figures go before the request starts, so a failure cannot leave them standing as if
  // they were current.
  m_report.reset();
  emit changed();
  Fetch fetch = m_fetch;
  if (!fetch) {
    fetch = [](std::optional<QString> spaceId) -> QCoro::Task<rooms::StorageUsageReport> {
      backend::AccountGraph& graph = backend::DizBackend::instance().graph();
      co_return co_await rooms::fetchStorageUsage(accounts::AccountServer::ofAccountOverSessionRoots(graph),
                                                  accounts::currentAccessToken(), std::move(spaceId));
    };
  }
  const std::optional<QString> space = m_spaceId.isEmpty() ? std::nullopt : std::optional<QString>(m_spaceId);
  // The lambda captures nothing and gets its values as parameters, because those are kept in the
  // coroutine's frame while the closure itself is gone after this statement.
  backend::startDetached([](StorageUsageController* self, backend::LifetimeGuard guard, Fetch fetch,
                            std::optional<QString> space, int generation) -> QCoro::Task<void> {
    std::optional<rooms::StorageUsageReport> report;
    try {
      report = co_await fetch(std::move(space));
    } catch (const backend::ObjectGone&) {
      // Passed on ahead of the general handler, which would otherwise treat it as an ordinary
      // failed request.
      throw;
    } catch (...) {
      // The row with "Erneut" shows; nothing is retried on its own.
    }
    // The guard has to be asked first: self may be dangling after the wait, and the generation is
    // read through it.
    if (!guard.alive() || generation != self->m_generation) co_return;
    self->m_loading = false;
    // Still empty after a failure; with loading off, that is what makes unavailable() true.
    self->m_report = report;
    emit self->changed();
  }(this, m_lifetime.guard(), std::move(fetch), space, generation));
}

}  // namespace diz::spacenav

#include "moc_storage_usage_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
