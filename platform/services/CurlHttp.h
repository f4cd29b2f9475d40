#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/HttpClient.h"

namespace eng {
class MainThreadQueue;
class Trace;
}  // namespace eng

namespace plat {

// GET requests with libcurl on one worker thread. Completions are handed to the main-thread
// queue and so run at the start of a later frame, never inside send(). Only http and https
// addresses are fetched; an empty or malformed one fails without touching the network.
// Each request and each delivered response is reported to the trace ("http", "httpResponse").
// Destroying the client aborts transfers in flight (their completions never run) and joins
// the worker.
class CurlHttp : public eng::HttpClient {
public:
    struct Options {
        double overallTimeoutSeconds = 30;           // a whole transfer, connect included
        std::size_t maxBodyBytes = 8u * 1024 * 1024;  // larger answers fail instead of filling memory
    };

    CurlHttp(eng::MainThreadQueue& mainThread, eng::Trace* trace);
    CurlHttp(eng::MainThreadQueue& mainThread, eng::Trace* trace, Options options);
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    void send(const eng::HttpRequest& request, Completion done) override;

    // Why the address would be refused, or empty when it may be fetched.
    [[nodiscard]] static std::string checkAddress(const std::string& url);

    // One request on its way (opaque outside the client).
    struct Transfer;

private:

    void run();
    void deliver(std::unique_ptr<Transfer> t, eng::HttpResponse response);

    eng::MainThreadQueue& mainThread_;
    eng::Trace* trace_;
    Options options_;
    void* multi_ = nullptr;  // the worker's curl multi handle

    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> pending_;  // sent, not yet picked up by the worker
    bool stopping_ = false;
    // In flight on the worker; left to the destructor when it stops, so completions are
    // destroyed on the main thread.
    std::vector<std::unique_ptr<Transfer>> active_;
    std::thread worker_;
};

}  // namespace plat
