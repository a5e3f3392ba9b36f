/*
 * Builds the display rows of the meeting notes' screens and carries the user's actions to the note
 * store. Reading is synchronous: a reload takes the notes from the store, works out their due
 * dates and replaces the rows. Writing runs in detached coroutines, which check a lifetime guard
 * after a wait before they touch their controller again. The note editor gathers changes behind a
 * restartable timer, while the details panel saves each committed change at once. Store, clock and
 * room rights come through notesScreenParts, which tests can replace.
 */
#include "plugins/notes/screens/meeting_notes_screens.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "chat/composer/chat_sending.h"
#include "chats/visible_channels.h"
#include "log/dev_log.h"
#include "plugins/framework/records/date_skeleton.h"
#include "plugins/framework/screens/plugin_labels.h"
#include "plugins/framework/share/attachment_files.h"
#include "plugins/framework/share/live_message.h"
#include "plugins/framework/share/receipt_photo_source.h"
#include "plugins/framework/views/rich_text_document.h"
#include "plugins/notes/meeting/meeting_note_store.h"
#include "plugins/notes/rich_text/delta_text.h"
#include "plugins/notes/screens/inline_texts.h"
#include "plugins/notes/screens/picked_attachment.h"
#include "plugins/notes/templates/note_templates.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <memory>

