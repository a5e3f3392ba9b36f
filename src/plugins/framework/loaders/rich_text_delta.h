#pragma once

// The stored form of a rich-text document: a delta, a JSON list of insert operations, each an
// "insert" (a text, or an object for an embedded item) with an optional map of "attributes".
// Notes, the wiki and meeting notes keep their texts this way; the loaders here turn stored texts
// into documents, and drop the "font" and "size" attributes that the editors do not offer.

#include "backend/base/json.h"

#include <QMap>
#include <QString>

#include <optional>

namespace diz::plugins {

struct DeltaOperation {
  // A text, or an object for an embedded item.
  Json insert;
  // An object; empty when the operation has no attributes.
  Json attributes = Json::object();

  bool operator==(const DeltaOperation& other) const {
    return insert == other.insert && attributes == other.attributes;
  }
};

class RichTextDelta {
 public:
  RichTextDelta() = default;

  // A list of insert operations. None when the value is no list, or an element is no object with
  // an "insert" text or object, or its "attributes" is neither absent, null nor an object.
  static std::optional<RichTextDelta> fromJson(const Json& list);
  // The JSON text of such a list; none when it does not decode.
  static std::optional<RichTextDelta> fromText(const QString& text);
  // The text as one insert, followed by one line break.
  static RichTextDelta plainText(const QString& text);

  const QList<DeltaOperation>& operations() const { return m_operations; }
  bool isEmpty() const { return m_operations.isEmpty(); }
  // The texts of all inserts, embedded items left out.
  QString text() const;
  // The list form; an operation without attributes has no "attributes" key.
  Json toJson() const;

  // Without "font" and "size" in any operation's attributes.
  RichTextDelta withoutFontAndSize() const;

  bool operator==(const RichTextDelta& other) const { return m_operations == other.m_operations; }

 private:
  QList<DeltaOperation> m_operations;
};

// The delta list with "font" and "size" removed from every operation's attributes (an attribute
// map left empty is removed too); other values come back unchanged.
Json stripFontAndSizeAttributes(const Json& delta);

// A wiki article's stored delta text as its document: empty for an empty text and for one that
// does not decode (the article's plain text is not used).
RichTextDelta wikiArticleDocument(const QString& deltaText);
// One section of a meeting note: a delta list becomes the document (an empty list an empty one),
// a text that does not decode the text followed by one line break, an empty text nothing.
RichTextDelta meetingNoteSectionDocument(const QString& storedText);

// A JSON object of texts as a map. Missing, empty or malformed text: an empty map. Every value
// must be a text or null (null reads as ""); any other value makes the whole map empty.
QMap<QString, QString> decodeTextMap(const std::optional<QString>& text);
// As decodeTextMap, but every value other than null is taken in its text form (a number as its
// digits, a list or object as its JSON text).
QMap<QString, QString> decodeTextMapOfMeetingNote(const std::optional<QString>& text);

// A personal note's unsynchronised draft as saved under "note_draft_" + note id.
struct NoteDraft {
  std::optional<QString> title;
  // Only a non-empty delta text that decodes; the editor's document is replaced by it.
  std::optional<RichTextDelta> document;
};
inline const QString kNoteDraftPrefix = QStringLiteral("note_draft_");
// None when the text is no JSON object.
std::optional<NoteDraft> decodeNoteDraft(const QString& text);

}  // namespace diz::plugins
