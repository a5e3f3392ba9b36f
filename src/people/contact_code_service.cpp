/*
 * Keeps the account's contact code in step with its account data: load() adopts the stored code or
 * makes one, renew() replaces it, reset() forgets it and linkCode() hands it out. Both writers
 * read the stored content first and merge into it. They note m_generation before waiting and
 * compare it afterwards, so a result that arrives after a reset does not become the current code.
 * renewContactLink wraps renew() in a confirmation and a notice.
 */
#include "people/contact_code_service.h"

#include "backend/account_data/account_data_store.h"
#include "backend/base/error_text.h"
#include "backend/composition/diz_backend.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "people/contact_code.h"
#include "ui/i18n.h"

#include <QRandomGenerator>

namespace diz::people {

Json ContactCode::toJson(const std::optional<Json>& previous) const {
  // Previous content that is not an object is dropped, and the code starts a fresh one.
  Json content = previous && previous->is_object() ? *previous : Json::object();
  content["code"] = toStdString(code);
  content["pflicht"] = pflicht;
  return content;
}

std::optional<ContactCode> parseContactCode(const std::optional<Json>& content) {
  if (!content || !content->is_object()) return std::nullopt;
  const auto code = content->find("code");
  if (code == content->end() || !code->is_string()) return std::nullopt;
  const QString text = toQString(code->get_ref<const std::string&>());
  if (!isValidContactCode(text)) return std::nullopt;
  const auto pflicht = content->find("pflicht");
  // The conditions run from left to right, so get<bool>() is reached just for a boolean; the text
  // "true" or the number 1 reads as false.
  return ContactCode{text, pflicht != content->end() && pflicht->is_boolean() && pflicht->get<bool>()};
}

QString generateContactCode() {
  // sizeof counts the closing zero byte too: 58 - 1 = 57 characters. bounded(57) gives 0 to 56, so
  // that byte is never drawn.
  constexpr int alphabetSize = int(sizeof(kContactCodeAlphabet)) - 1;
  QString code;
  code.reserve(kContactCodeLength);
  for (int i = 0; i < kContactCodeLength; ++i) {
    code.append(QLatin1Char(kContactCodeAlphabet[QRandomGenerator::system()->bounded(alphabetSize)]));
  }
  return code;
}

ContactCodeService::ContactCodeService(AccountData data) : m_data(std::move(data)) {}

ContactCodeService::AccountData ContactCodeService::installedAccountData() {
  return AccountData{
      [](QString type) { return backend::DizBackend::instance().accountDataStore().load(std::move(type)); },
      [](QString type, Json content) {
        return backend::DizBackend::instance().accountDataStore().write(std::move(type), std::move(content));
      },
      [](const QString& type) -> std::optional<Json> {
        if (!backend::DizBackend::isInstalled()) return std::nullopt;
        return backend::DizBackend::instance().accountDataStore().read(type);
      }};
}

ContactCodeService& ContactCodeService::app() {
  static ContactCodeService service(installedAccountData());
  return service;
}

QCoro::Task<void> ContactCodeService::load() {
  const int generation = m_generation;
  try {
    const std::optional<Json> content = co_await m_data.load(kContactCodeType);
    if (generation != m_generation) co_return;
    // A valid stored code wins over the registration mark, which is cleared unused. Without one,
    // the mark decides whether the new code is required.
    if (std::optional<ContactCode> stored = parseContactCode(content)) {
      m_current = std::move(stored);
      m_markRequired = false;
      co_return;
    }
    const ContactCode made{generateContactCode(), m_markRequired};
    co_await m_data.write(kContactCodeType, made.toJson(content));
    // Checked a second time because a reset may also fall into the write. With generation 0 noted
    // and 1 found, m_current stays as the reset left it.
    if (generation != m_generation) co_return;
    m_current = made;
    log::DebugLog::instance().note(QStringLiteral("Kontaktcode angelegt (Pflicht: ") +
                                   (made.pflicht ? QStringLiteral("ja") : QStringLiteral("nein")) + QLatin1Char(')'));
    m_markRequired = false;
  } catch (...) {
    log::devLog(QStringLiteral("Kontaktcode: nicht angelegt: ") + backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> ContactCodeService::renew() {
  const int generation = m_generation;
  // Read anew so that the other keys of the stored content survive the write. An error here or in
  // the write leaves the function before m_current is touched.
  const std::optional<Json> content = co_await m_data.load(kContactCodeType);
  const ContactCode made{generateContactCode(), true};
  co_await m_data.write(kContactCodeType, made.toJson(content));
  if (generation != m_generation) co_return;
  m_current = made;
  log::DebugLog::instance().note(QStringLiteral("Kontaktcode erneuert"));
}

void ContactCodeService::reset() {
  ++m_generation;
  m_current.reset();
}

std::optional<QString> ContactCodeService::linkCode() const {
  // The code in memory goes first, as the cache may lag behind a write. The cache serves the time
  // before load() has finished.
  if (m_current) return m_current->code;
  if (!m_data.cached) return std::nullopt;
  if (const std::optional<ContactCode> cached = parseContactCode(m_data.cached(kContactCodeType))) return cached->code;
  return std::nullopt;
}

QCoro::Task<void> renewContactLink(ContactCodeService& service, ContactLinkRenewalScreen screen) {
  if (!screen.confirm) co_return;
  const bool confirmed = co_await screen.confirm();
  if (!confirmed) co_return;
  const auto shown = [&screen] { return !screen.isShown || screen.isShown(); };
  // The outcome is kept in a flag so that success and failure both pass the screen check first;
  // once the screen is gone, neither redraw nor showNotice is called.
  bool failed = false;
  try {
    co_await service.renew();
  } catch (...) {
    failed = true;
  }
  if (!shown()) co_return;
  if (failed) {
    if (screen.showNotice) screen.showNotice(ui::I18n::translate(ContactLinkRenewalTexts::failed), true);
    co_return;
  }
  if (screen.redraw) screen.redraw();
  if (screen.showNotice) screen.showNotice(ui::I18n::translate(ContactLinkRenewalTexts::done), false);
}

}  // namespace diz::people
