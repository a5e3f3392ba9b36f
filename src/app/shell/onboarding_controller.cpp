/*
 * Runs the introduction shown as a row of pages and its one button. The page texts are fixed
 * tables with one entry per language, from which the wanted one is picked on each read. The button
 * steps through the pages by index; on the last one it stores that the introduction is done and
 * then navigates to the start route. That last step is a coroutine of its own, so the controller
 * may be gone before it ends.
 */
#include "app/shell/onboarding_controller.h"

#include "app/start/app_settings_controller.h"
#include "backend/base/detached_task.h"
#include "ui/i18n.h"

#include <QVariantMap>

#include <algorithm>
#include <array>

namespace diz::app {

namespace {

using Texts = std::array<const char16_t*, 7>;  // de, en, nl, fr, es, it, pt

// Both texts list their translations in the order given at Texts, so an entry's place decides its
// language. A list that is too short still compiles and ends in null pointers, and a missing page
// likewise becomes an empty one; a new language or page has to be filled in everywhere.
struct Page {
  int icon;
  Texts title;
  Texts body;
};

// The product name is part of the first title in every language.
const std::array<Page, OnboardingController::kPageCount> kPages = {{
    {0xF379,
     {u"Willkommen bei Vynora", u"Welcome to Vynora", u"Welkom bij Vynora", u"Bienvenue sur Vynora",
      u"Bienvenido a Vynora", u"Benvenuto su Vynora", u"Bem-vindo ao Vynora"},
     {u"Verschlüsselt, europäisch, sicher", u"Encrypted, European, secure", u"Versleuteld, Europees, veilig",
      u"Chiffré, européen, sécurisé", u"Cifrado, europeo, seguro", u"Crittografato, europeo, sicuro",
      u"Criptografado, europeu, seguro"}},
    {0xE4F6,
     {u"Du entscheidest, wer dich erreicht", u"You decide who can reach you", u"Jij bepaalt wie je bereikt",
      u"Vous décidez qui peut vous joindre", u"Tú decides quién puede contactarte", u"Decidi tu chi può contattarti",
      u"Você decide quem pode falar com você"},
     {u"Wir lesen niemals dein Telefonbuch aus. Du verbindest dich bewusst per Einladungslink oder QR-Code. Keine "
      u"Handynummer, keine Kontaktliste.",
      u"We never read your phone's contacts. You connect deliberately via invite link or QR code. No phone number, "
      u"no contact list.",
      u"We lezen nooit je telefoonboek. Je verbindt bewust via een uitnodigingslink of QR-code. Geen "
      u"telefoonnummer, geen contactenlijst.",
      u"Nous ne lisons jamais votre répertoire. Vous vous connectez via un lien d'invitation ou un QR code. Aucun "
      u"numéro, aucune liste de contacts.",
      u"Nunca leemos tu agenda de contactos. Te conectas mediante un enlace de invitación o un código QR. Sin "
      u"número de teléfono, sin lista de contactos.",
      u"Non leggiamo mai la tua rubrica. Ti connetti tramite link d'invito o codice QR. Nessun numero, nessun "
      u"elenco di contatti.",
      u"Nunca lemos a sua lista de contatos. Você se conecta por link de convite ou código QR. Sem número de "
      u"telefone, sem lista de contatos."}},
    {0xE155,
     {u"Chats", u"Chats", u"Chats", u"Discussions", u"Chats", u"Chat", u"Conversas"},
     {u"Sende Direktnachrichten oder erstelle Gruppen", u"Send direct messages or create groups",
      u"Stuur directe berichten of maak groepen", u"Envoyez des messages directs ou créez des groupes",
      u"Envía mensajes directos o crea grupos", u"Invia messaggi diretti o crea gruppi",
      u"Envie mensagens diretas ou crie grupos"}},
    {0xF0DB,
     {u"Communities", u"Communities", u"Gemeenschappen", u"Communautés", u"Comunidades", u"Comunità", u"Comunidades"},
     {u"Spaces und Channels für Teams und Organisationen", u"Spaces and channels for teams and organizations",
      u"Spaces en kanalen voor teams en organisaties", u"Espaces et canaux pour équipes et organisations",
      u"Espacios y canales para equipos y organizaciones", u"Spazi e canali per team e organizzazioni",
      u"Espaços e canais para equipes e organizações"}},
    {0xF0653,
     {u"Los geht's!", u"Let's go!", u"Laten we beginnen!", u"C'est parti !", u"¡Vamos!", u"Iniziamo!", u"Vamos!"},
     {u"Richte dein Profil ein und starte durch", u"Set up your profile and get started",
      u"Stel je profiel in en ga aan de slag", u"Configurez votre profil et lancez-vous",
      u"Configura tu perfil y comienza", u"Configura il tuo profilo e inizia", u"Configure seu perfil e comece"}},
}};

// Button labels, in the same language order as the page texts: this one for each page before the
// last, kStart for the last.
constexpr Texts kNext = {u"Weiter", u"Next", u"Volgende", u"Suivant", u"Siguiente", u"Avanti", u"Próximo"};
constexpr Texts kStart = {u"Los geht's", u"Get started", u"Aan de slag", u"Commencer",
                          u"Comenzar",   u"Inizia",      u"Começar"};

}  // namespace

// The settings may be null: the pages still turn, but the last press then does nothing.
OnboardingController::OnboardingController(AppSettingsController* settings, Navigate go, QObject* parent)
    : QObject(parent), m_settings(settings), m_go(std::move(go)) {}

// Builds the list anew on each call with the texts picked at that moment, so a list fetched
// earlier keeps its old language. The keys are read by name, and renaming one means renaming it
// where the list is used.
QVariantList OnboardingController::pages() const {
  QVariantList pages;
  for (const Page& page : kPages) {
    pages << QVariantMap{{QStringLiteral("icon"), page.icon},
                         {QStringLiteral("title"), ui::I18n::pickLocalized(ui::I18n::languageMap(page.title))},
                         {QStringLiteral("body"), ui::I18n::pickLocalized(ui::I18n::languageMap(page.body))}};
  }
  return pages;
}

// Out-of-range values are pulled to the nearest page, not refused: with five pages, 7 becomes 4
// and -1 becomes 0. The comparison uses the bounded value, so asking for 7 while on page 4 emits
// nothing.
void OnboardingController::setIndex(int index) {
  const int bounded = std::clamp(index, 0, kPageCount - 1);
  if (bounded == m_index) return;
  m_index = bounded;
  emit indexChanged();
}

QString OnboardingController::buttonText() const {
  // Uses the same lastPage test as press, so the label matches what the button will do.
  return ui::I18n::pickLocalized(ui::I18n::languageMap(lastPage() ? kStart : kNext));
}

void OnboardingController::press() {
  if (!lastPage()) {
    setIndex(m_index + 1);
    return;
  }
  // Nobody awaits the coroutine: press returns at once, while saving and navigating go on later.
  backend::startDetached(finish());
}

QCoro::Task<void> OnboardingController::finish() {
  // Taken before the wait, while the controller surely exists; after it, members may be touched
  // only once the guard has been checked.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (!m_settings) co_return;
  try {
    // Saving comes before navigating, so a failed save never leaves this screen.
    co_await m_settings->completeOnboarding();
  } catch (const std::exception&) {
    // The flag stays false and the screen where it is; pressing again retries.
    co_return;
  }
  guard.check();
  // Called through a local copy, since the navigation may destroy this controller and m_go with it
  // while the function still runs. An empty function is skipped.
  if (const Navigate go = m_go) go(QStringLiteral("/"));
}

}  // namespace diz::app

#include "moc_onboarding_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