namespace diz::notes {

namespace {

// While set, notesScreenParts returns a copy of this instead of the parts bound to the backend. It
// is process-wide, so a test has to reset it with nullopt or later callers keep the replaced
// parts.
std::optional<NotesScreenParts> g_testParts;

// German, English, Dutch, French, Spanish, Italian, Portuguese.
const std::array<InlineText, 38>& inlineTexts() {
  // The array size has to follow the entries: one entry too many does not compile, one too few
  // leaves a last element with null pointers that the lookup would still visit. The first text of
  // an entry is the lookup key and must match the caller's German literal character by character,
  // including trailing blanks as in "Fällig: ".
  static const std::array<InlineText, 38> texts{{
      {u"Noch keine Notizen in diesem Channel.",
       {u"Noch keine Notizen in diesem Channel.", u"No notes in this channel yet.", u"Nog geen notities in dit kanaal.",
        u"Pas encore de notes dans ce canal.", u"Aún no hay notas en este canal.",
        u"Ancora nessuna nota in questo canale.", u"Ainda não há notas neste canal."}},
      {u"Export an",
       {u"Export an", u"Export on", u"Export aan", u"Export activé", u"Exportación activada", u"Esportazione attiva",
        u"Exportação ativada"}},
      {u"Export aus",
       {u"Export aus", u"Export off", u"Export uit", u"Export désactivé", u"Exportación desactivada",
        u"Esportazione disattivata", u"Exportação desativada"}},
      {u"überfällig",
       {u"überfällig", u"overdue", u"achterstallig", u"en retard", u"vencidas", u"scadute", u"atrasadas"}},
      {u"anstehend", {u"anstehend", u"upcoming", u"gepland", u"à venir", u"próximas", u"in arrivo", u"próximas"}},
      {u"Filtern", {u"Filtern", u"Filter", u"Filteren", u"Filtrer", u"Filtrar", u"Filtra", u"Filtrar"}},
      {u"Alle zeigen",
       {u"Alle zeigen", u"Show all", u"Alles tonen", u"Tout afficher", u"Mostrar todo", u"Mostra tutto",
        u"Mostrar tudo"}},
      {u"Nur fällige",
       {u"Nur fällige", u"Due only", u"Alleen verlopen", u"Échéances seulement", u"Solo pendientes",
        u"Solo in scadenza", u"Só pendentes"}},
      {u"Alle Notizen",
       {u"Alle Notizen", u"All notes", u"Alle notities", u"Toutes les notes", u"Todas las notas", u"Tutte le note",
        u"Todas as notas"}},
      {u"Fällig: ", {u"Fällig: ", u"Due: ", u"Vervalt: ", u"Échéance : ", u"Vence: ", u"Scadenza: ", u"Prazo: "}},
      {u"Erledigt", {u"Erledigt", u"Done", u"Klaar", u"Terminé", u"Hecho", u"Fatto", u"Concluído"}},
      {u"offen", {u"offen", u"open", u"open", u"ouvertes", u"abiertas", u"aperte", u"abertas"}},
      {u"Vorlage wählen",
       {u"Vorlage wählen", u"Choose template", u"Sjabloon kiezen", u"Choisir un modèle", u"Elegir plantilla",
        u"Scegli modello", u"Escolher modelo"}},
      {u"Freier Rich-Text-Editor",
       {u"Freier Rich-Text-Editor", u"Free rich text editor", u"Vrije rich-text-editor",
        u"Éditeur de texte enrichi libre", u"Editor de texto enriquecido libre", u"Editor di testo formattato libero",
        u"Editor de texto rico livre"}},
      {u"Agenda, Beschlüsse, Action Items",
       {u"Agenda, Beschlüsse, Action Items", u"Agenda, decisions, action items", u"Agenda, besluiten, actiepunten",
        u"Ordre du jour, décisions, actions", u"Orden del día, decisiones, tareas", u"Agenda, decisioni, azioni",
        u"Agenda, decisões, ações"}},
      {u"KW-Struktur, Mo–Fr",
       {u"KW-Struktur, Mo–Fr", u"Calendar week structure, Mon–Fri", u"Weekstructuur, ma–vr",
        u"Structure par semaine, lun–ven", u"Estructura semanal, lun–vie", u"Struttura settimanale, lun–ven",
        u"Estrutura semanal, seg–sex"}},
      {u"Standup / Tagesreview",
       {u"Standup / Tagesreview", u"Stand-up / daily review", u"Stand-up / dagreview", u"Stand-up / bilan du jour",
        u"Stand-up / revisión del día", u"Stand-up / revisione del giorno", u"Stand-up / revisão do dia"}},
      {u"Was lief gut, Verbesserungen",
       {u"Was lief gut, Verbesserungen", u"What went well, improvements", u"Wat ging goed, verbeteringen",
        u"Ce qui a bien marché, améliorations", u"Qué salió bien, mejoras", u"Cosa è andato bene, miglioramenti",
        u"O que correu bem, melhorias"}},
      {u"Strukturiertes 1:1",
       {u"Strukturiertes 1:1", u"Structured 1:1", u"Gestructureerd 1-op-1", u"Entretien individuel structuré",
        u"1:1 estructurado", u"1:1 strutturato", u"1:1 estruturado"}},
      {u"Als Text teilen",
       {u"Als Text teilen", u"Share as text", u"Delen als tekst", u"Partager en texte", u"Compartir como texto",
        u"Condividi come testo", u"Partilhar como texto"}},
      {u"Als Markdown teilen",
       {u"Als Markdown teilen", u"Share as Markdown", u"Delen als Markdown", u"Partager en Markdown",
        u"Compartir como Markdown", u"Condividi come Markdown", u"Partilhar como Markdown"}},
      {u"Notiz archivieren",
       {u"Notiz archivieren", u"Archive note", u"Notitie archiveren", u"Archiver la note", u"Archivar nota",
        u"Archivia nota", u"Arquivar nota"}},
      {u"Notiz löschen",
       {u"Notiz löschen", u"Delete note", u"Notitie verwijderen", u"Supprimer la note", u"Eliminar nota",
        u"Elimina nota", u"Eliminar nota"}},
      {u"Endgültig löschen",
       {u"Endgültig löschen", u"Delete permanently", u"Definitief verwijderen", u"Supprimer définitivement",
        u"Eliminar definitivamente", u"Elimina definitivamente", u"Eliminar definitivamente"}},
      {u"Nachricht schreiben…",
       {u"Nachricht schreiben…", u"Write a message…", u"Schrijf een bericht…", u"Écrire un message…",
        u"Escribe un mensaje…", u"Scrivi un messaggio…", u"Escrever uma mensagem…"}},
      {u"Formatierung",
       {u"Formatierung", u"Formatting", u"Opmaak", u"Mise en forme", u"Formato", u"Formattazione", u"Formatação"}},
      {u"Teilnehmer · Fälligkeit · Aufgaben · Verlauf",
       {u"Teilnehmer · Fälligkeit · Aufgaben · Verlauf", u"Participants · Due date · Tasks · History",
        u"Deelnemers · Vervaldatum · Taken · Geschiedenis", u"Participants · Échéance · Tâches · Historique",
        u"Participantes · Vencimiento · Tareas · Historial", u"Partecipanti · Scadenza · Attività · Cronologia",
        u"Participantes · Prazo · Tarefas · Histórico"}},
      {u"Datei konnte nicht gelesen werden.",
       {u"Datei konnte nicht gelesen werden.", u"The file could not be read.", u"Het bestand kon niet worden gelezen.",
        u"Le fichier n'a pas pu être lu.", u"No se pudo leer el archivo.", u"Impossibile leggere il file.",
        u"Não foi possível ler o ficheiro."}},
      {u"Anhang fehlgeschlagen: ",
       {u"Anhang fehlgeschlagen: ", u"Attachment failed: ", u"Bijlage mislukt: ", u"Échec de la pièce jointe : ",
        u"Error en el adjunto: ", u"Allegato non riuscito: ", u"Falha no anexo: "}},
      {u"Anhang hinzufügen",
       {u"Anhang hinzufügen", u"Add attachment", u"Bijlage toevoegen", u"Ajouter une pièce jointe", u"Añadir adjunto",
        u"Aggiungi allegato", u"Adicionar anexo"}},
      {u"Bild", {u"Bild", u"Image", u"Afbeelding", u"Image", u"Imagen", u"Immagine", u"Imagem"}},
      {u"Datei", {u"Datei", u"File", u"Bestand", u"Fichier", u"Archivo", u"File", u"Ficheiro"}},
      {u"Ordner", {u"Ordner", u"Folder", u"Map", u"Dossier", u"Carpeta", u"Cartella", u"Pasta"}},
      {u"Anhang „%1\" löschen?",
       {u"Anhang „%1\" löschen?", u"Delete attachment \"%1\"?", u"Bijlage \"%1\" verwijderen?",
        u"Supprimer la pièce jointe « %1 » ?", u"¿Eliminar el adjunto \"%1\"?", u"Eliminare l'allegato \"%1\"?",
        u"Eliminar o anexo \"%1\"?"}},
      {u"Anhang nicht mehr vorhanden.",
       {u"Anhang nicht mehr vorhanden.", u"The attachment is no longer there.", u"De bijlage is er niet meer.",
        u"La pièce jointe n'existe plus.", u"El adjunto ya no existe.", u"L'allegato non c'è più.",
        u"O anexo já não existe."}},
      {u"Datei konnte nicht geladen werden.",
       {u"Datei konnte nicht geladen werden.", u"The file could not be loaded.",
        u"Het bestand kon niet worden geladen.", u"Le fichier n'a pas pu être chargé.",
        u"No se pudo cargar el archivo.", u"Impossibile caricare il file.", u"Não foi possível carregar o ficheiro."}},
      {u"Kopieren", {u"Kopieren", u"Copy", u"Kopiëren", u"Copier", u"Copiar", u"Copia", u"Copiar"}},
      {u"Schließen", {u"Schließen", u"Close", u"Sluiten", u"Fermer", u"Cerrar", u"Chiudi", u"Fechar"}},
  }};
  return texts;
}

// An unset store function and a backend that is not installed both end as null here, so callers
// have one pointer to test.
MeetingNoteStore* storeOf(const NotesScreenParts& parts) { return parts.store ? parts.store() : nullptr; }

QString dueDateText(const RecordTime& time) { return formatHistoryDate(time); }

// Counts tasks that are not done whether or not they have a due date, unlike noteDueOf, which
// looks at dated tasks.
int openTaskCount(const MeetingNote& note) {
  return static_cast<int>(
      std::count_if(note.tasks.begin(), note.tasks.end(), [](const MeetingNoteTask& task) { return !task.done; }));
}

// A title of blanks counts as untitled. The result is trimmed, so the share subject and the
// heading of the shared text agree.
QString untitledOr(const QString& title) {
  const QString trimmed = title.trimmed();
  return trimmed.isEmpty() ? notesScreenText(QStringLiteral("Ohne Titel")) : trimmed;
}

}  // namespace

// Translates a German source text. Shared words go to the plugin labels first, then the two tables
// are searched; a text found in neither comes back unchanged, which runOpenAttachment uses to
// notice that it has to ask the general translations.
QString notesScreenText(const QString& german) {
  // The words the notes share with other screens.
  if (german == QStringLiteral("Ohne Titel")) return plugins::labelUntitled();
  if (german == QStringLiteral("Archiv")) return plugins::labelArchive();
  if (german == QStringLiteral("Notizen")) return plugins::labelNotes();
  if (german == QStringLiteral("Diese Notiz kann nicht wiederhergestellt werden.")) {
    return plugins::labelNoteCannotBeRestored();
  }
  // The tiles ask for the same few words many times per rebuild: kept per language.
  static QHash<QString, QString> picked;
  // The language is part of the key, so after a language switch the words kept for the previous
  // language are not returned. Texts without a translation are kept too, which spares the table
  // search the next time.
  const QString key = ui::languageCode(ui::currentLanguage()) + QLatin1Char('|') + german;
  const auto found = picked.constFind(key);
  if (found != picked.constEnd()) return *found;
  QString out = german;
  for (const std::span<const InlineText> table : {std::span<const InlineText>(inlineTexts()), personalNoteTexts()}) {
    for (const InlineText& text : table) {
      if (QStringView(text.german) == german) {
        out = ui::I18n::pickLocalized(ui::I18n::languageMap(text.byLanguage));
        // This leaves the inner loop only. The second table is still searched, so a German text
        // present in both takes its translation from personalNoteTexts.
        break;
      }
    }
  }
  picked.insert(key, out);
  return out;
}

// Gives the functions through which the controllers reach the backend. They look the backend up
// when called, not when the parts are made, so parts taken before the backend is installed work
// afterwards. Without a backend the store is null, rooms are unknown and the member and channel
// lists are empty.
NotesScreenParts notesScreenParts() {
  if (g_testParts) return *g_testParts;
  NotesScreenParts parts;
  parts.store = []() -> MeetingNoteStore* {
    if (!backend::DizBackend::isInstalled()) return nullptr;
    return &MeetingNoteStore::of(backend::DizBackend::instance().graph());
  };
  parts.roomKnown = [](const QString& roomId) {
    return backend::DizBackend::isInstalled() &&
           backend::DizBackend::instance().graph().roomsFacade().room(roomId).has_value();
  };
  parts.isAdmin = [](const QString& roomId) {
    return backend::DizBackend::isInstalled() && backend::DizBackend::instance().graph().roomsFacade().isAdmin(roomId);
  };
  parts.mayWriteNotes = [](const QString& roomId) {
    if (!plugins::isJoined(roomId)) return false;
    // A meeting note is kept as room state, so the right to write is asked for that one state type
    // rather than for messages in general.
    return backend::DizBackend::instance().graph().roomStateAccess().canWriteState(roomId, kMeetingNoteType);
  };
  parts.channels = [](const QString& spaceId) {
    QList<std::pair<QString, QString>> out;
    if (!backend::DizBackend::isInstalled()) return out;
    for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(spaceId)) {
      out.append({channel.roomId, channel.name});
    }
    return out;
  };
  // Due dates are compared in microseconds, but the clock is read in milliseconds; the factor
  // brings both to one unit, so "now" ends in three zeros.
  parts.nowMicros = [] { return QDateTime::currentMSecsSinceEpoch() * 1000; };
  parts.joinedMembers = [](const QString& roomId) {
    QList<std::pair<QString, QString>> out;
    if (!backend::DizBackend::isInstalled()) return out;
    for (const backend::DizUser& member : backend::DizBackend::instance().graph().roomsFacade().members(roomId)) {
      // People who were invited, left or were banned are dropped, so the pickers offer joined
      // members. A missing display name becomes an empty string, which memberName replaces with a
      // form of the user id.
      if (member.membership == backend::DizMembership::join)
        out.append({member.userId, member.displayName.value_or(QString())});
    }
    return out;
  };
  // A coroutine without captures that takes its room id by value: nothing it needs after the wait
  // belongs to the lambda object or to the caller.
  parts.loadMembers = [](QString roomId) -> QCoro::Task<void> {
    if (!backend::DizBackend::isInstalled()) co_return;
    co_await backend::DizBackend::instance().graph().roomsFacade().loadMembers(roomId);
  };
  return parts;
}

void setNotesScreenPartsForTests(std::optional<NotesScreenParts> parts) { g_testParts = std::move(parts); }

// A running save wins over the saved flag, so the mark shows "..." until the save ends and then a
// tick or, with changes left, a dot.
QString saveMark(bool saving, bool saved) {
  if (saving) return QStringLiteral("...");
  return saved ? QStringLiteral("✓") : QStringLiteral("●");
}

