/*
 * Drives the create form and the card list for the polls of a space. The form gathers question,
 * options and a target channel or section, and gives out a result only when complete; the list has
 * the PollIndex create the poll from it. For display, reload reads polls, tallies and rights from
 * the index into members, and redraw turns those into rows. Both the watch on the space's state
 * and the user's own creating, voting and closing lead back to reload. The list's coroutines take
 * a lifetime guard before waiting and check it before they go on with the screen's members.
 */
#include "plugins/lists/polls/space_polls_screens.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "plugins/framework/places/space_places.h"
#include "plugins/lists/list_labels.h"
#include "plugins/lists/polls/poll_screen_texts.h"
#include "spaces/section_service.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QPointer>
#include <QVariantList>

#include <algorithm>

namespace diz::plugins::lists {

namespace {

// Not owned. While set, it takes precedence over the installed backend's index.
PollIndex* g_testIndex = nullptr;

// One text per language in the order languageMap expects, so the position in the array decides the
// language.
QString picked(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

// Null while no backend is installed; each caller has to test for that.
backend::RoomsFacade* roomsFacade() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &backend::DizBackend::instance().graph().roomsFacade();
}

// Turns a failed load into an empty list, so that the caller can go on without sections. The id is
// taken by value because the coroutine may outlive the caller's string.
QCoro::Task<QList<rooms::SpaceSection>> sectionsOrNone(QString spaceId) {
  try {
    co_return co_await rooms::loadSections(std::move(spaceId));
  } catch (...) {
    co_return {};
  }
}

// Empty without a backend or a known user.
QString ownUserId() {
  if (!backend::DizBackend::isInstalled()) return {};
  return backend::DizBackend::instance().graph().mirrorService().userId().value_or(QString());
}

}  // namespace

PollIndex* pollIndexService() {
  // Looked at first, so a test index works with no backend installed.
  if (g_testIndex) return g_testIndex;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &PollIndex::of(backend::DizBackend::instance().graph());
}

// Null returns to the installed backend's index. The caller keeps ownership and has to reset this
// before destroying the index.
void setPollIndexServiceForTests(PollIndex* index) { g_testIndex = index; }

SpacePollCardValues spacePollCardValues(const SpacePoll& poll, const SpacePollTally& tally, const QString& ownUserId) {
  SpacePollCardValues values;
  values.total = tally.total();
  values.own = tally.ownChoices(ownUserId);
  // Results stay hidden while the poll is open and the user has not voted.
  values.showResults = poll.closed || tally.hasVoted(ownUserId);
  for (int i = 0; i < poll.options.size(); ++i) {
    const int count = tally.countOf(i);
    values.counts.append(count);
    // The test avoids dividing by zero, and the cast keeps the division from being a whole-number
    // one, which would turn 3 / 8 into 0.
    values.shares.append(values.total < 1 ? 0.0 : static_cast<double>(count) / values.total);
    values.percents.append(QString::number(pollPercent(count, values.total)) + QStringLiteral("%"));
  }
  return values;
}

// A section is looked up by id, while a channel's name has to come from the caller.
QString spacePollTargetLine(const SpacePoll& poll, const QString& channelName,
                            const QList<rooms::SpaceSection>& sections) {
  const bool section = poll.targetType == QStringLiteral("section");
  QString name;
  if (poll.targetType == QStringLiteral("channel")) {
    name = channelName;
  } else {
    for (const rooms::SpaceSection& known : sections) {
      if (known.id == poll.targetId) {
        name = known.name;
        break;
      }
    }
  }
  // An unknown channel or a section not loaded yet shows its id, so the line is not left without a
  // target.
  if (name.isEmpty()) name = poll.targetId;
  return (section ? labelFolder() : labelChannel()) + QStringLiteral(": ") + name;
}

// --- create page ---

PollEditorController::PollEditorController(QObject* parent) : QObject(parent), m_targets({"key", "name", "selected"}) {}

// Only remembers the space. The places are loaded by start, which therefore has to come after it.
void PollEditorController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  emit spaceIdChanged();
}

