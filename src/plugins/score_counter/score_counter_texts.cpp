/*
 * Holds the score counter's wording in seven languages and looks it up by its German text, so the
 * German string is both the key and the fallback. scoreTextMap finds the row, scoreText picks the
 * current language from it, and presetPlayerName and the QML singleton build on scoreText. The
 * title field's hint takes a separate way: it lies in a translation block that scoreCounterTexts
 * hands out, and the lookup here does not find it. The tables are constant, so calls need no
 * order.
 */
#include "plugins/score_counter/score_counter_texts.h"

#include "plugins/score_counter/score_counter_screens.h"
#include "ui/i18n.h"

#include <array>

namespace diz::plugins::score_counter {

namespace {

using Texts = std::array<const char16_t*, 7>;

// de, en, nl, fr, es, it, pt.
const Texts kTexts[] = {
    {u"Runde", u"Round", u"Ronde", u"Manche", u"Ronda", u"Round", u"Rodada"},
    {u"Gesamtstand", u"Total", u"Totaalstand", u"Classement", u"Total", u"Totale", u"Total"},
    {u"Runde beenden", u"End Round", u"Ronde beëindigen", u"Terminer la manche", u"Terminar ronda", u"Termina round",
     u"Terminar rodada"},
    {u"Vergangene Runden", u"Past Rounds", u"Vorige rondes", u"Manches précédentes", u"Rondas anteriores",
     u"Round precedenti", u"Rodadas anteriores"},
    {u"Punkte", u"Points", u"Punten", u"Points", u"Puntos", u"Punti", u"Pontos"},
    {u"Punkte zurücksetzen", u"Reset Scores", u"Punten resetten", u"Réinitialiser les points", u"Reiniciar puntos",
     u"Azzera punti", u"Repor pontos"},
    {u"Alle Punkte auf 0 zurücksetzen?", u"Reset all scores to 0?", u"Alle punten op 0 zetten?",
     u"Remettre tous les points à 0 ?", u"¿Reiniciar todos los puntos a 0?", u"Azzerare tutti i punti?",
     u"Repor todos os pontos a 0?"},
    {u"Schritt", u"Step", u"Stap", u"Pas", u"Paso", u"Passo", u"Passo"},
    {u"Spiele", u"games", u"spellen", u"parties", u"partidas", u"partite", u"jogos"},
    {u"Noch keine Spiele — tippe auf + um ein neues Spiel zu starten.", u"No games yet — tap + to start a new game.",
     u"Nog geen spellen — tik op + om een nieuw spel te starten.",
     u"Pas encore de parties — touche + pour commencer une nouvelle partie.",
     u"Aún no hay partidas — toca + para empezar una nueva.",
     u"Ancora nessuna partita — tocca + per iniziarne una nuova.",
     u"Ainda sem jogos — toque em + para começar um novo jogo."},
    {u"Neues Spiel", u"New Game", u"Nieuw spel", u"Nouvelle partie", u"Nueva partida", u"Nuova partita", u"Novo jogo"},
    {u"Spielname", u"Game Title", u"Spelnaam", u"Nom de la partie", u"Nombre de la partida", u"Nome della partita",
     u"Nome do jogo"},
    {u"Mitglieder", u"Members", u"Leden", u"Membres", u"Miembros", u"Membri", u"Membros"},
    {u"Gäste", u"Guests", u"Gasten", u"Invités", u"Invitados", u"Ospiti", u"Convidados"},
    {u"Gast hinzufügen", u"Add Guest", u"Gast toevoegen", u"Ajouter un invité", u"Añadir invitado", u"Aggiungi ospite",
     u"Adicionar convidado"},
    {u"Gastname", u"Guest Name", u"Gastnaam", u"Nom de l'invité", u"Nombre del invitado", u"Nome dell'ospite",
     u"Nome do convidado"},
    {u"Spieler", u"Player", u"Speler", u"Joueur", u"Jugador", u"Giocatore", u"Jogador"},
    {u"Bitte mindestens einen Spieler auswählen oder einen Gast hinzufügen.",
     u"Please select at least one player or add a guest.", u"Kies minstens één speler of voeg een gast toe.",
     u"Choisis au moins un joueur ou ajoute un invité.", u"Selecciona al menos un jugador o añade un invitado.",
     u"Seleziona almeno un giocatore o aggiungi un ospite.",
     u"Selecione pelo menos um jogador ou adicione um convidado."},
};

// Unlike kTexts, the German key stands outside the braces and six translations follow, in the
// order en, nl, fr, es, it, pt. The example games differ by language on purpose of the hint, so
// they are not literal translations.
const ui::TranslationBlock kTranslated = {
    {u"z.B. Schafkopf, Darts 501",
     {u"e.g. Sheepshead, Darts 501", u"bijv. Klaverjassen, Darts 501", u"p. ex. Belote, Fléchettes 501",
      u"p. ej. Mus, Dardos 501", u"es. Scopa, Freccette 501", u"ex.: Sueca, Dardos 501"}},
};

}  // namespace

// Walks the rows in order and compares the whole German text, case and punctuation included.
// "Runde" therefore never hits "Runde beenden", and rewording a German cell means changing its
// callers too.
QVariantMap scoreTextMap(const QString& german) {
  for (const Texts& texts : kTexts) {
    // Index 0 is the German column; moving it would break each lookup. The full row goes to
    // languageMap, so its seven cells must keep the column order.
    if (german == QString::fromUtf16(texts.at(0))) return ui::I18n::languageMap(texts);
  }
  return {};
}

QString scoreText(const QString& german) {
  const QVariantMap map = scoreTextMap(german);
  // An empty map means no row matched. For "Schritt" the row's map goes to pickLocalized, while a
  // text such as "Foo" comes back as "Foo".
  return map.isEmpty() ? german : ui::I18n::pickLocalized(map);
}

QString presetPlayerName(int number) {
  // Only the word is translated; the number is appended as plain digits without grouping. With
  // Spanish as the language, 3 gives "Jugador 3". The result is fixed text and does not follow a
  // later change of language.
  return scoreText(QStringLiteral("Spieler")) + QLatin1Char(' ') + QString::number(number);
}

// Returns what filterScoreEntry returns, so QML and C++ share one set of rules for score input.
QString ScoreTexts::filterEntry(const QString& text) { return filterScoreEntry(text); }

QList<ui::TranslationBlock> scoreCounterTexts() { return {kTranslated}; }

}  // namespace diz::plugins::score_counter

#include "moc_score_counter_texts.cpp"  // NOLINT(bugprone-suspicious-include): moc output
