/*
 * Drives a space's member screen: it loads the members, keeps the model's rows current and carries
 * out what the user picks in the sheets. The page sets the space and its own flags first, then
 * loadMembers() fills m_loaded, from which rebuildRows() derives the model whenever roles or
 * approvals may have changed. Actions run as detached coroutines that hold a guarded pointer to
 * the controller and check it after their awaits. Most of them end in finishAction(), which clears
 * m_busy, shows the result and signals it to QML.
 */
#include "spaces/members/space_members_controller.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "chats/account_chat_list.h"
#include "log/dev_log.h"
#include "people/block_service.h"
#include "people/direct_chat_service.h"
#include "people/member_contact_rule.h"
#include "people/rooms/room_names.h"
#include "people/verification_badge_service.h"
#include "spaces/role_assignment.h"
#include "spaces/space_structure.h"
#include "spaces/tab/space_member_actions.h"
#include "spaces/tab/space_texts.h"
#include "ui/i18n.h"
#include "ui/navigation.h"
#include "ui/snack_bar.h"

#include <QPointer>

#include <algorithm>

namespace diz::spacenav {

namespace {

bool installed() { return backend::DizBackend::isInstalled(); }
// Needs an installed backend, so callers test installed() first.
backend::AccountGraph& graph() { return backend::DizBackend::instance().graph(); }

QString contactOffText() {
  return ui::I18n::translate(QStringLiteral("In diesem Space ist das Anschreiben abgeschaltet."));
}
QString optedOutText() {
  return ui::I18n::translate(QStringLiteral("Dieses Mitglied möchte aus dem Space heraus nicht angeschrieben werden."));
}

// The space's roles, highest position first.
QList<rooms::SpaceRole> rolesHighestFirst(const QString& spaceId) {
  // The map yields the roles in key order, and the stable sort keeps that order among equal
  // positions, so the list doesn't jump between reads. Positions 10, 30, 20 come out as 30, 20,
  // 10.
  QList<rooms::SpaceRole> roles = rooms::spaceRoles(spaceId).values();
  std::stable_sort(roles.begin(), roles.end(),
                   [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.position > b.position; });
  return roles;
}

}  // namespace

// Takes the account's room operations once; without a backend they stay empty, and the actions
// that use them return early.
SpaceMembersController::SpaceMembersController(QObject* parent) : QObject(parent) {
  if (installed()) m_operations = memberOperationsOf(graph().roomsFacade());
}

// Ending the connection here matters because QObject's own destructor would do so only after
// m_model is gone, and the slot uses the model. Before the first load the handle is empty and the
// call does nothing.
SpaceMembersController::~SpaceMembersController() { QObject::disconnect(m_badges); }

// Stores and announces the id but reads nothing; the members of the new space arrive with
// loadMembers().
void SpaceMembersController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit changed();
}

void SpaceMembersController::setEditor(bool editor) {
  if (editor == m_editor) return;
  m_editor = editor;
  emit changed();
}

// The waiting flags live in the rows, so they are rebuilt before changed() makes QML read
// pending() again.
void SpaceMembersController::setApprovalRequired(bool required) {
  if (required == m_approvalRequired) return;
  m_approvalRequired = required;
  rebuildRows();
  emit changed();
}

// Affects listState() alone; the rows stay loaded, so showing the list again needs no new read.
void SpaceMembersController::setMemberListHidden(bool hidden) {
  if (hidden == m_hidden) return;
  m_hidden = hidden;
  emit changed();
}

void SpaceMembersController::setInviter(bool inviter) {
  if (inviter == m_inviter) return;
  m_inviter = inviter;
  emit changed();
}

// Counts the model's rows, which means joined and invited members, and 0 before the first load.
QString SpaceMembersController::heading() const {
  const QString count = QString::number(m_model.count());
  return spaceText(
             {u"Mitglieder (", u"Members (", u"Leden (", u"Membres (", u"Miembros (", u"Membri (", u"Membros ("}) +
         count + QStringLiteral(")");
}

