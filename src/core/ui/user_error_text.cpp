/*
 * Turns an exception held in a std::exception_ptr into one short sentence for the user, given in
 * seven languages. userErrorText drives it: examine rethrows the error once and reduces it to
 * flags, a text and a type name, and the first case that fits picks the sentence. Errors without a
 * sentence of their own end as the word for "error" with a server code or class name in brackets.
 * The fixed sentences can also be fetched on their own. Nothing is kept between calls except a
 * compiled pattern.
 */
#include "ui/user_error_text.h"

#include "backend/base/backend_errors.h"
#include "backend/base/error_text.h"
#include "backend/base/transport_error.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/diz_backend.h"
#include "backend/session/backend_error_classifier.h"
#include "ui/i18n.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace diz::ui {

namespace {

// All seven parameters have the same type, so two swapped texts still compile and show the wrong
// language; keep the order de, en, nl, fr, es, it, pt at each call.
QVariantMap languages(const char16_t* de, const char16_t* en, const char16_t* nl, const char16_t* fr,
                      const char16_t* es, const char16_t* it, const char16_t* pt) {
  return I18n::languageMap({de, en, nl, fr, es, it, pt});
}

// The class name without its namespaces: "StateError".
QString typeNameOf(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer that the caller owns, hence std::free as the deleter
  // rather than delete.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // If demangling fails, the raw mangled name is used, so the result is still not empty.
  QString name = QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
  // For "diz::backend::StateError" the last "::" is at 12, so mid(14) leaves "StateError"; a name
  // without "::" stays whole.
  const qsizetype colons = name.lastIndexOf(QStringLiteral("::"));
  if (colons >= 0) name = name.mid(colons + 2);
  return name;
}

// At most one flag is set. typeName is filled only when none is, and text only for user messages,
// std::exception and thrown QStrings.
struct Examined {
  QString text;
  QString typeName;
  bool userMessage = false;
  bool vaultLocked = false;
  bool transport = false;
};

Examined examine(const std::exception_ptr& error) {
  Examined seen;
  // std::rethrow_exception must not be given a null pointer, so null is answered before the try
  // block.
  if (!error) {
    seen.typeName = QStringLiteral("Null");
    return seen;
  }
  // Handlers are tried from top to bottom: the specific classes have to stay above std::exception,
  // or those derived from it would land there and lose their flag.
  try {
    std::rethrow_exception(error);
  } catch (const backend::UserMessageError& e) {
    seen.userMessage = true;
    seen.text = e.message();
  } catch (const backend::PluginDataLockedException&) {
    seen.vaultLocked = true;
  } catch (const backend::VaultDecryptException&) {
    seen.vaultLocked = true;
  } catch (const backend::TransportError&) {
    seen.transport = true;
  } catch (const std::exception& e) {
    seen.text = backend::errorText(e);
    // typeid on the reference gives the class actually thrown, provided it is caught by reference
    // and not by value.
    seen.typeName = typeNameOf(typeid(e));
  } catch (const QString& text) {
    seen.text = text;
    seen.typeName = QStringLiteral("String");
  } catch (...) {
    seen.typeName = QStringLiteral("Object");
  }
  return seen;
}

QString withLabel(const QString& detail) { return labelError() + QStringLiteral(" (") + detail + QLatin1Char(')'); }

}  // namespace

QString labelError() {
  return I18n::pickLocalized(languages(u"Fehler", u"Error", u"Fout", u"Erreur", u"Error", u"Errore", u"Erro"));
}

QString noPermissionText() {
  return I18n::pickLocalized(languages(u"Keine Berechtigung für diese Aktion", u"No permission for this action",
                                       u"Geen toestemming voor deze actie", u"Pas d'autorisation pour cette action",
                                       u"Sin permiso para esta acción", u"Nessuna autorizzazione per questa azione",
                                       u"Sem permissão para esta ação"));
}