void PollEditorController::setQuestion(const QString& question) {
  if (question == m_question) return;
  m_question = question;
  emit changed();
}

void PollEditorController::setMultiSelect(bool multiSelect) {
  if (multiSelect == m_multiSelect) return;
  m_multiSelect = multiSelect;
  emit changed();
}

void PollEditorController::setTargetType(const QString& type) {
  // Types other than these two are ignored, because drawTargets knows only these two lists.
  if (type == m_targetType || (type != QStringLiteral("channel") && type != QStringLiteral("section"))) return;
  m_targetType = type;
  // An id picked among channels means nothing among sections; clearing it makes result() empty
  // until a new target is picked.
  m_targetId.clear();
  drawTargets();
  emit changed();
}

void PollEditorController::setTargetId(const QString& id) {
  if (id == m_targetId) return;
  m_targetId = id;
  // The "selected" mark is part of the rows, so a new choice needs them rebuilt.
  drawTargets();
  emit changed();
}

// Puts the form back to its first state, so nothing from an earlier poll remains, and loads the
// places anew. m_loading stays set until setPlaces is called.
void PollEditorController::start() {
  m_question.clear();
  m_options = {QString(), QString()};
  m_multiSelect = false;
  m_targetType = QStringLiteral("channel");
  m_targetId.clear();
  m_loading = true;
  m_channels.clear();
  m_sections.clear();
  // Drawn after both lists are cleared, so old targets cannot be picked while the new ones load.
  drawTargets();
  emit optionsChanged();
  emit changed();
  backend::startDetached(loadPlaces());
}

// Fetches the channels and sections offered as targets and hands them to setPlaces. It stops
// before loading when the backend, the space id or the space's room is absent, and m_loading then
// stays true.
QCoro::Task<void> PollEditorController::loadPlaces() {
  backend::RoomsFacade* rooms = roomsFacade();
  // Without the space's room model the page keeps its progress indicator.
  if (!rooms || m_spaceId.isEmpty() || !rooms->hasRoom(m_spaceId)) co_return;
  // Held by value, so the loadSections replaced below applies to this load.
  plugins::SpacePlacesSources sources = plugins::installedSpacePlaces();
  // Sections that cannot be loaded count as none loaded: the cached ones are offered.
  sources.loadSections = sectionsOrNone;
  const QPointer<PollEditorController> self(this);
  plugins::ScreenUpdate<plugins::SpacePlaces> update{QPointer<QObject>(this), [self](plugins::SpacePlaces places) {
                                                       // The form needs just the id and the name of a
                                                       // channel, so the full room objects are not kept.
                                                       QList<QPair<QString, QString>> channels;
                                                       for (const backend::DizRoom& channel : places.channels) {
                                                         channels.append({channel.roomId, channel.name});
                                                       }
                                                       self->setPlaces(std::move(channels), std::move(places.sections));
                                                     }};
  co_await plugins::loadSpacePlaces(std::move(sources), m_spaceId, false, std::move(update));
}

// Can be called more than once for a load: each call replaces both lists and ends the loading
// state, while a target already picked stays picked.
void PollEditorController::setPlaces(QList<QPair<QString, QString>> channels, QList<rooms::SpaceSection> sections) {
  m_channels = std::move(channels);
  m_sections = std::move(sections);
  m_loading = false;
  drawTargets();
  emit changed();
}

// Only the list for the current target type is shown; the other one is kept, so switching the type
// needs no new load.
void PollEditorController::drawTargets() {
  QList<QVariantMap> rows;
  const auto row = [&](const QString& id, const QString& name) {
    rows.append(QVariantMap{{QStringLiteral("key"), id},
                            {QStringLiteral("name"), name},
                            {QStringLiteral("selected"), id == m_targetId}});
  };
  if (m_targetType == QStringLiteral("channel")) {
    for (const auto& [id, name] : m_channels) row(id, name);
  } else {
    for (const rooms::SpaceSection& section : m_sections) row(section.id, section.name);
  }
  m_targets.setRows(rows);
}

