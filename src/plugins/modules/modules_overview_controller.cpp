/*
 * Feeds the module page of a chat: the space's modules offered to it, its own tools, the tools it
 * could still add and the whole catalog. The lists are computed anew on each call from m_roomId
 * and the backend, and the changed signal tells the screen to read them again. Adding and removing
 * run as detached coroutines, runAdd and runRemove, which report failures in a snack bar. Removal
 * takes two steps: askRemoveTool sends out a code, and confirmRemoveTool needs it typed back.
 */
#include "plugins/modules/modules_overview_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "chats/chat_list_service.h"
#include "people/rooms/room_names.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/plugin_descriptors.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "plugins/modules/code_confirmation.h"
#include "plugins/modules/module_tabs.h"
#include "plugins/modules/tool_switch.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"

#include <QPointer>

namespace diz::plugins {

namespace {

// An empty id means that no chat is set and is answered without asking the backend.
std::optional<backend::DizRoom> roomOf(const QString& roomId) {
  if (!backend::DizBackend::isInstalled() || roomId.isEmpty()) return std::nullopt;
  return backend::DizBackend::instance().roomsFacade().room(roomId);
}

// The one row shape shared by ownTools, addable and catalog, so a key changed here changes in all
// three lists.
QVariantMap toolRow(const RoomToolDescriptor& tool) {
  return {{QStringLiteral("id"), tool.id},
          {QStringLiteral("name"), displayName(tool)},
          {QStringLiteral("description"), displayDescription(tool)},
          {QStringLiteral("codePoint"), coreToolIcon(tool.iconName)}};
}

}  // namespace

ModulesOverviewController::ModulesOverviewController(QObject* parent)
    : QObject(parent), m_lifetime("ModulesOverviewController") {
  // The connection is made only here, so a controller created without an installed account does
  // not hear of later room changes; setRoomId and the tool switches still emit changed.
  if (backend::DizBackend::isInstalled()) {
    m_changes = connect(&backend::DizBackend::instance().roomsFacade().changes(), &backend::RoomsChanges::changed, this,
                        &ModulesOverviewController::changed);
  }
}

// Without a connection m_changes is a default handle, for which disconnect does nothing.
ModulesOverviewController::~ModulesOverviewController() { disconnect(m_changes); }

void ModulesOverviewController::setRoomId(const QString& roomId) {
  // Setting the same chat again emits nothing, which spares the screen a needless reading of all
  // lists.
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  emit changed();
}

bool ModulesOverviewController::roomKnown() const { return roomOf(m_roomId).has_value(); }

// The chat is looked up first, so the question of rights is asked only for a known one.
bool ModulesOverviewController::canManage() const { return roomKnown() && canManageRoomPlugins(m_roomId); }

QList<ModuleEntry> ModulesOverviewController::spaceEntries() const {
  const std::optional<backend::DizRoom> room = roomOf(m_roomId);
  // The same conditions as in chatModuleTabs: no direct chat, and a first parent space that is
  // known. Any other case gives an empty list.
  if (!room || room->isDirect || room->parentSpaceIds.isEmpty() || !roomOf(room->parentSpaceIds.first())) return {};
  QList<ModuleEntry> entries = spaceModuleEntries(installedModuleSources(), room->parentSpaceIds.first(), m_roomId);
  // Entries with a toolId are dropped here; the chat's own tools are listed by ownTools.
  entries.removeIf([](const ModuleEntry& entry) { return !entry.toolId.isEmpty(); });
  return entries;
}

QVariantList ModulesOverviewController::spaceModules() const {
  QVariantList out;
  const QList<ModuleEntry> entries = spaceEntries();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    // The index is a position in spaceEntries after its filter. openSpaceModule computes that list
    // again and looks the entry up by this number, so both have to go through the same method.
    out.append(QVariantMap{{QStringLiteral("index"), int(i)},
                           {QStringLiteral("name"), entries.at(i).label},
                           {QStringLiteral("codePoint"), entries.at(i).icon}});
  }
  return out;
}

QVariantList ModulesOverviewController::ownTools() const {
  QVariantList out;
  if (!roomKnown()) return out;
  for (const std::shared_ptr<const RoomToolDescriptor>& tool :
       installedCatalog().roomTools.enabledRoomTools(m_roomId)) {
    out.append(toolRow(*tool));
  }
  return out;
}

QVariantList ModulesOverviewController::addable() const {
  QVariantList out;
  // Without the right to manage the chat there is nothing to offer, so the list is empty rather
  // than greyed out.
  if (!canManage()) return out;
  const QStringList enabled = enabledRoomPlugins(m_roomId);
  for (const std::shared_ptr<const RoomToolDescriptor>& tool : installedCatalog().roomTools.all()) {
    if (!enabled.contains(tool->id)) out.append(toolRow(*tool));
  }
  return out;
}

