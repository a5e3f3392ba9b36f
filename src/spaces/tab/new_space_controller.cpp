/*
 * Holds the form of the create-space screen and turns it into a space. The setters fill name,
 * description and picture; create() then starts a detached coroutine that uploads the picture,
 * creates the space, waits a second and hands the new id to the rail state. While the screen
 * lives, finished ends an attempt whatever its outcome, and created precedes it only on success.
 * The coroutine can outlive the screen, so it works on copies of the fields and checks its guarded
 * pointer before touching the controller.
 */
#include "spaces/tab/new_space_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/media_service.h"
#include "spaces/space_creation.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"

#include <QCoroTimer>
#include <QTimer>

namespace diz::spacenav {

NewSpaceController::NewSpaceController(QObject* parent) : NewSpaceController(installedSpaceRailState(), parent) {}

// The state is not owned: the QPointer turns null when it is deleted, so a use has to check it
// first.
NewSpaceController::NewSpaceController(SpaceRailState* state, QObject* parent) : QObject(parent), m_state(state) {}

// Keeps the text exactly as typed; create() trims its own copy, so a space typed between two words
// is not taken away from the field.
void NewSpaceController::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  emit changed();
}

void NewSpaceController::setDescription(const QString& description) {
  if (description == m_description) return;
  m_description = description;
  emit changed();
}

QVariantMap NewSpaceController::texts() const {
  return {
      {QStringLiteral("title"), spaceText({u"Space erstellen", u"Create space", u"Space maken", u"Créer un espace",
                                           u"Crear espacio", u"Crea spazio", u"Criar espaço"})},
      {QStringLiteral("name"), spaceText({u"Space-Name", u"Space name", u"Spacenaam", u"Nom de l’espace",
                                          u"Nombre del espacio", u"Nome dello spazio", u"Nome do espaço"})},
      {QStringLiteral("description"),
       spaceText({u"Beschreibung (optional)", u"Description (optional)", u"Beschrijving (optioneel)",
                  u"Description (facultative)", u"Descripción (opcional)", u"Descrizione (facoltativa)",
                  u"Descrição (opcional)"})},
      {QStringLiteral("create"), spaceText({u"Erstellen", u"Create", u"Maken", u"Créer", u"Crear", u"Crea", u"Criar"})},
      {QStringLiteral("enterName"),
       spaceText({u"Bitte Space-Name eingeben", u"Please enter a space name", u"Voer een spacenaam in",
                  u"Saisis un nom d’espace", u"Introduce un nombre de espacio", u"Inserisci un nome per lo spazio",
                  u"Introduza um nome de espaço"})},
  };
}

// An empty result leaves the earlier picture in place. Bytes, type and path are replaced together,
// so the shown path belongs to the bytes that get uploaded.
void NewSpaceController::setAvatar(const QByteArray& bytes, const QString& mimeType, const QString& path) {
  if (bytes.isEmpty()) return;
  m_avatar = bytes;
  m_avatarType = mimeType;
  m_avatarPath = path;
  emit changed();
}

QString NewSpaceController::avatarFileName(const QString& mimeType) {
  return mimeType == QLatin1String("image/png") ? QStringLiteral("avatar.png") : QStringLiteral("avatar.jpg");
}

void NewSpaceController::create() {
  if (m_busy) return;
  const QString name = m_name.trimmed();
  // A name of blanks only counts as empty: "   " trims to "" and stops here, before busy is set,
  // so the next attempt can run.
  if (name.isEmpty()) {
    ui::showSnack(QPointer<QObject>(this), texts().value(QStringLiteral("enterName")).toString());
    emit finished();
    return;
  }
  m_busy = true;
  emit changed();
  const QString description = m_description.trimmed();
  const QPointer<NewSpaceController> self(this);
  // The lambda captures nothing and takes values as parameters: those are copied into the
  // coroutine's frame, while captures would die with the lambda object at the first suspension.
  backend::startDetached([](QPointer<NewSpaceController> self, QPointer<SpaceRailState> state, QString name,
                            std::optional<QString> description, QByteArray avatar,
                            QString avatarType) -> QCoro::Task<void> {
    try {
      std::optional<QString> avatarUrl;
      if (!avatar.isEmpty()) {
        const QString type = avatarType.isEmpty() ? QStringLiteral("image/jpeg") : avatarType;
        const QString fileName = NewSpaceController::avatarFileName(type);
        const std::optional<QString> mimeType = type;
        backend::MediaService& media = backend::DizBackend::instance().mediaService();
        const std::optional<QUrl> uploaded = co_await media.upload(avatar, fileName, mimeType);
        // An upload without a result still creates the space, just without a picture; one that
        // throws skips the creation.
        if (uploaded) avatarUrl = uploaded->toString();
      }
      const QString spaceId = co_await rooms::createSpace(name, description, avatarUrl);
      if (!self) co_return;
      QTimer wait;
      wait.setSingleShot(true);
      wait.start(1000);
      co_await wait;
      if (!self) co_return;
      // Reached only if the screen survived the wait; the rail state may be gone by then, which
      // skips just the opening.
      if (state) {
        state->dropStaleSelection();
        state->openOnceListed(spaceId);
      }
      emit self->created(spaceId);
    } catch (...) {
      if (!self) co_return;
      ui::showErrorSnack(QPointer<QObject>(self.data()), std::current_exception());
      self->m_busy = false;
      emit self->changed();
    }
    emit self->finished();
  }(self, m_state, name, description.isEmpty() ? std::nullopt : std::optional<QString>(description), m_avatar,
                                                m_avatarType));
}

}  // namespace diz::spacenav

#include "moc_new_space_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
