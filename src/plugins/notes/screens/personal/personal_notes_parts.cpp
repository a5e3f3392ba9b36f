/*
 * Supplies the personal notes' screens with their ways to the account and the device, and stores
 * the drafts of notes. personalNotesScreenParts() takes the parts a test has set and lets
 * completed() fill the gaps from the installed backend. A draft lives in two places under one
 * name: its text in the encrypted file store and a mark in the preferences. The mark decides
 * whether the draft counts, so the draft functions write the file before the mark and remove the
 * mark before the file.
 */
#include "plugins/notes/screens/personal/personal_notes_parts.h"

#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/media_service.h"
#include "backend/storage/preferences_store.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chat/storage/encrypted_file_store.h"
#include "chat/view/messages/attachment_opening.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/notes/personal/personal_notes_store.h"

#include <QDir>
#include <QRegularExpression>

namespace diz::notes {

namespace {

// Marks, file names and the search in dropUnmarked share this prefix; with a different one on one
// side, drafts would no longer be found or cleared away.
const QString kDraftPrefix = QStringLiteral("note_draft_");

std::optional<PersonalNotesScreenParts>& testParts() {
  static std::optional<PersonalNotesScreenParts> parts;
  return parts;
}

// Looked up anew at each use and not kept, so a part made earlier works with the preferences of
// the moment. Null when no backend is installed or the account has no plugins object; the callers
// check for it.
backend::PreferencesStore* devicePreferences() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  plugins::AccountPlugins* plugins = plugins::AccountPlugins::find(backend::DizBackend::instance().graph());
  return plugins ? plugins->preferences() : nullptr;
}

// Throws where devicePreferences() gives null, so that a missing store reaches the draft functions
// as a failure they catch, like a failed read or write.
std::shared_ptr<chat::EncryptedFileStore> fileStore() {
  std::shared_ptr<chat::EncryptedFileStore> store = chat::EncryptedFileStore::installed();
  if (!store) throw DizError(QStringLiteral("Verschlüsselter Speicher nicht verfügbar"));
  return store;
}

// The lambdas capture nothing, and the coroutines among them keep what they need in their own
// frames. They can therefore be copied and can outlive the parts object they came from.
NoteDraftParts deviceDraftParts() {
  NoteDraftParts parts;
  parts.hasMark = [](const QString& key) {
    backend::PreferencesStore* preferences = devicePreferences();
    return preferences && preferences->contains(key);
  };
  parts.setMark = [](const QString& key) {
    if (backend::PreferencesStore* preferences = devicePreferences()) preferences->setBool(key, true);
  };
  parts.removeMark = [](const QString& key) {
    if (backend::PreferencesStore* preferences = devicePreferences()) preferences->remove(key);
  };
  parts.writeFile = [](QString name, QByteArray bytes) -> QCoro::Task<void> {
    co_await fileStore()->writeFile(std::move(name), std::move(bytes));
  };
  parts.readFile = [](QString name) -> QCoro::Task<QByteArray> { co_return co_await fileStore()->readFile(name); };
  parts.deleteFile = [](QString name) -> QCoro::Task<void> { co_await fileStore()->deleteFile(std::move(name)); };
  parts.dropUnmarked = []() -> QCoro::Task<void> {
    const std::shared_ptr<chat::EncryptedFileStore> store = fileStore();
    // The store is made ready before its folder is listed below.
    co_await store->ensureReady();
    backend::PreferencesStore* preferences = devicePreferences();
    // Without preferences no mark can be looked up, and a draft whose mark is unknown must not be
    // taken for an unmarked one, so nothing is deleted.
    if (!preferences) co_return;
    const QStringList names = QDir(store->folder()).entryList({kDraftPrefix + QLatin1Char('*')}, QDir::Files);
    for (const QString& name : names) {
      // The file's name is also the key of its mark. The names were listed beforehand, so deleting
      // during the loop does not disturb it.
      if (!preferences->contains(name)) co_await store->deleteFile(name);
    }
  };
  return parts;
}

// The message's content must be set, as it is dereferenced unchecked. In Matrix a plain file is
// named under "url" and an encrypted one under "file"; either is enough.
std::optional<backend::MediaReference> mediaOf(const backend::DizMessage& message) {
  const Json& content = *message.content;
  if (!content.is_object() || !(content.contains("url") || content.contains("file"))) return std::nullopt;
  return backend::MediaReference{content};
}

// An empty or non-text entry is passed over: {"filename": "", "body": "scan.pdf"} gives
// "scan.pdf". With neither usable the name is "datei".
QString attachmentName(const backend::DizMessage& message) {
  const Json& content = *message.content;
  for (const char* key : {"filename", "body"}) {
    const auto found = content.find(key);
    if (found != content.end() && found->is_string() && !found->get<std::string>().empty()) {
      return toQString(found->get<std::string>());
    }
  }
  return QStringLiteral("datei");
}

PersonalNotesScreenParts completed(PersonalNotesScreenParts parts) {
  // The drafts are replaced as a whole, judged by hasMark alone: a test that sets hasMark must
  // also set the other draft parts it needs, and one that leaves it out loses any it did set.
  if (!parts.drafts.hasMark) parts.drafts = deviceDraftParts();
  // Without a backend the remaining parts may stay unset, so users have to test them before
  // calling, as both controllers do with the store.
  if (!backend::DizBackend::isInstalled()) return parts;
  // The functions below keep this bare pointer, so they must not be called once the graph is gone.
  backend::AccountGraph* graph = &backend::DizBackend::instance().graph();
  if (!parts.store) parts.store = [graph] { return PersonalNotesStore::of(*graph); };
  if (!parts.fetchMedia) {
    parts.fetchMedia = [graph](backend::DizMessage attachment) -> QCoro::Task<std::optional<QByteArray>> {
      const std::optional<backend::MediaReference> media = mediaOf(attachment);
      if (!media) co_return std::nullopt;
      co_return co_await graph->mediaService().download(*media);
    };
  }
  if (!parts.openFile) {
    parts.openFile = [graph](backend::DizMessage attachment) -> QCoro::Task<std::optional<QString>> {
      const std::optional<backend::MediaReference> media = mediaOf(attachment);
      // A missing file is reported as the text to show, since an empty result would mean that the
      // file was opened.
      if (!media) co_return QStringLiteral("Datei konnte nicht geladen werden.");
      // The chat's road: the encrypted copy kept, a private plain copy opened by the system; a
      // file that could run stays shut.
      chatview::AttachmentOpening opening;
      opening.folder = chatview::openAttachmentsDir();
      opening.keepEncrypted = chatview::encryptedCopyWriter();
      opening.download = [&media = graph->mediaService()](backend::MediaReference reference) {
        return media.download(std::move(reference));
      };
      co_return co_await chatview::openAttachment(std::move(opening), *media, attachmentName(attachment));
    };
  }
  return parts;
}

}  // namespace

