/*
 * Holds the composer's fixed wording in seven languages and resolves it to the current one. A name
 * leads to its language map, and the installed hooks pick one string from that map. Nothing is
 * cached here, so each call follows the hooks installed at that moment.
 */
#include "chat/view/composer/composer_texts.h"

#include "chat/view/composer/composer_hooks.h"
#include "chat/view/inline_texts.h"

#include <array>

namespace diz::chatview {

namespace {

// Each row lists its texts in the same order: German, English, Dutch, French, Spanish, Italian,
// Portuguese. The position alone ties a text to its language, so a swapped pair compiles and shows
// the wrong one. The array size must grow with a new row.
const std::array<InlineText, 14> kComposerTexts{{
    {"hint", {u"Nachricht", u"Message", u"Bericht", u"Message", u"Mensaje", u"Messaggio", u"Mensagem"}},
    {"sending",
     {u"Wird gesendet...", u"Sending...", u"Verzenden...", u"Envoi en cours...", u"Enviando...", u"Invio in corso...",
      u"Enviando..."}},
    {"convertingVideo",
     {u"Video wird umgerechnet...", u"Converting video...", u"Video wordt omgezet...", u"Conversion de la vidéo...",
      u"Convirtiendo el vídeo...", u"Conversione del video...", u"Convertendo o vídeo..."}},
    {"microphoneDenied",
     {u"Mikrofonzugriff verweigert", u"Microphone access denied", u"Microfoontoegang geweigerd",
      u"Accès au microphone refusé", u"Permiso de micrófono denegado", u"Accesso al microfono negato",
      u"Permissão de microfone negada"}},
    {"gallery", {u"Galerie", u"Gallery", u"Galerij", u"Galerie", u"Galería", u"Galleria", u"Galeria"}},
    {"camera", {u"Kamera", u"Camera", u"Camera", u"Caméra", u"Cámara", u"Fotocamera", u"Câmera"}},
    {"video", {u"Video", u"Video", u"Video", u"Vidéo", u"Video", u"Video", u"Vídeo"}},
    {"chooseFile",
     {u"Datei auswählen", u"Choose file", u"Bestand kiezen", u"Choisir un fichier", u"Elegir archivo", u"Scegli file",
      u"Escolher arquivo"}},
    {"searchEmoji",
     {u"Emoji suchen", u"Search emoji", u"Emoji zoeken", u"Rechercher un émoji", u"Buscar emoji", u"Cerca emoji",
      u"Pesquisar emoji"}},
    {"noRecentEmojis",
     {u"Keine kürzlich verwendeten Emojis", u"No recent emojis", u"Geen recente emoji's", u"Pas d'émojis récents",
      u"Sin emojis recientes", u"Nessuna emoji recente", u"Sem emojis recentes"}},
    {"fileTooLarge",
     {u"Datei ist zu groß — höchstens 15 MB", u"File is too large — 15 MB maximum",
      u"Bestand is te groot — maximaal 15 MB", u"Fichier trop volumineux — 15 Mo maximum",
      u"El archivo es demasiado grande: máximo 15 MB", u"File troppo grande — massimo 15 MB",
      u"Ficheiro demasiado grande — no máximo 15 MB"}},
    {"replyTo",
     {u"Antwort an ", u"Reply to ", u"Antwoord aan ", u"Réponse à ", u"Respuesta a ", u"Risposta a ", u"Resposta a "}},
    {"image", {u"Bild", u"Image", u"Afbeelding", u"Image", u"Imagen", u"Immagine", u"Imagem"}},
    // The field's context menu.
    {"paste", {u"Einfügen", u"Paste", u"Plakken", u"Coller", u"Pegar", u"Incolla", u"Colar"}},
}};

}  // namespace

QVariantMap composerTextMap(const QString& name) { return inlineTextMap(kComposerTexts, name); }

// The result is a snapshot: a later change of language or hooks does not reach a map already
// returned.
QVariantMap composerTexts() {
  QVariantMap texts;
  // Names serve as keys, so they must stay unique: a second row of the same name would overwrite
  // the first one's entry.
  for (const InlineText& text : kComposerTexts) texts.insert(QLatin1String(text.name), composerText(text.name));
  return texts;
}

// With no pick hook installed, "gallery" resolves through the map's "de" entry.
QString composerText(const char* name) { return ComposerHooks::current().picked(composerTextMap(QLatin1String(name))); }

}  // namespace diz::chatview
