#pragma once

#include <QString>

#include <chrono>

namespace diz::people {

// A new account writes only to people it already shares something with: once a day has passed
// since it was made, or to a member of one of its spaces, or to someone who invited it. Holds
// nothing; reads the installed backend's caches and clock.
class NewAccountMessagingRule {
 public:
  static inline const QString kCreatedAtType = QStringLiteral("m.diz.created_at");
  static constexpr std::chrono::hours kWaitingTime{24};

  // Never fails: a question that cannot be answered counts as no, except the account's age,
  // which counts as old enough when it is not known.
  static bool mayMessage(const QString& userId);
  // Whether a day has passed since the account was made (also when that is not known).
  static bool isOldEnough();
};

}  // namespace diz::people