// The order is the priority: a running first read hides an old error, and an error is reported
// even where the list would be hidden.
QString SpaceMembersController::listState() const {
  if (m_loading) return QStringLiteral("loading");
  if (!m_error.isEmpty()) return QStringLiteral("error");
  if (m_hidden) return QStringLiteral("hidden");
  return QStringLiteral("list");
}

// Empty for anyone who isn't an editor and while approval is off, even if rows carry the waiting
// flag. The entries follow the order of the member list.
QVariantList SpaceMembersController::pending() const {
  QVariantList rows;
  if (!m_editor || !m_approvalRequired) return rows;
  for (const SpaceMemberRow& row : m_model.rows()) {
    if (!row.waiting) continue;
    rows.append(QVariantMap{{QStringLiteral("userId"), row.userId},
                            {QStringLiteral("name"), row.name},
                            {QStringLiteral("shortId"), row.shortId},
                            {QStringLiteral("avatarUrl"), row.avatarUrl}});
  }
  return rows;
}

// Counts the list that pending() returns, so the number in the heading matches the rows below it.
QString SpaceMembersController::pendingHeading() const {
  return spaceText({u"Ausstehende Genehmigungen", u"Pending approvals", u"Openstaande goedkeuringen",
                    u"Approbations en attente", u"Aprobaciones pendientes", u"Approvazioni in sospeso",
                    u"Aprovações pendentes"}) +
         QStringLiteral(" (") + QString::number(pending().size()) + QStringLiteral(")");
}

// An empty string stands for no backend or no known user; callers such as roleSheet() treat it as
// nobody.
QString SpaceMembersController::ownUserId() const {
  if (!installed()) return {};
  return graph().mirrorService().userId().value_or(QString());
}

// Prefers the name shown in the list and falls back to the short form of the id for someone who
// isn't in the loaded rows.
QString SpaceMembersController::nameOf(const QString& userId) const {
  for (const SpaceMemberRow& row : m_model.rows())
    if (row.userId == userId) return row.name;
  return rooms::shortUserName(userId);
}

// Derives the rows from m_loaded without asking the server for members. Roles, assignments and
// approvals are read afresh, which is why this is enough after a role change or an approval.
void SpaceMembersController::rebuildRows() {
  if (!installed()) return;
  people::VerificationBadgeService* badges = chatlist::badgeServiceOf(graph());
  // Guards against the service going away. A null or destroyed service makes the members count as
  // unverified.
  const QPointer<people::VerificationBadgeService> service(badges);
  SpaceMemberFacts facts = SpaceMemberFacts::of(
      m_spaceId, [service](const QString& userId) { return service && service->isVerified(userId); });
  // The page decides whether approval is asked; the rows follow it.
  facts.approvalRequired = m_approvalRequired;
  // The model compares with its old rows, so a rebuild that changes nothing announces nothing.
  m_model.setRows(buildMemberRows(m_loaded, facts));
}

