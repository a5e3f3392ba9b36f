/*
 * Holds the chat info screens' texts in German and English and hands them out by name. A lookup
 * turns a table row into a map by language code, and the installed hooks pick the entry to show,
 * so no language is chosen here. chatInfoTexts() resolves the whole table at once, chatInfoText()
 * a single name. Both return finished strings, so after a language change they have to be called
 * again.
 */
#include "chat_info_texts.h"

#include "chat_info_hooks.h"

#include <array>

namespace diz::chatinfo {

namespace {

// One row: the key the screens ask by and its two wordings. The pointers refer to string literals,
// which live as long as the program, so rows own nothing.
struct InlineText {
  const char* name;
  const char16_t* german;
  const char16_t* english;
};

// The size is part of the type: a 60th row does not compile until the number is raised, while a
// removed row without a lower number leaves an empty row with null pointers at the end. Names must
// stay unique, since a lookup stops at the first match. They are compared as Latin-1, so keep them
// plain ASCII. Placeholders such as {count} and {name} are returned as they stand, for the caller
// to fill, and must be spelled alike in both languages.
const std::array<InlineText, 59> kTexts{{
    {"title", u"Chat-Info", u"Chat info"},
    {"notFoundTitle", u"Details", u"Details"},
    {"notFound", u"Chat nicht gefunden", u"Chat not found"},
    {"addDescription", u"Beschreibung hinzufügen", u"Add description"},
    {"enableEncryption", u"Verschlüsselung aktivieren", u"Enable encryption"},
    {"encrypted", u"Ende-zu-Ende verschlüsselt", u"End-to-end encrypted"},
    {"renegotiate", u"Verschlüsselung neu aushandeln", u"Renegotiate encryption"},
    {"addContact", u"Kontakt hinzufügen", u"Add contact"},
    {"removeContact", u"Kontakt entfernen", u"Remove contact"},
    {"membersHidden", u"Die Mitgliederliste ist hier aus Datenschutzgründen ausgeblendet.",
     u"The member list is hidden here for privacy reasons."},
    {"members", u"Mitglieder ({count})", u"Members ({count})"},
    {"inviteMember", u"Mitglied einladen", u"Invite member"},
    {"loadFailed", u"Mitglieder konnten nicht geladen werden", u"Members could not be loaded"},
    {"retry", u"Erneut versuchen", u"Try again"},
    {"leave", u"Chat verlassen", u"Leave chat"},
    {"roleAdmin", u"Admin", u"Admin"},
    {"roleModerator", u"Moderator", u"Moderator"},
    {"roleMember", u"Mitglied", u"Member"},
    {"roleMuted", u"Stummgeschaltet", u"Muted"},
    {"invited", u"Eingeladen", u"Invited"},
    {"inviteAgain", u"Erneut einladen", u"Invite again"},
    {"sendMessage", u"Nachricht senden", u"Send message"},
    {"changeRole", u"Rolle ändern", u"Change role"},
    {"unblock", u"Block aufheben", u"Unblock"},
    {"block", u"User blockieren", u"Block user"},
    {"cancel", u"Abbrechen", u"Cancel"},
    {"save", u"Speichern", u"Save"},
    {"editName", u"Name bearbeiten", u"Edit name"},
    {"nameHint", u"Gruppenname", u"Group name"},
    {"editDescription", u"Beschreibung bearbeiten", u"Edit description"},
    {"descriptionHint", u"Beschreibung", u"Description"},
    {"enableEncryptionText",
     u"Ab sofort sind alle neuen Nachrichten in diesem Channel Ende-zu-Ende verschlüsselt. Bereits gesendete "
     u"Nachrichten bleiben unverschlüsselt.\n\n\u26A0\uFE0F Bots (z.B. Support Bot) können verschlüsselte "
     u"Nachrichten nicht lesen und werden in diesem Channel nicht mehr funktionieren.\n\nDiese Einstellung lässt "
     u"sich später nicht mehr rückgängig machen.",
     u"From now on all new messages in this channel are end-to-end encrypted. Messages already sent stay "
     u"unencrypted.\n\n\u26A0\uFE0F Bots (e.g. Support Bot) cannot read encrypted messages and will no longer work "
     u"in this channel.\n\nThis setting cannot be undone later."},
    {"encryptionEnabled", u"Ende-zu-Ende-Verschlüsselung aktiviert", u"End-to-end encryption enabled"},
    {"renegotiateText",
     u"Fordert die Schlüssel aller unlesbaren Nachrichten an und handelt für deine nächste Nachricht einen neuen "
     u"Schlüssel aus. Hilft in beide Richtungen: wenn DU nur „Verschlüsselte Nachricht“ siehst, und wenn dein "
     u"Gegenüber das tut.",
     u"Requests the keys of all unreadable messages and negotiates a new key for your next message. Helps both "
     u"ways: when YOU only see \u201CEncrypted message\u201D, and when the other side does."},
    {"renegotiateFailed", u"Neu aushandeln fehlgeschlagen", u"Renegotiation failed"},
    {"renegotiatedNoKeys", u"Neuer Schlüssel wird mit der nächsten Nachricht verteilt",
     u"A new key will be shared with the next message"},
    {"renegotiatedKeys", u"Fehlende Schlüssel angefordert, neuer Schlüssel folgt mit der nächsten Nachricht",
     u"Missing keys requested, a new key follows with the next message"},
    {"inviteSent", u"Einladung gesendet", u"Invitation sent"},
    {"leaveText", u"Möchtest du diesen Chat wirklich verlassen?", u"Do you really want to leave this chat?"},
    {"leaveConfirm", u"Verlassen", u"Leave"},
    {"blockTitle", u"User blockieren?", u"Block user?"},
    {"blockText",
     u"Du wirst seine Nachrichten nicht mehr sehen — in DMs, Channels und Spaces. Bestehende 1:1-DMs mit dem User "
     u"werden automatisch verlassen. In gemeinsamen Spaces sieht der User weiterhin deine Beiträge "
     u"(Matrix-Architektur).",
     u"You will no longer see their messages — in DMs, channels and spaces. Existing 1:1 DMs with the user will be "
     u"left automatically. In shared spaces the user can still see your posts (Matrix architecture)."},
    {"blocked", u"User blockiert.", u"User blocked."},
    {"unblocked", u"Block aufgehoben.", u"User unblocked."},
    {"contactAdded", u"Kontakt hinzugefügt", u"Contact added"},
    {"contactRemoved", u"Kontakt entfernt", u"Contact removed"},
    {"searchUsers", u"Benutzer suchen...", u"Search users..."},
    {"noUsersFound", u"Keine Benutzer gefunden", u"No users found"},
    {"changePicture", u"Bild ändern", u"Change picture"},
    {"clear", u"Leeren", u"Clear"},
    {"roomPicture", u"Chat-Bild", u"Chat picture"},
    {"memberActions", u"Aktionen für {name}", u"Actions for {name}"},
    {"editNameAction", u"Name bearbeiten", u"Edit name"},
    {"editDescriptionAction", u"Beschreibung bearbeiten", u"Edit description"},
    {"loading", u"Wird geladen", u"Loading"},
    {"close", u"Schließen", u"Close"},
    {"inviteUser", u"{name} einladen", u"Invite {name}"},
    {"verified", u"Verifiziert", u"Verified"},
    {"searchField", u"Suche", u"Search"},
}};

}  // namespace

// Scans the table from the top and compares case-sensitively. "retry" matches the 14th row and
// gives {"de": "Erneut versuchen", "en": "Try again"}; "Retry" matches none.
QVariantMap chatInfoTextMap(const QString& name) {
  for (const InlineText& text : kTexts) {
    if (name == QLatin1String(text.name)) {
      // No length is passed, so the conversion reads up to the literal's terminating zero. The
      // keys must be the codes the pick hook looks up, and "de" is also the one the hooks fall
      // back to when no pick is installed.
      return {{QStringLiteral("de"), QString::fromUtf16(text.german)},
              {QStringLiteral("en"), QString::fromUtf16(text.english)}};
    }
  }
  // An unknown name is not reported: the empty map becomes an empty string when no pick hook is
  // installed.
  return {};
}

QVariantMap chatInfoTexts() {
  QVariantMap texts;
  // Fetched once for the whole loop; the reference points at the installed set itself, not at a
  // copy.
  const ChatInfoHooks& hooks = ChatInfoHooks::current();
  for (const InlineText& text : kTexts) {
    // Each row is looked up again by its name, so with 59 rows one call makes 1 + 2 + ... + 59 =
    // 1770 name comparisons. Keep the result rather than calling this for single texts. The map is
    // keyed by name, so it comes out in alphabetical order, not in table order.
    texts.insert(QLatin1String(text.name), hooks.picked(chatInfoTextMap(QLatin1String(text.name))));
  }
  return texts;
}

// For a text needed in C++ code. Without a pick hook, "leave" gives "Chat verlassen"; with one,
// the hook decides. The name must be a zero-terminated Latin-1 string.
QString chatInfoText(const char* name) { return ChatInfoHooks::current().picked(chatInfoTextMap(QLatin1String(name))); }

}  // namespace diz::chatinfo
