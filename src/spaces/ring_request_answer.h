#pragma once

// The answer to another device's request for a vault key ring, and the check of a ring another
// account delivered: only a known, unblocked device of a member gets a ring (of a protected
// section only a signed one whose user holds a role the section allows), and a delivered ring
// is taken only from such a device and only when it opens the envelopes already under its keys.

#include "backend/vault/vault_key_ring.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace diz::rooms {

enum class VaultAnfrageUrteil { senden, ablehnen };

// What the verdict on one request rests on.
struct RingRequestFacts {
  bool member = false;
  bool deviceKnown = false;
  bool blocked = false;
  bool isSigned = false;
  bool sectionRing = false;
  // Of a section ring: whether the user's roles reach it; none when unknown.
  std::optional<bool> sectionRight;
  // The space's approved members; empty: no list.
  int approvedCount = 0;
  bool approved = false;
};
VaultAnfrageUrteil ringRequestVerdict(const RingRequestFacts& facts);

// Answers the request (the account's exchange calls it), or postpones it while the section
// ring is closed here.
QCoro::Task<void> answerRingRequest(QString userId, QString deviceId, QString requestId, QString ringId);
// The reason a ring from another account is refused; none when it may be taken.
QCoro::Task<std::optional<QString>> checkForeignRing(QString sender, QString senderDevice, QString ringId,
                                                     backend::VaultKeyRing ring);

}  // namespace diz::rooms
