// A request the server refuses: the HTTP status and the Matrix error body it answers with.
#pragma once

#include "json.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace diz::testing::homeserver {

// Carries a refusal as an exception: the HTTP status, the Matrix error code, a message kept in
// runtime_error, and optional further members for the answer. The factories cover the common codes
// and return a braced list, which works only while the constructor is not explicit.
class MatrixError : public std::runtime_error {
 public:
  MatrixError(int status, std::string errcode, const std::string& error, Json extra = Json::object())
      : std::runtime_error(error), m_status(status), m_errcode(std::move(errcode)), m_extra(std::move(extra)) {}

  int status() const { return m_status; }
  const std::string& errcode() const { return m_errcode; }

  Json body() const {
    Json out = {{"errcode", m_errcode}, {"error", what()}};
    // Extra members are written last, so one named "errcode" or "error" replaces the standard
    // value.
    for (const auto& [key, value] : m_extra.items()) out[key] = value;
    return out;
  }

  static MatrixError forbidden(const std::string& error) { return {403, "M_FORBIDDEN", error}; }
  static MatrixError notFound(const std::string& error) { return {404, "M_NOT_FOUND", error}; }
  static MatrixError badJson(const std::string& error) { return {400, "M_BAD_JSON", error}; }
  static MatrixError invalidParam(const std::string& error) { return {400, "M_INVALID_PARAM", error}; }
  static MatrixError missingParam(const std::string& error) { return {400, "M_MISSING_PARAM", error}; }

 private:
  int m_status;
  std::string m_errcode;
  Json m_extra;
};

}  // namespace diz::testing::homeserver
