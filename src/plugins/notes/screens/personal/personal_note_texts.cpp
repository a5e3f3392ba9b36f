/*
 * Supplies the fixed wordings of the personal notes pages in seven languages, as one constant
 * table handed out as a view. Each entry pairs a German source text with its translations, and
 * their position alone tells the language. The order is the same throughout: German, English,
 * Dutch, French, Spanish, Italian, Portuguese.
 */
#include "plugins/notes/screens/inline_texts.h"

namespace diz::notes {

// The returned span owns nothing and points into the static table, so it stays valid after the
// call; a plain local array would leave it dangling.
std::span<const InlineText> personalNoteTexts() {
  // The size is written out by hand: an eleventh entry does not compile until 10 becomes 11, while
  // removing one without lowering it leaves an empty entry at the end. The German text stands
  // twice per entry, as source text and as first wording, so a change to one belongs in the other
  // too, down to characters such as "…" and "–".
  static const std::array<InlineText, 10> texts{{
      {u"Neuer Ordner",
       {u"Neuer Ordner", u"New folder", u"Nieuwe map", u"Nouveau dossier", u"Nueva carpeta", u"Nuova cartella",
        u"Nova pasta"}},
      {u"Start (kein Ordner)",
       {u"Start (kein Ordner)", u"Home (no folder)", u"Start (geen map)", u"Accueil (sans dossier)",
        u"Inicio (sin carpeta)", u"Home (nessuna cartella)", u"Início (sem pasta)"}},
      {u"Deine verschlüsselten Notizen",
       {u"Deine verschlüsselten Notizen", u"Your encrypted notes", u"Je versleutelde notities", u"Tes notes chiffrées",
        u"Tus notas cifradas", u"Le tue note crittografate", u"As tuas notas encriptadas"}},
      {u"Noch keine Notiz. Nur du kannst sie lesen – Ende-zu-Ende verschlüsselt.",
       {u"Noch keine Notiz. Nur du kannst sie lesen – Ende-zu-Ende verschlüsselt.",
        u"No notes yet. Only you can read them – end-to-end encrypted.",
        u"Nog geen notities. Alleen jij kunt ze lezen – end-to-end versleuteld.",
        u"Pas encore de note. Toi seul peux les lire – chiffrées de bout en bout.",
        u"Aún no hay notas. Solo tú puedes leerlas – cifradas de extremo a extremo.",
        u"Ancora nessuna nota. Solo tu puoi leggerle – crittografate end-to-end.",
        u"Ainda não há notas. Só tu as podes ler – encriptadas ponto a ponto."}},
      {u"Name bearbeiten",
       {u"Name bearbeiten", u"Edit name", u"Naam bewerken", u"Modifier le nom", u"Editar nombre", u"Modifica nome",
        u"Editar nome"}},
      {u"In Ordner verschieben",
       {u"In Ordner verschieben", u"Move to folder", u"Naar map verplaatsen", u"Déplacer vers un dossier",
        u"Mover a carpeta", u"Sposta nella cartella", u"Mover para pasta"}},
      {u"Ordner anhängen",
       {u"Ordner anhängen", u"Attach folder", u"Map bijvoegen", u"Joindre un dossier", u"Adjuntar carpeta",
        u"Allega cartella", u"Anexar pasta"}},
      {u"Ordnername",
       {u"Ordnername", u"Folder name", u"Mapnaam", u"Nom du dossier", u"Nombre de la carpeta", u"Nome della cartella",
        u"Nome da pasta"}},
      {u"Notiz schreiben …",
       {u"Notiz schreiben …", u"Write a note …", u"Schrijf een notitie …", u"Écrire une note …", u"Escribe una nota …",
        u"Scrivi una nota …", u"Escrever uma nota …"}},
      {u"Notiz zu groß (max. ~64 KB). Kürze den Text.",
       {u"Notiz zu groß (max. ~64 KB). Kürze den Text.", u"Note too large (max ~64 KB). Please shorten it.",
        u"Notitie te groot (max. ~64 KB). Maak de tekst korter.",
        u"Note trop volumineuse (max. ~64 Ko). Raccourcis le texte.",
        u"Nota demasiado grande (máx. ~64 KB). Acorta el texto.",
        u"Nota troppo grande (max ~64 KB). Accorcia il testo.",
        u"Nota demasiado grande (máx. ~64 KB). Encurta o texto."}},
  }};
  return texts;
}

}  // namespace diz::notes