// A count of zero drops its half. In German, 2 and 1 give "2 überfällig · 1 anstehend", 0 and 1
// give "1 anstehend", and 0 and 0 give the empty text.
QString dueBannerText(int overdue, int upcoming) {
  QStringList parts;
  if (overdue > 0)
    parts.append(QString::number(overdue) + QLatin1Char(' ') + notesScreenText(QStringLiteral("überfällig")));
  if (upcoming > 0) {
    parts.append(QString::number(upcoming) + QLatin1Char(' ') + notesScreenText(QStringLiteral("anstehend")));
  }
  return parts.join(QStringLiteral(" · "));
}

// A convenience for a single note with its own short-lived conversion cache. The list goes through
// the overload for NoteDue instead, to reuse dates it has already read.
std::optional<DueLine> dueLineOf(const MeetingNote& note, qint64 nowMicros) {
  DueInstants instants;
  return dueLineOf(noteDueOf(note, instants), nowMicros);
}

std::optional<DueLine> dueLineOf(const NoteDue& due, qint64 nowMicros) {
  if (!due.any) return std::nullopt;
  // There are dates but none is still open, so the note's own date is completed and its dated
  // tasks are done. A note without dates left above with no line at all.
  if (!due.next) return DueLine{notesScreenText(QStringLiteral("Erledigt")), QStringLiteral("done")};
  return DueLine{notesScreenText(QStringLiteral("Fällig: ")) + dueDateText(*due.next),
                 due.overdue(nowMicros) ? QStringLiteral("overdue") : QStringLiteral("open")};
}

// Milliseconds give the coarse part and the record's own microseconds are added on top: 1500 ms
// with 250 µs becomes 1,500,250. The sum orders two times that fall within the same millisecond.
qint64 DueInstants::micros(const RecordTime& time) { return utc(time.time).toMSecsSinceEpoch() * 1000 + time.micros; }

// Turns a local time into UTC through a cache keyed by the wall clock reading, because a zone
// conversion per note and task is costly in a long list. Times that are not in local form are
// returned as they are. The cached results hold for one system zone, so an owner that outlives a
// zone change has to start with a fresh DueInstants, as the list's reload does.
QDateTime DueInstants::utc(const QDateTime& time) {
  if (time.timeSpec() != Qt::LocalTime) return time;
  // The wall time as milliseconds, read without a zone conversion.
  const qint64 wall =
      (time.date().toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86'400'000 + time.time().msecsSinceStartOfDay();
  // Bounded: dropped whole when full.
  static constexpr qsizetype kKept = 1 << 16;
  auto found = m_localMsecs.constFind(wall);
  if (found == m_localMsecs.cend()) {
    // Clearing comes before the insert below, so the map stays at 65,536 entries or fewer and
    // `found` points into the refilled map.
    if (m_localMsecs.size() >= kKept) m_localMsecs.clear();
    found = m_localMsecs.insert(wall, time.toMSecsSinceEpoch());
  }
  return QDateTime::fromMSecsSinceEpoch(*found, Qt::UTC);
}

// Finds the earliest open date among the note's own date and its tasks. `any` records that some
// date exists even if it is finished; `next` is set for open dates alone. With a completed note
// date and two open tasks at 300 and 200, `any` is true and `nextMicros` is 200.
NoteDue noteDueOf(const MeetingNote& note, DueInstants& instants) {
  NoteDue due;
  const auto consider = [&due, &instants](const RecordTime& time) {
    const qint64 micros = instants.micros(time);
    // The comparison is strict, so at equal instants the first one looked at stays: the note's own
    // date before a task's, an earlier task before a later one.
    if (!due.next || micros < due.nextMicros) {
      due.next = time;
      due.nextMicros = micros;
    }
  };
  due.any = note.dueDate.has_value();
  if (note.dueDate && !note.dueCompleted) consider(*note.dueDate);
  for (const MeetingNoteTask& task : note.tasks) {
    if (!task.dueDate) continue;
    // Set before the done check, so a note whose dated tasks are all finished reads as done rather
    // than as a note without dates.
    due.any = true;
    if (!task.done) consider(*task.dueDate);
  }
  return due;
}

// Begins with its own separator because it is shown behind the due line: three open tasks give "·
// 3 offen" in German. No open task gives the empty text, so no lone dot remains.
QString openTasksText(const MeetingNote& note) {
  const int open = openTaskCount(note);
  if (open == 0) return {};
  return QStringLiteral("· ") + QString::number(open) + QLatin1Char(' ') + notesScreenText(QStringLiteral("offen"));
}

QString noteTileDate(const QDateTime& time, const QString& languageCode, const QTimeZone& zone) {
  const QString text = plugins::formatSkeleton("yMMMd", time, languageCode, zone);
  // If the formatter has no text for this language, the ISO date in the system's zone stands in,
  // so the tile is not left without a date.
  return text.isEmpty() ? time.toLocalTime().date().toString(Qt::ISODate) : text;
}

// Returns indexes rather than notes, so the caller can use the same place in `all` and `dues`.
// Both lists must therefore have the same length and order. `hidden` holds notes whose archive,
// restore or delete is still running.
QList<qsizetype> visibleMeetingNotePlaces(const QList<MeetingNote>& all, const QList<NoteDue>& dues, bool archiveView,
                                          bool dueFilter, const QSet<QString>& hidden) {
  // The archive ignores the due filter, and with it the sorting by date; there the order of `all`
  // is kept.
  const bool filtering = dueFilter && !archiveView;
  QList<qsizetype> out;
  for (qsizetype i = 0; i < all.size(); ++i) {
    const MeetingNote& note = all.at(i);
    if (note.archived != archiveView) continue;
    // Besides filtering, this makes the sort below valid: `nextMicros` has a meaning only where
    // `next` is set.
    if (filtering && !dues.at(i).next) continue;
    if (hidden.contains(note.id)) continue;
    out.append(i);
  }
  if (filtering) {
    // Earliest open date first, with the store's order kept for equal dates. Notes with no open
    // date, 900 and 300 at places 0, 1 and 2 come out as places 2, 1.
    std::stable_sort(out.begin(), out.end(),
                     [&dues](qsizetype a, qsizetype b) { return dues.at(a).nextMicros < dues.at(b).nextMicros; });
  }
  return out;
}

// The same selection for callers that want the notes themselves; it reads the due dates first and
// resolves the places at the end.
QList<MeetingNote> visibleMeetingNotes(const QList<MeetingNote>& all, bool archiveView, bool dueFilter,
                                       const QSet<QString>& hidden) {
  DueInstants instants;
  QList<NoteDue> dues;
  dues.reserve(all.size());
  for (const MeetingNote& note : all) dues.append(noteDueOf(note, instants));
  QList<MeetingNote> out;
  for (const qsizetype i : visibleMeetingNotePlaces(all, dues, archiveView, dueFilter, hidden)) out.append(all.at(i));
  return out;
}

// The strings are action keys, not labels. Exporting and managing are separate rights, so a menu
// can hold either pair, both or nothing.
QStringList noteMenuEntries(bool canExport, bool canManage) {
  QStringList out;
  if (canExport) out << QStringLiteral("export_text") << QStringLiteral("export_md");
  if (canManage) out << QStringLiteral("archive") << QStringLiteral("delete");
  return out;
}

// Both forms put an empty line between heading and body, which in Markdown also ends the heading.
// An untitled note gets the translated placeholder, so the text does not begin with a bare "# ".
QString sharedNoteText(const QString& title, const QString& body, bool markdown) {
  const QString heading = untitledOr(title);
  return markdown ? QStringLiteral("# ") + heading + QStringLiteral("\n\n") + body
                  : heading + QStringLiteral("\n\n") + body;
}

// ---------------------------------------------------------------------------------------------
// The channel overview.

MeetingNotesOverviewController::MeetingNotesOverviewController(QObject* parent)
    : QObject(parent), m_channels({"key", "name", "subtitle", "admin", "exportOn"}) {}

MeetingNotesOverviewController::~MeetingNotesOverviewController() = default;

void MeetingNotesOverviewController::setSpaceId(const QString& spaceId) {
  // An unchanged id ends here, so a repeated assignment from a binding does not rebuild the rows.
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  reload();
}

void MeetingNotesOverviewController::reload() {
  const NotesScreenParts parts = notesScreenParts();
  MeetingNoteStore* store = storeOf(parts);
  // Without a store, a space id or a known space the screen counts as not found. The rows are then
  // replaced with an empty list, so channels of a previously shown space do not stay.
  m_found = store && !m_spaceId.isEmpty() && parts.roomKnown(m_spaceId);
  QList<QVariantMap> rows;
  if (m_found) {
    for (const auto& channel : parts.channels(m_spaceId)) {
      const QString& roomId = channel.first;
      const int count = store->countNotes(roomId);
      rows.append({{QStringLiteral("key"), roomId},
                   {QStringLiteral("name"), channel.second},
                   {QStringLiteral("subtitle"),
                    count > 0 ? QString::number(count) + QLatin1Char(' ') + labelMeetingNotes()
                              : notesScreenText(QStringLiteral("Noch keine Notizen in diesem Channel."))},
                   {QStringLiteral("admin"), parts.isAdmin(roomId)},
                   {QStringLiteral("exportOn"), store->exportAllowed(roomId)}});
    }
  }
  m_channels.setRows(rows);
  emit changed();
}

void MeetingNotesOverviewController::toggleExport(const QString& roomId) {
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store) return;
  // The new value is the opposite of what the store holds at the click, not of what the row shows,
  // which may be older.
  backend::startDetached(runToggle(roomId, !store->exportAllowed(roomId)));
}