// Independent of the chat and of rights: it also works with no chat set and includes tools that
// are already switched on.
QVariantList ModulesOverviewController::catalog() const {
  QVariantList out;
  for (const std::shared_ptr<const RoomToolDescriptor>& tool : installedCatalog().roomTools.all()) {
    out.append(toolRow(*tool));
  }
  return out;
}

QString ModulesOverviewController::title() const { return labelModules(); }

QString ModulesOverviewController::roomTitle() const {
  const std::optional<backend::DizRoom> room = roomOf(m_roomId);
  if (!room) return {};
  // The map is built once, on the first call, but the language is picked on each call, so the
  // title follows a change of language.
  static const QVariantMap titles = ui::I18n::languageMap(
      {u"Module für „{chat}\"", u"Modules for “{chat}”", u"Modules voor “{chat}”", u"Modules pour « {chat} »",
       u"Módulos para «{chat}»", u"Moduli per «{chat}»", u"Módulos para “{chat}”"});
  // The language is chosen first and the name filled in afterwards, as each language's text has
  // its own {chat}.
  return ui::I18n::fillPlaceholders(ui::I18n::pickLocalized(titles),
                                    {{QStringLiteral("chat"), rooms::roomDisplayName(*room)}});
}

QVariantMap ModulesOverviewController::texts() const {
  return {
      {QStringLiteral("addedHere"),
       ui::I18n::pickLocalized(ui::I18n::languageMap(
           {u"Wird zu diesem Chat hinzugefügt", u"Will be added to this chat", u"Wordt aan deze chat toegevoegd",
            u"Sera ajouté à cette discussion", u"Se añadirá a este chat", u"Verrà aggiunto a questa chat",
            u"Será adicionado a esta conversa"}))},
      {QStringLiteral("activeHeading"),
       ui::I18n::pickLocalized(
           ui::I18n::languageMap({u"IM CHAT BEREITS AKTIV", u"ALREADY ACTIVE IN THIS CHAT", u"AL ACTIEF IN DEZE CHAT",
                                  u"DÉJÀ ACTIFS DANS CETTE DISCUSSION", u"YA ACTIVOS EN ESTE CHAT",
                                  u"GIÀ ATTIVI IN QUESTA CHAT", u"JÁ ATIVOS NESTA CONVERSA"}))},
      {QStringLiteral("moreHeading"),
       ui::I18n::pickLocalized(
           ui::I18n::languageMap({u"WEITERE VERFÜGBARE MODULE", u"MORE AVAILABLE MODULES", u"MEER BESCHIKBARE MODULES",
                                  u"AUTRES MODULES DISPONIBLES", u"MÁS MÓDULOS DISPONIBLES",
                                  u"ALTRI MODULI DISPONIBILI", u"MAIS MÓDULOS DISPONÍVEIS"}))},
      {QStringLiteral("noModules"), labelNoModulesActivated()},
      {QStringLiteral("noChat"),
       ui::I18n::pickLocalized(ui::I18n::languageMap(
           {u"Öffne einen Chat, um seine Module zu sehen.", u"Open a chat to see its modules.",
            u"Open een chat om de modules te zien.", u"Ouvre une discussion pour voir ses modules.",
            u"Abre un chat para ver sus módulos.", u"Apri una chat per vedere i suoi moduli.",
            u"Abra uma conversa para ver seus módulos."}))},
      {QStringLiteral("catalogInfo"),
       ui::I18n::translate(QStringLiteral(
           "Diese Module kannst du deinen Chats hinzufügen. Beim Hinzufügen wählst du einfach den Chat aus."))},
  };
}

void ModulesOverviewController::openSpaceModule(int index) {
  // The index comes from the screen and the list is read afresh, so it may have become shorter
  // since the row was drawn; an index outside it does nothing.
  const QList<ModuleEntry> entries = spaceEntries();
  if (index < 0 || index >= entries.size()) return;
  openModule(this, entries.at(index).open);
}

void ModulesOverviewController::openTool(const QString& toolId) {
  const std::shared_ptr<const RoomToolDescriptor> tool = installedCatalog().roomTools.byId(toolId);
  // Does nothing for an unknown tool, a tool without a page or an unknown chat.
  if (!tool || !tool->builder || !roomKnown()) return;
  openPluginPage(this, tool->builder(m_roomId));
}

void ModulesOverviewController::addTool(const QString& toolId) {
  // Asked again at the moment of the tap, since the right may have gone after addable was read.
  if (!canManage()) return;
  backend::startDetached(runAdd(m_roomId, toolId));
}