// Starts a read and returns at once. The rows appear as soon as the members are there, and the
// badges follow later through the service's signal.
void SpaceMembersController::loadMembers() {
  if (!installed() || !graph().roomsFacade().hasRoom(m_spaceId)) return;
  // A list already shown stays while it is read again; only the first read shows the spinner.
  m_loading = m_loaded.isEmpty();
  // Cleared at the start, so a retry leaves the error state while the new read is under way.
  m_error.clear();
  emit changed();
  const QPointer<SpaceMembersController> self(this);
  // The captureless lambda receives its data as parameters, which are stored in the coroutine
  // frame and outlast the lambda itself.
  backend::startDetached([](QPointer<SpaceMembersController> self, QString spaceId,
                            MemberLoad load) -> QCoro::Task<void> {
    backend::AccountGraph& account = graph();
    // Keeps the account graph, and with it the facade used below, alive across the awaits.
    const std::shared_ptr<backend::AccountGraph> anchor = account.shared_from_this();
    std::optional<QString> failure;
    QList<backend::DizUser> loaded;
    try {
      // A loader that has been set takes the place of the facade's read.
      if (load) {
        loaded = co_await load(spaceId);
      } else {
        loaded = co_await account.roomsFacade().loadMembersOrFail(spaceId);
      }
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = backend::errorText(std::current_exception());
    }
    // The controller may have been destroyed during the read; from here on its members are used.
    if (!self) co_return;
    self->m_loading = false;
    if (failure) {
      // m_loaded and the model keep their earlier content, but listState() answers "error" until a
      // further read starts.
      self->m_error = *failure;
      emit self->changed();
      co_return;
    }
    self->m_loaded.clear();
    for (const backend::DizUser& member : loaded) {
      // The read may also return people with another membership, such as left or banned; those are
      // no part of the list or its count.
      if (member.membership == backend::DizMembership::join || member.membership == backend::DizMembership::invite)
        self->m_loaded.append(member);
    }
    self->rebuildRows();
    emit self->changed();
    people::VerificationBadgeService* badges = chatlist::badgeServiceOf(account);
    // Without a badge service the list is complete as it stands, with no member verified.
    if (!badges) co_return;
    // Every successful load connects anew. Without this, a second load would leave two
    // connections, and each answer would be handled twice.
    QObject::disconnect(self->m_badges);
    // Each answer of the badge service redraws only the badges that changed.
    const QPointer<people::VerificationBadgeService> service(badges);
    // Connected before the request below, so that an answer which arrives during it isn't missed.
    // The controller is the context object, which ties the connection to its lifetime.
    self->m_badges = QObject::connect(badges, &people::VerificationBadgeService::changed, self.data(), [self, service] {
      if (!self || !service) return;
      self->m_model.refreshBadges([service](const QString& userId) { return service && service->isVerified(userId); });
    });
    // A list of its own, because m_loaded can be replaced by another load while the request is
    // waiting.
    QStringList ids;
    ids.reserve(self->m_loaded.size());
    for (const backend::DizUser& member : self->m_loaded) ids.append(member.userId);
    // The last step: nothing touches the controller after this await, so it needs no further
    // check.
    co_await badges->requestBadges(ids);
  }(self, m_spaceId, m_load));
}

// Puts the screen into the error state without a read. The text must not be empty, since
// listState() recognises an error by it.
void SpaceMembersController::setLoadFailure(const QString& text) {
  m_loading = false;
  m_error = text;
  emit changed();
}

// Names the sheet that a tap opens. One's own entry leads straight to the roles if one may manage
// them and otherwise opens nothing, which the empty string says.
QString SpaceMembersController::openMember(const QString& userId) const {
  if (!installed()) return {};
  if (userId == ownUserId())
    return mayManageSpaceRoles(graph().roomsFacade(), m_spaceId, ownUserId()) ? QStringLiteral("roles") : QString();
  return QStringLiteral("member");
}

// Without a backend the sheet holds just the name, so QML must cope with the other keys being
// absent.
QVariantMap SpaceMembersController::memberSheet(const QString& userId) const {
  QVariantMap sheet{{QStringLiteral("name"), nameOf(userId)}};
  if (!installed()) return sheet;
  const bool allowed = people::mayContactSpaceMember(m_spaceId, userId);
  sheet.insert(QStringLiteral("messageEnabled"), allowed);
  // Tells two refusals apart: contact is switched off for the whole space, or the space allows it
  // and this member has opted out.
  sheet.insert(QStringLiteral("messageReason"),
               allowed ? QString() : (people::isMemberContactAllowed(m_spaceId) ? optedOutText() : contactOffText()));
  sheet.insert(QStringLiteral("manageRoles"), mayManageSpaceRoles(graph().roomsFacade(), m_spaceId, ownUserId()));
  return sheet;
}

