/*
 * Finds a German text in a fixed table by comparing it with the first entry of each row, and hands
 * the matching row to ui::I18n, which picks the wording to show. The German wording is thus also
 * the lookup key: changing it in the table means changing it at the callers too. The table is
 * constant, so calls depend on the argument and the language choice alone.
 */
#include "plugins/club/inventory/inventory_texts.h"

#include "ui/i18n.h"

#include <array>

namespace diz::club {

namespace {

using Languages = std::array<const char16_t*, 7>;

// German, English, Dutch, French, Spanish, Italian, Portuguese.
const std::array<Languages, 19>& texts() {
  // Only its position in a row tells an entry's language, so a new row must keep the column order.
  // The row count is part of the type: too many rows do not compile, while a count above the rows
  // given leaves null pointers, and such a spare row would match an empty text.
  static const std::array<Languages, 19> table{{
      {u"Inventar", u"Inventory", u"Inventaris", u"Inventaire", u"Inventario", u"Inventario", u"Inventário"},
      {u"Noch keine Inventare", u"No inventories yet", u"Nog geen inventarissen", u"Pas encore d'inventaires",
       u"Aún no hay inventarios", u"Ancora nessun inventario", u"Ainda não há inventários"},
      {u"Inventar erstellen", u"Create inventory", u"Inventaris maken", u"Créer un inventaire", u"Crear inventario",
       u"Crea inventario", u"Criar inventário"},
      {u"Board-Name", u"Board name", u"Board-naam", u"Nom du tableau", u"Nombre del tablero", u"Nome del board",
       u"Nome do quadro"},
      {u"Channel", u"Channel", u"Kanaal", u"Canal", u"Canal", u"Canale", u"Canal"},
      {u"Bereich", u"Section", u"Sectie", u"Section", u"Sección", u"Sezione", u"Seção"},
      {u"Erstellen", u"Create", u"Aanmaken", u"Créer", u"Crear", u"Crea", u"Criar"},
      {u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"},
      {u"Löschen", u"Delete", u"Verwijderen", u"Supprimer", u"Eliminar", u"Elimina", u"Excluir"},
      {u"Noch keine Gegenstände.", u"No items yet.", u"Nog geen items.", u"Pas encore d'objets.",
       u"Aún no hay objetos.", u"Ancora nessun oggetto.", u"Ainda não há itens."},
      {u"Alle", u"All", u"Alle", u"Tous", u"Todos", u"Tutti", u"Todos"},
      {u"Als PDF exportieren", u"Export as PDF", u"Exporteren als PDF", u"Exporter en PDF", u"Exportar como PDF",
       u"Esporta come PDF", u"Exportar como PDF"},
      {u"Als CSV exportieren", u"Export as CSV", u"Exporteren als CSV", u"Exporter en CSV", u"Exportar como CSV",
       u"Esporta come CSV", u"Exportar como CSV"},
      {u"Gegenstand hinzufügen", u"Add item", u"Item toevoegen", u"Ajouter un objet", u"Añadir objeto",
       u"Aggiungi oggetto", u"Adicionar item"},
      {u"Kategorie", u"Category", u"Categorie", u"Catégorie", u"Categoría", u"Categoria", u"Categoria"},
      {u"Anzahl", u"Quantity", u"Aantal", u"Quantité", u"Cantidad", u"Quantità", u"Quantidade"},
      {u"Beschreibung", u"Description", u"Beschrijving", u"Description", u"Descripción", u"Descrizione", u"Descrição"},
      {u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Salvar"},
      {u"Export fehlgeschlagen", u"Export failed", u"Export mislukt", u"Échec de l'exportation", u"Error al exportar",
       u"Esportazione non riuscita", u"Falha na exportação"},
  }};
  return table;
}

}  // namespace

QString inventoryText(const QString& german) {
  for (const Languages& text : texts()) {
    // The match is exact, case and punctuation included: "Alle" finds its row, "alle" does not.
    if (QStringView(text.front()) == german) return ui::I18n::pickLocalized(ui::I18n::languageMap(text));
  }
  // A miss is not reported, so a mistyped key shows up only as German text in every language.
  return german;
}

}  // namespace diz::club
