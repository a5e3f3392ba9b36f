#pragma once

#include <memory>

namespace diz::backend {

class AccountDataCache;
class PushRuleApi;

// The backend's fifth service; for now it holds its API and the account's account-data cache.
class PushRuleService {
 public:
  PushRuleService(std::shared_ptr<PushRuleApi> api, AccountDataCache& cache) : m_api(std::move(api)), m_cache(cache) {}

  PushRuleApi& api() const { return *m_api; }
  AccountDataCache& cache() const { return m_cache; }

 private:
  std::shared_ptr<PushRuleApi> m_api;
  AccountDataCache& m_cache;
};

}  // namespace diz::backend
