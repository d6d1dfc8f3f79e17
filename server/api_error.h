// A failed API call: the HTTP status and the error record the player sees.
#pragma once

#include <stdexcept>
#include <string>

#include "net/records/error_codes.h"

namespace raid_server {

class ApiError : public std::runtime_error {
 public:
  ApiError(int status, Zenfold::ServerResponceErrorCode code, std::string message, int retryAfter = 0)
      : std::runtime_error(message),
        status_(status),
        code_(code),
        message_(std::move(message)),
        retryAfter_(retryAfter) {}

  int Status() const { return status_; }
  Zenfold::ServerResponceErrorCode Code() const { return code_; }
  const std::string& Message() const { return message_; }
  // Seconds after which trying again makes sense (a Retry-After header); 0: none.
  int RetryAfter() const { return retryAfter_; }

 private:
  int status_;
  Zenfold::ServerResponceErrorCode code_;
  std::string message_;
  int retryAfter_;
};

// The errors of the game, with the texts shown to the player.
namespace errors {
ApiError Invalid(std::string message = "リクエストが正しくありません。");
ApiError Session();
ApiError NameTaken();
ApiError Maintenance();
ApiError Unexpected();
// 503: the server is too busy for the request now (connections, the write lock).
ApiError Busy(int retryAfter = 1);
// 429: too many attempts from this device, address or account.
ApiError TooMany(int retryAfter);
ApiError NotFound();
}  // namespace errors

}  // namespace raid_server