void PollEditorController::setOption(int index, const QString& text) {
  if (index < 0 || index >= m_options.size() || m_options.at(index) == text) return;
  m_options[index] = text;
  // Sends changed alone: the number of fields is the same, and the text is already in the field.
  emit changed();
}

// The new field is blank, and result() leaves blanks out, so what would be saved does not change.
void PollEditorController::addOption() {
  m_options.append(QString());
  emit optionsChanged();
}

void PollEditorController::removeOption(int index) {
  if (!canRemove() || index < 0 || index >= m_options.size()) return;
  m_options.removeAt(index);
  emit optionsChanged();
}

// Needs a question, two filled options and a target, else nothing is returned. Options " Ja ", ""
// and "Nein" come out as "Ja" and "Nein"; with "Nein" blank too there is no result.
std::optional<QVariantMap> PollEditorController::result() const {
  const QString question = m_question.trimmed();
  QStringList options;
  for (const QString& option : m_options) {
    if (!option.trimmed().isEmpty()) options.append(option.trimmed());
  }
  if (question.isEmpty() || options.size() < 2 || m_targetId.isEmpty()) return std::nullopt;
  return QVariantMap{{QStringLiteral("question"), question},
                     {QStringLiteral("options"), options},
                     {QStringLiteral("targetType"), m_targetType},
                     {QStringLiteral("targetId"), m_targetId},
                     {QStringLiteral("multiSelect"), m_multiSelect}};
}

// --- list ---

SpacePollsController::SpacePollsController(QObject* parent)
    : QObject(parent),
      m_rows({"key", "question", "closed", "target", "totalLine", "canManage", "showResults", "options"}) {}

SpacePollsController::~SpacePollsController() {
  // The watch exists only once a space has been set.
  if (m_watch) m_watch->cancel();
}

void SpacePollsController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  // Polls waiting to be listed and the one attempt to load sections belong to the old space, so
  // both start over.
  m_created.clear();
  m_sectionsAsked = false;
  m_editor.setSpaceId(spaceId);
  emit spaceIdChanged();
  // Ends the old space's watch before the new one takes its place, so its changes no longer cause
  // a reload here.
  if (m_watch) m_watch->cancel();
  // The callback holds a guarded pointer, which turns null if the screen is destroyed first.
  QPointer<SpacePollsController> screen(this);
  m_watch = std::make_unique<RoomStateWatch>(this, QStringList{kSpacePollType, kSpacePollVoteType, kSpacePollVotesType},
                                             [screen] {
                                               if (screen) screen->reload();
                                             });
  m_watch->setRooms({m_spaceId});
  // Without a signed-in account there is nothing to follow; the screen still reads what it can.
  if (backend::DizBackend::isInstalled()) {
    try {
      m_watch->watchChanges();
    } catch (const std::exception&) {
      // Stays unsubscribed.
    }
  }
  // The first read is made here; the watch is there for the changes that follow.
  reload();
}

void SpacePollsController::reload() {
  ++m_reloads;
  backend::RoomsFacade* rooms = roomsFacade();
  PollIndex* index = pollIndexService();
  // The order matters: both pointers are tested before rooms is used, which is null without a
  // backend.
  m_spaceFound = rooms && index && !m_spaceId.isEmpty() && rooms->hasRoom(m_spaceId);
  if (!m_spaceFound) {
    emit changed();
    return;
  }
  // Polls made here are passed in and come back at the front of the list, list.waiting of them
  // still unlisted. With 4 polls and 1 waiting, m_created keeps the first; with 0 waiting it
  // becomes empty.
  PollIndex::PollList list = index->listOf(m_spaceId, m_created);
  // Created here and not yet listed by the space: they stay first until it lists them.
  m_created = list.polls.mid(0, list.waiting);
  // Moved out only after m_created has been cut from the same list.
  m_shown = std::move(list.polls);
  m_tallies = std::move(list.tallies);
  m_managed = std::move(list.managed);
  m_sections = rooms::cachedSections(m_spaceId);
  // The flag limits this to one attempt per space; otherwise a space that has no sections would
  // start a load on every reload.
  if (m_sections.isEmpty() && !m_sectionsAsked) {
    m_sectionsAsked = true;
    backend::startDetached(loadSectionsOnce());
  }
  m_loading = false;
  redraw();
}

