#pragma once

#include "chat/composer/mentions.h"

#include <QHash>
#include <QString>

#include <optional>

namespace diz::chat {

// What a room's composer held when its chat closed or another one opened.
struct ComposerDraft {
  QString text;
  QList<Mention> mentions{};

  bool operator==(const ComposerDraft&) const = default;
};

// The unsent texts of the rooms, kept in memory for the run only (never written anywhere), so
// that a chat opened again shows what was being written in it.
class ComposerDrafts {
 public:
  static ComposerDrafts& shared();

  // A draft without text forgets the room's.
  void keep(const QString& roomId, const ComposerDraft& draft);
  // The room's draft, which leaves the store.
  std::optional<ComposerDraft> take(const QString& roomId);
  bool contains(const QString& roomId) const { return m_drafts.contains(roomId); }
  void clear() { m_drafts.clear(); }

 private:
  QHash<QString, ComposerDraft> m_drafts;
};

}  // namespace diz::chat