// The arguments are taken by value because the coroutine runs on after toggleExport has returned
// and its references are gone.
QCoro::Task<void> MeetingNotesOverviewController::runToggle(QString roomId, bool allowed) {
  // The controller can be destroyed while this coroutine waits. The guard is taken before the
  // first wait and checked after it, ahead of the next use of members or signals; the other
  // coroutines here follow the same order.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store) co_return;
  const bool done = co_await ui::runReportingErrors(
      QPointer<QObject>(this), [store, roomId, allowed] { return store->setExportAllowed(roomId, allowed); });
  guard.check();
  // Runs after a refusal too, so the switch goes back to the value the store really holds. The
  // success signal is sent only if the write went through.
  reload();
  if (done) emit exportWritten();
}

// ---------------------------------------------------------------------------------------------
// The note list.

MeetingNotesListController::MeetingNotesListController(QObject* parent)
    : QObject(parent), m_notes({"key", "title", "subtitle", "dueText", "dueState", "openText", "templated"}) {}

MeetingNotesListController::~MeetingNotesListController() = default;

void MeetingNotesListController::setRoomId(const QString& roomId) {
  if (m_roomId == roomId) return;
  m_roomId = roomId;
  reload();
}

void MeetingNotesListController::setRoomName(const QString& roomName) {
  if (m_roomName == roomName) return;
  m_roomName = roomName;
  // The name appears in the title alone, so the rows need no reload.
  emit changed();
}

void MeetingNotesListController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  reload();
}

QString MeetingNotesListController::title() const {
  return m_archiveView ? m_roomName + QStringLiteral(" · ") + notesScreenText(QStringLiteral("Archiv")) : m_roomName;
}

void MeetingNotesListController::setArchiveView(bool on) {
  if (m_archiveView == on) return;
  m_archiveView = on;
  reload();
}

void MeetingNotesListController::setDueFilter(bool on) {
  if (m_dueFilter == on) return;
  m_dueFilter = on;
  reload();
}

// The keys are the template types the store knows. The empty key means a free note; create() turns
// it back into "no template", so both places have to agree on it.
QVariantList MeetingNotesListController::templateRows() const {
  static const std::array<std::pair<const char*, const char16_t*>, 6> rows{{
      {"", u"Freier Rich-Text-Editor"},
      {"meeting_protocol", u"Agenda, Beschlüsse, Action Items"},
      {"weekly_journal", u"KW-Struktur, Mo–Fr"},
      {"daily_review", u"Standup / Tagesreview"},
      {"retrospective", u"Was lief gut, Verbesserungen"},
      {"one_on_one", u"Strukturiertes 1:1"},
  }};
  QVariantList out;
  for (const auto& [key, description] : rows) {
    const QString type = QString::fromLatin1(key);
    out.append(QVariantMap{{QStringLiteral("key"), type},
                           {QStringLiteral("name"), type.isEmpty() ? labelFreeNote() : templateTypeName(type)},
                           {QStringLiteral("description"), notesScreenText(QString::fromUtf16(description))}});
  }
  return out;
}

// Rebuilds rights, banner and rows from the store in one pass. It ends in changed() even for an
// unknown room, where banner, rows and the right to manage are reset, so nothing of the previous
// room stays visible.
void MeetingNotesListController::reload() {
  const NotesScreenParts parts = notesScreenParts();
  MeetingNoteStore* store = storeOf(parts);
  const bool known = store && !m_roomId.isEmpty() && parts.roomKnown(m_roomId);
  // The space is passed on as none when its id is empty, so the store is not asked about a space
  // with an empty id.
  m_canManage =
      known && store->canManageNotes(m_roomId, m_spaceId.isEmpty() ? std::nullopt : std::optional<QString>(m_spaceId));
  QList<QVariantMap> rows;
  m_bannerText.clear();
  m_bannerOverdue = false;
  if (known) {
    // Read once for the whole pass: the banner's counts and the due lines below then judge a date
    // near the limit alike.
    const qint64 now = parts.nowMicros();
    const QList<MeetingNote> current = store->listNotes(m_roomId, false);
    // Each note's due dates read once for the banner, the filter, its order and the due lines,
    // each local time converted once while the zone stays.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The kept conversions belong to the zone they were made in. After a change of the system zone
    // they would place local due dates at the wrong instant, so the cache is replaced and the new
    // zone id noted.
    if (zone.id() != m_zoneId) {
      m_instants = DueInstants();
      m_zoneId = zone.id();
    }
    DueInstants& instants = m_instants;
    const auto duesOf = [&instants](const QList<MeetingNote>& notes) {
      QList<NoteDue> dues;
      dues.reserve(notes.size());
      for (const MeetingNote& note : notes) dues.append(noteDueOf(note, instants));
      return dues;
    };
    const QList<NoteDue> currentDues = duesOf(current);
    int overdue = 0;
    int upcoming = 0;
    for (const NoteDue& due : currentDues) {
      // A note is counted once, by its earliest open date. Notes without an open date fall through
      // both branches and appear in neither count.
      if (due.overdue(now)) {
        ++overdue;
      } else if (due.next) {
        ++upcoming;
      }
    }
    // The banner speaks about the current notes; in the archive it keeps the empty state set
    // above.
    if (!m_archiveView) {
      m_bannerText = dueBannerText(overdue, upcoming);
      m_bannerOverdue = overdue > 0;
    }
    // Outside the archive the list and its dates were already read for the banner and are used
    // again. The two choices have to follow the same condition, since a place from the selection
    // indexes both lists.
    const QList<MeetingNote> all = m_archiveView ? store->listNotes(m_roomId, true) : current;
    const QList<NoteDue> allDues = m_archiveView ? duesOf(all) : currentDues;
    const QString language = ui::languageCode(ui::currentLanguage());
    for (const qsizetype place : visibleMeetingNotePlaces(all, allDues, m_archiveView, m_dueFilter, m_hidden)) {
      const MeetingNote& note = all.at(place);
      // The stored time goes through the same conversion cache as the due dates, and the zone is
      // applied by the formatter afterwards.
      QString subtitle = noteTileDate(instants.utc(note.updatedAt.time), language, zone);
      const QString typeName = templateTypeName(note.templateType);
      if (!typeName.isEmpty()) subtitle += QStringLiteral(" · ") + typeName;
      const std::optional<DueLine> due = dueLineOf(allDues.at(place), now);
      rows.append(
          {{QStringLiteral("key"), note.id},
           {QStringLiteral("title"), note.title.isEmpty() ? notesScreenText(QStringLiteral("Ohne Titel")) : note.title},
           {QStringLiteral("subtitle"), subtitle},
           {QStringLiteral("dueText"), due ? due->text : QString()},
           {QStringLiteral("dueState"), due ? due->state : QString()},
           {QStringLiteral("openText"), due ? openTasksText(note) : QString()},
           {QStringLiteral("templated"), !templateSections(note.templateType).isEmpty()}});
    }
  }
  m_notes.setRows(rows);
  emit changed();
}

void MeetingNotesListController::create(const QString& templateType) {
  // Uses the right found by the last reload(); for an unknown room it is false, so nothing is
  // created there.
  if (!m_canManage) return;
  backend::startDetached(runCreate(templateType.isEmpty() ? std::nullopt : std::optional<QString>(templateType)));
}

