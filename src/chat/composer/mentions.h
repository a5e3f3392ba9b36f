#pragma once

// Mentions in the composer: the "@" that opens the list, the list's rows, its keys, writing a
// chosen row into the text, keeping the positions right while the text is edited, and the
// message content with its HTML body and "m.mentions" block.

#include "backend/base/backend_models.h"
#include "backend/base/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::chat {

// One mention inside the composer text. Positions count UTF-16 code units.
struct Mention {
  // "@" + the member's name, or "@room", or "@here".
  QString label;
  // The member's user id; for the group addresses the label itself.
  QString target;
  int start = 0;
  // Just after the label.
  int end = 0;

  bool operator==(const Mention&) const = default;
};

// One row of the mention list.
struct MentionCandidate {
  QString label;
  QString target;
  // The member's avatar; none for the group addresses.
  std::optional<QString> avatar{};
  // The member's user id, or the group address's fixed description.
  QString subtitle;
  // The group addresses' Material icon, its code point in hex; none for members.
  std::optional<QString> icon{};

  bool operator==(const MentionCandidate&) const = default;
};

// The text and its mentions as the composer hands them to sending.
struct ComposedText {
  QString body;
  QList<Mention> mentions{};

  // {"msgtype", "body"}, and with mentions "format", "formatted_body" and "m.mentions".
  Json toContent() const;
  // The escaped body with member mentions as permalink anchors and group addresses in bold.
  QString htmlBody() const;
  // The targets that are user ids, each once, in the order of the mentions list.
  QStringList mentionedUserIds() const;
  // Some target is "@room".
  bool mentionsRoom() const;
};

// The open list's anchor: where its "@" stands and what was typed after it.
struct MentionTrigger {
  int position = 0;
  QString query;

  bool operator==(const MentionTrigger&) const = default;
};

// The composer's text after a row was chosen.
struct MentionInsertion {
  QString text;
  // Collapsed, just after the blank that follows the label.
  int caret = 0;
  Mention mention;
};

// What the composer does with a key while it has the focus.
enum class ComposerKeyAction {
  // The text field gets the key.
  none,
  closeList,
  highlightUp,
  highlightDown,
  insertHighlighted,
  send,
  // Taken, nothing happens.
  swallow,
};

struct ComposerKey {
  int key = 0;
  // Qt::KeyboardModifiers as an int.
  int modifiers = 0;
  bool isRepeat = false;
  // False for a release.
  bool isPress = true;
};

inline constexpr const char* kPermalinkPrefix = "https://matrix.to/#/";
inline constexpr int kMaxMentionMembers = 8;

// The trigger at a collapsed caret, or none (the list is closed).
std::optional<MentionTrigger> detectMentionTrigger(const QString& text, int selectionStart, int selectionEnd);

// The mentions after `oldText` became `newText`: those before the edit stay, those after it move,
// those the edit touched are dropped.
QList<Mention> trackMentions(const QList<Mention>& mentions, const QString& oldText, const QString& newText);

// At most 10 rows: "@room" and "@here" when allowed and matching, then 8 members by label.
QList<MentionCandidate> mentionSuggestions(const QList<backend::DizUser>& members, const QString& query,
                                           const QString& ownUserId, bool roomMentionsAllowed);

// Replaces "@" and query (trigger position up to the caret) by the label and a blank; none
// without a trigger.
std::optional<MentionInsertion> insertMention(const QString& text, std::optional<int> triggerPosition, int caret,
                                              const MentionCandidate& candidate);

// The trimmed text with the mentions that still spell their label in it, moved back by the blanks
// trimmed at the start.
ComposedText mentionsAtSending(const QString& text, const QList<Mention>& mentions);

// The decision for one key event; `candidateCount` is the open list's row count (0 while closed).
ComposerKeyAction handleComposerKey(const ComposerKey& key, bool listOpen, int candidateCount, bool sendOnEnter);

// The row a highlight at `highlighted` moves to by `step` (+1 down, -1 up), wrapping around.
int movedHighlight(int highlighted, int candidateCount, int step);
// The highlighted row clamped into the list.
int clampedHighlight(int highlighted, int candidateCount);

// "&" first, then "<", ">", the double quote and "'".
QString escapeHtmlText(const QString& text);
// Starts with "@" and holds a ":".
bool isUserIdTarget(const QString& target);
// A permalink anchor for a user id target, else the label in bold.
QString mentionHtml(const Mention& mention);

}  // namespace diz::chat
