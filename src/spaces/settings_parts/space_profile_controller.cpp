/*
 * Shows and edits the name and picture a member uses in one space only. Reading and writing take
 * different paths: read() parses the stored account data, while run() sends changes through the
 * profile service. The service's changed() signal, followed by follow(), leads back into read().
 * The three edits share run(), a detached coroutine that sets the busy flag, makes the change,
 * reads again and ends with done().
 */
#include "spaces/settings_parts/space_profile_controller.h"

#include "accounts/devices/device_registry.h"
#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "spaces/account_space_services.h"
#include "spaces/space_member_settings.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QPointer>

namespace diz::spacenav {

namespace {

// Selects the change in run(). The type is local to this file, so the header can only declare that
// parameter as int.
enum Kind { kName = 0, kRemovePicture = 1, kPicture = 2 };

}  // namespace

// Follows whatever service is available at creation. No space is set yet, so there is nothing to
// read.
SpaceProfileController::SpaceProfileController(QObject* parent) : QObject(parent) { follow(); }

// Stops the service from calling into a half-destroyed controller: the base class would disconnect
// only after the strings that read() fills are gone.
SpaceProfileController::~SpaceProfileController() { QObject::disconnect(m_changes); }

void SpaceProfileController::setProfileService(rooms::SpaceProfileService* service) {
  // The order matters: follow() asks service() for the object to connect to, so m_service must be
  // set before. Passing null returns to the service of the installed account.
  m_service = service;
  follow();
  read();
  emit changed();
}

rooms::SpaceProfileService* SpaceProfileController::service() const {
  // The handed-in service has priority; otherwise it is looked up anew on each call and never
  // stored. Null means no backend or no space services, which follow() accepts quietly and run()
  // turns into an error.
  if (m_service) return m_service;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  rooms::AccountSpaceServices* services = rooms::AccountSpaceServices::find(backend::DizBackend::instance().graph());
  return services ? &services->spaceProfiles() : nullptr;
}

void SpaceProfileController::follow() {
  // The old connection goes first. Otherwise a replaced service would go on triggering reads, and
  // following the same service twice would run the handler twice per change.
  QObject::disconnect(m_changes);
  rooms::SpaceProfileService* profiles = service();
  if (!profiles) return;
  m_changes = connect(profiles, &rooms::SpaceProfileService::changed, this, [this] {
    read();
    emit changed();
  });
}

void SpaceProfileController::setSpaceId(const QString& spaceId) {
  // Setting the same id again does nothing; a forced read needs refresh().
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  read();
  emit changed();
}

QString SpaceProfileController::avatarName() const {
  // The order is nickname, handle, "?", so the result is never empty and the avatar always has a
  // character to show.
  if (!m_nickname.isEmpty()) return m_nickname;
  if (!m_handle.isEmpty()) return m_handle;
  return QStringLiteral("?");
}

QString SpaceProfileController::buttonText() const {
  // Takes the label from texts(), so the "title" key must stay there. With the English label and
  // the nickname "Fox" the result is "My name here: Fox"; without a nickname it is the label
  // alone.
  const QString label = texts().value(QStringLiteral("title")).toString();
  return m_nickname.isEmpty() ? label : label + QStringLiteral(": ") + m_nickname;
}

QVariantMap SpaceProfileController::texts() const {
  // QML looks the entries up by these keys, so renaming one needs the same change on the page. The
  // languages within each entry keep the order German, English, Dutch, French, Spanish, Italian,
  // Portuguese.
  return {
      {QStringLiteral("title"), spaceText({u"Mein Name hier", u"My name here", u"Mijn naam hier", u"Mon nom ici",
                                           u"Mi nombre aquí", u"Il mio nome qui", u"O meu nome aqui"})},
      {QStringLiteral("hint"),
       spaceText({u"Lege einen eigenen Namen nur für diesen Space fest. In anderen Spaces bleibt dein normaler Name.",
                  u"Set a separate name just for this space. Your normal name stays in other spaces.",
                  u"Stel een eigen naam in alleen voor deze space. In andere spaces blijft je normale naam staan.",
                  u"Définis un nom propre à cet espace. Dans les autres espaces, ton nom habituel reste.",
                  u"Establece un nombre propio solo para este espacio. En otros espacios se mantiene tu nombre "
                  u"normal.",
                  u"Imposta un nome solo per questo spazio. Negli altri spazi resta il tuo nome normale.",
                  u"Define um nome próprio só para este espaço. Nos outros espaços fica o teu nome normal."})},
      {QStringLiteral("field"),
       spaceText({u"Anzeigename in diesem Space", u"Display name in this space", u"Weergavenaam in deze space",
                  u"Nom affiché dans cet espace", u"Nombre visible en este espacio",
                  u"Nome visualizzato in questo spazio", u"Nome de exibição neste espaço"})},
      {QStringLiteral("reset"),
       spaceText({u"Zurücksetzen", u"Reset", u"Herstellen", u"Réinitialiser", u"Restablecer", u"Reimposta", u"Repor"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("pictureTitle"),
       spaceText({u"Mein Bild hier", u"My picture here", u"Mijn foto hier", u"Ma photo ici", u"Mi foto aquí",
                  u"La mia foto qui", u"A minha foto aqui"})},
      {QStringLiteral("remove"),
       spaceText({u"Entfernen", u"Remove", u"Verwijderen", u"Supprimer", u"Eliminar", u"Rimuovi", u"Remover"})},
      {QStringLiteral("choosePhoto"), spaceText({u"Foto wählen", u"Choose photo", u"Foto kiezen", u"Choisir une photo",
                                                 u"Elegir foto", u"Scegli foto", u"Escolher foto"})},
  };
}

void SpaceProfileController::refresh() {
  read();
  emit changed();
}

void SpaceProfileController::read() {
  // Cleared before the checks, so that a space without a profile, or a missing backend, does not
  // show the name and picture of the space before it.
  m_nickname.clear();
  m_avatarUrl.clear();
  m_handle.clear();
  if (!backend::DizBackend::isInstalled() || m_spaceId.isEmpty()) return;
  // Reads the stored account data even when a service was handed in. A space without an entry
  // yields a default profile from value(), not an error.
  const rooms::SpaceProfile profile =
      rooms::parseSpaceProfiles(
          backend::DizBackend::instance().graph().accountDataStore().read(rooms::kSpaceProfilesType))
          .value(m_spaceId);
  // A missing override becomes an empty string, and hasNickname() and hasAvatar() test for just
  // that. An override stored as empty therefore looks the same as none.
  m_nickname = profile.nickname.value_or(QString());
  m_avatarUrl = profile.avatarUrl.value_or(QString());
  try {
    m_handle = accounts::ownHandle(accounts::AccountDataAccess::ofInstalledBackend()).value_or(QString());
  } catch (...) {
    m_handle.clear();
  }
}

// The text is passed on as it is, neither trimmed nor checked here. The arguments a kind does not
// use stay empty.
void SpaceProfileController::saveNickname(const QString& text) { run(kName, text, {}, {}); }
void SpaceProfileController::removePicture() { run(kRemovePicture, {}, {}, {}); }
void SpaceProfileController::setPicture(const QByteArray& bytes, const QString& mimeType) {
  run(kPicture, {}, bytes, mimeType);
}

// Strings and bytes are taken by value because the work goes on after the caller has returned;
// they are then moved along to avoid further copies.
void SpaceProfileController::run(int kind, QString nickname, QByteArray bytes, QString mimeType) {
  m_busy = true;
  emit changed();
  const QPointer<SpaceProfileController> self(this);
  // The data travels as parameters, which live in the coroutine's frame, and not as captures of
  // the temporary lambda. The space id is the one at the call, so switching spaces meanwhile does
  // not change where the profile is written.
  backend::startDetached([](QPointer<SpaceProfileController> self, QPointer<QObject> context, QString spaceId, int kind,
                            QString nickname, QByteArray bytes, QString mimeType) -> QCoro::Task<void> {
    std::exception_ptr failure;
    rooms::SpaceProfileApplyResult result;
    try {
      // Fails with the backend's state error when none is installed.
      const std::shared_ptr<backend::AccountGraph> anchor = backend::DizBackend::instance().graph().shared_from_this();
      // The anchor above keeps the account graph alive across the awaits. A null service, also
      // when the controller is already gone, raises an error with a text meant for users.
      rooms::SpaceProfileService* profiles = self ? self->service() : nullptr;
      if (!profiles) throw backend::UserMessageError(ui::labelError());
      if (kind == kName) {
        result = co_await profiles->setNickname(spaceId, nickname);
      } else if (kind == kRemovePicture) {
        // No attachment means that the space's own picture is taken away; setting one uses the
        // same method with an attachment.
        result = co_await profiles->setAvatar(spaceId, std::nullopt);
      } else {
        // This branch takes every kind other than the two above, so a new Kind value needs its own
        // branch before it.
        result = co_await profiles->setAvatar(spaceId, rooms::avatarAttachment(std::move(bytes), std::move(mimeType)));
      }
    } catch (...) {
      failure = std::current_exception();
    }
    // If the controller was destroyed during the change, the result is dropped without a notice or
    // a signal; the change itself is not undone.
    if (!self) co_return;
    // Happens on success and on failure alike, so a failed change cannot leave the page busy. One
    // changed() covers the flag and the profile read again.
    self->m_busy = false;
    self->read();
    emit self->changed();
    if (failure) {
      const QString text = ui::userErrorText(failure);
      ui::SnackBarHost::instance().show(text, ui::SnackBarHost::Kind::Error);
      // done() carries the same text as the snack bar, so a listener does not have to build its
      // own. Returning here keeps the untouched default result from being reported as a success.
      emit self->done(false, text);
      co_return;
    }
    // The text is derived from the service's result, so a change that did not reach every channel
    // still ends as done(true, ...), with the wording left to profileResultText().
    const QString text = rooms::profileResultText(result);
    ui::showSnack(context, text);
    emit self->done(true, text);
  }(self, QPointer<QObject>(this), m_spaceId, kind, std::move(nickname), std::move(bytes), std::move(mimeType)));
}

}  // namespace diz::spacenav

#include "moc_space_profile_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
