/*
 * Turns a message into the single localized line that stands for it in lists and notifications.
 * messagePreview tests the cases from the most specific to the most general: redaction, a started
 * call, a room tool's event, encryption, call signalling, and last the message kind. The texts
 * that name someone put senderDisplayName in front of a localized fragment, and tool names are
 * looked up in the given registry by the key inside the event type. It keeps no state of its own,
 * but the result depends on the current language, the installed backend and the catalog.
 */
#include "notifications/message_preview.h"

#include "backend/composition/diz_backend.h"
#include "people/rooms/room_names.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "ui/i18n.h"

#include <array>

namespace diz::notifications {

namespace {

using Texts = std::array<const char16_t*, 7>;

// The position in the array selects the language. All tables below use the same order: German,
// English, Dutch, French, Spanish, Italian, Portuguese. A table with fewer entries would still
// compile and leave null pointers at its end.
QString pick(const Texts& texts) { return ui::I18n::pickLocalized(ui::I18n::languageMap(texts)); }

constexpr Texts kRedacted{u"Nachricht gelöscht", u"Message deleted",     u"Bericht verwijderd", u"Message supprimé",
                          u"Mensaje eliminado",  u"Messaggio eliminato", u"Mensagem excluída"};
constexpr Texts kEncrypted{u"Verschlüsselte Nachricht", u"Encrypted message", u"Versleuteld bericht",
                           u"Message chiffré",          u"Mensaje cifrado",   u"Messaggio crittografato",
                           u"Mensagem criptografada"};
constexpr Texts kImage{u"Bild", u"Image", u"Afbeelding", u"Image", u"Imagen", u"Immagine", u"Imagem"};
constexpr Texts kVideo{u"Video", u"Video", u"Video", u"Vidéo", u"Video", u"Video", u"Vídeo"};
constexpr Texts kAudio{u"Sprachnachricht", u"Voice message",    u"Spraakbericht",  u"Message vocal",
                       u"Mensaje de voz",  u"Messaggio vocale", u"Mensagem de voz"};
constexpr Texts kFile{u"Datei", u"File", u"Bestand", u"Fichier", u"Archivo", u"File", u"Arquivo"};
constexpr Texts kLocation{u"Standort",  u"Location",  u"Locatie",    u"Localisation",
                          u"Ubicación", u"Posizione", u"Localização"};
constexpr Texts kSticker{u"Sticker", u"Sticker", u"Sticker", u"Autocollant", u"Sticker", u"Sticker", u"Sticker"};
constexpr Texts kRoomCreated{u"Raum erstellt", u"Room created",  u"Kamer aangemaakt", u"Salon créé",
                             u"Sala creada",   u"Stanza creata", u"Sala criada"};
constexpr Texts kMembership{u"Mitgliedschaftsänderung", u"Membership change",   u"Lidmaatschapswijziging",
                            u"Changement d'adhésion",   u"Cambio de membresía", u"Modifica dell'iscrizione",
                            u"Alteração de associação"};
// The texts begin with a space because they are appended directly to the sender's name: "Anna"
// gives "Anna started a video call".
constexpr Texts kVideoCall{u" hat einen Videoanruf gestartet", u" started a video call",
                           u" is een videogesprek gestart",    u" a démarré un appel vidéo",
                           u" ha iniciado una videollamada",   u" ha avviato una videochiamata",
                           u" iniciou uma videochamada"};
constexpr Texts kVoiceCall{u" hat einen Sprachanruf gestartet", u" started a voice call",
                           u" is een spraakoproep gestart",     u" a démarré un appel vocal",
                           u" ha iniciado una llamada de voz",  u" ha avviato una chiamata vocale",
                           u" iniciou uma chamada de voz"};
constexpr Texts kCallEnded{u"Anruf beendet",      u"Call ended",         u"Gesprek beëindigd", u"Appel terminé",
                           u"Llamada finalizada", u"Chiamata terminata", u"Chamada encerrada"};
constexpr Texts kCall{u"Anruf", u"Call", u"Oproep", u"Appel", u"Llamada", u"Chiamata", u"Chamada"};
// The edited text: the part before the tool's name and the part after it.
constexpr Texts kEditedBefore{u" hat ",        u" edited ",        u" heeft ", u" a modifié ",
                              u" ha editado ", u" ha modificato ", u" editou "};
// German "hat … bearbeitet" and Dutch "heeft … bewerkt" close around the tool's name, which is why
// the sentence needs two tables. The spaces belong to the fragments, as the caller joins them
// without any.
constexpr Texts kEditedAfter{u" bearbeitet", u"", u" bewerkt", u"", u"", u"", u""};

// Content comes from other clients and can have any shape, so the type is checked before get is
// called. A missing key, a value of another type and an empty string all look the same to the
// caller.
QString stringIn(const Json& content, const char* key) {
  if (!content.is_object()) return {};
  const auto found = content.find(key);
  if (found == content.end() || !found->is_string()) return {};
  return QString::fromStdString(found->get<std::string>());
}

// A call's signalling: its invitation names who called and how, its end that it ended.
QString callText(const backend::DizMessage& message) {
  const Json& content = message.content.value();
  if (message.eventType == QStringLiteral("m.call.invite")) {
    // The kind the sender states wins; the offer is examined only when there is none.
    QString kind = stringIn(content, "diz_kind");
    if (kind.isEmpty() && content.is_object()) {
      // Another client's invitation: its offer tells whether a picture goes along.
      const auto offer = content.find("offer");
      if (offer != content.end() && offer->is_object()) {
        // In SDP a media section for pictures starts with "m=video", so finding it marks a video
        // call.
        kind = stringIn(*offer, "sdp").contains(QStringLiteral("m=video")) ? QStringLiteral("video") : QString();
      }
    }
    // Anything but "video" is announced as a voice call, including an invitation with neither a
    // kind nor a usable offer.
    return senderDisplayName(message) + pick(kind == QStringLiteral("video") ? kVideoCall : kVoiceCall);
  }
  if (message.eventType == QStringLiteral("m.call.hangup") || message.eventType == QStringLiteral("m.call.reject")) {
    return pick(kCallEnded);
  }
  // Reached by the remaining signalling types, such as "m.call.answer", and by every
  // "org.matrix.call." type, since the comparisons above name "m.call." types alone.
  return pick(kCall);
}

// The last resort of messagePreview. Written messages show their own text, the others a word for
// their kind.
QString kindText(const backend::DizMessage& message) {
  using Kind = backend::DizMessageKind;
  switch (message.kind) {
    case Kind::text:
    case Kind::emote:
    // body steps in when no display text was prepared.
    case Kind::notice: return message.displayText.isEmpty() ? message.body : message.displayText;
    case Kind::image: return pick(kImage);
    case Kind::video: return pick(kVideo);
    case Kind::audio: return pick(kAudio);
    case Kind::file: return pick(kFile);
    case Kind::location: return pick(kLocation);
    case Kind::sticker: return pick(kSticker);
    // Leaves the switch so that the event type decides below. There is no default label, which
    // lets a compiler warn when a new kind is not handled.
    case Kind::other: break;
  }
  // Whatever is neither a known kind nor the room's creation is worded as a membership change.
  return message.eventType == QStringLiteral("m.room.create") ? pick(kRoomCreated) : pick(kMembership);
}

}  // namespace

std::optional<QString> pluginKeyOfEventType(const QString& eventType) {
  static const QString kPrefix = QStringLiteral("com.diz.");
  if (!eventType.startsWith(kPrefix)) return std::nullopt;
  const QString rest = eventType.mid(kPrefix.size());
  const qsizetype dot = rest.indexOf(QLatin1Char('.'));
  // Covers both misses at once: "com.diz.kanban" has no further dot (-1), and "com.diz..card" has
  // an empty key (0).
  if (dot < 1) return std::nullopt;
  return rest.left(dot);
}

bool isCallEventType(const QString& eventType) {
  return eventType.startsWith(QStringLiteral("m.call.")) || eventType.startsWith(QStringLiteral("org.matrix.call."));
}

// The backend is checked first because the room's member names are looked up only with an account
// installed. Without one, a name made of blanks counts as missing and the local part of the
// sender's id is used.
QString senderDisplayName(const backend::DizMessage& message) {
  // A list drawn before an account is installed names the sender as the message carries it.
  if (!backend::DizBackend::isInstalled()) {
    return message.senderName && !message.senderName->trimmed().isEmpty() ? *message.senderName
                                                                          : rooms::localpartOf(message.senderId);
  }
  return rooms::memberDisplayName(message.roomId, message.senderId, message.senderName);
}

QString messagePreview(const backend::DizMessage& message) {
  return messagePreview(message, plugins::installedCatalog().roomTools);
}

// The order of the tests matters. Redaction comes first so that a deleted message shows nothing of
// its former type or text.
QString messagePreview(const backend::DizMessage& message, const plugins::RoomToolRegistry& tools) {
  if (message.isRedacted) return pick(kRedacted);
  // Must precede the tool lookup, which would read "call" as the key of this type. Here a missing
  // or unknown kind means video, whereas callText falls back to voice.
  if (message.eventType == QStringLiteral("com.diz.call.started")) {
    const bool voice = stringIn(message.content.value(), "diz_kind") == QStringLiteral("voice");
    return senderDisplayName(message) + pick(voice ? kVoiceCall : kVideoCall);
  }
  // A key without a registered tool is no error: the message falls through to the later tests and
  // usually ends in kindText.
  if (const std::optional<QString> key = pluginKeyOfEventType(message.eventType)) {
    if (const std::shared_ptr<const plugins::RoomToolDescriptor> tool = tools.byId(*key)) {
      // localizedName is optional; the call yields the name for the language in use at this
      // moment, otherwise the fixed name serves.
      const QString toolName = tool->localizedName ? (*tool->localizedName)() : tool->name;
      return senderDisplayName(message) + pick(kEditedBefore) + toolName + pick(kEditedAfter);
    }
  }
  if (message.eventType == QStringLiteral("m.room.encrypted")) return pick(kEncrypted);
  if (isCallEventType(message.eventType)) return callText(message);
  return kindText(message);
}

// No message gives an empty line, for instance for a room that has none yet.
QString messagePreview(const std::optional<backend::DizMessage>& message) {
  return message ? messagePreview(*message) : QString();
}

QString notificationSenderName(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("Jemand");
  if (!name.startsWith(QLatin1Char('@'))) return name;
  const qsizetype colon = name.indexOf(QLatin1Char(':'));
  // "@anna:host" has its colon at 5, so mid(1, 4) gives "anna". "@:host" has it at 1 and keeps
  // ":host"; "@anna" has none and becomes "anna".
  if (colon >= 2) return name.mid(1, colon - 1);
  return name.mid(1);
}

}  // namespace diz::notifications
