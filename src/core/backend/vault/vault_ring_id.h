#pragma once

#include "backend/base/json_fwd.h"

#include <QString>

#include <optional>

namespace diz::backend {

// A ring id is a room id (the ring of a space, or of a room in no space) or a space id, "#"
// and a section id (the ring of a protected section). Only the first "#" separates.

// The text before the first "#"; the whole text without one.
QString ringRoomOf(const QString& ringId);
// The text after the first "#"; none without one or when nothing follows it.
std::optional<QString> ringSectionOf(const QString& ringId);
bool isSectionRing(const QString& ringId);
// The state key of the ring's com.diz.vault meta: the section, else empty.
QString ringSectionKey(const QString& ringId);
QString composeRingId(const QString& roomId, const std::optional<QString>& sectionId);

// A ring's com.diz.vault meta switches its vault on only with "enabled" exactly true.
bool isVaultMetaEnabled(const std::optional<Json>& meta);

// The secure-store key of a ring: "diz_vault_" + own user id + "_" + ring id; "unknown" stands
// in for a user id not known yet.
QString vaultRingStorageKey(const QString& ownUserId, const QString& ringId);

}  // namespace diz::backend
