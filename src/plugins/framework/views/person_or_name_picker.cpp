/*
 * Asks the user to choose a member, a free name or nobody, and hands the answer to a waiting
 * coroutine. pick() collects the members of the requested rooms, turns them into rows through
 * offeredMembers(), shows the sheet and waits on m_pending. The choose methods and dismiss() all
 * end in finish(), which closes the sheet and answers that wait. An answer without a value means
 * dismissed, while an empty PersonOrName means nobody.
 */
#include "plugins/framework/views/person_or_name_picker.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "ui/i18n.h"

#include <QSet>
#include <QVariantMap>

#include <array>

namespace diz::plugins {

namespace {

using Languages = std::array<const char16_t*, 7>;

// German, English, Dutch, French, Spanish, Italian, Portuguese.
const std::array<Languages, 6>& pickerTexts() {
  // The first text of each row is the key that personOrNameText() searches for, so changing a
  // German text here means changing it at its callers too.
  static const std::array<Languages, 6> table{{
      {u"niemand", u"nobody", u"niemand", u"personne", u"nadie", u"nessuno", u"ninguém"},
      {u" (du)", u" (you)", u" (jij)", u" (toi)", u" (tú)", u" (tu)", u" (você)"},
      {u"Anderer Name …", u"Other name …", u"Andere naam …", u"Autre nom …", u"Otro nombre …", u"Altro nome …",
       u"Outro nome …"},
      {u"Name", u"Name", u"Naam", u"Nom", u"Nombre", u"Nome", u"Nome"},
      {u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"},
      {u"OK", u"OK", u"OK", u"OK", u"Aceptar", u"OK", u"OK"},
  }};
  return table;
}

// "@anna:example.org" gives "anna"; an id without "@" or ":" is kept whole.
QString localPart(const QString& userId) {
  const QString bare = userId.startsWith(QLatin1Char('@')) ? userId.mid(1) : userId;
  return bare.section(QLatin1Char(':'), 0, 0);
}

}  // namespace

// The match is exact, leading blank included, as in " (du)"; a text not in the table comes back
// unchanged.
QString personOrNameText(const QString& german) {
  for (const Languages& text : pickerTexts()) {
    if (QStringView(text.front()) == german) return ui::I18n::pickLocalized(ui::I18n::languageMap(text));
  }
  return german;
}

// Keeps the order of rooms and members, and someone in several rooms appears once, with the name
// from the first room they have joined.
QList<OfferedMember> offeredMembers(const QList<QList<backend::DizUser>>& membersByRoom, const QString& ownUserId) {
  QList<OfferedMember> offered;
  QSet<QString> seen;
  for (const QList<backend::DizUser>& members : membersByRoom) {
    for (const backend::DizUser& member : members) {
      // Ids are noted after this test, so someone merely invited in the first room but joined in
      // the second is still offered.
      if (member.membership != backend::DizMembership::join || seen.contains(member.userId)) continue;
      seen.insert(member.userId);
      const QString name = member.displayName ? member.displayName->trimmed() : QString();
      // A display name that is missing or only blanks gives way to the local part of the id.
      QString label = name.isEmpty() ? localPart(member.userId) : name;
      if (member.userId == ownUserId) label += personOrNameText(QStringLiteral(" (du)"));
      offered.append({member.userId, label});
    }
  }
  return offered;
}

PersonOrNamePicker::PersonOrNamePicker(QObject* parent) : QObject(parent) {
  m_membersOf = [](QString room) -> QCoro::Task<QList<backend::DizUser>> {
    if (!backend::DizBackend::isInstalled()) co_return QList<backend::DizUser>{};
    backend::RoomsFacade& rooms = backend::DizBackend::instance().roomsFacade();
    QList<backend::DizUser> mirrored = rooms.members(room);
    // Members already mirrored are used without loading; an empty list is taken as not loaded yet.
    if (!mirrored.isEmpty()) co_return mirrored;
    QList<backend::DizUser> loaded = co_await rooms.loadMembers(room);
    co_return loaded;
  };
  m_ownUserId = []() -> QString {
    if (!backend::DizBackend::isInstalled()) return {};
    return backend::DizBackend::instance().graph().mirrorService().userId().value_or(QString());
  };
}

PersonOrNamePicker::~PersonOrNamePicker() = default;

QCoro::Task<std::optional<PersonOrName>> PersonOrNamePicker::pick(PersonOrNameRequest request) {
  // A question still open is dismissed first.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Comes before m_request is replaced, so an earlier caller still waiting gets none, not an
  // answer to the new question.
  finish(std::nullopt);
  m_request = std::move(request);
  QList<QList<backend::DizUser>> byRoom;
  // A copy, because another pick() can replace m_request while this loop waits for a room.
  const QStringList rooms = m_request.rooms;
  for (const QString& room : rooms) {
    if (room.isEmpty() || !m_membersOf) continue;
    // Rooms are loaded one after the other, and the sheet appears once the last one is there.
    QList<backend::DizUser> members = co_await m_membersOf(room);
    guard.check();
    byRoom.append(std::move(members));
  }
  m_rows.clear();
  for (const OfferedMember& member : offeredMembers(byRoom, m_ownUserId())) {
    m_rows.append(QVariantMap{{QStringLiteral("id"), member.userId},
                              {QStringLiteral("label"), member.label},
                              {QStringLiteral("current"), m_request.currentUserId == member.userId}});
  }
  // The rows are complete before the sheet counts as shown, so changed() announces both together.
  m_shown = true;
  m_naming = false;
  emit changed();
  co_return co_await m_pending.wait();
}

void PersonOrNamePicker::finish(std::optional<PersonOrName> answer) {
  // With no sheet open, as in a first pick(), no changed() is emitted.
  const bool wasShown = m_shown;
  m_shown = false;
  m_naming = false;
  if (wasShown) emit changed();
  // Comes last, so whoever continues on the answer finds the sheet closed and can ask again
  // without the new state being reset here.
  m_pending.answer(std::move(answer));
}

void PersonOrNamePicker::chooseNobody() { finish(PersonOrName{}); }

void PersonOrNamePicker::chooseMember(const QString& userId) {
  // An empty id is ignored and the sheet stays open.
  if (userId.isEmpty()) return;
  finish(PersonOrName{userId, std::nullopt});
}

void PersonOrNamePicker::askName() {
  // Naming is a second step of an open sheet; m_shown stays set until finish().
  if (!m_shown) return;
  m_naming = true;
  emit changed();
}

void PersonOrNamePicker::chooseName(const QString& name) {
  const QString trimmed = name.trimmed();
  // " Oma " answers with "Oma"; a name of blanks alone answers nobody, the same as chooseNobody().
  finish(trimmed.isEmpty() ? PersonOrName{} : PersonOrName{std::nullopt, trimmed});
}

void PersonOrNamePicker::dismiss() { finish(std::nullopt); }

QCoro::Task<std::optional<PersonOrName>> pickPersonOrName(PersonOrNamePicker& picker, PersonOrNameRequest request) {
  co_return co_await picker.pick(std::move(request));
}

}  // namespace diz::plugins