QCoro::Task<void> MeetingNotesListController::runCreate(std::optional<QString> templateType) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store) co_return;
  QString noteId;
  std::exception_ptr failure;
  try {
    noteId = co_await store->createNote(m_roomId, templateType);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // The error is reported here rather than in the handler because the guard has to be checked
  // first: the snack bar is given a pointer to this controller.
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    co_return;
  }
  // The list is rebuilt before the signal, so the new note is already in the rows when its screen
  // opens.
  reload();
  emit openNote(noteId, !templateSections(templateType).isEmpty());
}

// A note the store cannot read is still opened, as one without template. The note screen has its
// own second look for notes that have not arrived yet.
void MeetingNotesListController::open(const QString& noteId) {
  MeetingNoteStore* store = storeOf(notesScreenParts());
  const std::optional<MeetingNote> note = store ? store->read(m_roomId, noteId) : std::nullopt;
  emit openNote(noteId, note && !templateSections(note->templateType).isEmpty());
}

void MeetingNotesListController::archive(const QString& noteId) {
  backend::startDetached(runAction(noteId, Action::archive));
}

void MeetingNotesListController::restore(const QString& noteId) {
  backend::startDetached(runAction(noteId, Action::restore));
}

void MeetingNotesListController::remove(const QString& noteId) {
  backend::startDetached(runAction(noteId, Action::remove));
}

// Shared course of archive, restore and delete: hide the note, run the write, show it again if it
// is still listed. Without the right to manage it ends before anything is hidden.
QCoro::Task<void> MeetingNotesListController::runAction(QString noteId, Action action) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store || !m_canManage) co_return;
  // Hides the tile before the server answers. Without this the note would stay in the list, open
  // to a second action, until the write ends.
  m_hidden.insert(noteId);
  reload();
  // Copied because setRoomId can move the controller to another room during the wait; the action
  // has to stay with the room it was started in.
  const QString roomId = m_roomId;
  // A refusal is shown and the note comes back into the list.
  co_await ui::runReportingErrors(QPointer<QObject>(this), [store, roomId, noteId, action]() -> QCoro::Task<void> {
    switch (action) {
      case Action::archive: return store->archiveNote(roomId, noteId);
      case Action::restore: return store->restoreNote(roomId, noteId);
      // Leaves the switch for the delete after it, so the function also returns a task for a value
      // outside the listed cases.
      case Action::remove: break;
    }
    return store->deleteNote(roomId, noteId);
  });
  guard.check();
  // Needed after success as well: a note archived here must not stay hidden once the archive view
  // is opened. After a refusal this is what brings the tile back.
  m_hidden.remove(noteId);
  reload();
  // Sent after a refusal too, since the result of the write is not looked at here; a listener
  // learns that the action ended, not that it succeeded.
  emit actionDone();
}

// ---------------------------------------------------------------------------------------------
// The note screen's formatting toolbar.

void NoteToolbarController::setWidth(qreal width) {
  if (m_width == width) return;
  m_width = width;
  emit changed();
}

void NoteToolbarController::setExpanded(bool expanded) {
  if (m_expanded == expanded) return;
  m_expanded = expanded;
  emit changed();
}

// Floating wins over the width. Otherwise a wide screen gets the row and a narrow one the tile.
QString NoteToolbarController::form() const {
  if (m_floating) return QStringLiteral("floating");
  return isWide(m_width) ? QStringLiteral("row") : QStringLiteral("tile");
}

// Gives a wide screen its starting form, expanded and floating. It depends on the width already
// being set; with a narrow width it leaves the fields alone.
void NoteToolbarController::firstFrame() {
  if (!isWide(m_width)) return;
  m_expanded = true;
  m_floating = true;
  emit changed();
}

void NoteToolbarController::editorFocused() {
  // Folds the toolbar away while writing in the narrow, fixed form. The floating and the wide form
  // stay as they are.
  if (!m_floating && !isWide(m_width)) setExpanded(false);
}

void NoteToolbarController::togglePin() {
  m_floating = !m_floating;
  emit changed();
}

// ---------------------------------------------------------------------------------------------
// One note.

MeetingNoteController::MeetingNoteController(QObject* parent) : QObject(parent) {
  // A single shot that edited() starts anew, so the delay counts from the last change: with 3000
  // ms and changes at 0, 1000 and 2000 ms the save comes at 5000 ms.
  m_autoSave.setSingleShot(true);
  m_autoSave.setInterval(3000);
  connect(&m_autoSave, &QTimer::timeout, this, &MeetingNoteController::saveNow);
}

MeetingNoteController::~MeetingNoteController() = default;

void MeetingNoteController::setRoomId(const QString& roomId) {
  if (m_roomId == roomId) return;
  m_roomId = roomId;
  load();
}

void MeetingNoteController::setNoteId(const QString& noteId) {
  if (m_noteId == noteId) return;
  m_noteId = noteId;
  load();
}

void MeetingNoteController::setAutoSaveDelay(int ms) {
  m_autoSave.setInterval(ms);
  emit changed();
}

QString MeetingNoteController::heading() const {
  return m_note ? templateTypeLabel(m_note->templateType) : labelMeetingNotes();
}

void MeetingNoteController::setTitle(const QString& title) {
  if (m_title == title) return;
  m_title = title;
  emit titleChanged();
  // Follows the signal and does nothing for a note that is not loaded or not editable; the title
  // on the screen then changes without marking the note unsaved.
  edited();
}

QVariantList MeetingNoteController::sections() const {
  QVariantList out;
  for (const Section& section : m_sections) {
    // Hands out the text as it was loaded. Typing changes the attached document, not this value,
    // so saving and sharing read currentTemplateData() instead.
    out.append(QVariantMap{{QStringLiteral("key"), section.key},
                           {QStringLiteral("title"), section.title},
                           {QStringLiteral("hint"), section.hint},
                           {QStringLiteral("deltaJson"), section.deltaJson}});
  }
  return out;
}

QStringList MeetingNoteController::menuEntries() const {
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store || !m_note) return {};
  return noteMenuEntries(store->canExport(m_roomId), store->canManageNotes(m_roomId));
}

QVariantList MeetingNoteController::attachments() const {
  MeetingNoteStore* store = storeOf(notesScreenParts());
  QVariantList out;
  if (!store || !m_note) return out;
  for (const Json& entry : store->attachmentsOf(m_roomId, m_noteId)) {
    const std::optional<QString> eventId = attachmentEventId(entry);
    QString name;
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
      name = QString::fromStdString(entry["name"].get<std::string>());
    }
    const bool image = entry.is_object() && entry.contains("msgtype") && entry["msgtype"] == "m.image";
    out.append(QVariantMap{{QStringLiteral("eventId"), eventId.value_or(QString())},
                           {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Datei") : name},
                           {QStringLiteral("image"), image}});
  }
  return out;
}

// Runs from both id setters and does its work once room and note are known, in whichever order
// they come. A note already taken ends it, so a later call cannot overwrite what the user has
// typed.
void MeetingNoteController::load() {
  if (m_roomId.isEmpty() || m_noteId.isEmpty() || m_note) return;
  const NotesScreenParts parts = notesScreenParts();
  MeetingNoteStore* store = storeOf(parts);
  if (!store || !parts.roomKnown(m_roomId)) return;
  if (const std::optional<MeetingNote> note = store->read(m_roomId, m_noteId)) {
    takeNote(*note);
    return;
  }
  // The flag allows one delayed retry for this controller. Without it a note that does not exist
  // would be looked for again and again.
  if (m_retried) return;
  m_retried = true;
  // One more look, for a note this device does not hold yet.
  QTimer::singleShot(m_retryDelay, this, [this] { load(); });
}

// Copies the stored note into the editable state and fixes the right to write as of this moment.
// Sections come from the template's definition, so they have its order; stored keys the template
// does not know get no section.
void MeetingNoteController::takeNote(const MeetingNote& note) {
  m_note = note;
  m_title = note.title;
  m_editable = notesScreenParts().mayWriteNotes(m_roomId);
  m_sections.clear();
  const TextMap stored = decodeTextMap(note.templateData);
  for (const TemplateSection& section : templateSections(note.templateType)) {
    QString text;
    for (const auto& entry : stored) {
      // The search goes on after a match, so of a repeated key the last text counts. A section
      // with no stored text stays empty.
      if (entry.first == section.key) text = entry.second;
    }
    m_sections.append(Section{section.key, section.title, section.hint, text, {}});
  }
  // Stored text wins, then the template's prepared document, then an empty body. An empty stored
  // string counts as none, so such a note gets the prepared document.
  if (note.noteDeltaJson && !note.noteDeltaJson->isEmpty()) {
    m_bodyDeltaJson = *note.noteDeltaJson;
  } else if (const std::optional<plugins::RichTextDelta> prepared = meetingNoteTemplateDocument(note.templateType)) {
    Json list = Json::array();
    for (const Json& operation : *prepared) list.push_back(operation);
    m_bodyDeltaJson = QString::fromStdString(list.dump());
  } else {
    m_bodyDeltaJson.clear();
  }
  emit titleChanged();
  emit changed();
  emit attachmentsChanged();
  emit markChanged();
}