// Fills in section names when the cache had none. A failed or empty load changes nothing, and the
// cards go on showing the section's id.
QCoro::Task<void> SpacePollsController::loadSectionsOnce() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QList<rooms::SpaceSection> sections;
  try {
    QCoro::Task<QList<rooms::SpaceSection>> loading = rooms::loadSections(m_spaceId);
    sections = co_await std::move(loading);
  } catch (...) {
    co_return;
  }
  // Has to stand between the wait and the first use of a member, as the screen may be gone by
  // then.
  guard.check();
  if (sections.isEmpty()) co_return;
  m_sections = sections;
  redraw();
}

void SpacePollsController::redraw() {
  backend::RoomsFacade* rooms = roomsFacade();
  const QString own = ownUserId();
  const QString votes = picked({u"Stimmen", u"votes", u"stemmen", u"votes", u"votos", u"voti", u"votos"});
  QList<QVariantMap> rows;
  for (const SpacePoll& poll : m_shown) {
    // A poll without an entry in m_tallies gets a default tally here.
    const SpacePollCardValues values = spacePollCardValues(poll, m_tallies.value(poll.id), own);
    QVariantList options;
    for (int i = 0; i < poll.options.size(); ++i) {
      options.append(QVariantMap{{QStringLiteral("text"), poll.options.at(i)},
                                 {QStringLiteral("held"), values.own.contains(i)},
                                 {QStringLiteral("share"), values.shares.at(i)},
                                 {QStringLiteral("percent"), values.percents.at(i)}});
    }
    QString channelName;
    if (rooms && poll.targetType == QStringLiteral("channel")) {
      // A channel that is not known leaves the name empty, and the target line then shows its id.
      if (const std::optional<backend::DizRoom> channel = rooms->room(poll.targetId)) channelName = channel->name;
    }
    rows.append(QVariantMap{{QStringLiteral("key"), poll.id},
                            {QStringLiteral("question"), poll.name},
                            {QStringLiteral("closed"), poll.closed},
                            {QStringLiteral("target"), spacePollTargetLine(poll, channelName, m_sections)},
                            {QStringLiteral("totalLine"), QString::number(values.total) + QStringLiteral(" ") + votes},
                            {QStringLiteral("canManage"), m_managed.contains(poll.id)},
                            {QStringLiteral("showResults"), values.showResults},
                            {QStringLiteral("options"), options}});
  }
  m_rows.setRows(rows);
  emit changed();
}

// Each opening starts with a blank form, since start resets all entries.
void SpacePollsController::openEditor() { m_editor.start(); }

// An incomplete form yields no result, and nothing is sent.
void SpacePollsController::createFromEditor() {
  if (const std::optional<QVariantMap> result = m_editor.result()) backend::startDetached(runCreate(*result));
}

QCoro::Task<bool> SpacePollsController::runCreate(QVariantMap result) {
  PollIndex* index = pollIndexService();
  if (!index) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Copied because the user can switch to another space while the poll is being created.
  const QString spaceId = m_spaceId;
  QPointer<SpacePollsController> screen(this);
  // Reads the form's map by the same keys PollEditorController::result writes; a key renamed in
  // one place only would arrive as an empty value.
  std::function<QCoro::Task<void>()> create = [index, spaceId, result, screen]() -> QCoro::Task<void> {
    QCoro::Task<SpacePoll> creating = index->createPoll(
        spaceId, result.value(QStringLiteral("multiSelect")).toBool(),
        result.value(QStringLiteral("options")).toStringList(), result.value(QStringLiteral("question")).toString(),
        result.value(QStringLiteral("targetId")).toString(), result.value(QStringLiteral("targetType")).toString());
    const SpacePoll made = co_await std::move(creating);
    // First in the list at once, also while the state does not list it yet.
    if (screen) screen->m_created.prepend(made);
  };
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(create));
  const bool done = co_await std::move(reporting);
  guard.check();
  // The reload passes the new poll to the index through m_created, so its card appears even before
  // the space lists it.
  if (done) reload();
  co_return done;
}

