// The HTTP host layer: one blocking HTTP or HTTPS transfer, run by the caller on a thread of
// its own, reporting the response as it arrives. The runner's HTTP client drives it from
// its worker threads.
//
// Back ends: libcurl (Http_OpenClient) and a null back end (Http_NullClient) whose every
// transfer fails before connecting. Clients may be used from several threads at once; no
// call throws.
//
// Safety: TLS certificates and host names are verified; redirects are followed only to
// http and https addresses (at most 16); a response whose announced length or received
// body exceeds `maxBodyBytes` is abandoned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace net {

struct HttpTransfer {
    std::string url;                 // "http://..." or "https://..."
    std::string method;              // "GET", "POST" or any other method text
    std::vector<std::string> headers; // "Name: value" lines, sent as they are
    const uint8_t* body = nullptr;   // sent when `bodyLength` > 0; owned by the caller
    size_t bodyLength = 0;
    size_t maxBodyBytes = 0;         // 0: no limit
};

// Receives the response of one transfer, on the transfer's thread.
class HttpReceiver {
  public:
    virtual ~HttpReceiver() = default;
    // The final response's status code, its raw header lines (CR LF ends, status line
    // first) and its announced body length (-1 when none); once, before any body bytes.
    virtual void OnResponse(int32_t status, const std::string& rawHeaders,
                            int64_t contentLength) = 0;
    // The next bytes of the body.
    virtual void OnBody(const uint8_t* bytes, size_t count) = 0;
};

enum class HttpFailure {
    None,
    Connect,  // no connection (name lookup, refused, TLS handshake or certificate)
    Send,     // the request could not be sent
    Read,     // the response broke off; what arrived stays delivered
    TooLarge, // the body is longer than maxBodyBytes
    Refused,  // a URL or redirect the client does not serve
};

struct HttpOutcome {
    HttpFailure failure = HttpFailure::None;
    std::string message; // the back end's explanation when failed
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Runs the transfer to its end; the receiver hears the response as it comes.
    virtual HttpOutcome Perform(const HttpTransfer& transfer, HttpReceiver& receiver) = 0;
};

// The libcurl client, opened once for the process and never closed; null when the library
// cannot be started (`error` then explains).
HttpClient* Http_OpenClient(std::string* error);
// The client that connects nowhere.
HttpClient* Http_NullClient();

} // namespace net