// Connects the editor's document to the loaded body. From here on currentBodyJson() reads the
// document; passing null returns it to the loaded JSON.
void MeetingNoteController::attachBody(plugins::RichDocument* document) {
  m_body = document;
  if (!document) return;
  if (!m_bodyDeltaJson.isEmpty() && !document->document().loadDeltaJson(m_bodyDeltaJson)) {
    log::devLog(QStringLiteral("Failed to parse delta: the stored body is no list"));
  }
  keepEditorFontPlain(document->document());
  // Connected last on purpose: loading the text and setting the font change the document, and
  // those changes would otherwise count as edits and start a save of an untouched note.
  connect(document, &plugins::RichDocument::changed, this, [this] { edited(); });
}

// Does for one section what attachBody does for the body, again with the connection after the
// loading. A key that names no section has no effect.
void MeetingNoteController::attachSection(const QString& key, plugins::RichDocument* holder) {
  for (Section& section : m_sections) {
    if (section.key != key) continue;
    section.document = holder;
    if (!holder) return;
    plugins::RichTextDocument* document = &holder->document();
    const QString stored = section.deltaJson;
    if (!stored.isEmpty() && !document->loadDeltaJson(stored)) {
      // A section text that is no delta shows as plain text.
      Json list = Json::array();
      // Wraps the text in one insert with a closing line break, as a delta document ends in one:
      // abc becomes a single insert of abc and a break. The next save stores it in delta form.
      list.push_back(Json{{"insert", (stored + QLatin1Char('\n')).toStdString()}});
      document->loadDeltaJson(QString::fromStdString(list.dump()));
    }
    keepEditorFontPlain(*document);
    connect(holder, &plugins::RichDocument::changed, this, [this] { edited(); });
    return;
  }
}

void MeetingNoteController::edited() {
  if (!m_editable || !m_note) return;
  // Counts changes so that runSave can tell whether something was typed while it waited; the saved
  // flag alone cannot, as it is already false by then.
  ++m_changes;
  if (m_saved) {
    m_saved = false;
    emit markChanged();
  }
  // Starting a running timer begins its interval again, which is what joins a burst of typing into
  // one save.
  m_autoSave.start();
}

QString MeetingNoteController::currentBodyJson() const {
  // Before an editor is attached the loaded JSON is used, so a save made for the title alone does
  // not blank the body.
  if (m_body) return m_body->deltaJson();
  return m_bodyDeltaJson;
}

QString MeetingNoteController::currentTemplateData() const {
  Json object = Json::object();
  for (const Section& section : m_sections) {
    // A section without an attached document gives its loaded text. The object therefore holds all
    // sections of the template at each save, not just the edited ones.
    object[section.key.toStdString()] =
        (section.document ? section.document->deltaJson() : section.deltaJson).toStdString();
  }
  return QString::fromStdString(object.dump());
}

void MeetingNoteController::saveNow() {
  // At most one timed save runs at a time. A timer that fires during a save is dropped here, and
  // the running save starts it again at its end if changes are left.
  if (m_saving || !m_note || !m_editable) return;
  backend::startDetached(runSave());
}

// Saves title and text as they are now and keeps the mark in step. QCoro tasks begin to run when
// called, so the saving flag is set before saveNow() returns and a second call is turned away.
QCoro::Task<void> MeetingNoteController::runSave() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store) co_return;
  m_autoSave.stop();
  m_saving = true;
  emit markChanged();
  // The state of the counter that belongs to the text collected below. If it is 4 here and 5 after
  // the wait, one change is not in this save.
  const quint64 startedAt = m_changes;
  MeetingNoteChanges changes;
  changes.title = m_title.trimmed();
  // A note has either sections or one body. The field that does not apply stays unset in the
  // changes instead of being filled with an empty text.
  if (m_sections.isEmpty()) {
    changes.noteDeltaJson = currentBodyJson();
  } else {
    changes.templateData = currentTemplateData();
  }
  std::exception_ptr failure;
  try {
    co_await store->saveNote(m_roomId, m_noteId, changes);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  m_saving = false;
  if (failure) {
    log::devLog(QStringLiteral("Auto-save failed: ") + backend::errorText(failure));
    // Once per run of failures, so the writer knows the words are not kept.
    if (!m_failureShown) ui::showErrorSnack(QPointer<QObject>(this), failure);
    m_failureShown = true;
  } else {
    m_failureShown = false;
    // A change that came while the save ran waits for its own save.
    if (m_changes == startedAt) {
      m_saved = true;
    } else if (!m_autoSave.isActive()) {
      m_autoSave.start();
    }
  }
  emit markChanged();
  // openDetails() waits for this point. The panel is opened after a failed save as well, so a
  // refusal does not lock the user out of the details.
  if (m_detailsWaiting) {
    m_detailsWaiting = false;
    emit detailsReady();
  }
}

QString MeetingNoteController::shareSubject() const { return untitledOr(m_title); }

// Shares what the editors hold, including changes not saved yet. The title goes in untrimmed and
// is cleaned by sharedNoteText.
QString MeetingNoteController::shareText(bool markdown) const {
  if (!m_note) return {};
  QString body;
  if (m_sections.isEmpty()) {
    body = markdown ? deltaToMarkdown(currentBodyJson()) : deltaToPlainText(currentBodyJson());
  } else {
    body = markdown ? templateDataToMarkdown(currentTemplateData()) : templateDataToText(currentTemplateData());
  }
  return sharedNoteText(m_title, body, markdown);
}

void MeetingNoteController::archive() {
  if (!m_note) return;
  backend::startDetached(runClose(false));
}

void MeetingNoteController::remove() {
  if (!m_note) return;
  backend::startDetached(runClose(true));
}

QCoro::Task<void> MeetingNoteController::runClose(bool deleting) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store) co_return;
  // Set before the wait, so that leave(), should the screen close meanwhile, does not write the
  // note once more while it is being archived or deleted. Stopping the timer keeps a pending
  // auto-save from doing the same.
  m_closing = true;
  m_autoSave.stop();
  const QString roomId = m_roomId;
  const QString noteId = m_noteId;
  const bool done = co_await ui::runReportingErrors(QPointer<QObject>(this),
                                                    [store, roomId, noteId, deleting]() -> QCoro::Task<void> {
                                                      if (deleting) return store->deleteNote(roomId, noteId);
                                                      return store->archiveNote(roomId, noteId);
                                                    });
  guard.check();
  // On success `m_closing` stays true on purpose: the screen closes next, and leave() must still
  // skip its save.
  if (done) {
    emit closed();
  } else {
    // The note stays: later changes are saved again.
    m_closing = false;
  }
}

void MeetingNoteController::leave() {
  m_autoSave.stop();
  // Nothing to write, no right to write, a note being closed or none loaded: in these cases the
  // screen goes without a save.
  if (m_saved || !m_editable || m_closing || !m_note) return;
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store) return;
  // The screen goes: the last save runs on by itself with what the screen holds now.
  MeetingNoteChanges changes;
  changes.title = m_title.trimmed();
  if (m_sections.isEmpty()) {
    changes.noteDeltaJson = currentBodyJson();
  } else {
    changes.templateData = currentTemplateData();
  }
  // Set although the write has only been handed over, so a second leave() does not send the same
  // text again.
  m_saved = true;
  // Here the store's own task is detached, not one of this controller. It has no guard on the
  // screen and so runs to its end after the controller is gone; its result is not shown.
  backend::startDetached(store->saveNote(m_roomId, m_noteId, changes));
}

void MeetingNoteController::reloadAttachments() { emit attachmentsChanged(); }

void MeetingNoteController::attachImage(const QUrl& file) {
  // One upload at a time: a file picked while another is on its way is ignored.
  if (!m_note || !m_editable || m_uploading) return;
  const std::optional<plugins::PickedPhoto> photo = plugins::ReceiptPhotoSource::prepare(file, {1600, 1600, 85});
  if (!photo) {
    ui::showSnack(QPointer<QObject>(this), notesScreenText(QStringLiteral("Datei konnte nicht gelesen werden.")));
    return;
  }
  backend::startDetached(runUpload(photo->file, true));
}