void SpacePollsController::vote(const QString& pollId, int optionIndex) {
  backend::startDetached(runVote(pollId, optionIndex));
}

// Returns true only after the vote has been sent without an error. An unknown poll, a closed one
// or an index outside its options ends quietly with false.
QCoro::Task<bool> SpacePollsController::runVote(QString pollId, int optionIndex) {
  PollIndex* index = pollIndexService();
  if (!index) co_return false;
  // The iterator points into m_shown, which a reload replaces, so it is used only before the first
  // wait.
  const auto poll = std::find_if(m_shown.cbegin(), m_shown.cend(), [&](const SpacePoll& p) { return p.id == pollId; });
  // A closed poll's rows take no votes.
  if (poll == m_shown.cend() || poll->closed || optionIndex < 0 || optionIndex >= poll->options.size()) {
    co_return false;
  }
  const backend::LifetimeGuard guard = m_lifetime.guard();
  bool failed = false;
  try {
    QCoro::Task<void> voting = index->vote(m_spaceId, pollId, optionIndex);
    co_await std::move(voting);
  } catch (...) {
    // Only noted here, so that the lifetime check comes before the message.
    failed = true;
  }
  guard.check();
  if (failed) {
    // One fixed text whatever the error was, which is why voting does not go through
    // runReportingErrors as the other writes do.
    ui::SnackBarHost::instance().show(QStringLiteral("Abstimmen momentan nicht möglich – warte auf Datenfreigabe."),
                                      ui::SnackBarHost::Kind::Error);
    co_return false;
  }
  reload();
  co_return true;
}

void SpacePollsController::closePoll(const QString& pollId) { backend::startDetached(runClose(pollId)); }

QCoro::Task<bool> SpacePollsController::runClose(QString pollId) {
  PollIndex* index = pollIndexService();
  if (!index) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString spaceId = m_spaceId;
  // Captures plain copies and the index, not the screen, so the write itself does not depend on
  // the page staying open.
  std::function<QCoro::Task<void>()> close = [index, spaceId, pollId]() -> QCoro::Task<void> {
    QCoro::Task<void> closing = index->closePoll(spaceId, pollId);
    co_await std::move(closing);
  };
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(close));
  const bool done = co_await std::move(reporting);
  guard.check();
  // After a failure the cards stay as they are; the error has been reported by then.
  if (done) reload();
  co_return done;
}

void SpacePollsController::deletePoll(const QString& pollId) { backend::startDetached(runDelete(pollId)); }

// Takes the poll out of the lists by hand instead of reading the index again, so the card goes at
// once.
QCoro::Task<bool> SpacePollsController::runDelete(QString pollId) {
  PollIndex* index = pollIndexService();
  if (!index) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString spaceId = m_spaceId;
  std::function<QCoro::Task<void>()> remove = [index, spaceId, pollId]() -> QCoro::Task<void> {
    QCoro::Task<void> deleting = index->deletePoll(spaceId, pollId);
    co_await std::move(deleting);
  };
  QCoro::Task<bool> reporting = ui::runReportingErrors(QPointer<QObject>(this), std::move(remove));
  const bool done = co_await std::move(reporting);
  guard.check();
  if (!done) co_return false;
  const auto sameId = [&](const SpacePoll& poll) { return poll.id == pollId; };
  // Needed as well as m_shown: a poll left in m_created would be handed to the index again on the
  // next reload as one made here.
  m_created.removeIf(sameId);
  m_shown.removeIf(sameId);
  m_managed.remove(pollId);
  // The tally may stay behind in m_tallies, since redraw looks tallies up only for the polls in
  // m_shown.
  redraw();
  co_return true;
}

}  // namespace diz::plugins::lists

#include "moc_space_polls_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
