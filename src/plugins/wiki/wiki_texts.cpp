/*
 * Keeps the wiki's texts in a constant table and finds them by their German wording, which serves
 * as both key and first translation. wikiText asks wikiTextMap for the row as a language map and
 * lets I18n pick the entry for the current language. The German column must therefore match what
 * callers pass, character for character, including kNoPermissionText and kTooLongText in the
 * header and the strings QML hands to WikiTexts::text. If a wording changes on one side only, the
 * lookup misses and the text appears in German whatever the language.
 */
#include "plugins/wiki/wiki_texts.h"

#include "ui/i18n.h"

#include <array>

namespace diz::plugins::wiki {

namespace {

using Texts = std::array<const char16_t*, 7>;

// de, en, nl, fr, es, it, pt.
const Texts kTexts[] = {
    {u"Community-Wiki", u"Community Wiki", u"Community-wiki", u"Wiki communautaire", u"Wiki comunitaria",
     u"Wiki della community", u"Wiki da comunidade"},
    {u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable", u"Chat no encontrado",
     u"Chat non trovata", u"Conversa não encontrada"},
    {u"Keine Berechtigung", u"No permission", u"Geen toestemming", u"Aucune autorisation", u"Sin permiso",
     u"Nessuna autorizzazione", u"Sem permissão"},
    {u"Der Artikel ist zu lang. Bitte kürzen oder aufteilen.", u"The article is too long. Please shorten or split it.",
     u"Het artikel is te lang. Maak het korter of splits het.", u"L’article est trop long. Raccourcis-le ou divise-le.",
     u"El artículo es demasiado largo. Acórtalo o divídelo.", u"L’articolo è troppo lungo. Accorcialo o dividilo.",
     u"O artigo é demasiado longo. Encurte-o ou divida-o."},
    {u"Ohne Kategorie", u"Uncategorised", u"Zonder categorie", u"Sans catégorie", u"Sin categoría", u"Senza categoria",
     u"Sem categoria"},
    {u"Neuer Artikel", u"New article", u"Nieuw artikel", u"Nouvel article", u"Nuevo artículo", u"Nuovo articolo",
     u"Novo artigo"},
    {u"Kategorien verwalten", u"Manage categories", u"Categorieën beheren", u"Gérer les catégories",
     u"Gestionar categorías", u"Gestisci categorie", u"Gerir categorias"},
    {u"Wiki durchsuchen …", u"Search the wiki …", u"Wiki doorzoeken …", u"Rechercher dans le wiki …",
     u"Buscar en la wiki …", u"Cerca nella wiki …", u"Pesquisar na wiki …"},
    {u"Suche leeren", u"Clear search", u"Zoekopdracht wissen", u"Effacer la recherche", u"Borrar búsqueda",
     u"Cancella ricerca", u"Limpar pesquisa"},
    {u"Keine Treffer.", u"No results.", u"Geen resultaten.", u"Aucun résultat.", u"Sin resultados.",
     u"Nessun risultato.", u"Sem resultados."},
    {u"Noch keine Artikel. Leg den ersten an!", u"No articles yet. Create the first one!",
     u"Nog geen artikelen. Maak het eerste aan!", u"Pas encore d’articles. Crée le premier !",
     u"Aún no hay artículos. ¡Crea el primero!", u"Ancora nessun articolo. Crea il primo!",
     u"Ainda não há artigos. Crie o primeiro!"},
    {u"Hier ist noch nichts. Ein Moderator legt bald los.", u"Nothing here yet. A moderator will add content soon.",
     u"Hier is nog niets. Een moderator begint binnenkort.",
     u"Rien ici pour l’instant. Un modérateur s’en occupe bientôt.",
     u"Aquí aún no hay nada. Un moderador empezará pronto.",
     u"Qui non c’è ancora niente. Presto un moderatore inizierà.",
     u"Ainda não há nada aqui. Um moderador vai começar em breve."},
    {u"Keine Artikel in dieser Kategorie.", u"No articles in this category.", u"Geen artikelen in deze categorie.",
     u"Aucun article dans cette catégorie.", u"No hay artículos en esta categoría.",
     u"Nessun articolo in questa categoria.", u"Não há artigos nesta categoria."},
    {u"Neue Kategorie …", u"New category …", u"Nieuwe categorie …", u"Nouvelle catégorie …", u"Nueva categoría …",
     u"Nuova categoria …", u"Nova categoria …"},
    {u"Kategorie umbenennen", u"Rename category", u"Categorie hernoemen", u"Renommer la catégorie",
     u"Cambiar nombre de la categoría", u"Rinomina categoria", u"Mudar o nome da categoria"},
    {u"Kategorie löschen?", u"Delete category?", u"Categorie verwijderen?", u"Supprimer la catégorie ?",
     u"¿Eliminar la categoría?", u"Eliminare la categoria?", u"Eliminar a categoria?"},
    {u"Die Artikel bleiben erhalten und rutschen in „Ohne Kategorie“.",
     u"The articles are kept and moved to “Uncategorised”.",
     u"De artikelen blijven behouden en komen in „Zonder categorie”.",
     u"Les articles sont conservés et passent dans « Sans catégorie ».",
     u"Los artículos se conservan y pasan a «Sin categoría».", u"Gli articoli restano e passano in «Senza categoria».",
     u"Os artigos mantêm-se e passam para «Sem categoria»."},
    {u"Artikel bearbeiten", u"Edit article", u"Artikel bewerken", u"Modifier l’article", u"Editar artículo",
     u"Modifica articolo", u"Editar artigo"},
    {u"Inhalt …", u"Content …", u"Inhoud …", u"Contenu …", u"Contenido …", u"Contenuto …", u"Conteúdo …"},
    {u"Bitte einen Titel eingeben.", u"Please enter a title.", u"Voer een titel in.", u"Saisis un titre.",
     u"Introduce un título.", u"Inserisci un titolo.", u"Introduza um título."},
    {u"Aktualisiert am ", u"Updated ", u"Bijgewerkt op ", u"Mis à jour le ", u"Actualizado el ", u"Aggiornato il ",
     u"Atualizado em "},
    {u"Artikel löschen?", u"Delete article?", u"Artikel verwijderen?", u"Supprimer l’article ?",
     u"¿Eliminar el artículo?", u"Eliminare l’articolo?", u"Eliminar o artigo?"},
    {u"Der Artikel wird für alle entfernt.", u"The article will be removed for everyone.",
     u"Het artikel wordt voor iedereen verwijderd.", u"L’article sera supprimé pour tout le monde.",
     u"El artículo se eliminará para todos.", u"L’articolo verrà rimosso per tutti.",
     u"O artigo será removido para todos."},
    {u"Dieser Artikel existiert nicht mehr.", u"This article no longer exists.", u"Dit artikel bestaat niet meer.",
     u"Cet article n’existe plus.", u"Este artículo ya no existe.", u"Questo articolo non esiste più.",
     u"Este artigo já não existe."},
    {u"Kategorie", u"Category", u"Categorie", u"Catégorie", u"Categoría", u"Categoria", u"Categoria"},
};

}  // namespace

// Walks the rows from the top and stops at the first match, so a second row with the same German
// text would never be reached. "Suche leeren" is found at index 8, after eight comparisons that
// fail. A new row needs all seven texts in the order given above the table: one with fewer still
// compiles and leaves null pointers at its end.
QVariantMap wikiTextMap(const QString& german) {
  for (const Texts& texts : kTexts) {
    // The comparison is exact in case, spaces and punctuation. "Aktualisiert am " matches only
    // with its trailing space, and "Inhalt …" only with the single ellipsis character, not with
    // three dots.
    if (german == QString::fromUtf16(texts.at(0))) return ui::I18n::languageMap(texts);
  }
  return {};
}

// The choice is made at the time of the call and the result is a plain string. A message put into
// an exception, as the wiki service does, keeps its language even if the user switches afterwards.
QString wikiText(const QString& german) {
  const QVariantMap map = wikiTextMap(german);
  // An empty map is the sign of a miss, so callers can pass a text without knowing whether it is
  // in the table. Only German works as a key: "No permission" comes back as it is, even when the
  // current language is French.
  return map.isEmpty() ? german : ui::I18n::pickLocalized(map);
}

// Adding a text to kTexts needs no change here, since wikiText reads that table directly.
QList<ui::TranslationBlock> wikiTexts() { return {}; }

}  // namespace diz::plugins::wiki

#include "moc_wiki_texts.cpp"  // NOLINT(bugprone-suspicious-include): moc output
