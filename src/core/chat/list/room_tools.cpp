#include "chat/list/room_tools.h"

#include <algorithm>

namespace diz::chat {

namespace {

constexpr std::array<const char*, 6> kOtherCodes = {"en", "nl", "fr", "es", "it", "pt"};

RoomToolDescriptor tool(const char* id, const char16_t* german, std::array<const char16_t*, 6> others, int icon) {
  RoomToolDescriptor d;
  d.id = QString::fromLatin1(id);
  d.germanName = QString::fromUtf16(german);
  for (std::size_t i = 0; i < others.size(); ++i) d.otherNames.at(i) = QString::fromUtf16(others.at(i));
  d.icon = icon;
  return d;
}

}  // namespace

QString RoomToolDescriptor::localizedName(const QString& languageCode) const {
  for (std::size_t i = 0; i < kOtherCodes.size(); ++i) {
    if (languageCode == QLatin1String(kOtherCodes.at(i)) && !otherNames.at(i).isEmpty()) return otherNames.at(i);
  }
  return germanName;
}

const RoomToolRegistry& RoomToolRegistry::instance() {
  static const RoomToolRegistry registry;
  return registry;
}

RoomToolRegistry::RoomToolRegistry()
    : m_tools{
          tool("travel", u"Reiseplaner",
               {u"Travel planner", u"Reisplanner", u"Planificateur de voyage", u"Planificador de viajes",
                u"Pianificatore di viaggio", u"Planeador de viagens"},
               0xE539),  // flight
          tool("gruppenkasse", u"Gruppenkasse",
               {u"Group cash", u"Groepskas", u"Caisse commune", u"Caja común", u"Cassa comune", u"Caixa do grupo"},
               0xE850),  // account_balance_wallet
          tool("shopping", u"Einkaufsliste",
               {u"Shopping list", u"Boodschappenlijst", u"Liste de courses", u"Lista de la compra",
                u"Lista della spesa", u"Lista de compras"},
               0xE8CC),  // shopping_cart
          tool("poll", u"Umfrage", {u"Poll", u"Peiling", u"Sondage", u"Encuesta", u"Sondaggio", u"Sondagem"},
               0xE801),  // poll
          tool("doodle", u"Terminfindung",
               {u"Date finder", u"Datumprikker", u"Recherche de date", u"Buscar fecha", u"Trova data", u"Marcar data"},
               0xE878),  // event
          tool("todo", u"Aufgabenliste",
               {u"To-do list", u"Takenlijst", u"Liste de tâches", u"Lista de tareas", u"Lista di attività",
                u"Lista de tarefas"},
               0xE834),  // check_box
      } {}

std::optional<RoomToolDescriptor> RoomToolRegistry::find(const QString& id) const {
  const auto it =
      std::find_if(m_tools.cbegin(), m_tools.cend(), [&](const RoomToolDescriptor& d) { return d.id == id; });
  if (it == m_tools.cend()) return std::nullopt;
  return *it;
}

}  // namespace diz::chat