void MeetingNoteController::attachFile(const QUrl& file) {
  if (!m_note || !m_editable || m_uploading) return;
  // A picked folder goes out as one zip archive named after it.
  PickedAttachment picked = readPickedAttachment(file, chat::kUploadLimitBytes);
  if (!picked.file) {
    ui::showSnack(QPointer<QObject>(this), picked.tooLarge
                                               ? pickedTooLargeText()
                                               : notesScreenText(QStringLiteral("Datei konnte nicht gelesen werden.")));
    return;
  }
  backend::startDetached(runUpload(std::move(*picked.file), false));
}

QCoro::Task<void> MeetingNoteController::runUpload(backend::OutgoingAttachment file, bool image) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store) co_return;
  // Reached before the first wait, so the flag already holds when attachImage() or attachFile()
  // returns, and the signal lets the screen show the upload.
  m_uploading = true;
  emit attachmentsChanged();
  std::exception_ptr failure;
  try {
    co_await store->addAttachment(m_roomId, m_noteId, file, image);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  guard.check();
  // Cleared before the failure is looked at, since a refused upload must not block the next one.
  m_uploading = false;
  emit attachmentsChanged();
  if (failure) {
    // An image failure shows the user text alone; a file failure adds a heading and the technical
    // text behind a dash.
    ui::showSnack(QPointer<QObject>(this), image ? ui::userErrorText(failure)
                                                 : notesScreenText(QStringLiteral("Anhang fehlgeschlagen: ")) +
                                                       ui::userErrorText(failure) + QStringLiteral(" — ") +
                                                       backend::errorText(failure));
  }
}

void MeetingNoteController::removeAttachment(const QString& eventId) {
  if (!m_note || !m_editable || eventId.isEmpty()) return;
  backend::startDetached(runRemoveAttachment(eventId));
}

QCoro::Task<void> MeetingNoteController::runRemoveAttachment(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store) co_return;
  const QString roomId = m_roomId;
  const QString noteId = m_noteId;
  // The lambda is no coroutine itself: it returns the store's task and holds copies of the ids, so
  // a change of the controller's ids during the wait does not redirect the removal.
  co_await ui::runReportingErrors(QPointer<QObject>(this), [store, roomId, noteId, eventId] {
    return store->removeAttachment(roomId, noteId, eventId);
  });
  guard.check();
  // Sent after a refusal too, so the screen reads the list from the store again and shows what is
  // really there.
  emit attachmentsChanged();
}

void MeetingNoteController::openAttachment(const QString& eventId) {
  if (eventId.isEmpty() || !m_note || !backend::DizBackend::isInstalled()) return;
  backend::startDetached(runOpenAttachment(eventId));
}

QCoro::Task<void> MeetingNoteController::runOpenAttachment(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QPointer<QObject> self(this);
  const QString roomId = m_roomId;
  // A message that is gone, redacted or not to be had counts as missing.
  auto fetch = [roomId, eventId]() {
    return plugins::liveMessage(backend::DizBackend::instance().graph().roomsFacade().fetchEvent(roomId, eventId));
  };
  try {
    const std::optional<QString> problem = co_await plugins::openBoardAttachment(m_opening, std::move(fetch));
    guard.check();
    // No problem, or one with empty text, ends quietly without a snack bar.
    if (!problem || problem->isEmpty()) co_return;
    const QString shown = notesScreenText(*problem);
    // If the notes' tables return the text unchanged they may not know it, so the general
    // translations are asked. In German an entry equals its source text, and the question is then
    // asked as well.
    ui::showSnack(self, shown == *problem ? ui::I18n::translate(*problem) : shown);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    ui::showErrorSnack(self, std::current_exception());
  }
}

void MeetingNoteController::openDetails() {
  if (!m_note) return;
  // With nothing left to write the panel can open at once. Otherwise it waits for a save, so the
  // store holds the current text before the details are read and written there.
  if (m_saved || !m_editable) {
    emit detailsReady();
    return;
  }
  m_detailsWaiting = true;
  // If a save is already running this call does nothing, and the end of that save sends the
  // signal.
  saveNow();
}

}  // namespace diz::notes

namespace diz::notes {

// Falls back from the display name to the part of the user id between "@" and the first colon:
// "@user:host" gives "user". An id without the leading "@" is returned whole.
QString memberName(const QString& userId, const QString& displayName) {
  if (!displayName.isEmpty()) return displayName;
  if (userId.startsWith(QLatin1Char('@'))) return userId.mid(1).section(QLatin1Char(':'), 0, 0);
  return userId;
}

// The time of day is converted to the system's zone and shown in 24-hour form behind the date.
QString formatHistoryTime(const RecordTime& time) {
  return formatHistoryDate(time) + QStringLiteral(", ") + time.time.toLocalTime().toString(QStringLiteral("HH:mm"));
}

// Gives the picker's limits, from 1 January of the previous year to 1 January five years ahead,
// and the day it opens on: the due date in local time or, without one, today.
DueDateRange dueDateRange(const QDate& today, const std::optional<RecordTime>& due) {
  const QString form = QStringLiteral("yyyy-MM-dd");
  return DueDateRange{QDate(today.year() - 1, 1, 1).toString(form), QDate(today.year() + 5, 1, 1).toString(form),
                      (due ? due->time.toLocalTime().date() : today).toString(form)};
}

// ---------------------------------------------------------------------------------------------
// The details panel.

namespace {

// A picked day has no time, so it is stored as the start of that day in the system's zone.
RecordTime localDay(int year, int month, int day) {
  RecordTime out;
  out.time = QDateTime(QDate(year, month, day), QTime(0, 0), Qt::LocalTime);
  return out;
}

}  // namespace

MeetingNoteDetailsController::MeetingNoteDetailsController(QObject* parent) : QObject(parent) {}

MeetingNoteDetailsController::~MeetingNoteDetailsController() = default;

void MeetingNoteDetailsController::setRoomId(const QString& roomId) {
  if (m_roomId == roomId) return;
  m_roomId = roomId;
  load();
}

void MeetingNoteDetailsController::setNoteId(const QString& noteId) {
  if (m_noteId == noteId) return;
  m_noteId = noteId;
  load();
}

void MeetingNoteDetailsController::load() {
  if (m_roomId.isEmpty() || m_noteId.isEmpty()) return;
  const NotesScreenParts parts = notesScreenParts();
  MeetingNoteStore* store = storeOf(parts);
  const std::optional<MeetingNote> note = store ? store->read(m_roomId, m_noteId) : std::nullopt;
  m_loaded = note.has_value();
  // A missing note gives an empty panel that writes nothing.
  m_editable = m_loaded && parts.mayWriteNotes(m_roomId);
  if (note) {
    // Copies, so the panel edits its own state and the store's note is untouched until a save.
    m_participants = note->participants;
    m_dueDate = note->dueDate;
    m_dueCompleted = note->dueCompleted;
    m_tasks = note->tasks;
    m_history = note->history;
  }
  emit changed();
  // Comes after changed(), so the panel shows its data at once, with names taken from the ids
  // where members are not loaded yet.
  if (m_loaded) backend::startDetached(runLoadMembers());
}

QCoro::Task<void> MeetingNoteDetailsController::runLoadMembers() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const NotesScreenParts parts = notesScreenParts();
  if (!parts.loadMembers) co_return;
  const QString roomId = m_roomId;
  // `parts` is a local of the coroutine and so keeps the called function alive during the wait; it
  // must not be replaced by a temporary here.
  co_await parts.loadMembers(roomId);
  guard.check();
  // The names and the sheets' rows come from the loaded members.
  emit changed();
}

QString MeetingNoteDetailsController::text(const QString& german) const { return ui::I18n::translate(german); }

// Looks among the joined members. A participant or assignee who has left is not found and appears
// with the short form of the user id.
QString MeetingNoteDetailsController::nameOf(const QString& userId) const {
  const NotesScreenParts parts = notesScreenParts();
  for (const auto& member : parts.joinedMembers(m_roomId)) {
    if (member.first == userId) return memberName(userId, member.second);
  }
  return memberName(userId, {});
}

QVariantList MeetingNoteDetailsController::participants() const {
  QVariantList out;
  for (const QString& userId : m_participants) {
    out.append(QVariantMap{{QStringLiteral("userId"), userId}, {QStringLiteral("name"), nameOf(userId)}});
  }
  return out;
}

QString MeetingNoteDetailsController::dueText() const {
  return m_dueDate ? formatHistoryDate(*m_dueDate) : ui::I18n::translate(QStringLiteral("Kein Datum"));
}

