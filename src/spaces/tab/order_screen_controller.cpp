/*
 * Backs the two reorder screens with one list whose meaning depends on the section id: empty
 * orders the space's sections, anything else the channels of that section. Setting either id
 * rebuilds the list from the rail state, and drop() moves a row and queues the whole id order. One
 * detached coroutine at a time writes the orders, taking the newest from m_waiting until none is
 * left; m_opened keeps the list to return to when a write fails.
 */
#include "spaces/tab/order_screen_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "chats/visible_channels.h"
#include "people/rooms/room_names.h"
#include "spaces/section_service.h"
#include "spaces/space_channel_service.h"
#include "spaces/tab/space_overview_model.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "ui/snack_bar.h"

namespace diz::spacenav {

OrderScreenController::OrderScreenController(QObject* parent)
    : OrderScreenController(installedSpaceRailState(), parent) {}

OrderScreenController::OrderScreenController(SpaceRailState* state, QObject* parent)
    : QObject(parent), m_state(state) {}

void OrderScreenController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  reload();
}

void OrderScreenController::setSectionId(const QString& sectionId) {
  if (sectionId == m_sectionId) return;
  m_sectionId = sectionId;
  reload();
}

// Runs after each id change, so the ids may arrive in either order: with only the space id set the
// list briefly holds sections, and the section id then replaces them with channels. It stays empty
// unless the space is the one selected in the rail state, whose sections and channel assignments
// describe that space.
void OrderScreenController::reload() {
  m_items.clear();
  if (m_state && !m_spaceId.isEmpty() && m_state->selectedSpaceId() == m_spaceId) {
    if (m_sectionId.isEmpty()) {
      for (const rooms::SpaceSection& section : m_state->visibleSections())
        m_items.append({section.id, section.name, section.isRestricted});
    } else {
      for (const backend::DizRoom& channel : chatlist::visibleChannelsOfSpace(m_spaceId)) {
        const QString section = m_state->channelSections().value(channel.roomId);
        // A channel without an assigned section yields an empty string here and so belongs to the
        // general block.
        const bool inBlock = m_sectionId == kGeneralSectionId ? section.isEmpty() : section == m_sectionId;
        if (inBlock) m_items.append({channel.roomId, rooms::roomDisplayName(channel), false});
      }
    }
  }
  m_opened = m_items;
  emit changed();
}

QVariantList OrderScreenController::items() const {
  QVariantList list;
  for (const Item& item : m_items) {
    list.append(QVariantMap{{QStringLiteral("id"), item.id},
                            {QStringLiteral("name"), item.name},
                            {QStringLiteral("restricted"), item.restricted}});
  }
  return list;
}

QStringList OrderScreenController::itemIds() const {
  QStringList ids;
  for (const Item& item : m_items) ids.append(item.id);
  return ids;
}

QString OrderScreenController::title() const {
  return m_sectionId.isEmpty()
             ? spaceText({u"Bereiche sortieren", u"Reorder sections", u"Secties sorteren", u"Trier les sections",
                          u"Ordenar secciones", u"Ordina sezioni", u"Ordenar secções"})
             : spaceText({u"Kanäle sortieren", u"Reorder channels", u"Kanalen sorteren", u"Trier les canaux",
                          u"Ordenar canales", u"Ordina canali", u"Ordenar canais"});
}

QString OrderScreenController::sectionName() const {
  if (m_sectionId.isEmpty()) return {};
  if (m_sectionId == kGeneralSectionId)
    return spaceText({u"Allgemein", u"General", u"Algemeen", u"Général", u"General", u"Generale", u"Geral"});
  if (m_state && m_state->selectedSpaceId() == m_spaceId) {
    for (const rooms::SpaceSection& section : m_state->visibleSections())
      if (section.id == m_sectionId) return section.name;
  }
  return {};
}

QVariantMap OrderScreenController::texts() const {
  return {{QStringLiteral("save"),
           spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})}};
}

void OrderScreenController::drop(int oldIndex, int newIndex) {
  if (oldIndex < 0 || oldIndex >= m_items.size() || newIndex < 0 || newIndex > m_items.size()) return;
  // newIndex counts rows with the dragged one still in place; taking it out shifts the later rows
  // up by one. With A B C D, drop(0, 3) becomes 2 and gives B C A D; drop(1, 2) becomes 1, where
  // the row already is, and saves nothing.
  if (oldIndex < newIndex) --newIndex;
  if (newIndex == oldIndex) return;
  m_items.insert(newIndex, m_items.takeAt(oldIndex));
  emit changed();
  queueSave();
}

void OrderScreenController::queueSave() {
  if (m_spaceId.isEmpty()) return;
  // Replaces an order still waiting: with drops giving X, Y and Z while X is being written, Y is
  // never sent and Z follows X.
  m_waiting = itemIds();
  // The running save takes the waiting order when it ends.
  if (m_busy) return;
  m_busy = true;
  emit changed();
  backend::startDetached([](QPointer<OrderScreenController> self, QString spaceId, bool sections) -> QCoro::Task<void> {
    bool saved = true;
    while (self && self->m_waiting) {
      // The slot is emptied before the write suspends, so a drop made meanwhile fills it again and
      // the loop finds it.
      const QStringList ids = *std::exchange(self->m_waiting, std::nullopt);
      try {
        if (sections) {
          co_await rooms::saveSectionOrder(spaceId, ids);
        } else {
          co_await rooms::saveChildOrder(spaceId, ids);
        }
      } catch (const backend::ObjectGone&) {
        // Not counted as a failed save: it leaves the coroutine without the error message and the
        // return to the opening order.
        throw;
      } catch (...) {
        saved = false;
      }
      if (!saved) break;
    }
    if (!self) co_return;
    if (saved) {
      ui::SnackBarHost::instance().show(ui::I18n::translate(QStringLiteral("Reihenfolge gespeichert")),
                                        ui::SnackBarHost::Kind::Success, std::chrono::milliseconds(1000));
    } else {
      // The writes made so far stay; the screen shows the order it was opened with again, and an
      // order that waited is dropped with it.
      self->m_waiting.reset();
      self->m_items = self->m_opened;
      ui::SnackBarHost::instance().show(ui::I18n::translate(QStringLiteral("Fehler")), ui::SnackBarHost::Kind::Error);
    }
    self->m_busy = false;
    emit self->changed();
    emit self->finished(saved);
  }(QPointer<OrderScreenController>(this), m_spaceId, m_sectionId.isEmpty()));
}

}  // namespace diz::spacenav

#include "moc_order_screen_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