QString tooManyRequestsText() {
  return I18n::pickLocalized(
      languages(u"Zu viele Anfragen — bitte kurz warten", u"Too many requests — please wait a moment",
                u"Te veel verzoeken — even wachten a.u.b.", u"Trop de requêtes — veuillez patienter",
                u"Demasiadas solicitudes — espera un momento", u"Troppe richieste — attendi un momento",
                u"Muitas solicitações — aguarde um momento"));
}

QString noConnectionText() {
  return I18n::pickLocalized(
      languages(u"Keine Verbindung — bitte später erneut versuchen", u"No connection — please try again later",
                u"Geen verbinding — probeer het later opnieuw", u"Pas de connexion — veuillez réessayer plus tard",
                u"Sin conexión — inténtalo de nuevo más tarde", u"Nessuna connessione — riprova più tardi",
                u"Sem conexão — tente novamente mais tarde"));
}

QString communityKeyMissingText() {
  // Adjacent literals are joined as they stand, so the space at the end of a piece is what
  // separates the words.
  return I18n::pickLocalized(languages(
      u"Der Datenschlüssel dieser Community liegt nicht auf diesem Gerät. Entsperre ihn unter Einstellungen → "
      u"Sicherheit mit deinem Wiederherstellungs-Code.",
      u"This community's data key is not on this device. Unlock it under Settings → Security with your recovery "
      u"code.",
      u"De gegevenssleutel van deze community staat niet op dit apparaat. Ontgrendel hem via Instellingen → "
      u"Beveiliging met je herstelcode.",
      u"La clé de données de cette communauté n'est pas sur cet appareil. Déverrouille-la dans Réglages → Sécurité "
      u"avec ton code de récupération.",
      u"La clave de datos de esta comunidad no está en este dispositivo. Desbloquéala en Ajustes → Seguridad con tu "
      u"código de recuperación.",
      u"La chiave dei dati di questa comunità non è su questo dispositivo. Sbloccala in Impostazioni → Sicurezza con "
      u"il tuo codice di recupero.",
      u"A chave de dados desta comunidade não está neste dispositivo. Desbloqueia-a em Definições → Segurança com o "
      u"teu código de recuperação."));
}

std::optional<QString> serverErrorCode(const QString& errorText) {
  // The code ends at the first character outside A-Z, 0-9 and underscore: "DIZ_ERRCODE=NOT_FOUND:
  // gone" yields "NOT_FOUND". With several markers the first one counts.
  static const QRegularExpression marker(QStringLiteral("DIZ_ERRCODE=([A-Z0-9_]+)"));
  const QRegularExpressionMatch match = marker.match(errorText);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1);
}

// Finds nothing for null, locked-vault and transport errors, since examine leaves their text
// empty.
std::optional<QString> serverErrorCode(const std::exception_ptr& error) { return serverErrorCode(examine(error).text); }

QString userErrorText(const std::exception_ptr& error) {
  const Examined seen = examine(error);
  if (seen.userMessage) return seen.text;
  if (seen.vaultLocked) return communityKeyMissingText();
  if (seen.transport) return noConnectionText();
  // Checked before instance() is used below; without a backend, the type name is shown even if the
  // text carries a server code.
  if (!backend::DizBackend::isInstalled()) return withLabel(seen.typeName);
  // The classifier gets the original error, not the reduced copy. Its verdict comes before the
  // server code, so a forbidden error shows the permission sentence even when its text has a
  // marker.
  switch (backend::DizBackend::instance().errorClassifier().classify(error)) {
    case backend::DizErrorKind::forbidden: return noPermissionText();
    case backend::DizErrorKind::rateLimited: return tooManyRequestsText();
    default: break;
  }
  // A server code is preferred to the class name: in English "Error (NOT_FOUND)" rather than
  // "Error (StateError)".
  if (const std::optional<QString> code = serverErrorCode(seen.text)) return withLabel(*code);
  return withLabel(seen.typeName);
}

}  // namespace diz::ui
