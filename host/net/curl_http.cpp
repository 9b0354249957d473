/*
 * Runs HTTP transfers through a libcurl that is loaded at run time. Http_OpenClient loads and
 * starts the library once, then hands every caller the same client, so the function table is
 * complete before a transfer can use it. Each Perform builds its own handle and CurlTransfer, and
 * libcurl calls back into that state on the same thread. Header lines are gathered until the first
 * body bytes or the end of the transfer, when the response is reported once; body bytes then pass
 * straight to the receiver.
 */
#include "host/net/http.h"

#include "host/system/library.h"

#include <curl/curl.h>
#include <mutex>
#include <string>

namespace net {
namespace {

// libcurl is loaded on the first transfer, not linked: most games never make one, and the
// library with the TLS, Kerberos and LDAP libraries it pulls in would cost every start-up
// their loading and several megabytes of memory.
struct CurlApi {
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    // Variadic, so the compiler converts nothing to the type libcurl reads: numbers must be passed
    // as long or curl_off_t exactly as the option demands, hence the 1L values and the casts.
    CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...);
    CURLcode (*easyPerform)(CURL* easy);
    void (*easyCleanup)(CURL* easy);
    const char* (*easyStrerror)(CURLcode code);
    curl_slist* (*slistAppend)(curl_slist* list, const char* line);
    void (*slistFreeAll)(curl_slist* list);
    SystemLibrary* library; // kept for the process's life
};
// Written only inside Http_OpenClient's call_once and read without a lock afterwards.
CurlApi g_curl = {};

// Loads the library and its entry points (kept for the process's life); false with the
// reason in *error.
bool LoadCurl(std::string* error) {
    constexpr const char* kFile = "libcurl.so.4";
    SystemLibrary* library = System_LibraryOpenByName(kFile, error);
    if (library == nullptr) return false;
    g_curl.library = library;
    const char* missing = nullptr;
    // Remembers only the first name that fails to bind, for the error text.
    auto bind = [&](const char* name, auto*& entry) {
        if (!System_LibraryBind(library, name, entry) && missing == nullptr) missing = name;
    };
    bind("curl_global_init", g_curl.globalInit);
    bind("curl_easy_init", g_curl.easyInit);
    bind("curl_easy_setopt", g_curl.easySetopt);
    bind("curl_easy_getinfo", g_curl.easyGetinfo);
    bind("curl_easy_perform", g_curl.easyPerform);
    bind("curl_easy_cleanup", g_curl.easyCleanup);
    bind("curl_easy_strerror", g_curl.easyStrerror);
    bind("curl_slist_append", g_curl.slistAppend);
    bind("curl_slist_free_all", g_curl.slistFreeAll);
    if (missing == nullptr) return true;
    *error = std::string(kFile) + " has no " + missing;
    return false;
}

// The state of one transfer, shared with libcurl's callbacks.
struct CurlTransfer {
    CURL* easy = nullptr;
    HttpReceiver* receiver = nullptr;
    size_t maxBodyBytes = 0;
    std::string headerBlock; // the header lines of the latest response block
    bool delivered = false;  // OnResponse has run
    // Tells a stop forced by OnBodyBytes from other write errors.
    bool tooLarge = false;
    size_t bodyBytes = 0;

    // Called before the first body bytes and again when the transfer ends, so a response without a
    // body is reported too; the flag keeps it to one report.
    void Deliver() {
        if (delivered) return;
        delivered = true;
        long status = 0;
        g_curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        if (g_curl.easyGetinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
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
    // The data has no NUL end, so the length is checked before five bytes are read.
    if (n >= 5 && std::string(data, 5) == "HTTP/") t->headerBlock.clear();
    t->headerBlock.append(data, n);
    return n;
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlTransfer*>(user);
    const size_t n = size * count;
    // Counts what really arrives, which also covers a body with no announced length. With a limit
    // of 1000 and 900 bytes received, a block of 200 is refused whole; reaching exactly 1000 is
    // allowed.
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
        // The explicit size lets the body hold zero bytes. libcurl does not copy the body, so the
        // caller's memory must stay valid until Perform returns.
        g_curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer.bodyLength));
        g_curl.easySetopt(easy, CURLOPT_POSTFIELDS, transfer.body);
        // Setting the fields makes the request a POST; a PUT with a body, for one, needs its
        // method name put over that.
        if (transfer.method != "POST")
            g_curl.easySetopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str());
    } else if (transfer.method == "POST") {
        g_curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        g_curl.easySetopt(easy, CURLOPT_POSTFIELDS, "");
    } else if (transfer.method == "HEAD") {
        // Without this, libcurl would wait for the body that a HEAD response announces but never
        // sends.
        g_curl.easySetopt(easy, CURLOPT_NOBODY, 1L);
    } else if (transfer.method != "GET") {
        g_curl.easySetopt(easy, CURLOPT_CUSTOMREQUEST, transfer.method.c_str());
    }
}

