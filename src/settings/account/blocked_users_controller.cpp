/*
 * Keeps the list of ignored user ids for a QML screen and turns it into rows, with profiles filled
 * in as they arrive. The calls to the backend go through the functions in m_parts, so the
 * controller also runs with some of them unset. The constructor and the two watch signals lead to
 * reload(), which replaces m_userIds, emits changed() and starts one askProfile() for each id not
 * yet in m_profiles. Lifting a block is a dialogue: unblock() starts runUnblock(), which fills
 * m_question and waits on m_answer until answer() is called. The coroutines test a lifetime guard
 * after waiting, before they touch a member.
 */
#include "settings/account/blocked_users_controller.h"

#include "backend/account_data/account_data_store.h"
#include "backend/account_data/account_data_watch.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/people_service.h"
#include "chat/info/chat_info_texts.h"
#include "people/block_service.h"
#include "people/rooms/room_names.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <exception>

namespace diz::settings {

namespace {

const QString kIgnoredUserList = QStringLiteral("m.ignored_user_list");

// The seven texts stand in the order German, English, Dutch, French, Spanish, Italian, Portuguese.
// A list that is too short still compiles and leaves null pointers at its end, so a new text needs
// all seven.
QString blockedText(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

}  // namespace

BlockedUsersController::Parts BlockedUsersController::installedParts() {
  Parts parts;
  parts.ignoredUsers = [] {
    // Asks for the backend at each call, not once at setup, because the function is kept and runs
    // again on later reloads.
    return backend::DizBackend::isInstalled() ? people::BlockService::ignoredUsers() : QStringList();
  };
  parts.unblock = [](QString userId) { return people::BlockService::unblock(std::move(userId)); };
  parts.shortName = [](const QString& userId) { return rooms::shortUserName(userId); };
  parts.shortId = [](const QString& userId) { return rooms::shortUserId(userId); };
  // Without a backend, profile and watch stay unset: askProfile() then returns at once and the
  // constructor connects nothing.
  if (!backend::DizBackend::isInstalled()) return parts;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::weak_ptr<backend::AccountGraph> weakGraph = graph.weak_from_this();
  // Holds the graph weakly, so a waiting screen does not keep the account alive. While a request
  // runs, held owns the graph until the answer is there; if the graph is already gone, the user
  // simply has no profile.
  parts.profile = [weakGraph](QString userId) -> QCoro::Task<std::optional<backend::DizUser>> {
    const std::shared_ptr<backend::AccountGraph> held = weakGraph.lock();
    if (!held) co_return std::nullopt;
    co_return co_await held->peopleService().profile(std::move(userId));
  };
  parts.watch = &graph.accountDataStore().watchType(kIgnoredUserList);
  return parts;
}

BlockedUsersController::BlockedUsersController(QObject* parent) : BlockedUsersController(installedParts(), parent) {}

BlockedUsersController::BlockedUsersController(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts)) {
  // The raw pointer is used just here, to connect. Removed content leads to the same reload() as
  // changed content, which reads whatever list is then in force.
  if (m_parts.watch) {
    m_watchChanged =
        connect(m_parts.watch, &backend::AccountDataWatch::contentChanged, this, &BlockedUsersController::reload);
    m_watchRemoved =
        connect(m_parts.watch, &backend::AccountDataWatch::contentRemoved, this, &BlockedUsersController::reload);
  }
  reload();
}

// Members are destroyed in reverse order of declaration, so m_lifetime has to stay declared after
// m_answer in the class.
BlockedUsersController::~BlockedUsersController() {
  disconnect(m_watchChanged);
  disconnect(m_watchRemoved);
  // The lifetime token goes before the pending answer: a question still open is answered no,
  // and its coroutine ends without the screen.
}

// The property is CONSTANT, so QML bindings are not told of a language change while the screen
// stands. "cancel" is looked up by its German text, the others carry their seven texts here.
QVariantMap BlockedUsersController::texts() {
  return {
      {QStringLiteral("title"),
       blockedText({u"Blockierte User", u"Blocked users", u"Geblokkeerde gebruikers", u"Utilisateurs bloqués",
                    u"Usuarios bloqueados", u"Utenti bloccati", u"Utilizadores bloqueados"})},
      {QStringLiteral("empty"),
       blockedText({u"Du hast keine User blockiert.", u"You haven't blocked anyone.", u"Je hebt niemand geblokkeerd.",
                    u"Vous n’avez bloqué personne.", u"No has bloqueado a nadie.", u"Non hai bloccato nessuno.",
                    u"Não bloqueaste ninguém."})},
      {QStringLiteral("unblock"), blockedText({u"Block aufheben", u"Unblock", u"Blokkering opheffen", u"Débloquer",
                                               u"Desbloquear", u"Sblocca", u"Desbloquear"})},
      {QStringLiteral("questionText"),
       blockedText(
           {u"Du wirst seine Nachrichten wieder sehen. Verlassene DMs werden nicht automatisch wiederhergestellt "
            u"— er muss dich neu kontaktieren.",
            u"You'll see their messages again. DMs you left are not restored automatically — they need to contact "
            u"you again.",
            u"Je ziet zijn berichten weer. Verlaten DM's worden niet automatisch hersteld — hij moet opnieuw "
            u"contact met je opnemen.",
            u"Vous reverrez ses messages. Les messages privés quittés ne sont pas restaurés automatiquement — il "
            u"doit vous recontacter.",
            u"Volverás a ver sus mensajes. Los MD abandonados no se restauran automáticamente — tendrá que "
            u"contactarte de nuevo.",
            u"Vedrai di nuovo i suoi messaggi. I DM abbandonati non vengono ripristinati automaticamente — dovrà "
            u"contattarti di nuovo.",
            u"Voltarás a ver as mensagens dele. As DM abandonadas não são restauradas automaticamente — ele terá de "
            u"te contactar novamente."})},
      {QStringLiteral("cancel"), ui::I18n::translate(QStringLiteral("Abbrechen"))},
  };
}

QString BlockedUsersController::shortName(const QString& userId) const {
  return m_parts.shortName ? m_parts.shortName(userId) : userId;
}

// Goes by m_userIds, so a profile still cached for a user who left the list makes no row. A
// display name "  Ana " gives the title "Ana"; one of blanks alone is empty after trimming and
// falls back to the short name.
QVariantList BlockedUsersController::users() const {
  QVariantList rows;
  for (const QString& id : m_userIds) {
    const std::optional<backend::DizUser> profile = m_profiles.value(id);
    const QString name = profile && profile->displayName ? profile->displayName->trimmed() : QString();
    const QString title = name.isEmpty() ? shortName(id) : name;
    const QString avatar = profile && profile->avatarUrl ? profile->avatarUrl->toString() : QString();
    rows.append(QVariantMap{{QStringLiteral("userId"), id},
                            {QStringLiteral("title"), title},
                            {QStringLiteral("subtitle"), m_parts.shortId ? m_parts.shortId(id) : id},
                            {QStringLiteral("avatarUrl"), avatar}});
  }
  return rows;
}

void BlockedUsersController::reload() {
  m_userIds = m_parts.ignoredUsers ? m_parts.ignoredUsers() : QStringList();
  // Emitted before the profiles are asked, so the rows show at once with short names.
  emit changed();
  for (const QString& id : m_userIds) {
    if (m_profiles.contains(id)) continue;
    // Asked once per screen: a user without profile keeps his short name.
    m_profiles.insert(id, std::nullopt);
    backend::startDetached(askProfile(id));
  }
}

QCoro::Task<void> BlockedUsersController::askProfile(QString userId) {
  if (!m_parts.profile) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The copy lives in the coroutine's frame. The function may be a lambda coroutine whose captures
  // sit in the function object, and m_parts goes with the controller while the request may still
  // be waiting.
  std::function<QCoro::Task<std::optional<backend::DizUser>>(QString)> profile = m_parts.profile;
  const std::optional<backend::DizUser> user = co_await profile(userId);
  if (!guard.alive()) co_return;
  m_profiles.insert(userId, user);
  // The user may have left the list during the request; his profile is kept, but no row has
  // changed.
  if (m_userIds.contains(userId)) emit changed();
}

void BlockedUsersController::unblock(const QString& userId) {
  // One question at a time: a filled m_question means one is open, and a second call is dropped,
  // not queued.
  if (userId.isEmpty() || !m_question.isEmpty()) return;
  backend::startDetached(runUnblock(userId));
}

void BlockedUsersController::answer(bool yes) {
  if (m_answer) m_answer->answer(yes);
}

QCoro::Task<void> BlockedUsersController::runUnblock(QString userId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The map has one key even if the name is empty, so it counts as an open question for unblock().
  m_question = QVariantMap{{QStringLiteral("name"), shortName(userId)}};
  emit questionChanged();
  const bool yes = co_await m_answer->wait();
  if (!guard.alive()) co_return;
  // Cleared before the request starts, so the question closes on the answer and not on the
  // server's reply.
  m_question.clear();
  emit questionChanged();
  if (!yes || !m_parts.unblock) {
    emit unblockFinished();
    co_return;
  }
  std::exception_ptr failure;
  try {
    std::function<QCoro::Task<void>(QString)> unblockUser = m_parts.unblock;
    co_await unblockUser(userId);
  } catch (const backend::ObjectGone&) {
    // Passed on, because a vanished object is no failure to show to the user.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  // The wait for the server is a second point at which the screen may have closed, so the guard is
  // tested again before the snack bar and the signals.
  if (!guard.alive()) co_return;
  if (failure) {
    ui::SnackBarHost::instance().show(ui::userErrorText(failure), ui::SnackBarHost::Kind::Error);
  } else {
    reload();
    ui::SnackBarHost::instance().show(ui::I18n::pickLocalized(chatinfo::chatInfoTextMap(QStringLiteral("unblocked"))));
  }
  emit unblockFinished();
}

}  // namespace diz::settings

#include "moc_blocked_users_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
