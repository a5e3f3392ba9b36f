/*
 * Answers small questions about contacts, approvals and special rooms from the backend's account
 * data and room state. Each reader fetches one content object, lets one of the *Of helpers check
 * its shape, and runs both steps inside readOrEmpty, so a throw on the way ends as the empty
 * result. Nothing is kept here between calls, and a caller cannot tell a failure from a missing
 * value.
 */
#include "backend/mirror/mirror_readers.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/json.h"
#include "backend/composition/backend_access.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"

namespace diz::backend {

namespace {

// Callers name T themselves, since it is no parameter; T{} is the fallback: an empty list or set,
// false, or nullopt.
template <class T, class Read>
T readOrEmpty(Read read) {
  try {
    return read();
  } catch (...) {
    return T{};
  }
}

std::optional<Json> spaceState(const QString& spaceId, const QString& type) {
  return DizBackend::instance().roomStateAccess().readState(spaceId, type, QString());
}

}  // namespace

QStringList listTextsOf(const std::optional<Json>& content, const char* field) {
  QStringList out;
  if (!content || !content->is_object()) return out;
  const auto list = content->find(field);
  if (list == content->end() || !list->is_array()) return out;
  for (const Json& element : *list) {
    // An element that is no string keeps its place as JSON text: ["a", 5] gives "a" and "5".
    out.append(element.is_string() ? toQString(element.get<std::string>()) : toQString(element.dump()));
  }
  return out;
}

bool isTrueOf(const std::optional<Json>& content, const char* field) {
  if (!content || !content->is_object()) return false;
  const auto value = content->find(field);
  // Only the JSON boolean counts, so 1 or "true" gives false; the type check has to come before
  // get<bool>(), which throws on other types.
  return value != content->end() && value->is_boolean() && value->get<bool>();
}

std::optional<QString> nonEmptyTextOf(const std::optional<Json>& content, const char* field) {
  if (!content || !content->is_object()) return std::nullopt;
  const auto value = content->find(field);
  if (value == content->end() || !value->is_string() || value->get<std::string>().empty()) return std::nullopt;
  return toQString(value->get<std::string>());
}

QStringList contactIds() {
  return readOrEmpty<QStringList>(
      [] { return listTextsOf(backendAccountData().read(QStringLiteral("com.diz.contacts")), "ids"); });
}

QSet<QString> approvedMembers(const QString& spaceId) {
  return readOrEmpty<QSet<QString>>([&] {
    const QStringList ids = listTextsOf(spaceState(spaceId, QStringLiteral("com.diz.approved_members")), "approved");
    // The list has a name so that both iterators come from one object; the set drops duplicates.
    return QSet<QString>(ids.cbegin(), ids.cend());
  });
}

bool requiresInviteApproval(const QString& spaceId) {
  return readOrEmpty<bool>([&] {
    return isTrueOf(spaceState(spaceId, QStringLiteral("com.diz.space_security")), "require_invite_approval");
  });
}

std::optional<QString> expenseRoomId() {
  return readOrEmpty<std::optional<QString>>(
      [] { return nonEmptyTextOf(backendAccountData().read(QStringLiteral("com.diz.expense_room")), "room_id"); });
}

std::optional<QString> personalNotesRoomId() {
  return readOrEmpty<std::optional<QString>>([] {
    return nonEmptyTextOf(backendAccountData().read(QStringLiteral("com.diz.personal_notes_room")), "room_id");
  });
}

}  // namespace diz::backend
