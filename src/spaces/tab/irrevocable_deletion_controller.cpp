/*
 * Keeps the inputs and the backup result of a confirmation dialog and builds its texts from them
 * on each read. The setters, reset() and backupTo() share one changed() signal, so a single emit
 * makes QML read the labels, the loss text and canConfirm() again. canConfirm() needs a finished
 * backup, no running one and the matching name, so backupTo() has to succeed before the dialog can
 * be confirmed. The texts come from spaceText() in seven languages, and {n} or {name} is filled in
 * after the language is chosen.
 */
#include "spaces/tab/irrevocable_deletion_controller.h"

#include "backend/base/detached_task.h"
#include "spaces/channel_backup.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"

#include <QPointer>

namespace diz::spacenav {

IrrevocableDeletionController::IrrevocableDeletionController(QObject* parent) : QObject(parent) {}

void IrrevocableDeletionController::setSpaceId(const QString& spaceId) {
  // An equal value stays silent here and in the other setters, so a binding that writes the same
  // value again does not make QML read each property anew.
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

void IrrevocableDeletionController::setName(const QString& name) {
  if (name == m_name) return;
  m_name = name;
  emit changed();
}

void IrrevocableDeletionController::setChannelIds(const QStringList& ids) {
  if (ids == m_channelIds) return;
  m_channelIds = ids;
  emit changed();
}

void IrrevocableDeletionController::setTyped(const QString& text) {
  if (text == m_typed) return;
  m_typed = text;
  emit changed();
}

// Case and outer blanks do not count, inner ones do: " Kasse 1" matches "kasse 1 " but not
// "kasse1". A name of blanks only trims to nothing and is refused, otherwise an empty input field
// would count as a confirmation.
bool IrrevocableDeletionController::typedNameMatches(const QString& name, const QString& typed) {
  const QString wanted = name.trimmed().toLower();
  return !wanted.isEmpty() && wanted == typed.trimmed().toLower();
}

// Clears what was done in the dialog, while the space, the name and the channel ids stay as the
// caller set them. With m_backupMade false, canConfirm() is false until a backup succeeds.
void IrrevocableDeletionController::reset() {
  m_typed.clear();
  m_busy = false;
  m_backupMade = false;
  m_fileCount = 0;
  emit changed();
}

QString IrrevocableDeletionController::lossText() const {
  const QString text = spaceText(
      {u"Alle Daten in {n} Kanälen werden gelöscht: Mitgliederlisten, Kassenbücher, Termine, alles. Alle Mitglieder "
       u"werden aus den Kanälen entfernt, die Schlüssel vernichtet. Es gibt kein Zurück.",
       u"All data in {n} channels will be deleted: member lists, cash books, dates, everything. All members are "
       u"removed from the channels and the keys destroyed. There is no way back.",
       u"Alle gegevens in {n} kanalen worden verwijderd: ledenlijsten, kasboeken, afspraken, alles. Alle leden worden "
       u"uit de kanalen verwijderd en de sleutels vernietigd. Er is geen weg terug.",
       u"Toutes les données de {n} canaux seront supprimées : listes de membres, livres de caisse, rendez-vous, tout. "
       u"Tous les membres sont retirés des canaux et les clés détruites. Il n’y a pas de retour en arrière.",
       u"Se eliminarán todos los datos de {n} canales: listas de miembros, libros de caja, citas, todo. Todos los "
       u"miembros se quitan de los canales y las claves se destruyen. No hay vuelta atrás.",
       u"Tutti i dati di {n} canali verranno eliminati: elenchi dei membri, libri cassa, appuntamenti, tutto. Tutti i "
       u"membri vengono rimossi dai canali e le chiavi distrutte. Non si torna indietro.",
       u"Todos os dados de {n} canais serão eliminados: listas de membros, livros de caixa, datas, tudo. Todos os "
       u"membros são removidos dos canais e as chaves destruídas. Não há volta atrás."});
  // The template is const and replace() works in place, hence the copy. The number is the count of
  // ids handed in, so three ids give "All data in 3 channels".
  return QString(text).replace(QStringLiteral("{n}"), QString::number(m_channelIds.size()));
}

QString IrrevocableDeletionController::backupLabel() const {
  // Has to come before the test for zero files, because m_fileCount is 0 before the first backup
  // as well.
  if (!m_backupMade)
    return spaceText({u"1. Sicherung erstellen", u"1. Create backup", u"1. Back-up maken", u"1. Créer une sauvegarde",
                      u"1. Crear copia de seguridad", u"1. Crea backup", u"1. Criar cópia de segurança"});
  // A backup that wrote no files still succeeded: the label says so, and canConfirm() accepts it
  // like one with files.
  if (m_fileCount == 0)
    return spaceText({u"Hier gibt es nichts zu sichern.", u"There is nothing here to back up.",
                      u"Hier valt niets te back-uppen.", u"Il n’y a rien à sauvegarder ici.",
                      u"Aquí no hay nada que respaldar.", u"Qui non c’è nulla da salvare.",
                      u"Aqui não há nada para guardar."});
  const QString text =
      spaceText({u"Sicherung erstellt — {n} Dateien", u"Backup created — {n} files", u"Back-up gemaakt — {n} bestanden",
                 u"Sauvegarde créée — {n} fichiers", u"Copia de seguridad creada — {n} archivos",
                 u"Backup creato — {n} file", u"Cópia de segurança criada — {n} ficheiros"});
  return QString(text).replace(QStringLiteral("{n}"), QString::number(m_fileCount));
}

QString IrrevocableDeletionController::confirmPrompt() const {
  const QString text = spaceText({u"2. Zum Bestätigen „{name}“ eingeben", u"2. Type “{name}” to confirm",
                                  u"2. Typ „{name}” om te bevestigen", u"2. Saisis « {name} » pour confirmer",
                                  u"2. Escribe «{name}» para confirmar", u"2. Digita «{name}» per confermare",
                                  u"2. Escreve «{name}» para confirmar"});
  // The name is shown exactly as it was set, outer blanks included, although typedNameMatches()
  // ignores them.
  return QString(text).replace(QStringLiteral("{name}"), m_name);
}

// Only texts that do not depend on the dialog's state belong here. The property is declared
// CONSTANT, so QML is not told to read it again; wording with a count or a name needs its own
// property with changed().
QVariantMap IrrevocableDeletionController::texts() const {
  return {
      {QStringLiteral("title"),
       spaceText({u"Endgültig löschen", u"Delete permanently", u"Definitief verwijderen", u"Supprimer définitivement",
                  u"Eliminar definitivamente", u"Elimina definitivamente", u"Eliminar definitivamente"})},
      {QStringLiteral("keepNote"),
       spaceText({u"Was jemand vorher abgeschrieben oder als Bildschirmfoto gespeichert hat, lässt sich nicht "
                  u"zurückholen.",
                  u"Whatever someone copied down or saved as a screenshot beforehand cannot be retrieved.",
                  u"Wat iemand eerder heeft overgeschreven of als schermafbeelding heeft bewaard, is niet terug te "
                  u"halen.",
                  u"Ce que quelqu’un a recopié ou enregistré en capture d’écran auparavant ne peut pas être récupéré.",
                  u"Lo que alguien haya copiado o guardado antes como captura de pantalla no se puede recuperar.",
                  u"Ciò che qualcuno ha copiato o salvato prima come screenshot non si può recuperare.",
                  u"O que alguém copiou ou guardou antes como captura de ecrã não pode ser recuperado."})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("confirm"),
       spaceText({u"Unwiderruflich löschen", u"Delete irrevocably", u"Onherroepelijk verwijderen",
                  u"Supprimer irrévocablement", u"Eliminar irrevocablemente", u"Elimina irrevocabilmente",
                  u"Eliminar irrevogavelmente"})},
      {QStringLiteral("chooseFolder"),
       spaceText({u"Ordner für die Sicherung wählen", u"Choose a folder for the backup", u"Map voor de back-up kiezen",
                  u"Choisir un dossier pour la sauvegarde", u"Elegir una carpeta para la copia de seguridad",
                  u"Scegli una cartella per il backup", u"Escolher uma pasta para a cópia de segurança"})},
  };
}

void IrrevocableDeletionController::backupTo(const QUrl& folder) {
  // One backup at a time. A call during a running one is dropped without a signal of its own, and
  // backupFinished() comes once, from the first.
  if (m_busy) return;
  m_busy = true;
  emit changed();
  // The dialog can be destroyed while the files are being written, so the coroutine holds a
  // pointer that turns null with it.
  const QPointer<IrrevocableDeletionController> self(this);
  // The values go in as parameters, not as captures: parameters are copied into the coroutine
  // frame, while captures would die with this temporary lambda at the first suspension. Later
  // changes to the properties therefore do not reach a running backup. A URL that is not a local
  // file arrives as an empty path.
  backend::startDetached([](QPointer<IrrevocableDeletionController> self, QString name, QStringList channels,
                            QString spaceId, QString path) -> QCoro::Task<void> {
    // Stays empty on failure, which keeps a failed backup apart from one that wrote 0 files.
    std::optional<int> written;
    std::exception_ptr failure;
    try {
      written = co_await rooms::ChannelBackupService::backupChannels(name, channels, spaceId, path);
    } catch (...) {
      // Carried out of the handler so that success and failure share the check of self, the end of
      // the busy state and both signals.
      failure = std::current_exception();
    }
    if (!self) co_return;
    self->m_busy = false;
    if (written) {
      self->m_backupMade = true;
      self->m_fileCount = *written;
    } else {
      // m_backupMade and m_fileCount are left alone, so an earlier successful backup still counts
      // after a later one fails.
      ui::showErrorSnack(QPointer<QObject>(self.data()), failure);
    }
    emit self->changed();
    emit self->backupFinished();
  }(self, m_name, m_channelIds, m_spaceId, folder.isLocalFile() ? folder.toLocalFile() : QString()));
}

}  // namespace diz::spacenav

#include "moc_irrevocable_deletion_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
