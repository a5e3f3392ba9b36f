// The one-line preview of each message kind in the seven languages, and the short texts the
// previews and log lines use.

#include "notifications/message_preview.h"
#include "backend/base/json.h"
#include "language_scope.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "ui/app_language.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace diz::notifications {
namespace {

using backend::DizMessage;
using backend::DizMessageKind;

// Builds messages of each kind and event type and compares the preview text they give under a
// chosen language. The tests share this builder, which fills in the same sender and body each
// time, so a case differs only in the fields it sets afterwards. Most go through previewIn, which
// switches the language for one call; the tool test brings its own registry instead. The last
// tests cover the small text helpers, which take plain strings and need no message.
DizMessage messageOf(DizMessageKind kind, const QString& type = QStringLiteral("m.room.message")) {
  DizMessage message;
  message.eventId = QStringLiteral("$ereignis1");
  message.eventType = type;
  message.kind = kind;
  message.roomId = QStringLiteral("!raum:server");
  message.senderId = QStringLiteral("@anna:server");
  message.senderName = QStringLiteral("Anna");
  message.body = QStringLiteral("Hallo zusammen");
  return message;
}

// One message with its expected texts. The texts are matched to ui::kAppLanguages by index alone,
// so both have to keep the same order.
struct KindCase {
  const char* name;
  DizMessage message;
  std::array<const char16_t*, 7> texts;  // de, en, nl, fr, es, it, pt
};

// The scope object has to live until messagePreview has returned, since the text is made in
// whichever language is set at that moment.
QString previewIn(ui::AppLanguage language, const DizMessage& message) {
  const testing::LanguageScope scope(language);
  return messagePreview(message);
}

TEST(MessagePreview, EachKindHasItsTextInTheSevenLanguages) {
  // An image on purpose: if the kind were looked at first, the preview would read "Bild" and not
  // "Nachricht gelöscht".
  DizMessage redacted = messageOf(DizMessageKind::image);
  redacted.isRedacted = true;
  // The body stays "Hallo zusammen", so the case shows that displayText goes before it.
  DizMessage edited = messageOf(DizMessageKind::text);
  edited.displayText = QStringLiteral("Hallo, korrigiert");
  // Messages of kind "other" are told apart by their event type: encrypted and room creation have
  // texts of their own, and m.room.member shows the fallback, the membership change.
  const std::array<KindCase, 12> cases{{
      {"redacted wins over the kind",
       redacted,
       {u"Nachricht gelöscht", u"Message deleted", u"Bericht verwijderd", u"Message supprimé", u"Mensaje eliminado",
        u"Messaggio eliminato", u"Mensagem excluída"}},
      {"encrypted",
       messageOf(DizMessageKind::other, QStringLiteral("m.room.encrypted")),
       {u"Verschlüsselte Nachricht", u"Encrypted message", u"Versleuteld bericht", u"Message chiffré",
        u"Mensaje cifrado", u"Messaggio crittografato", u"Mensagem criptografada"}},
      {"image",
       messageOf(DizMessageKind::image),
       {u"Bild", u"Image", u"Afbeelding", u"Image", u"Imagen", u"Immagine", u"Imagem"}},
      {"video",
       messageOf(DizMessageKind::video),
       {u"Video", u"Video", u"Video", u"Vidéo", u"Video", u"Video", u"Vídeo"}},
      {"audio",
       messageOf(DizMessageKind::audio),
       {u"Sprachnachricht", u"Voice message", u"Spraakbericht", u"Message vocal", u"Mensaje de voz",
        u"Messaggio vocale", u"Mensagem de voz"}},
      {"file",
       messageOf(DizMessageKind::file),
       {u"Datei", u"File", u"Bestand", u"Fichier", u"Archivo", u"File", u"Arquivo"}},
      {"location",
       messageOf(DizMessageKind::location),
       {u"Standort", u"Location", u"Locatie", u"Localisation", u"Ubicación", u"Posizione", u"Localização"}},
      {"sticker",
       messageOf(DizMessageKind::sticker),
       {u"Sticker", u"Sticker", u"Sticker", u"Autocollant", u"Sticker", u"Sticker", u"Sticker"}},
      {"room created",
       messageOf(DizMessageKind::other, QStringLiteral("m.room.create")),
       {u"Raum erstellt", u"Room created", u"Kamer aangemaakt", u"Salon créé", u"Sala creada", u"Stanza creata",
        u"Sala criada"}},
      {"any other event",
       messageOf(DizMessageKind::other, QStringLiteral("m.room.member")),
       {u"Mitgliedschaftsänderung", u"Membership change", u"Lidmaatschapswijziging", u"Changement d'adhésion",
        u"Cambio de membresía", u"Modifica dell'iscrizione", u"Alteração de associação"}},
      {"a text shows its body in every language",
       messageOf(DizMessageKind::notice),
       {u"Hallo zusammen", u"Hallo zusammen", u"Hallo zusammen", u"Hallo zusammen", u"Hallo zusammen",
        u"Hallo zusammen", u"Hallo zusammen"}},
      {"an edited text shows its new text",
       edited,
       {u"Hallo, korrigiert", u"Hallo, korrigiert", u"Hallo, korrigiert", u"Hallo, korrigiert", u"Hallo, korrigiert",
        u"Hallo, korrigiert", u"Hallo, korrigiert"}},
  }};
  for (const KindCase& c : cases) {
    for (std::size_t i = 0; i < ui::kAppLanguages.size(); ++i) {
      // A language added to kAppLanguages needs a further text in each case, because at(7) on an
      // array of seven throws.
      EXPECT_EQ(previewIn(ui::kAppLanguages.at(i), c.message), QString::fromUtf16(c.texts.at(i)))
          << c.name << " in " << ui::languageCode(ui::kAppLanguages.at(i)).toStdString();
    }
  }
}

TEST(MessagePreview, ACallStartNamesTheSenderAndItsKind) {
  DizMessage voice = messageOf(DizMessageKind::other, QStringLiteral("com.diz.call.started"));
  voice.content = Json{{"diz_kind", "voice"}};
  // Copied from the voice message, so the event type and sender stay the same and only the content
  // decides between the two texts.
  DizMessage video = voice;
  video.content = Json{{"diz_kind", "video"}};
  DizMessage unnamed = voice;
  // An empty object and not a null value: the content is there but has no diz_kind.
  unnamed.content = Json::object();
  EXPECT_EQ(previewIn(ui::AppLanguage::german, voice), QStringLiteral("Anna hat einen Sprachanruf gestartet"));
  EXPECT_EQ(previewIn(ui::AppLanguage::english, voice), QStringLiteral("Anna started a voice call"));
  EXPECT_EQ(previewIn(ui::AppLanguage::german, video), QStringLiteral("Anna hat einen Videoanruf gestartet"));
  EXPECT_EQ(previewIn(ui::AppLanguage::french, unnamed), QStringLiteral("Anna a démarré un appel vidéo"))
      << "a missing kind is a video call";
}

TEST(MessagePreview, ACallsSignallingReadsAsACallNeverAsAMembershipChange) {
  struct Case {
    const char* name;
    const char* type;
    Json content;
    const char* german;
    const char* english;
  };
  // An invitation without diz_kind takes its kind from the offer's SDP: with "m=audio 9" and
  // "m=video 9" it is a video call, with the audio line alone a voice call. Hanging up and
  // rejecting share one text, and other signalling gets the bare word for a call.
  const std::vector<Case> cases{
      {"a voice call's invitation",
       "m.call.invite",
       {{"call_id", "c1"}, {"diz_kind", "voice"}},
       "Anna hat einen Sprachanruf gestartet",
       "Anna started a voice call"},
      {"a video call's invitation",
       "m.call.invite",
       {{"call_id", "c1"}, {"diz_kind", "video"}},
       "Anna hat einen Videoanruf gestartet",
       "Anna started a video call"},
      {"another client's video offer",
       "m.call.invite",
       {{"call_id", "c1"}, {"offer", {{"type", "offer"}, {"sdp", "v=0\r\nm=audio 9\r\nm=video 9\r\n"}}}},
       "Anna hat einen Videoanruf gestartet",
       "Anna started a video call"},
      {"another client's voice offer",
       "m.call.invite",
       {{"call_id", "c1"}, {"offer", {{"type", "offer"}, {"sdp", "v=0\r\nm=audio 9\r\n"}}}},
       "Anna hat einen Sprachanruf gestartet",
       "Anna started a voice call"},
      {"a hang-up", "m.call.hangup", {{"call_id", "c1"}}, "Anruf beendet", "Call ended"},
      {"a rejection", "m.call.reject", {{"call_id", "c1"}}, "Anruf beendet", "Call ended"},
      {"other signalling", "m.call.candidates", {{"call_id", "c1"}}, "Anruf", "Call"},
  };
  for (const Case& c : cases) {
    // The kind is "other" for all of them, so without a check of the event type they would end at
    // the membership fallback.
    DizMessage event = messageOf(DizMessageKind::other, QString::fromUtf8(c.type));
    event.content = c.content;
    EXPECT_EQ(previewIn(ui::AppLanguage::german, event), QString::fromUtf8(c.german)) << c.name;
    EXPECT_EQ(previewIn(ui::AppLanguage::english, event), QString::fromUtf8(c.english)) << c.name;
  }
}

TEST(MessagePreview, AnEventOfACoreToolNamesTheSenderAndTheTool) {
  // The id is what an event type is matched against, and the name is what the preview shows; they
  // differ here so that a mix-up would be seen.
  auto tool = std::make_shared<plugins::RoomToolDescriptor>();
  tool->id = QStringLiteral("vorschauwerkzeug");
  tool->name = QStringLiteral("Vorschauliste");
  // A registry of the test's own, so the tool is not known to the other tests.
  plugins::RoomToolRegistry tools;
  tools.registerTool(tool);
  // Hands the registry to messagePreview directly, where previewIn relies on the default catalog.
  const auto withTools = [&tools](ui::AppLanguage language, const DizMessage& message) {
    const testing::LanguageScope scope(language);
    return messagePreview(message, tools);
  };
  // The part between "com.diz." and the next dot is the key, here "vorschauwerkzeug", which is the
  // id registered above. The tool's name is put into each language's sentence untranslated.
  DizMessage event = messageOf(DizMessageKind::other, QStringLiteral("com.diz.vorschauwerkzeug.eintrag"));
  EXPECT_EQ(withTools(ui::AppLanguage::german, event), QStringLiteral("Anna hat Vorschauliste bearbeitet"));
  EXPECT_EQ(withTools(ui::AppLanguage::english, event), QStringLiteral("Anna edited Vorschauliste"));
  EXPECT_EQ(withTools(ui::AppLanguage::dutch, event), QStringLiteral("Anna heeft Vorschauliste bewerkt"));
  EXPECT_EQ(previewIn(ui::AppLanguage::german, event), QStringLiteral("Mitgliedschaftsänderung"))
      << "without an account the catalog knows no tool";
  // The type is well formed and gives the key "unbekannt", but no registered tool has it.
  DizMessage unknown = messageOf(DizMessageKind::other, QStringLiteral("com.diz.unbekannt.eintrag"));
  EXPECT_EQ(withTools(ui::AppLanguage::german, unknown), QStringLiteral("Mitgliedschaftsänderung"))
      << "a key no core tool has falls through to the kind";
}

// QString compares a null and an empty string as equal, so either result passes.
TEST(MessagePreview, NoMessageHasNoPreview) { EXPECT_EQ(messagePreview(std::optional<DizMessage>{}), QString()); }

// A Matrix id is cut to the part between "@" and the colon. With nothing between them only the "@"
// goes, so "@:server" becomes ":server" and the name is never blank; a name without "@" stays as
// it is.
TEST(MessagePreviewNames, TheSenderNameOfANotification) {
  const std::array<std::pair<const char*, const char*>, 6> cases{{
      {"", "Jemand"},
      {"@anna:server", "anna"},
      {"@an:server", "an"},
      {"@:server", ":server"},
      {"@ohneserver", "ohneserver"},
      {"Anna Berg", "Anna Berg"},
  }};
  for (const auto& [name, shown] : cases) {
    EXPECT_EQ(notificationSenderName(QString::fromUtf8(name)), QString::fromUtf8(shown)) << name;
  }
}

// The key needs the "com.diz." prefix, at least one character and a dot after it; anything else
// gives no value, not an empty key.
TEST(MessagePreviewNames, ThePluginKeyOfAnEventType) {
  EXPECT_EQ(pluginKeyOfEventType(QStringLiteral("com.diz.kanban.card")), QStringLiteral("kanban"));
  EXPECT_EQ(pluginKeyOfEventType(QStringLiteral("com.diz.kanban")), std::nullopt) << "no dot after the key";
  EXPECT_EQ(pluginKeyOfEventType(QStringLiteral("com.diz..card")), std::nullopt) << "an empty key";
  EXPECT_EQ(pluginKeyOfEventType(QStringLiteral("m.room.message")), std::nullopt);
  EXPECT_TRUE(isCallEventType(QStringLiteral("m.call.hangup")));
  // The unstable Matrix prefix counts as call signalling too.
  EXPECT_TRUE(isCallEventType(QStringLiteral("org.matrix.call.sdp_stream_metadata_changed")));
  // The app's own call start is no signalling type, though its preview also names the sender and
  // the kind of call.
  EXPECT_FALSE(isCallEventType(QStringLiteral("com.diz.call.started")));
}

// The limit is eight: eight characters stay whole, while nine become an ellipsis and the last
// eight, which is as long as before but marks the cut.
TEST(LogTexts, ShortEventIdsKeepTheirLastEightCharacters) {
  EXPECT_EQ(shortEventId(QStringLiteral("12345678")), QStringLiteral("12345678"));
  EXPECT_EQ(shortEventId(QStringLiteral("123456789")), QChar(0x2026) + QStringLiteral("23456789"));
  EXPECT_EQ(shortEventId(QString()), QString());
}

TEST(LogTexts, OneLineTextsCollapseWhiteSpaceAndStopAt160) {
  // The ellipsis comes on top of the 160 characters, so a cut text is 161 long; exactly 160 stays
  // untouched.
  EXPECT_EQ(oneLineLogText(QString(161, QLatin1Char('a'))), QString(160, QLatin1Char('a')) + QChar(0x2026));
  EXPECT_EQ(oneLineLogText(QString(160, QLatin1Char('a'))), QString(160, QLatin1Char('a')));
  // The whole run of two line breaks and two spaces becomes a single space, which keeps a log
  // entry on one line.
  EXPECT_EQ(oneLineLogText(QStringLiteral("erste Zeile\n\n  zweite Zeile")),
            QStringLiteral("erste Zeile zweite Zeile"));
  EXPECT_EQ(oneLineLogText(QStringLiteral("a\t\r\n b")), QStringLiteral("a b"));
}

}  // namespace
}  // namespace diz::notifications