class CurlHttpClient final : public HttpClient {
  public:
    HttpOutcome Perform(const HttpTransfer& transfer, HttpReceiver& receiver) override {
        CURL* easy = g_curl.easyInit();
        if (easy == nullptr) return {HttpFailure::Connect, "cannot make a transfer handle"};
        // libcurl holds this object's address and that of `errorText`, so both must outlive the
        // transfer.
        CurlTransfer t;
        t.easy = easy;
        t.receiver = &receiver;
        t.maxBodyBytes = transfer.maxBodyBytes;
        char errorText[CURL_ERROR_SIZE] = {};

        g_curl.easySetopt(easy, CURLOPT_URL, transfer.url.c_str());
        g_curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        g_curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        g_curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        g_curl.easySetopt(easy, CURLOPT_MAXREDIRS, 16L);
        g_curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        g_curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for timeouts, which would be unsound with transfers on
        // several threads.
        g_curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
        g_curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT, 60L);
        g_curl.easySetopt(easy, CURLOPT_USERAGENT, "Vantrel HTTP");
        g_curl.easySetopt(easy, CURLOPT_ERRORBUFFER, errorText);
        g_curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
        g_curl.easySetopt(easy, CURLOPT_HEADERDATA, &t);
        g_curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, OnBodyBytes);
        g_curl.easySetopt(easy, CURLOPT_WRITEDATA, &t);
        // Stops early when the announced length is already over the limit; OnBodyBytes handles the
        // rest.
        if (transfer.maxBodyBytes > 0)
            g_curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(transfer.maxBodyBytes));
        SetMethodAndBody(easy, transfer);

        // The body goes out at once: no "Expect: 100-continue" round trip.
        curl_slist* headers = g_curl.slistAppend(nullptr, "Expect:");
        for (const std::string& line : transfer.headers)
            headers = g_curl.slistAppend(headers, line.c_str());
        // The list is used, not copied, so it is freed only after the transfer has run.
        g_curl.easySetopt(easy, CURLOPT_HTTPHEADER, headers);

        const CURLcode code = g_curl.easyPerform(easy);
        long status = 0;
        g_curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        HttpOutcome outcome;
        if (code == CURLE_OK) {
            t.Deliver();
        } else {
            outcome.message = errorText[0] != '\0' ? errorText : g_curl.easyStrerror(code);
            // The order of these tests matters. A body over the limit ends as a write error after
            // a status has arrived, and would count as Read if size were not tested first.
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
            // A response that broke off before its body still has its status and headers reported.
            if (status > 0 && outcome.failure != HttpFailure::TooLarge) t.Deliver();
        }
        g_curl.slistFreeAll(headers);
        g_curl.easyCleanup(easy);
        return outcome;
    }
};

} // namespace

HttpClient* Http_OpenClient(std::string* error) {
    static std::once_flag once;
    static CURLcode started = CURLE_FAILED_INIT;
    static std::string loadError;
    // The outcome is kept for the whole process: after a failed start, later calls return the same
    // error without trying again.
    std::call_once(once, [] {
        if (LoadCurl(&loadError)) started = g_curl.globalInit(CURL_GLOBAL_DEFAULT);
    });
    // Tested before `started`, because after a failed load `easyStrerror` may be null.
    if (!loadError.empty()) {
        if (error != nullptr) *error = loadError;
        return nullptr;
    }
    if (started != CURLE_OK) {
        if (error != nullptr) *error = g_curl.easyStrerror(started);
        return nullptr;
    }
    static CurlHttpClient client;
    return &client;
}

} // namespace net