// The way in from the catalog, where no chat is set: it collects the chats that could take the
// tool and emits them with chooserAsked. Nothing is switched on here; that happens in addToolTo
// with the chosen room id.
void ModulesOverviewController::chooseChatFor(const QString& toolId) {
  const std::shared_ptr<const RoomToolDescriptor> tool = installedCatalog().roomTools.byId(toolId);
  if (!tool || !backend::DizBackend::isInstalled()) return;
  QVariantList chats;
  for (const backend::DizRoom& room : chatlist::ChatListService().chatRooms()) {
    // A chat is offered only if the user may manage its plugins and the tool is not yet enabled
    // there.
    if (!canManageRoomPlugins(room.roomId) || enabledRoomPlugins(room.roomId).contains(toolId)) {
      continue;
    }
    // The trimmed name serves the initial only; the row shows the name as it is. " anna" gives
    // "A", a blank name "?", and a direct chat an empty initial whatever its name.
    const QString name = room.name.trimmed();
    chats.append(QVariantMap{{QStringLiteral("roomId"), room.roomId},
                             {QStringLiteral("name"), room.name},
                             {QStringLiteral("initial"), room.isDirect    ? QString()
                                                         : name.isEmpty() ? QStringLiteral("?")
                                                                          : name.left(1).toUpper()}});
  }
  // An empty chooser would leave the user without an explanation, so a snack bar names the
  // possible reasons instead.
  if (chats.isEmpty()) {
    ui::showSnack(QPointer<QObject>(this),
                  QStringLiteral("Kein passender Chat gefunden — entweder ist das Modul schon überall aktiv oder dir "
                                 "fehlen die Rechte."));
    return;
  }
  emit chooserAsked(toolId, QStringLiteral("„") + displayName(*tool) + QStringLiteral("\" hinzufügen zu …"), chats);
}

void ModulesOverviewController::addToolTo(const QString& roomId, const QString& toolId) {
  // Checks the chosen chat, not m_roomId: the two can differ, and rights may have changed while
  // the chooser was open.
  if (!canManageRoomPlugins(roomId)) return;
  backend::startDetached(runAdd(roomId, toolId));
}

void ModulesOverviewController::askRemoveTool(const QString& toolId) {
  if (!canManage()) return;
  const std::shared_ptr<const RoomToolDescriptor> tool = installedCatalog().roomTools.byId(toolId);
  if (!tool) return;
  // The last argument is a fresh code for this one question. It is not kept in the controller, so
  // the screen has to hold it and hand it to confirmRemoveTool along with the typed text.
  emit confirmationAsked(
      toolId, displayName(*tool) + QStringLiteral(" entfernen"),
      QStringLiteral("Das Modul verschwindet für alle in diesem Chat. Die Daten bleiben erhalten und sind wieder da, "
                     "wenn ihr es erneut hinzufügt."),
      QStringLiteral("Entfernen"), CodeConfirmation::newCode());
}

void ModulesOverviewController::confirmRemoveTool(const QString& toolId, const QString& shownCode,
                                                  const QString& typedCode) {
  // A mismatch ends here without a signal or message, and the tool stays switched on.
  if (!CodeConfirmation::matches(shownCode, typedCode)) return;
  backend::startDetached(runRemove(toolId));
}

// The ids are taken by value because the coroutine goes on after addTool or addToolTo has
// returned; references to their arguments could dangle after the wait.
QCoro::Task<void> ModulesOverviewController::runAdd(QString roomId, QString toolId) {
  // Taken before the wait, while the controller surely exists, and checked after it: the
  // controller can be destroyed while the switch is running, so no member may be touched between
  // co_await and guard.check().
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const ToolSwitchResult switched = co_await switchRoomTool(roomId, toolId, true);
  const std::exception_ptr failure = switched.failure;
  guard.check();
  if (failure) {
    ui::showErrorSnack(QPointer<QObject>(this), failure);
    // A failed switch neither emits changed nor opens the page.
    co_return;
  }
  // Emitted before the page opens, so the lists behind it already count the tool as active.
  emit changed();
  const std::shared_ptr<const RoomToolDescriptor> tool = installedCatalog().roomTools.byId(toolId);
  // Opens the tool in the chat it was added to, which after addToolTo need not be the controller's
  // own. A tool without a builder is added without opening anything.
  if (tool && tool->builder) openPluginPage(this, tool->builder(roomId));
}

QCoro::Task<void> ModulesOverviewController::runRemove(QString toolId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Copied before the wait, since setRoomId can change m_roomId while the switch is running; the
  // removal stays with the chat it was started for.
  const QString roomId = m_roomId;
  const ToolSwitchResult switched = co_await switchRoomTool(roomId, toolId, false);
  const std::exception_ptr failure = switched.failure;
  guard.check();
  // Unlike in runAdd, a failure does not end the method: changed is emitted in both cases, so the
  // screen reads the actual state again.
  if (failure) ui::showErrorSnack(QPointer<QObject>(this), failure);
  emit changed();
}

}  // namespace diz::plugins

#include "moc_modules_overview_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
