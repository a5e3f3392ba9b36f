#include "plugins/group_cash/group_cash_texts.h"

namespace diz::plugins::group_cash {

namespace {

const ui::TranslationBlock kGroupCashTexts = {
    {u"Space nicht verfügbar",
     {u"Space not available", u"Space niet beschikbaar", u"Espace indisponible", u"Espacio no disponible",
      u"Spazio non disponibile", u"Espaço indisponível"}},
};

}  // namespace

QList<ui::TranslationBlock> groupCashTexts() { return {kGroupCashTexts}; }

}  // namespace diz::plugins::group_cash