bool MeetingNoteDetailsController::dueOverdue() const {
  // A completed date is not overdue however old it is. The comparison is strict, so the very
  // instant of the date does not count yet.
  return m_dueDate && !m_dueCompleted && instantMicros(*m_dueDate) < notesScreenParts().nowMicros();
}

QVariantList MeetingNoteDetailsController::tasks() const {
  // Read once, so that all tasks of one pass are judged against the same instant.
  const qint64 now = notesScreenParts().nowMicros();
  QVariantList out;
  for (const MeetingNoteTask& task : m_tasks) {
    out.append(
        QVariantMap{{QStringLiteral("id"), task.id},
                    {QStringLiteral("text"), task.text},
                    {QStringLiteral("done"), task.done},
                    {QStringLiteral("assignee"),
                     task.assignee ? nameOf(*task.assignee) : ui::I18n::translate(QStringLiteral("Niemand"))},
                    {QStringLiteral("dueText"), task.dueDate ? formatHistoryDate(*task.dueDate)
                                                             : ui::I18n::translate(QStringLiteral("Kein Datum"))},
                    {QStringLiteral("overdue"), !task.done && task.dueDate && instantMicros(*task.dueDate) < now}});
  }
  return out;
}

QVariantList MeetingNoteDetailsController::history() const {
  QVariantList out;
  // Goes from back to front: the entry stored last is shown first. Entries without an author keep
  // the time alone as their head.
  for (auto entry = m_history.crbegin(); entry != m_history.crend(); ++entry) {
    QString head = formatHistoryTime(entry->at);
    if (entry->by) head += QStringLiteral(" · ") + nameOf(*entry->by);
    QStringList lines;
    for (const QString& line : entry->entries) lines.append(QStringLiteral("• ") + line);
    out.append(QVariantMap{{QStringLiteral("head"), head}, {QStringLiteral("lines"), lines}});
  }
  return out;
}

QVariantList MeetingNoteDetailsController::candidates() const {
  QVariantList out;
  for (const auto& member : notesScreenParts().joinedMembers(m_roomId)) {
    // People already taking part are left out, so the sheet cannot offer a choice that
    // addParticipant would refuse.
    if (m_participants.contains(member.first)) continue;
    out.append(QVariantMap{{QStringLiteral("userId"), member.first},
                           {QStringLiteral("name"), memberName(member.first, member.second)}});
  }
  return out;
}

QVariantList MeetingNoteDetailsController::members() const {
  QVariantList out;
  for (const auto& member : notesScreenParts().joinedMembers(m_roomId)) {
    out.append(QVariantMap{{QStringLiteral("userId"), member.first},
                           {QStringLiteral("name"), memberName(member.first, member.second)}});
  }
  return out;
}

QStringList MeetingNoteDetailsController::pickerRange(const QString& taskId) const {
  std::optional<RecordTime> due = m_dueDate;
  if (!taskId.isEmpty()) {
    // A task id switches from the note's date to the task's. The note's date is dropped first, so
    // a task without a date, or an unknown id, opens the picker on today.
    due.reset();
    for (const MeetingNoteTask& task : m_tasks) {
      if (task.id == taskId) due = task.dueDate;
    }
  }
  // Microseconds back to milliseconds, the unit Qt expects; today comes from the replaceable clock
  // and not from the system directly.
  const QDate today = QDateTime::fromMSecsSinceEpoch(notesScreenParts().nowMicros() / 1000).date();
  const DueDateRange range = dueDateRange(today, due);
  return {range.initial, range.first, range.last};
}

void MeetingNoteDetailsController::addParticipant(const QString& userId) {
  if (!m_editable || userId.isEmpty() || m_participants.contains(userId)) return;
  m_participants.append(userId);
  save();
}

void MeetingNoteDetailsController::removeParticipant(const QString& userId) {
  // removeAll returns how many were removed. With zero the list is unchanged and no save is sent.
  if (!m_editable || !m_participants.removeAll(userId)) return;
  save();
}

void MeetingNoteDetailsController::setDueDate(int year, int month, int day) {
  if (!m_editable) return;
  m_dueDate = localDay(year, month, day);
  save();
}

void MeetingNoteDetailsController::clearDueDate() {
  if (!m_editable || !m_dueDate) return;
  m_dueDate.reset();
  save();
}

void MeetingNoteDetailsController::setDueCompleted(bool done) {
  if (!m_editable || m_dueCompleted == done) return;
  m_dueCompleted = done;
  save();
}

void MeetingNoteDetailsController::addTask() {
  if (!m_editable) return;
  MeetingNoteTask task;
  // The id is made here because the other task methods find their task by it. The new task is
  // saved at once, still without text.
  task.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  m_tasks.append(task);
  save();
}

void MeetingNoteDetailsController::removeTask(const QString& taskId) {
  if (!m_editable) return;
  const auto before = m_tasks.size();
  m_tasks.removeIf([&](const MeetingNoteTask& task) { return task.id == taskId; });
  // Comparing sizes tells whether the id was found; an unknown one causes no write.
  if (m_tasks.size() != before) save();
}

// Applies a change to the first task with this id and reports whether there was one. It neither
// saves nor signals, so each caller decides: the setters save on true, typing does not.
bool MeetingNoteDetailsController::updateTask(const QString& taskId,
                                              const std::function<void(MeetingNoteTask&)>& change) {
  for (MeetingNoteTask& task : m_tasks) {
    if (task.id != taskId) continue;
    change(task);
    return true;
  }
  return false;
}

void MeetingNoteDetailsController::setTaskDone(const QString& taskId, bool done) {
  if (m_editable && updateTask(taskId, [done](MeetingNoteTask& task) { task.done = done; })) save();
}

void MeetingNoteDetailsController::typeTaskText(const QString& taskId, const QString& text) {
  // Typing changes the local text without a save, as a write per key would flood the store. The
  // text goes out with commitTaskText() or with the next save of another field.
  if (m_editable) updateTask(taskId, [&text](MeetingNoteTask& task) { task.text = text; });
}

void MeetingNoteDetailsController::commitTaskText() {
  if (m_editable) save();
}

void MeetingNoteDetailsController::setTaskAssignee(const QString& taskId, const QString& userId) {
  // An empty user id stands for nobody and is stored as none, which tasks() shows with the text
  // for no one.
  const std::optional<QString> assignee = userId.isEmpty() ? std::nullopt : std::optional<QString>(userId);
  if (m_editable && updateTask(taskId, [&assignee](MeetingNoteTask& task) { task.assignee = assignee; })) save();
}

void MeetingNoteDetailsController::setTaskDueDate(const QString& taskId, int year, int month, int day) {
  const RecordTime due = localDay(year, month, day);
  if (m_editable && updateTask(taskId, [&due](MeetingNoteTask& task) { task.dueDate = due; })) save();
}

// Sends the four editable fields together, not the one that changed, so task text typed but not
// yet committed goes along. changed() comes first: the panel shows the new state without waiting
// for the server.
void MeetingNoteDetailsController::save() {
  emit changed();
  MeetingNoteChanges changes;
  changes.participants = m_participants;
  changes.dueDate = m_dueDate;
  changes.dueCompleted = m_dueCompleted;
  changes.tasks = m_tasks;
  backend::startDetached(runSave(std::move(changes)));
}

QCoro::Task<void> MeetingNoteDetailsController::runSave(MeetingNoteChanges changes) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  MeetingNoteStore* store = storeOf(notesScreenParts());
  if (!store) co_return;
  // A counter and not a flag, because quick changes start saves that overlap. With two running it
  // goes 2, 1, 0, and the first to end does not make the panel look finished.
  ++m_running;
  emit savingChanged();
  const QString roomId = m_roomId;
  const QString noteId = m_noteId;
  // A refusal is shown; the panel keeps its own state.
  const bool done = co_await ui::runReportingErrors(
      QPointer<QObject>(this), [store, roomId, noteId, changes] { return store->saveNote(roomId, noteId, changes); });
  guard.check();
  // Lowered after success and after refusal alike; otherwise one refused save would leave the
  // panel saving for good.
  --m_running;
  if (done) {
    // Takes over the history alone, which the store's note may have gained through this save.
    // Participants, dates and tasks are not read back, since the user may have changed them during
    // the wait.
    if (const std::optional<MeetingNote> note = store->read(m_roomId, m_noteId)) m_history = note->history;
    emit changed();
    emit saved();
  }
  emit savingChanged();
}

}  // namespace diz::notes
