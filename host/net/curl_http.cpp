#include "host/net/http.h"

#include <curl/curl.h>

#include <mutex>

namespace net {
namespace {

// The state of one transfer, shared with libcurl's callbacks.
struct CurlTransfer {
    CURL* easy = nullptr;
    HttpReceiver* receiver = nullptr;
    size_t maxBodyBytes = 0;
    std::string headerBlock; // the header lines of the latest response block
    bool delivered = false;  // OnResponse has run
    bool tooLarge = false;
    size_t bodyBytes = 0;

    void Deliver() {
        if (delivered) return;
        delivered = true;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
            length = -1;
        receiver->OnResponse(static_cast<int32_t>(status), headerBlock,
                             static_cast<int64_t>(length));
    }
};

// Header lines arrive one at a time, the blocks of redirects and interim answers included;
// a status line starts a new block, so the last block is the final response's.
size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    const size_t n = size * count;
    if (n >= 5 && std::string(data, 5) == "HTTP/") t->headerBlock.clear();
    t->headerBlock.append(data, n);
    return n;
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    const size_t n = size * count;
    if (t->maxBodyBytes > 0 && t->bodyBytes + n > t->maxBodyBytes) {
        t->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    t->Deliver();
    t->bodyBytes += n;
    t->receiver->OnBody(reinterpret_cast<const uint8_t*>(data), n);
    return n;
}

void SetMethodAndBody(CURL* easy, const HttpTransfer& transfer) {
    const bool hasBody = transfer.body != nullptr && transfer.bodyLength > 0;
    if (hasBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer.bodyLength));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body);
        if (transfer.method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str());
    } else if (transfer.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    } else if (transfer.method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (transfer.method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str());
    }
}

class CurlHttpClient final : public HttpClient {
  public:
    HttpOutcome Perform(const HttpTransfer& transfer, HttpReceiver& receiver) override {
        CURL* easy = curl_easy_init();
        if (easy == nullptr) return {HttpFailure::Connect, "cannot make a transfer handle"};
        CurlTransfer t;
        t.easy = easy;
        t.receiver = &receiver;
        t.maxBodyBytes = transfer.maxBodyBytes;
        char errorText[CURL_ERROR_SIZE] = {};

        curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 60L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Vantrel HTTP");
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBodyBytes);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        if (transfer.maxBodyBytes > 0)
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(transfer.maxBodyBytes));
        SetMethodAndBody(easy, transfer);

        // The body goes out at once: no "Expect: 100-continue" round trip.
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");
        for (const std::string& line : transfer.headers)
            headers = curl_slist_append(headers, line.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);

        const CURLcode code = curl_easy_perform(easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        HttpOutcome outcome;
        if (code == CURLE_OK) {
            t.Deliver();
        } else {
            outcome.message = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
            if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
                outcome.failure = HttpFailure::TooLarge;
            else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_TOO_MANY_REDIRECTS)
                outcome.failure = HttpFailure::Refused;
            else if (t.delivered || status > 0)
                outcome.failure = HttpFailure::Read;
            else if (code == CURLE_SEND_ERROR)
                outcome.failure = HttpFailure::Send;
            else
                outcome.failure = HttpFailure::Connect;
            if (status > 0 && outcome.failure != HttpFailure::TooLarge) t.Deliver();
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
        return outcome;
    }
};

} // namespace

HttpClient* Http_OpenClient(std::string* error) {
    static std::once_flag once;
    static CURLcode started = CURLE_FAILED_INIT;
    std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (started != CURLE_OK) {
        if (error != nullptr) *error = curl_easy_strerror(started);
        return nullptr;
    }
    static CurlHttpClient client;
    return &client;
}

} // namespace net
