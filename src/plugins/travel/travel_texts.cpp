/*
 * Supplies one block of translated texts for the travel planner to the app's translation table.
 */
#include "plugins/travel/travel_texts.h"

namespace diz::plugins::travel {

namespace {

// A row starts with the German source text, followed by English, Dutch, French, Spanish, Italian
// and Portuguese; a new row has to keep that sequence.
const ui::TranslationBlock kTravelTexts = {
    {u"Deine persönlichen Reisen sind noch nicht geladen. Bitte versuche es gleich noch einmal.",
     {u"Your personal trips are not loaded yet. Please try again in a moment.",
      u"Je persoonlijke reizen zijn nog niet geladen. Probeer het zo meteen opnieuw.",
      u"Tes voyages personnels ne sont pas encore chargés. Réessaie dans un instant.",
      u"Tus viajes personales aún no se han cargado. Inténtalo de nuevo en un momento.",
      u"I tuoi viaggi personali non sono ancora caricati. Riprova tra un attimo.",
      u"As suas viagens pessoais ainda não foram carregadas. Tente novamente daqui a pouco."}},
};

}  // namespace

QList<ui::TranslationBlock> travelTexts() { return {kTravelTexts}; }

}  // namespace diz::plugins::travel
