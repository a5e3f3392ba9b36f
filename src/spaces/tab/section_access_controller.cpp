/*
 * Holds the editable access settings of one section of a space: whether it is restricted, which
 * roles may enter and whether it gets its own key. reload() fills this state from the cached
 * section once both ids are set; the setters and toggleRole() then change local values, which
 * reach the backend with save(). save() and renewKey() run as detached coroutines on copies of
 * that state and share m_saving, so one excludes the other. They report through snack bars and
 * signals, and each wait may end with the controller gone, which is why the weak pointers are
 * tested afterwards.
 */
#include "spaces/tab/section_access_controller.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_store.h"
#include "spaces/account_space_services.h"
#include "spaces/protected_key_check.h"
#include "spaces/section_service.h"
#include "spaces/space_creation.h"
#include "spaces/tab/space_rail_state.h"
#include "spaces/tab/space_texts.h"
#include "spaces/vault_renewal_service.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <algorithm>

namespace diz::spacenav {

namespace {

// Takes no controller, as the snack bar host is a singleton; coroutines can call it without a live
// screen, and those that want silence after closing test their weak pointer first. Errors also use
// the Plain kind here.
void showFor(const QString& text, std::chrono::milliseconds shownFor = ui::SnackBarHost::kShownFor) {
  ui::SnackBarHost::instance().show(text, ui::SnackBarHost::Kind::Plain, shownFor);
}

QString keyNotCreatedText() {
  return spaceText({u"Der Schlüssel konnte nicht angelegt werden.", u"The key could not be created.",
                    u"De sleutel kon niet worden aangemaakt.", u"La clé n’a pas pu être créée.",
                    u"No se pudo crear la clave.", u"Non è stato possibile creare la chiave.",
                    u"Não foi possível criar a chave."});
}

// Dereferences state, so callers must have tested it. The result is null when no services are
// found for this account graph, and callers treat that as "no renewal service" and carry on. The
// pointer belongs to those services and is fetched anew at each use, not stored.
rooms::VaultRenewalService* renewalOf(SpaceRailState* state) {
  rooms::AccountSpaceServices* services = rooms::AccountSpaceServices::find(state->graph());
  return services ? &services->renewal() : nullptr;
}

QString roleSavedText() {
  return spaceText({u"Rolle gespeichert", u"Role saved", u"Rol opgeslagen", u"Rôle enregistré", u"Rol guardado",
                    u"Ruolo salvato", u"Função guardada"});
}

}  // namespace

// Uses the rail state installed for the app; the second constructor takes a given one instead.
SectionAccessController::SectionAccessController(QObject* parent)
    : SectionAccessController(installedSpaceRailState(), parent) {}

// A null state is accepted: reload() then leaves everything empty, and the methods that need the
// state return early. Nothing is loaded here, since both ids are still empty.
SectionAccessController::SectionAccessController(SpaceRailState* state, QObject* parent)
    : QObject(parent), m_state(state) {}

// The two ids may be set in either order. The first setter triggers a reload() that finds the
// other id empty and clears the state, the second one fills it. Changing an id later also drops
// unsaved ticks and switches.
void SectionAccessController::setSpaceId(const QString& spaceId) {
  if (spaceId == m_spaceId) return;
  m_spaceId = spaceId;
  reload();
}

void SectionAccessController::setSectionId(const QString& sectionId) {
  if (sectionId == m_sectionId) return;
  m_sectionId = sectionId;
  reload();
}

// Names the section's key ring from both ids. The vault store and the renewal service are asked
// with this same string, so the three uses have to agree.
QString SectionAccessController::ringId() const { return backend::composeRingId(m_spaceId, m_sectionId); }

// Resets first and fills afterwards, so a missing state, an empty id or an unknown section leaves
// no remains of the section shown before. It also discards unsaved edits, as the restriction, the
// ticks and the key switch are all taken from the stored section again.
void SectionAccessController::reload() {
  m_space.reset();
  m_section.reset();
  m_roles.clear();
  m_selected.clear();
  if (m_state && !m_spaceId.isEmpty() && !m_sectionId.isEmpty()) {
    m_space = m_state->graph().roomsFacade().room(m_spaceId);
    m_roles = rooms::spaceRoles(m_spaceId).values();
    // Highest position first; roles of equal position keep the order of values(). roles() and the
    // second pass of selectedRoleIds() rely on this order.
    std::stable_sort(m_roles.begin(), m_roles.end(),
                     [](const rooms::SpaceRole& a, const rooms::SpaceRole& b) { return a.position > b.position; });
    for (const rooms::SpaceSection& section : rooms::cachedSections(m_spaceId)) {
      // The loop runs to its end, so the last match would win if two sections shared the id. The
      // section is copied, and later changes of the cache do not show until the next reload().
      if (section.id == m_sectionId) m_section = section;
    }
  }
  m_restricted = m_section && m_section->isRestricted;
  if (m_section) {
    // Ids are taken over even if the space no longer has such a role. They do not appear in
    // roles(), yet selectedRoleIds() still returns them, so saving does not silently drop them.
    for (const QString& role : m_section->allowedRoles) m_selected.insert(role);
  }
  // Has to come after the space and the section are loaded, since found() is asked first and the
  // ring store only for a section that exists.
  m_hasOwnKey = m_state && found() && m_state->graph().vaultRingStore().isVaultEnabled(ringId());
  // The switch starts at what is true now. save() takes "wanted but not there" as the order to
  // create a key, so equal values mean that nothing is to be created.
  m_ownKeyWanted = m_hasOwnKey;
  emit changed();
}

void SectionAccessController::setRestricted(bool on) {
  // With an own key the restriction stays as reload() read it, which is what the text
  // "restrictFixed" tells the user. An unchanged value returns without a signal, so a two-way
  // binding does not run in circles.
  if (m_hasOwnKey || on == m_restricted) return;
  m_restricted = on;
  emit changed();
}

void SectionAccessController::setOwnKeyWanted(bool on) {
  // An existing key cannot be switched off. Before it exists the wish can be changed freely,
  // because nothing is created until save().
  if (m_hasOwnKey || on == m_ownKeyWanted) return;
  m_ownKeyWanted = on;
  emit changed();
}

// Asks the renewal service at each read, so the answer turns false as soon as renewKey() has
// cleared the mark; bindings learn of it through changed(). Without a state, a section or a
// service, nothing counts as due.
bool SectionAccessController::renewalDue() const {
  if (!m_state || !found()) return false;
  const rooms::VaultRenewalService* renewal = renewalOf(m_state);
  return renewal && renewal->isDue(ringId());
}

// Puts the ticked ids into a steady order, so that saving an unchanged choice does not reshuffle
// the stored list. With allowed roles [b, x], shown roles [a, b, c] and a, b, x ticked, the first
// pass gives [b, x] and the second adds a, for [b, x, a]; x is kept although the space has no such
// role.
QStringList SectionAccessController::selectedRoleIds() const {
  QStringList ids;
  // The section's order first, then the roles ticked here, in the shown order.
  if (m_section) {
    for (const QString& id : m_section->allowedRoles) {
      if (m_selected.contains(id)) ids.append(id);
    }
  }
  for (const rooms::SpaceRole& role : m_roles) {
    if (m_selected.contains(role.id) && !ids.contains(role.id)) ids.append(role.id);
  }
  // Catches ticked ids that are neither in the stored section nor among the shown roles, so that
  // no tick is lost. They come in the set's own iteration order.
  for (const QString& id : m_selected) {
    if (!ids.contains(id)) ids.append(id);
  }
  return ids;
}

// Built at each read, because "selected" depends on the current ticks and not on the stored
// section.
QVariantList SectionAccessController::roles() const {
  QVariantList list;
  for (const rooms::SpaceRole& role : m_roles) {
    list.append(QVariantMap{{QStringLiteral("id"), role.id},
                            {QStringLiteral("name"), role.name},
                            {QStringLiteral("selected"), m_selected.contains(role.id)}});
  }
  return list;
}

// Changes the local choice alone; the backend hears of it in save(). Ticking a role twice has no
// further effect, since the ids form a set, but changed() is sent in each case. A save already
// under way is not affected, as it works with its own copy of the list.
void SectionAccessController::toggleRole(const QString& roleId, bool selected) {
  if (selected) {
    m_selected.insert(roleId);
  } else {
    m_selected.remove(roleId);
  }
  emit changed();
}

// Each entry gives its seven languages in the same order: German, English, Dutch, French, Spanish,
// Italian, Portuguese. Some texts state rules that the code enforces: "restrictFixed" and
// "ownKeyFixed" match the early returns of setRestricted() and setOwnKeyWanted(), and "due" goes
// with renewalDue(). A change to such a rule needs a change in all seven languages.
QVariantMap SectionAccessController::texts() const {
  return {
      {QStringLiteral("title"),
       spaceText({u"Bereichs-Zugriff", u"Section access", u"Sectietoegang", u"Accès à la section",
                  u"Acceso a la sección", u"Accesso alla sezione", u"Acesso à secção"})},
      {QStringLiteral("save"),
       spaceText({u"Speichern", u"Save", u"Opslaan", u"Enregistrer", u"Guardar", u"Salva", u"Guardar"})},
      {QStringLiteral("notFound"),
       spaceText({u"Chat nicht gefunden", u"Chat not found", u"Chat niet gevonden", u"Discussion introuvable",
                  u"Chat no encontrado", u"Chat non trovata", u"Conversa não encontrada"})},
      {QStringLiteral("restrict"),
       spaceText({u"Zugriff beschränken", u"Restrict access", u"Toegang beperken", u"Restreindre l’accès",
                  u"Restringir acceso", u"Limita accesso", u"Restringir acesso"})},
      {QStringLiteral("restrictLine"),
       spaceText(
           {u"Nur ausgewählte Rollen können diesen Bereich sehen", u"Only selected roles can see this section",
            u"Alleen gekozen rollen kunnen deze sectie zien", u"Seuls les rôles choisis peuvent voir cette section",
            u"Solo los roles elegidos pueden ver esta sección", u"Solo i ruoli scelti possono vedere questa sezione",
            u"Só as funções escolhidas podem ver esta secção"})},
      {QStringLiteral("restrictFixed"),
       spaceText({u"Bereich mit eigenem Schlüssel — die Beschränkung lässt sich nicht mehr aufheben.",
                  u"Section with its own key — the restriction can no longer be lifted.",
                  u"Sectie met eigen sleutel — de beperking kan niet meer worden opgeheven.",
                  u"Section avec sa propre clé — la restriction ne peut plus être levée.",
                  u"Sección con clave propia: la restricción ya no se puede quitar.",
                  u"Sezione con chiave propria: la restrizione non si può più togliere.",
                  u"Secção com chave própria — a restrição já não pode ser levantada."})},
      {QStringLiteral("hint"),
       spaceText(
           {u"Beim Speichern werden Mitglieder ohne diese Rollen aus den Kanälen des Bereichs entfernt und können "
            u"ihnen nicht mehr beitreten. Der Name des Bereichs bleibt für alle sichtbar.",
            u"On saving, members without these roles are removed from the section's channels and can no longer "
            u"join them. The section's name stays visible to everyone.",
            u"Bij het opslaan worden leden zonder deze rollen uit de kanalen van de sectie verwijderd en kunnen "
            u"ze er niet meer in. De naam van de sectie blijft voor iedereen zichtbaar.",
            u"À l’enregistrement, les membres sans ces rôles sont retirés des canaux de la section et ne peuvent "
            u"plus les rejoindre. Le nom de la section reste visible pour tous.",
            u"Al guardar, los miembros sin estos roles se quitan de los canales de la sección y ya no pueden "
            u"unirse. El nombre de la sección sigue visible para todos.",
            u"Al salvataggio i membri senza questi ruoli vengono rimossi dai canali della sezione e non possono "
            u"più entrarvi. Il nome della sezione resta visibile a tutti.",
            u"Ao guardar, os membros sem estas funções são removidos dos canais da secção e já não podem "
            u"entrar. O nome da secção continua visível para todos."})},
      {QStringLiteral("ownKey"), spaceText({u"Eigener Schlüssel", u"Own key", u"Eigen sleutel", u"Clé propre",
                                            u"Clave propia", u"Chiave propria", u"Chave própria"})},
      {QStringLiteral("ownKeyLine"),
       spaceText({u"Die Daten der Module in diesem Bereich bekommen einen eigenen Schlüssel, den nur die Mitglieder "
                  u"dieses Bereichs erhalten. Ohne ihn liegt der Schlüssel auf jedem Gerät im Space — auch bei denen, "
                  u"die den Bereich gar nicht sehen. Empfohlen, wo Mitgliederliste oder Kassenbuch liegen.\n\nLässt "
                  u"sich nicht wieder abschalten — das würde geschützte Daten wieder für alle öffnen.",
                  u"The modules' data in this section get their own key, which only this section's members receive. "
                  u"Without it the key is on every device in the space — even those that do not see the section. "
                  u"Recommended where a member list or cash book is kept.\n\nCannot be switched off again — that "
                  u"would open protected data to everyone again.",
                  u"De gegevens van de modules in deze sectie krijgen een eigen sleutel die alleen de leden van deze "
                  u"sectie ontvangen. Zonder die sleutel staat hij op elk apparaat in de space — ook bij wie de sectie "
                  u"niet ziet. Aanbevolen waar een ledenlijst of kasboek staat.\n\nKan niet meer worden uitgeschakeld "
                  u"— dat zou beschermde gegevens weer voor iedereen openen.",
                  u"Les données des modules de cette section reçoivent leur propre clé, que seuls les membres de "
                  u"cette section reçoivent. Sans elle, la clé se trouve sur chaque appareil de l’espace — même chez "
                  u"ceux qui ne voient pas la section. Recommandé là où se trouvent une liste de membres ou un livre "
                  u"de caisse.\n\nNe peut plus être désactivé — cela rouvrirait les données protégées à tous.",
                  u"Los datos de los módulos de esta sección reciben una clave propia que solo reciben los miembros "
                  u"de esta sección. Sin ella, la clave está en cada dispositivo del espacio, incluso en los que no "
                  u"ven la sección. Recomendado donde haya una lista de miembros o un libro de caja.\n\nNo se puede "
                  u"volver a desactivar: eso abriría de nuevo los datos protegidos a todos.",
                  u"I dati dei moduli in questa sezione ricevono una chiave propria, che ricevono solo i membri di "
                  u"questa sezione. Senza, la chiave si trova su ogni dispositivo dello spazio, anche su quelli che "
                  u"non vedono la sezione. Consigliato dove ci sono l’elenco dei membri o il libro cassa.\n\nNon si "
                  u"può più disattivare: riaprirebbe a tutti i dati protetti.",
                  u"Os dados dos módulos nesta secção recebem uma chave própria, que só os membros desta secção "
                  u"recebem. Sem ela, a chave está em cada dispositivo do espaço — mesmo nos que não veem a secção. "
                  u"Recomendado onde estejam a lista de membros ou o livro de caixa.\n\nNão pode voltar a ser "
                  u"desligado — isso voltaria a abrir os dados protegidos a todos."})},
      {QStringLiteral("ownKeyFixed"),
       spaceText({u"Dieser Bereich hat bereits einen eigenen Schlüssel.", u"This section already has its own key.",
                  u"Deze sectie heeft al een eigen sleutel.", u"Cette section a déjà sa propre clé.",
                  u"Esta sección ya tiene clave propia.", u"Questa sezione ha già una chiave propria.",
                  u"Esta secção já tem chave própria."})},
      {QStringLiteral("due"),
       spaceText(
           {u"Jemand hat den Zugang zu diesem Bereich verloren. Solange der Schlüssel derselbe bleibt, liest er "
            u"alles Neue mit.",
            u"Someone lost access to this section. As long as the key stays the same, they read everything new.",
            u"Iemand heeft de toegang tot deze sectie verloren. Zolang de sleutel dezelfde blijft, leest die "
            u"alles wat nieuw is mee.",
            u"Quelqu’un a perdu l’accès à cette section. Tant que la clé reste la même, il lit tout ce qui est "
            u"nouveau.",
            u"Alguien perdió el acceso a esta sección. Mientras la clave siga siendo la misma, leerá todo lo "
            u"nuevo.",
            u"Qualcuno ha perso l’accesso a questa sezione. Finché la chiave resta la stessa, legge tutto ciò che "
            u"è nuovo.",
            u"Alguém perdeu o acesso a esta secção. Enquanto a chave for a mesma, lê tudo o que for novo."})},
      {QStringLiteral("renew"),
       spaceText({u"Schlüssel erneuern", u"Renew key", u"Sleutel vernieuwen", u"Renouveler la clé", u"Renovar clave",
                  u"Rinnova chiave", u"Renovar chave"})},
      {QStringLiteral("renewLine"),
       spaceText({u"Wer den Bereich verlassen hat, behält seine Kopie des Schlüssels — zurückholen kann sie niemand. "
                  u"Ein neuer Schlüssel sorgt dafür, dass er ab jetzt nichts Neues mehr liest. Bereits Gesehenes "
                  u"bleibt ihm.\n\nAlles Bisherige bleibt für den Bereich lesbar. Erneuere nach jedem Ausscheiden.",
                  u"Whoever left the section keeps their copy of the key — nobody can take it back. A new key makes "
                  u"sure they read nothing new from now on. What they have seen stays with them.\n\nEverything so far "
                  u"stays readable for the section. Renew after every departure.",
                  u"Wie de sectie heeft verlaten, houdt zijn kopie van de sleutel — niemand kan die terughalen. Een "
                  u"nieuwe sleutel zorgt ervoor dat hij vanaf nu niets nieuws meer leest. Wat hij al zag, blijft "
                  u"hem.\n\nAlles tot nu toe blijft leesbaar voor de sectie. Vernieuw na elk vertrek.",
                  u"Qui a quitté la section garde sa copie de la clé — personne ne peut la reprendre. Une nouvelle clé "
                  u"fait qu’il ne lit plus rien de nouveau désormais. Ce qu’il a déjà vu lui reste.\n\nTout ce qui "
                  u"précède reste lisible pour la section. Renouvelle après chaque départ.",
                  u"Quien dejó la sección conserva su copia de la clave; nadie puede recuperarla. Una clave nueva "
                  u"hace que a partir de ahora no lea nada nuevo. Lo ya visto se le queda.\n\nTodo lo anterior sigue "
                  u"legible para la sección. Renueva tras cada salida.",
                  u"Chi ha lasciato la sezione conserva la sua copia della chiave: nessuno può riprenderla. Una nuova "
                  u"chiave fa sì che da ora non legga più nulla di nuovo. Ciò che ha già visto gli resta.\n\nTutto "
                  u"ciò che c’era resta leggibile per la sezione. Rinnova dopo ogni uscita.",
                  u"Quem saiu da secção fica com a sua cópia da chave — ninguém a pode recuperar. Uma chave nova faz "
                  u"com que a partir de agora não leia nada de novo. O que já viu fica com ele.\n\nTudo o que havia "
                  u"continua legível para a secção. Renova após cada saída."})},
      {QStringLiteral("allowedRoles"),
       spaceText({u"Erlaubte Rollen", u"Allowed roles", u"Toegestane rollen", u"Rôles autorisés", u"Roles permitidos",
                  u"Ruoli consentiti", u"Funções permitidas"})},
  };
}

// Stores the restriction and the roles, then sees to the keys. The steps are: refuse a new key
// without roles, ask whether the device can protect one, save the section, pass the role change to
// the renewal service, and set up the ring. The checks come first, so a refusal leaves the stored
// section untouched.
void SectionAccessController::save() {
  // A call during a running save or renewal is dropped without a signal, so finished() belongs to
  // the action already under way.
  if (!m_state || !found() || m_saving) return;
  // True just for the step from no key to a key. A section that already has one gives wanted true
  // and present true, hence false, and the device check and the ring setup are skipped.
  const bool newKey = m_ownKeyWanted && !m_hasOwnKey;
  // Roles decide who belongs to the section. With none ticked, each member of the space would
  // count as belonging, and the new key would shut nobody out.
  if (newKey && m_selected.isEmpty()) {
    showFor(
        spaceText({u"Ein Bereich mit eigenem Schlüssel braucht mindestens eine Rolle — sonst gilt jedes Mitglied "
                   u"als zugehörig.",
                   u"A section with its own key needs at least one role — otherwise every member counts as "
                   u"belonging to it.",
                   u"Een sectie met eigen sleutel heeft minstens één rol nodig — anders hoort elk lid erbij.",
                   u"Une section avec sa propre clé a besoin d’au moins un rôle — sinon chaque membre en fait "
                   u"partie.",
                   u"Una sección con clave propia necesita al menos un rol; si no, cada miembro cuenta como parte "
                   u"de ella.",
                   u"Una sezione con chiave propria ha bisogno di almeno un ruolo, altrimenti ogni membro ne fa "
                   u"parte.",
                   u"Uma secção com chave própria precisa de pelo menos uma função — caso contrário, cada membro "
                   u"conta como pertencente."}));
    // Nothing was started, yet finished() is sent so that a UI waiting for the end of the save is
    // released.
    emit finished();
    return;
  }
  // Set before the task starts, so a second tap already meets the guard at the top.
  m_saving = true;
  emit changed();
  const QPointer<SectionAccessController> self(this);
  // The data goes in as parameters, which live in the coroutine frame; captures would be gone with
  // the temporary lambda after the first suspension. Section, roles and switches are copies, so
  // edits or another reload() during the save cannot mix into it.
  backend::startDetached([](QPointer<SectionAccessController> self, QPointer<SpaceRailState> state, QString spaceId,
                            rooms::SpaceSection section, bool restricted, QStringList roles,
                            bool newKey) -> QCoro::Task<void> {
    if (newKey) {
      const bool protectable = co_await rooms::isProtectedKeyAvailable();
      // Closed while the device was being asked: nothing has been saved yet, so the whole action
      // is given up.
      if (!self) co_return;
      if (!protectable) {
        // Shown for 8000 ms in place of the default time, as the text is long and tells the user
        // what to set up first.
        showFor(
            spaceText({u"Auf diesem Gerät lässt sich kein eigener Schlüssel anlegen: Es prüft weder Biometrie noch "
                       u"Passwort, und der Schlüssel wäre nach dem nächsten Start verloren. Richte zuerst eine "
                       u"Displaysperre bzw. ein Anmeldepasswort ein.",
                       u"No own key can be created on this device: it checks neither biometrics nor a password, "
                       u"and the key would be lost after the next start. Set up a screen lock or a sign-in "
                       u"password first.",
                       u"Op dit apparaat kan geen eigen sleutel worden aangemaakt: het controleert biometrie noch "
                       u"wachtwoord, en de sleutel zou na de volgende start verloren zijn. Stel eerst een "
                       u"schermvergrendeling of aanmeldwachtwoord in.",
                       u"Impossible de créer une clé propre sur cet appareil : il ne vérifie ni biométrie ni mot "
                       u"de passe, et la clé serait perdue au prochain démarrage. Configure d’abord un verrouillage "
                       u"d’écran ou un mot de passe de session.",
                       u"En este dispositivo no se puede crear una clave propia: no comprueba ni biometría ni "
                       u"contraseña, y la clave se perdería tras el próximo inicio. Configura primero un bloqueo "
                       u"de pantalla o una contraseña de inicio de sesión.",
                       u"Su questo dispositivo non si può creare una chiave propria: non verifica né biometria né "
                       u"password, e la chiave andrebbe persa al prossimo avvio. Imposta prima un blocco schermo o "
                       u"una password di accesso.",
                       u"Neste dispositivo não é possível criar uma chave própria: não verifica biometria nem "
                       u"palavra-passe, e a chave perder-se-ia no próximo arranque. Configura primeiro um bloqueio "
                       u"de ecrã ou uma palavra-passe de início de sessão."}),
            std::chrono::milliseconds(8000));
        // Releases the lock before changed(), so bindings that read it see the idle state. The
        // user's choices are kept, and save() can be called again, for instance with the key
        // switch off.
        self->m_saving = false;
        emit self->changed();
        emit self->finished();
        co_return;
      }
    }
    // The section is the copy from before the save, so this is the old role list. The renewal step
    // gets it beside the new one: with previous [a, b] and roles [a], it can tell that b lost
    // access.
    const QStringList previous = section.allowedRoles;
    try {
      // Must succeed before the key steps. If it throws, no renewal and no ring setup take place
      // for roles that were not stored.
      co_await rooms::saveSection(spaceId, section.copyWith(std::nullopt, std::nullopt, restricted, roles));
      // The account's services live as long as its rail.
      if (!state) co_return;
      if (rooms::VaultRenewalService* renewal = renewalOf(state))
        co_await renewal->renewAfterRoleRemoval(section.id, roles, previous, spaceId);
      // A ring is set up for a restricted section alone; for an open one the key wish has no
      // effect here.
      if (newKey && restricted) {
        QStringList channels;
        const rooms::ChannelSectionMap placed = rooms::channelSections(spaceId);
        // The map leads from channel to section and is searched backwards. With c1 in s1, c2 in s2
        // and c3 in s1, the section s1 gets [c1, c3]; a section without channels gets an empty
        // list.
        for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
          if (it.value().id == section.id) channels.append(it.key());
        }
        const bool created = co_await rooms::setUpSectionRing(section.id, channels, spaceId);
        // A ring that could not be created does not undo the saved roles. The user is told, if the
        // screen is still open, and the code goes on to report the saved roles.
        if (!created && self) showFor(keyNotCreatedText());
      }
      // The backend work is done at this point; what follows is for the screen alone.
      if (!self) co_return;
      showFor(roleSavedText());
      emit self->saved();
      emit self->finished();
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      // Steps after the save can lead here as well, so an error does not prove that the section
      // was left unchanged.
      if (!self) co_return;
      showFor(ui::userErrorText(std::current_exception()));
      // Gives the form back with its ticks and switches as the user left them, because reload() is
      // not called; a further save() then sends the same choice.
      self->m_saving = false;
      emit self->changed();
      emit self->finished();
    }
  }(self, m_state, m_spaceId, *m_section, m_restricted, selectedRoleIds(), newKey));
}