PersonalNotesScreenParts personalNotesScreenParts() {
  return completed(testParts().value_or(PersonalNotesScreenParts{}));
}

// Passing no value brings the installed account's parts back for the next call; parts already
// handed out stay as they are.
void setPersonalNotesScreenPartsForTests(std::optional<PersonalNotesScreenParts> parts) {
  testParts() = std::move(parts);
}

// "ab-1" gives "note_draft_ab-1", while "a/b" or an empty id gives none, and the draft functions
// then do nothing.
std::optional<QString> noteDraftKey(const QString& noteId) {
  static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  if (!plainId.match(noteId).hasMatch()) return std::nullopt;
  return kDraftPrefix + noteId;
}

// The delta is JSON text itself but is stored as a string, escaped and not nested, so it comes
// back character for character.
QByteArray encodeNoteDraft(const NoteDraft& draft) {
  const Json object{{"title", draft.title.toStdString()}, {"delta", draft.delta.toStdString()}};
  return QByteArray::fromStdString(object.dump());
}

std::optional<NoteDraft> decodeNoteDraft(const QByteArray& bytes) {
  // With exceptions switched off, unreadable bytes give a discarded value, which is no object and
  // so ends as no draft. An object with a wrong field still counts: {"title": 5} gives a draft
  // with both texts empty.
  const Json object = Json::parse(bytes.toStdString(), nullptr, false);
  if (!object.is_object()) return std::nullopt;
  NoteDraft draft;
  if (const auto title = object.find("title"); title != object.end() && title->is_string()) {
    draft.title = toQString(title->get<std::string>());
  }
  if (const auto delta = object.find("delta"); delta != object.end() && delta->is_string()) {
    draft.delta = toQString(delta->get<std::string>());
  }
  return draft;
}

QCoro::Task<std::optional<NoteDraft>> readNoteDraft(NoteDraftParts parts, QString noteId) {
  const std::optional<QString> key = noteDraftKey(noteId);
  if (!key || !parts.hasMark || !parts.readFile) co_return std::nullopt;
  try {
    // The mark is asked first: a file left behind after its mark was wiped must not come back as a
    // draft.
    if (!parts.hasMark(*key)) co_return std::nullopt;
    // Awaited inside the try, so a failed read is caught here as well.
    co_return decodeNoteDraft(co_await parts.readFile(*key));
  } catch (...) {
    // A draft that cannot be read is no draft.
  }
  co_return std::nullopt;
}

QCoro::Task<void> writeNoteDraft(NoteDraftParts parts, QString noteId, NoteDraft draft) {
  const std::optional<QString> key = noteDraftKey(noteId);
  if (!key || !parts.writeFile || !parts.setMark) co_return;
  try {
    co_await parts.writeFile(*key, encodeNoteDraft(draft));
    // Set only after the file is written, so a failed write leaves no new mark pointing to a
    // missing file.
    parts.setMark(*key);
  } catch (...) {
    // The page is gone; a draft that cannot be written is lost, nothing else is.
  }
}

QCoro::Task<void> removeNoteDraft(NoteDraftParts parts, QString noteId) {
  const std::optional<QString> key = noteDraftKey(noteId);
  if (!key || !parts.hasMark || !parts.removeMark || !parts.deleteFile) co_return;
  try {
    // Without a mark there is no draft to remove; a stray file is left to dropUnmarked.
    if (!parts.hasMark(*key)) co_return;
    parts.removeMark(*key);
  } catch (...) {
    // The file goes all the same.
  }
  try {
    // A try block of its own, so the file is deleted even when removing the mark has failed.
    co_await parts.deleteFile(*key);
  } catch (...) {
    // Without its mark the file is never read again.
  }
}

}  // namespace diz::notes