// Describes each role with its box and whether the user may change it, plus the moderation and
// block entries. It is a snapshot; roleSheetChanged() tells the sheet to ask again.
QVariantMap SpaceMembersController::roleSheet(const QString& userId) const {
  QVariantMap sheet{{QStringLiteral("name"), nameOf(userId)}};
  if (!installed()) return sheet;
  backend::RoomsFacade& rooms = graph().roomsFacade();
  const QString own = ownUserId();
  // From level 100 on every role may be changed, whatever roles the user holds.
  const bool owner = rooms.ownPowerLevel(m_spaceId) >= 100;
  // Stays empty for an unknown user or one without a role, which disables all boxes unless the
  // level makes him an owner.
  const std::optional<rooms::SpaceRole> ownRole = own.isEmpty() ? std::nullopt : rooms::highestRoleOf(m_spaceId, own);
  const QStringList held = rooms::memberRoleIds(m_spaceId, userId);
  QVariantList rows;
  for (const rooms::SpaceRole& role : rolesHighestFirst(m_spaceId)) {
    // A role must lie strictly below one's own highest. With a highest position of 20, a role at
    // 10 can be changed and one at 20 can't.
    rows.append(QVariantMap{{QStringLiteral("id"), role.id},
                            {QStringLiteral("name"), role.name},
                            {QStringLiteral("checked"), held.contains(role.id)},
                            {QStringLiteral("enabled"), owner || (ownRole && role.position < ownRole->position)}});
  }
  sheet.insert(QStringLiteral("rows"), rows);
  sheet.insert(QStringLiteral("moderate"), mayModerateMember(rooms, m_spaceId, own, userId));
  // Nobody can block himself, so one's own sheet offers neither the entry nor a blocked state.
  sheet.insert(QStringLiteral("block"), userId != own);
  sheet.insert(QStringLiteral("blocked"), userId != own && people::BlockService::isBlocked(userId));
  return sheet;
}

// Whether to assign or remove is decided from the stored roles at the time of the call, not from
// what the box shows.
void SpaceMembersController::toggleRole(const QString& userId, const QString& roleId) {
  const bool holds = rooms::memberRoleIds(m_spaceId, userId).contains(roleId);
  const QPointer<SpaceMembersController> self(this);
  backend::startDetached([](QPointer<SpaceMembersController> self, QString spaceId, QString userId, QString roleId,
                            bool holds) -> QCoro::Task<void> {
    // A failed write is not shown here; the box keeps its state when the sheet reads again.
    try {
      if (holds) {
        co_await rooms::removeRole(spaceId, userId, roleId);
      } else {
        co_await rooms::assignRole(spaceId, userId, roleId);
      }
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      log::devLog(QStringLiteral("Space"), QStringLiteral("Rolle ") + roleId + QStringLiteral(" für ") + userId +
                                               QStringLiteral(" nicht geändert: ") +
                                               backend::errorText(std::current_exception()));
    }
    if (!self) co_return;
    // Sent after a failure too, so that a box the user has already flipped goes back to what is
    // stored.
    emit self->roleSheetChanged();
    // The chips in the list come from the role assignments, so the rows are derived again; the
    // members themselves haven't changed.
    self->rebuildRows();
    emit self->changed();
  }(self, m_spaceId, userId, roleId, holds));
}

QVariantList SpaceMembersController::powerLevelChoices() const {
  QVariantList choices;
  if (!installed() || !graph().roomsFacade().hasRoom(m_spaceId)) return choices;
  // The namespace is needed because this method's name hides the free function of the same name.
  for (const qint64 level : spacenav::powerLevelChoices(graph().roomsFacade().ownPowerLevel(m_spaceId))) {
    choices.append(QVariantMap{{QStringLiteral("level"), level}, {QStringLiteral("label"), powerLevelLabel(level)}});
  }
  return choices;
}

// The common end of the actions. m_busy is cleared and announced before the snack and
// actionDone(), so a handler of that signal finds the controller ready. A failure takes precedence
// over the notice, and an empty notice shows nothing.
void SpaceMembersController::finishAction(const std::exception_ptr& failure, const QString& notice) {
  m_busy = false;
  emit changed();
  const QPointer<QObject> screen(this);
  if (failure) {
    ui::showErrorSnack(screen, failure);
  } else if (!notice.isEmpty()) {
    ui::showSnack(screen, notice);
  }
  emit actionDone(!failure);
}