// Renews the key of the section's ring without touching roles or restriction. Uses the same lock
// as save(), so a renewal cannot start while a save is running, nor the other way round.
void SectionAccessController::renewKey() {
  if (!m_state || !found() || m_saving) return;
  m_saving = true;
  emit changed();
  const QPointer<SectionAccessController> self(this);
  backend::startDetached([](QPointer<SectionAccessController> self, QPointer<SpaceRailState> state, QString spaceId,
                            QString sectionId, QString ringId) -> QCoro::Task<void> {
    // Stays false unless the ring reports success. A refusal and an exception are treated alike
    // below and lead to the same message.
    bool renewed = false;
    try {
      renewed = co_await rooms::openSectionRingForRenewal(sectionId, spaceId);
    } catch (const backend::ObjectGone&) {
      throw;
    } catch (...) {
      renewed = false;
    }
    // Both pointers are tested again after the wait: the state is needed to find the service, the
    // controller for its lock and signals.
    if (!self || !state) co_return;
    // The mark is cleared on success alone, so after a failure renewalDue() stays as it was and
    // the notice remains. This comes before changed(), on which the notice is read again.
    if (rooms::VaultRenewalService* renewal = renewalOf(state); renewed && renewal) renewal->clearDue(ringId);
    // Released after success and failure alike, before changed(), so the renewal can be tried
    // again at once, for example after unlocking the key.
    self->m_saving = false;
    emit self->changed();
    showFor(renewed ? spaceText({u"Der Schlüssel wurde erneuert.", u"The key was renewed.", u"De sleutel is vernieuwd.",
                                 u"La clé a été renouvelée.", u"La clave se ha renovado.",
                                 u"La chiave è stata rinnovata.", u"A chave foi renovada."})
                    : spaceText({u"Der Schlüssel konnte nicht erneuert werden — er muss dazu auf diesem Gerät "
                                 u"entsperrt sein.",
                                 u"The key could not be renewed — it has to be unlocked on this device for that.",
                                 u"De sleutel kon niet worden vernieuwd — hij moet daarvoor op dit apparaat "
                                 u"ontgrendeld zijn.",
                                 u"La clé n’a pas pu être renouvelée — elle doit pour cela être déverrouillée sur cet "
                                 u"appareil.",
                                 u"No se pudo renovar la clave: para ello debe estar desbloqueada en este "
                                 u"dispositivo.",
                                 u"Non è stato possibile rinnovare la chiave: deve essere sbloccata su questo "
                                 u"dispositivo.",
                                 u"Não foi possível renovar a chave — para isso tem de estar desbloqueada neste "
                                 u"dispositivo."}));
    // Sent last, when the lock is free and the result is on screen. It says that the action has
    // ended, not whether it succeeded.
    emit self->finished();
  }(self, m_state, m_spaceId, m_sectionId, ringId()));
}

}  // namespace diz::spacenav

#include "moc_section_access_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
