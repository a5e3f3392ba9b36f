#pragma once

// Where the mentions of a message stand in its shown text: read from the anchors of its HTML
// body, which is never drawn itself.

#include "backend/base/diz_message.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace diz::chat {

struct MentionRange {
  // UTF-16 offsets in the shown text, end exclusive.
  qsizetype start = 0;
  qsizetype end = 0;
  // A user id, "@room" or "@here".
  QString target;

  bool operator==(const MentionRange&) const = default;
};

// A member's display name in the message's room; none when unknown.
using MemberNameLookup = std::function<std::optional<QString>(const QString& userId)>;

// The anchor label names the user of its target: without its leading "@" it is the user id (with
// or without its "@"), the member's display name, or its local part alone only when the target
// lives on `ownServer` (the signed-in account's server, whose users the app shows by their local
// part). "@alice" thus never names "@alice:other.example" for an account on another server.
bool labelNamesUser(const QString& label, const QString& userId, const MemberNameLookup& memberName,
                    const QString& ownServer = {});

// The ranges in the order found; an anchor whose label names someone else gives none.
QList<MentionRange> mentionRanges(const backend::DizMessage& message, const MemberNameLookup& memberName = {},
                                  const QString& ownServer = {});

}  // namespace diz::chat
