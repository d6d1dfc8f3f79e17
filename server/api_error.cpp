/*
 * Builds the errors that handlers throw, each joining an HTTP status and a game error code with
 * the text the player reads. The functions only return the ApiError, so the caller has to throw
 * it, as ParseBody does with Invalid. Busy and TooMany alone pass on a retry delay; the others
 * keep the default 0, which means no Retry-After header.
 */
#include "server/api_error.h"

namespace raid_server::errors {

using Zenfold::ServerResponceErrorCode;

ApiError Invalid(std::string message) {
  return ApiError(400, ServerResponceErrorCode::ValidationError, std::move(message));
}

ApiError Session() {
  return ApiError(401, ServerResponceErrorCode::SessionError,
                  "セッションが無効です。\n\rタイトルに戻ってもう一度ログインしてください。");
}

ApiError NameTaken() {
  return ApiError(400, ServerResponceErrorCode::ExistUserName, "その名前はすでに使われています。\n\r別の名前を入力してください。");
}

ApiError Maintenance() {
  return ApiError(503, ServerResponceErrorCode::Maintenance,
                  "ただいまメンテナンス中です。\n\rしばらくしてから再度お試しください。");
}

ApiError Unexpected() {
  return ApiError(500, ServerResponceErrorCode::UnExpectedError1,
                  "予期しないエラーが発生しました。\n\rしばらくしてから再度お試しください。");
}

ApiError Busy(int retryAfter) {
  return ApiError(503, ServerResponceErrorCode::ServerBusy,
                  "ただいまサーバーが混み合っています。\n\rしばらくしてから再度お試しください。", retryAfter);
}

ApiError TooMany(int retryAfter) {
  return ApiError(429, ServerResponceErrorCode::TooManyRequests,
                  "操作の回数が多すぎます。\n\rしばらく時間をおいてから再度お試しください。", retryAfter);
}

// Carries the same code as Invalid, so only the status (404, not 400) and the text tell the two
// apart.
ApiError NotFound() { return ApiError(404, ServerResponceErrorCode::ValidationError, "存在しないAPIです。"); }

}  // namespace raid_server::errors
