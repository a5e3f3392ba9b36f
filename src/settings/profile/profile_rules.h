#pragma once

// The rules of the own profile that need no backend: the handle rule and the states of its check,
// the name and handle line the profile shows, the profile's web link with the contact code, and
// the text its QR code carries.

#include "backend/base/backend_models.h"

#include <QList>
#include <QString>

#include <optional>

namespace diz::profile {

// What the handle dialog says below its field.
struct HandleCheck {
  std::optional<QString> message;
  // true: free; false: taken or against the rule; none: not known (yet).
  std::optional<bool> available;
  bool checking = false;

  bool operator==(const HandleCheck&) const = default;
};

// The typed text trimmed and lower-cased, as it is checked and saved.
QString normalisedHandle(const QString& typed);
// At least 3 characters of a–z, 0–9, "." and "_" (applied to the text as typed).
bool isValidHandle(const QString& handle);
// The check's verdict without the directory: the rule's refusal, or none when the directory
// has to be asked.
std::optional<HandleCheck> handleRuleRefusal(const QString& typed);
// The check state while the directory is asked, and after its answer (none: the search failed).
HandleCheck handleCheckRunning();
HandleCheck handleCheckAnswered(std::optional<bool> available);
// Whether another account than the own one carries the handle as its display name, in any
// letter case.
bool handleTaken(const QList<backend::DizUser>& found, const QString& ownUserId, const QString& handle);

// The name the profile shows: the profile's display name when it is not empty, else the short
// name of the own user id.
QString shownName(const std::optional<backend::DizUser>& profile, const QString& shortOwnName);
// "@" + the handle, else the short user id of the own account.
QString handleLine(const std::optional<QString>& handle, const QString& shortOwnId);
// The handle to show: the stored one, else the fetched display name when not empty, else the
// local part of the own user id, else "".
QString shownHandle(const std::optional<QString>& stored, const std::optional<backend::DizUser>& fetched,
                    const std::optional<QString>& ownUserId);

// The local part of a full user id "@name:server"; none for any other form.
std::optional<QString> profileLocalpart(const std::optional<QString>& ownUserId);
// "https://" + host + "/invite/user/" + the percent-encoded local part.
QString profileWebLink(const QString& webHost, const QString& localpart);
// The link with "c" set to the code when the code is a valid contact code, its other query
// parameters kept; else the link as it is.
QString withContactCode(const QString& link, const std::optional<QString>& code);
// The QR code's text: the web link with the code; "@" + local part without a code; the handle
// line without a local part.
QString contactLinkForQr(const QString& webHost, const std::optional<QString>& ownUserId,
                         const std::optional<QString>& code, const QString& handleLine);
// What "Profil teilen" hands on: always the web link, with "c" only for a valid code; the short
// own name stands in for a local part the user id does not have.
QString sharedProfileText(const QString& webHost, const std::optional<QString>& ownUserId,
                          const std::optional<QString>& code, const QString& shortOwnName);

}  // namespace diz::profile
