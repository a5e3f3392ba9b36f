#pragma once

// What the personal notes' screens reach of the account and the device: the account's
// PersonalNotesStore, the drafts of failed saves, the media download of an attachment and the
// opening of a file. Unset parts take the installed account's; tests set their own.

#include "backend/base/diz_message.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace diz::notes {

class PersonalNotesStore;

// A draft's two texts: the trimmed title and the document's delta as JSON text.
struct NoteDraft {
  QString title;
  QString delta;
  bool operator==(const NoteDraft&) const = default;
};

// Where the drafts live: the device's preferences only mark that one exists ("note_draft_" +
// note id, which the sign-out's wiper removes), the texts are kept in the app's encrypted file
// store under the same name. Each part may fail; the callers ignore such failures.
struct NoteDraftParts {
  std::function<bool(const QString& key)> hasMark;
  std::function<void(const QString& key)> setMark;
  std::function<void(const QString& key)> removeMark;
  std::function<QCoro::Task<void>(QString name, QByteArray bytes)> writeFile;
  std::function<QCoro::Task<QByteArray>(QString name)> readFile;
  std::function<QCoro::Task<void>(QString name)> deleteFile;
  // The encrypted store's draft files whose mark is gone (a sign-out) are deleted; unset: none.
  std::function<QCoro::Task<void>()> dropUnmarked;
};

struct PersonalNotesScreenParts {
  std::function<std::shared_ptr<PersonalNotesStore>()> store;
  NoteDraftParts drafts;
  // The bytes of an attachment's file; none when nothing came back.
  std::function<QCoro::Task<std::optional<QByteArray>>(backend::DizMessage attachment)> fetchMedia;
  // Opens a file attachment with the system; none when it opened, else the text to show.
  std::function<QCoro::Task<std::optional<QString>>(backend::DizMessage attachment)> openFile;
};

// The parts the screens use: the test's where set, the installed account's for the rest.
PersonalNotesScreenParts personalNotesScreenParts();
void setPersonalNotesScreenPartsForTests(std::optional<PersonalNotesScreenParts> parts);

// The preference and file name of a note's draft; none for an id that is no plain id (letters,
// digits, "-" and "_", at most 64), which never names a file.
std::optional<QString> noteDraftKey(const QString& noteId);

// The draft's stored form, {"title", "delta"}, and back; none for bytes that are no such object
// (a "delta" that is no text reads as empty).
QByteArray encodeNoteDraft(const NoteDraft& draft);
std::optional<NoteDraft> decodeNoteDraft(const QByteArray& bytes);

// The drafts of one note, over the parts; every failure is swallowed.
QCoro::Task<std::optional<NoteDraft>> readNoteDraft(NoteDraftParts parts, QString noteId);
QCoro::Task<void> writeNoteDraft(NoteDraftParts parts, QString noteId, NoteDraft draft);
QCoro::Task<void> removeNoteDraft(NoteDraftParts parts, QString noteId);

}  // namespace diz::notes
