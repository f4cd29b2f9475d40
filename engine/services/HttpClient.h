#pragma once
#include <functional>
#include <string>

namespace eng {

struct HttpResponse {
    std::string tag;
    bool succeeded = false;
    long status = 0;    // HTTP status code, 0 when no answer came
    std::string body;
    std::string error;  // why it failed, for the log
};

struct HttpRequest {
    std::string url;
    std::string tag;
    long connectTimeoutSeconds = 10;
};

// GET requests; the completion runs on the main thread at a later frame, never inside send().
class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;
    virtual void send(const HttpRequest& request, Completion done) = 0;
};

}  // namespace eng
