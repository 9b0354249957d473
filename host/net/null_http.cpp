/*
 * Hands out one shared client whose every transfer fails at once as Connect, without calling the
 * receiver.
 */
#include "host/net/http.h"

namespace net {
namespace {

class NullHttpClient final : public HttpClient {
  public:
    HttpOutcome Perform(const HttpTransfer&, HttpReceiver&) override {
        return {HttpFailure::Connect, "no network in this build"};
    }
};

} // namespace

HttpClient* Http_NullClient() {
    static NullHttpClient client;
    return &client;
}

} // namespace net