// The rank rules are checked inside setSpacePowerLevel(), and their refusals arrive here as
// exceptions, shown like any failed write.
void SpaceMembersController::choosePowerLevel(const QString& userId, int level) {
  if (!installed() || !graph().roomsFacade().hasRoom(m_spaceId)) return;
  m_busy = true;
  emit changed();
  const QPointer<SpaceMembersController> self(this);
  backend::startDetached([](QPointer<SpaceMembersController> self, QString spaceId, QString userId, qint64 level,
                            MemberOperations operations) -> QCoro::Task<void> {
    backend::AccountGraph& account = graph();
    const std::shared_ptr<backend::AccountGraph> anchor = account.shared_from_this();
    std::exception_ptr failure;
    try {
      co_await setSpacePowerLevel(account.roomsFacade(), spaceId, userId, level, operations);
    } catch (const backend::ObjectGone&) {
      // Passed on before finishAction(), so that a vanished object isn't shown as an error.
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    self->finishAction(failure, {});
    // Reads the members again because the level is part of the loaded data, and waiting depends on
    // it: a member raised to 50 no longer waits. After a refusal nothing has changed, so the read
    // is left out.
    if (!failure) self->loadMembers();
  }(self, m_spaceId, userId, qint64(level), m_operations));
}

// Shared by removing, banning and rejecting, which differ in the action alone. The operations are
// copied into the coroutine, so replacing them later doesn't affect a run in progress.
void SpaceMembersController::runAcrossSpace(MemberAction action, const QString& userId) {
  if (!installed() || !graph().roomsFacade().hasRoom(m_spaceId)) return;
  m_busy = true;
  emit changed();
  const QPointer<SpaceMembersController> self(this);
  backend::startDetached([](QPointer<SpaceMembersController> self, QString spaceId, QString userId, MemberAction action,
                            MemberOperations operations) -> QCoro::Task<void> {
    backend::AccountGraph& account = graph();
    const std::shared_ptr<backend::AccountGraph> anchor = account.shared_from_this();
    std::exception_ptr failure;
    // Stays empty when the call throws, because the list is delivered as the return value.
    QStringList refused;
    try {
      refused = co_await memberActionAcrossSpace(account, spaceId, userId, action, operations);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    // Some channels refused: the space is done, but the notice says where it is not.
    self->finishAction(failure, refusedChannelsText(refused));
    // The fresh read is what takes the person off the list: someone kicked or banned no longer has
    // the membership join or invite.
    if (!failure) self->loadMembers();
  }(self, m_spaceId, userId, action, m_operations));
}

void SpaceMembersController::removeMember(const QString& userId) { runAcrossSpace(MemberAction::remove, userId); }

void SpaceMembersController::banMember(const QString& userId) { runAcrossSpace(MemberAction::ban, userId); }

// Rejecting a waiting member removes him from the space and all its channels, as a removal does.
void SpaceMembersController::rejectMember(const QString& userId) { runAcrossSpace(MemberAction::remove, userId); }

// Adds the member to the space's approval list and touches neither his membership nor his power
// level.
void SpaceMembersController::approveMember(const QString& userId) {
  if (!installed()) return;
  m_busy = true;
  emit changed();
  const QPointer<SpaceMembersController> self(this);
  backend::startDetached(
      [](QPointer<SpaceMembersController> self, QString spaceId, QString userId) -> QCoro::Task<void> {
        backend::AccountGraph& account = graph();
        const std::shared_ptr<backend::AccountGraph> anchor = account.shared_from_this();
        std::exception_ptr failure;
        try {
          // Qualified because the method itself is also called approveMember and would be found
          // first.
          co_await spacenav::approveMember(account.roomStateAccess(), spaceId, userId);
        } catch (const backend::ObjectGone&) {
          throw;
        } catch (...) {
          failure = std::current_exception();
        }
        if (!self) co_return;
        // The member was in the list before, so no new load is needed. Reading the approvals again
        // updates his waiting flag, and finishAction() then announces it to pending().
        self->rebuildRows();
        self->finishAction(failure, {});
      }(self, m_spaceId, userId));
}

// Blocking applies to the person and not to this space, so no space id goes along and no rank is
// checked.
void SpaceMembersController::blockMember(const QString& userId) {
  const QPointer<SpaceMembersController> self(this);
  backend::startDetached([](QPointer<SpaceMembersController> self, QString userId) -> QCoro::Task<void> {
    std::exception_ptr failure;
    try {
      co_await people::BlockService::block(userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    // The text is passed in either case, but finishAction() shows it only if nothing failed.
    self->finishAction(
        failure, spaceText({u"User blockiert.", u"User blocked.", u"Gebruiker geblokkeerd.", u"Utilisateur bloqué.",
                            u"Usuario bloqueado.", u"Utente bloccato.", u"Utilizador bloqueado."}));
  }(self, userId));
}

// The counterpart of blockMember(), with the same path and its own notice.
void SpaceMembersController::unblockMember(const QString& userId) {
  const QPointer<SpaceMembersController> self(this);
  backend::startDetached([](QPointer<SpaceMembersController> self, QString userId) -> QCoro::Task<void> {
    std::exception_ptr failure;
    try {
      co_await people::BlockService::unblock(userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    self->finishAction(failure,
                       spaceText({u"Block aufgehoben.", u"Block removed.", u"Blokkering opgeheven.", u"Blocage levé.",
                                  u"Bloqueo eliminado.", u"Blocco rimosso.", u"Bloqueio removido."}));
  }(self, userId));
}

void SpaceMembersController::messageMember(const QString& userId) {
  if (!installed()) return;
  // The same rule that sets "messageEnabled" in memberSheet() is asked again at the tap, as the
  // answer may have changed since the sheet was read.
  if (!people::mayContactSpaceMember(m_spaceId, userId)) {
    ui::showSnack(QPointer<QObject>(this),
                  people::isMemberContactAllowed(m_spaceId) ? optedOutText() : contactOffText());
    return;
  }
  const QPointer<SpaceMembersController> self(this);
  backend::startDetached([](QPointer<SpaceMembersController> self, QString userId) -> QCoro::Task<void> {
    std::exception_ptr failure;
    QString roomId;
    try {
      // Yields the room id of an existing direct chat or of a new one, so the code below needn't
      // tell them apart.
      roomId = co_await people::DirectChatService::openOrCreateDirectChat(userId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return;
    // Without a room there is nowhere to go, so the error is shown and the screen stays.
    if (failure) {
      ui::showErrorSnack(QPointer<QObject>(self.data()), failure);
      co_return;
    }
    // A controller without a navigation around it opens nothing; the chat exists all the same.
    if (ui::Navigation* navigation = ui::Navigation::of(self.data()))
      navigation->push(ui::Navigation::address(QStringLiteral("/chat/:roomId"), {{QStringLiteral("roomId"), roomId}}));
  }(self, userId));
}

// The space id travels in the address, so the opened screen doesn't depend on this controller.
void SpaceMembersController::openBannedMembers() {
  if (ui::Navigation* navigation = ui::Navigation::of(this)) {
    navigation->push(
        ui::Navigation::address(QStringLiteral("/space/:spaceId/banned"), {{QStringLiteral("spaceId"), m_spaceId}}));
  }
}

// Each spaceText() list has the order German, English, Dutch, French, Spanish, Italian,
// Portuguese. A new text must keep it, or a language shows another one's words. In long entries,
// adjacent literals without a comma form one text, so a stray or missing comma would shift the
// languages after it.
QVariantMap SpaceMembersController::texts() const {
  return {
      {QStringLiteral("invite"),
       spaceText({u"Mitglied einladen", u"Invite member", u"Lid uitnodigen", u"Inviter un membre", u"Invitar miembro",
                  u"Invita membro", u"Convidar membro"})},
      {QStringLiteral("loadFailed"),
       spaceText({u"Mitglieder konnten nicht geladen werden", u"Failed to load members",
                  u"Leden konden niet worden geladen", u"Impossible de charger les membres",
                  u"No se pudieron cargar los miembros", u"Impossibile caricare i membri",
                  u"Não foi possível carregar os membros"})},
      {QStringLiteral("retry"), spaceText({u"Erneut versuchen", u"Retry", u"Opnieuw proberen", u"Réessayer",
                                           u"Reintentar", u"Riprova", u"Tentar novamente"})},
      {QStringLiteral("hidden"),
       spaceText({u"Die Mitgliederliste ist hier aus Datenschutzgründen ausgeblendet.",
                  u"The member list is hidden here for privacy reasons.",
                  u"De ledenlijst is hier om privacyredenen verborgen.",
                  u"La liste des membres est masquée ici pour des raisons de confidentialité.",
                  u"La lista de miembros está oculta aquí por motivos de privacidad.",
                  u"L'elenco dei membri è nascosto qui per motivi di privacy.",
                  u"A lista de membros está oculta aqui por motivos de privacidade."})},
      {QStringLiteral("approve"),
       spaceText({u"Genehmigen", u"Approve", u"Goedkeuren", u"Approuver", u"Aprobar", u"Approva", u"Aprovar"})},
      {QStringLiteral("reject"),
       spaceText({u"Ablehnen", u"Reject", u"Weigeren", u"Refuser", u"Rechazar", u"Rifiuta", u"Rejeitar"})},
      {QStringLiteral("message"),
       spaceText({u"Nachricht schreiben", u"Write message", u"Bericht schrijven", u"Écrire un message",
                  u"Escribir mensaje", u"Scrivi messaggio", u"Escrever mensagem"})},
      // German in every language.
      {QStringLiteral("manageRoles"), QStringLiteral("Rollen verwalten")},
      {QStringLiteral("assignRoles"),
       spaceText({u"Rollen zuweisen", u"Assign roles", u"Rollen toewijzen", u"Attribuer des rôles", u"Asignar roles",
                  u"Assegna ruoli", u"Atribuir funções"})},
      {QStringLiteral("setPowerLevel"),
       spaceText({u"Power Level setzen", u"Set power level", u"Machtsniveau instellen", u"Définir le niveau de pouvoir",
                  u"Establecer nivel de poder", u"Imposta livello di potere", u"Definir nível de poder"})},
      {QStringLiteral("remove"),
       spaceText({u"Aus Space entfernen", u"Remove from space", u"Uit space verwijderen", u"Retirer de l'espace",
                  u"Quitar del espacio", u"Rimuovi dallo spazio", u"Remover do espaço"})},
      {QStringLiteral("ban"), spaceText({u"Bannen", u"Ban", u"Verbannen", u"Bannir", u"Expulsar", u"Banna", u"Banir"})},
      {QStringLiteral("removeQuestion"), spaceText({u"Diesen User aus dem Space und allen Channels entfernen?",
                                                    u"Remove this user from the space and all channels?",
                                                    u"Deze gebruiker uit de space en alle channels verwijderen?",
                                                    u"Retirer cet utilisateur de l'espace et de tous les canaux ?",
                                                    u"¿Quitar a este usuario del espacio y de todos los canales?",
                                                    u"Rimuovere questo utente dallo spazio e da tutti i canali?",
                                                    u"Remover este utilizador do espaço e de todos os canais?"})},
      {QStringLiteral("banQuestion"),
       spaceText({u"Diesen User dauerhaft bannen? Er kann erst wieder beitreten, wenn der Bann aufgehoben wird.",
                  u"Permanently ban this user? They can only rejoin once unbanned.",
                  u"Deze gebruiker permanent verbannen? Hij kan pas weer deelnemen als de ban is opgeheven.",
                  u"Bannir définitivement cet utilisateur ? Il ne pourra revenir qu'une fois le bannissement levé.",
                  u"¿Expulsar permanentemente a este usuario? Solo podrá volver cuando se levante la expulsión.",
                  u"Bannare definitivamente questo utente? Potrà rientrare solo quando il ban sarà revocato.",
                  u"Banir permanentemente este utilizador? Só poderá voltar quando o banimento for levantado."})},
      {QStringLiteral("reason"),
       spaceText({u"Begründung (optional)", u"Reason (optional)", u"Reden (optioneel)", u"Motif (facultatif)",
                  u"Motivo (opcional)", u"Motivo (facoltativo)", u"Motivo (opcional)"})},
      {QStringLiteral("cancel"),
       spaceText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"})},
      {QStringLiteral("unblock"), spaceText({u"Block aufheben", u"Unblock", u"Blokkering opheffen", u"Débloquer",
                                             u"Desbloquear", u"Sblocca", u"Desbloquear"})},
      {QStringLiteral("block"),
       spaceText({u"User blockieren", u"Block user", u"Gebruiker blokkeren", u"Bloquer l'utilisateur",
                  u"Bloquear usuario", u"Blocca utente", u"Bloquear utilizador"})},
      {QStringLiteral("blockTitle"),
       spaceText({u"User blockieren?", u"Block user?", u"Gebruiker blokkeren?", u"Bloquer l'utilisateur ?",
                  u"¿Bloquear usuario?", u"Bloccare l'utente?", u"Bloquear utilizador?"})},
      {QStringLiteral("blockText"),
       spaceText({u"Du wirst seine Nachrichten nicht mehr sehen — in DMs, Channels und Spaces. Bestehende 1:1-DMs mit "
                  u"dem User werden automatisch verlassen. In gemeinsamen Spaces sieht der User weiterhin deine "
                  u"Beiträge (Matrix-Architektur).",
                  u"You will no longer see his messages — in DMs, channels and spaces. Existing 1:1 DMs with this "
                  u"user are automatically left. In shared spaces, the user can still see your messages (Matrix "
                  u"architecture).",
                  u"Je ziet zijn berichten niet meer — in DM's, channels en spaces. Bestaande 1:1-DM's met deze "
                  u"gebruiker worden automatisch verlaten. In gedeelde spaces ziet de gebruiker je berichten nog "
                  u"steeds (Matrix-architectuur).",
                  u"Tu ne verras plus ses messages — dans les DM, les canaux et les espaces. Les DM 1:1 existants "
                  u"avec cet utilisateur sont quittés automatiquement. Dans les espaces communs, l'utilisateur voit "
                  u"toujours tes messages (architecture Matrix).",
                  u"Ya no verás sus mensajes — en DM, canales y espacios. Los DM 1:1 existentes con este usuario se "
                  u"abandonan automáticamente. En los espacios compartidos, el usuario sigue viendo tus mensajes "
                  u"(arquitectura de Matrix).",
                  u"Non vedrai più i suoi messaggi — nei DM, nei canali e negli spazi. I DM 1:1 esistenti con questo "
                  u"utente vengono abbandonati automaticamente. Negli spazi condivisi l'utente vede ancora i tuoi "
                  u"messaggi (architettura Matrix).",
                  u"Deixarás de ver as mensagens dele — em DMs, canais e espaços. As DMs 1:1 existentes com este "
                  u"utilizador são abandonadas automaticamente. Nos espaços partilhados, o utilizador continua a ver "
                  u"as tuas mensagens (arquitetura Matrix)."})},
      {QStringLiteral("banned"),
       spaceText({u"Gebannte Mitglieder", u"Banned members", u"Verbannen leden", u"Membres bannis",
                  u"Miembros expulsados", u"Membri bannati", u"Membros banidos"})},
  };
}

}  // namespace diz::spacenav

#include "moc_space_members_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
