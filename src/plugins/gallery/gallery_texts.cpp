/*
 * Looks up the gallery's interface texts by their German wording and hands back the version for
 * the current language. Each row of kTexts holds one text in seven languages, and its first column
 * doubles as the key. galleryTextMap scans the rows and turns the matching one into a language
 * map, galleryText picks one language from that map, and failedUploadsText fills a number into the
 * picked text. The table is constant and nothing found is kept here, so the functions can be
 * called in any order.
 */
#include "plugins/gallery/gallery_texts.h"

#include "ui/i18n.h"

#include <array>

namespace diz::plugins::gallery {

namespace {

using Texts = std::array<const char16_t*, 7>;

// de, en, nl, fr, es, it, pt.
const Texts kTexts[] = {
    {u"Foto-Galerie", u"Photo Gallery", u"Fotogalerij", u"Galerie photo", u"Galería de fotos", u"Galleria fotografica",
     u"Galeria de fotos"},
    {u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable", u"Chat no encontrado",
     u"Chat non trovata", u"Conversa não encontrada"},
    {u"Keine Berechtigung", u"No permission", u"Geen toestemming", u"Aucune autorisation", u"Sin permiso",
     u"Nessuna autorizzazione", u"Sem permissão"},
    {u"Alle dürfen hochladen", u"Everyone can upload", u"Iedereen mag uploaden", u"Tout le monde peut publier",
     u"Todos pueden subir", u"Tutti possono caricare", u"Todos podem carregar"},
    {u"Nur Moderatoren", u"Moderators only", u"Alleen moderatoren", u"Modérateurs uniquement", u"Solo moderadores",
     u"Solo moderatori", u"Apenas moderadores"},
    {u"Neue Galerie", u"New gallery", u"Nieuwe galerij", u"Nouvelle galerie", u"Nueva galería", u"Nuova galleria",
     u"Nova galeria"},
    {u"Noch keine Galerie. Leg die erste an!", u"No galleries yet. Create the first one!",
     u"Nog geen galerij. Maak de eerste aan!", u"Pas encore de galerie. Crée la première !",
     u"Aún no hay galerías. ¡Crea la primera!", u"Ancora nessuna galleria. Crea la prima!",
     u"Ainda não há galerias. Crie a primeira!"},
    {u"Hier ist noch keine Galerie. Ein Moderator legt bald los.", u"No galleries yet. A moderator will add one soon.",
     u"Hier is nog geen galerij. Een moderator maakt er binnenkort een.",
     u"Pas encore de galerie ici. Un modérateur en créera bientôt une.",
     u"Aún no hay galerías. Un moderador creará una pronto.",
     u"Ancora nessuna galleria. Un moderatore ne creerà una presto.",
     u"Ainda não há galerias. Um moderador criará uma em breve."},
    {u"Channel", u"Channel", u"Kanaal", u"Canal", u"Canal", u"Canale", u"Canal"},
    {u"Der Channel dieser Galerie existiert nicht mehr.", u"This gallery’s channel no longer exists.",
     u"Het kanaal van deze galerij bestaat niet meer.", u"Le canal de cette galerie n’existe plus.",
     u"El canal de esta galería ya no existe.", u"Il canale di questa galleria non esiste più.",
     u"O canal desta galeria já não existe."},
    {u"Umbenennen", u"Rename", u"Hernoemen", u"Renommer", u"Renombrar", u"Rinomina", u"Mudar o nome"},
    {u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"},
    {u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"},
    {u"Löschen", u"Delete", u"Verwijderen", u"Supprimer", u"Eliminar", u"Elimina", u"Eliminar"},
    {u"Erstellen", u"Create", u"Aanmaken", u"Créer", u"Crear", u"Crea", u"Criar"},
    {u"Auf „nur Moderatoren“ umstellen", u"Switch to moderators only", u"Omzetten naar alleen moderatoren",
     u"Passer à modérateurs uniquement", u"Cambiar a solo moderadores", u"Passa a solo moderatori",
     u"Mudar para apenas moderadores"},
    {u"Auf „alle dürfen hochladen“ umstellen", u"Switch to everyone can upload", u"Omzetten naar iedereen mag uploaden",
     u"Passer à tout le monde peut publier", u"Cambiar a todos pueden subir", u"Passa a tutti possono caricare",
     u"Mudar para todos podem carregar"},
    {u"Galerie löschen?", u"Delete gallery?", u"Galerij verwijderen?", u"Supprimer la galerie ?",
     u"¿Eliminar la galería?", u"Eliminare la galleria?", u"Eliminar a galeria?"},
    {u"Nur die Galerie-Ansicht wird entfernt. Die Fotos bleiben als Bilder im Channel erhalten.",
     u"Only the gallery view is removed. The photos stay as images in the channel.",
     u"Alleen de galerijweergave wordt verwijderd. De foto’s blijven als afbeeldingen in het kanaal.",
     u"Seule la vue de la galerie est supprimée. Les photos restent comme images dans le canal.",
     u"Solo se elimina la vista de la galería. Las fotos permanecen como imágenes en el canal.",
     u"Viene rimossa solo la vista della galleria. Le foto restano come immagini nel canale.",
     u"Só a vista da galeria é removida. As fotos ficam como imagens no canal."},
    {u"Dieser Space hat noch keine Channels.", u"This space has no channels yet.",
     u"Deze space heeft nog geen kanalen.", u"Cet espace n’a pas encore de canaux.",
     u"Este espacio aún no tiene canales.", u"Questo spazio non ha ancora canali.",
     u"Este espaço ainda não tem canais."},
    {u"Name der Galerie", u"Gallery name", u"Naam van de galerij", u"Nom de la galerie", u"Nombre de la galería",
     u"Nome della galleria", u"Nome da galeria"},
    {u"Wer darf hochladen?", u"Who can upload?", u"Wie mag uploaden?", u"Qui peut publier ?", u"¿Quién puede subir?",
     u"Chi può caricare?", u"Quem pode carregar?"},
    {u"Neueste zuerst", u"Newest first", u"Nieuwste eerst", u"Plus récentes d’abord", u"Más recientes primero",
     u"Prima le più recenti", u"Mais recentes primeiro"},
    {u"Älteste zuerst", u"Oldest first", u"Oudste eerst", u"Plus anciennes d’abord", u"Más antiguas primero",
     u"Prima le più vecchie", u"Mais antigas primeiro"},
    {u"Noch keine Fotos. Tippe auf +, um das erste hochzuladen.", u"No photos yet. Tap + to upload the first one.",
     u"Nog geen foto’s. Tik op + om de eerste te uploaden.",
     u"Pas encore de photos. Touche + pour publier la première.", u"Aún no hay fotos. Toca + para subir la primera.",
     u"Ancora nessuna foto. Tocca + per caricare la prima.",
     u"Ainda não há fotos. Toque em + para carregar a primeira."},
    {u"Noch keine Fotos in dieser Galerie.", u"No photos in this gallery yet.", u"Nog geen foto’s in deze galerij.",
     u"Pas encore de photos dans cette galerie.", u"Aún no hay fotos en esta galería.",
     u"Ancora nessuna foto in questa galleria.", u"Ainda não há fotos nesta galeria."},
    {u"Foto entfernen?", u"Remove photo?", u"Foto verwijderen?", u"Retirer la photo ?", u"¿Quitar la foto?",
     u"Rimuovere la foto?", u"Remover a foto?"},
    {u"Das Foto wird auch aus dem Channel-Chat entfernt.", u"The photo will also be removed from the channel chat.",
     u"De foto wordt ook uit de kanaalchat verwijderd.", u"La photo sera aussi retirée du chat du canal.",
     u"La foto también se quitará del chat del canal.", u"La foto verrà rimossa anche dalla chat del canale.",
     u"A foto também será removida do chat do canal."},
    {u"Bildunterschrift", u"Caption", u"Bijschrift", u"Légende", u"Pie de foto", u"Didascalia", u"Legenda"},
    {u"Optional …", u"Optional …", u"Optional …", u"Optional …", u"Optional …", u"Optional …", u"Optional …"},
    {u"Überspringen", u"Skip", u"Overslaan", u"Passer", u"Omitir", u"Salta", u"Ignorar"},
    {u"Hochladen", u"Upload", u"Uploaden", u"Publier", u"Subir", u"Carica", u"Carregar"},
    {u"Fotos hochladen", u"Upload photos", u"Foto’s uploaden", u"Publier des photos", u"Subir fotos", u"Carica foto",
     u"Carregar fotos"},
    {u"{n} Foto(s) konnten nicht hochgeladen werden.", u"Could not upload {n} photo(s).",
     u"{n} foto(’s) konden niet worden geüpload.", u"{n} photo(s) n’ont pas pu être publiée(s).",
     u"No se pudieron subir {n} foto(s).", u"Impossibile caricare {n} foto.",
     u"Não foi possível carregar {n} foto(s)."},
    {u"Anhang nicht ladbar", u"Attachment could not be loaded", u"Bijlage kan niet worden geladen",
     u"Pièce jointe impossible à charger", u"No se pudo cargar el adjunto", u"Impossibile caricare l’allegato",
     u"Não foi possível carregar o anexo"},
};

}  // namespace

// Compares the text with the German column from the top and converts the first row that matches,
// so of two equal German entries the lower one would never be reached. The match is exact down to
// punctuation: "Optional …" is found with its ellipsis character, "Optional..." with three dots is
// not. Rewording a German entry therefore changes its key, and a caller that still passes the old
// wording loses the translations; kNoPermissionText, for example, must stay equal to the German
// entry of the third row.
QVariantMap galleryTextMap(const QString& german) {
  for (const Texts& texts : kTexts) {
    // The row is passed on without language names, so the meaning of an entry rests on its
    // position alone. A new row must keep the column order, with German first and English second.
    // A row with fewer than seven entries still compiles, and its remaining pointers are then
    // null.
    if (german == QString::fromUtf16(texts.at(0))) return ui::I18n::languageMap(texts);
  }
  // Reached for an empty text as well, since no row has an empty German entry; galleryText takes
  // the empty map as the sign that there is nothing to pick from.
  return {};
}

// Serves C++ callers directly and QML through GalleryTexts::text. The result is a plain string in
// the language picked during this call, so a text already on screen does not follow a later
// language change by itself; the caller has to ask again.
QString galleryText(const QString& german) {
  const QVariantMap map = galleryTextMap(german);
  // The empty map is caught before pickLocalized, which is what lets an unlisted text come through
  // unchanged. A missing row thus shows up as the German wording in every language, not as an
  // empty label.
  return map.isEmpty() ? german : ui::I18n::pickLocalized(map);
}

// A block added here would not be seen by galleryText, which reads kTexts alone; a new gallery
// text belongs there as a row.
QList<ui::TranslationBlock> galleryTexts() { return {}; }

// The template is looked up with its {n} still in place, because that wording is the key. With the
// number put in first, "3 Foto(s) konnten nicht hochgeladen werden." would match no row and stay
// German in every language.
QString failedUploadsText(int count) {
  QString text = galleryText(QStringLiteral("{n} Foto(s) konnten nicht hochgeladen werden."));
  // All seven versions of the template contain {n}, and a changed translation must keep it spelled
  // that way or the number is lost. For a count of 3, "Could not upload {n} photo(s)." becomes
  // "Could not upload 3 photo(s)." The count is not checked, so 0 yields a sentence too and the
  // caller decides whether there is anything to report.
  return text.replace(QStringLiteral("{n}"), QString::number(count));
}

}  // namespace diz::plugins::gallery

#include "moc_gallery_texts.cpp"  // NOLINT(bugprone-suspicious-include): moc output
