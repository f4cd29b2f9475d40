/*
 * Runs HTTP GET requests on one worker thread with curl's multi interface and hands the results to
 * the main thread's queue. send() checks and prepares a transfer and puts it on the pending list;
 * the worker moves it to the active list, drives it and passes the outcome to deliver(). The mutex
 * guards the pending list and the stop flag, while the active list belongs to the worker until it
 * has been joined. Destruction drops unfinished requests without calling their completions.
 */
#include "platform/services/CurlHttp.h"

#include <algorithm>
#include <cctype>

#include <curl/curl.h>

#include "engine/util/MainThreadQueue.h"
#include "engine/util/Trace.h"

namespace plat {

// One request from send() to its response. Curl keeps raw pointers to this object and its error
// buffer, so it must stay at one address: it is passed around by unique_ptr and cannot be copied.
// The curl handle is freed with it.
struct CurlHttp::Transfer {
    eng::HttpRequest request;
    Completion done;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {
// curl_global_init() is meant to run once per process, however many clients are made.
std::once_flag g_curlInit;

CURLM* asMulti(void* p) { return static_cast<CURLM*>(p); }

// Keeps the body; returning less than offered makes curl end the transfer with an error.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    const std::size_t n = size * count;
    // With a limit of 100 and 90 bytes held, a block of 20 is refused whole, while one of 10 still
    // fits. The flag lets run() tell this case from other write errors.
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

void traceResponse(eng::Trace* trace, const eng::HttpRequest& request, const eng::HttpResponse& r) {
    if (!trace) return;
    trace->emit("httpResponse", {{"url", request.url},
                                 {"tag", r.tag},
                                 {"succeeded", r.succeeded},
                                 {"status", r.status},
                                 {"bytes", r.body.size()},
                                 {"error", r.error}});
}
}  // namespace

// Returns an empty string for an acceptable address, otherwise the reason as a phrase for the
// response's error.
std::string CurlHttp::checkAddress(const std::string& url) {
    if (url.empty()) return "empty address";
    CURLU* u = curl_url();
    if (!u) return "out of memory";
    std::string problem;
    // Flags of 0 keep curl from guessing a scheme that is not there.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        problem = "malformed address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme) {
            problem = "address without scheme";
        } else {
            std::string s(scheme);
            // Schemes ignore case, so "HTTPS" is accepted like "https".
            std::transform(s.begin(), s.end(), s.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (s != "http" && s != "https") problem = "scheme \"" + s + "\" is not allowed";
        }
        if (problem.empty() && (curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK || !host || !*host)) {
            problem = "address without host";
        }
        // Either pointer may still be null here, for instance the host after a refused scheme;
        // curl_free() accepts that.
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return problem;
}

CurlHttp::CurlHttp(eng::MainThreadQueue& mainThread, eng::Trace* trace) : CurlHttp(mainThread, trace, Options{}) {}

CurlHttp::CurlHttp(eng::MainThreadQueue& mainThread, eng::Trace* trace, Options options)
    : mainThread_(mainThread), trace_(trace), options_(options) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // The worker starts last because run() uses the multi handle at once. Without a handle there
    // is no worker, and send() answers each request with an error.
    if (multi_) worker_ = std::thread([this] { run(); });
}

CurlHttp::~CurlHttp() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Ends the worker's poll early; otherwise the join could wait up to a second.
    if (multi_) curl_multi_wakeup(asMulti(multi_));
    if (worker_.joinable()) worker_.join();
    // The worker has detached its easy handles; transfers and their completions die here,
    // on the thread that made them.
    active_.clear();
    pending_.clear();
    if (multi_) curl_multi_cleanup(asMulti(multi_));
}

// Failures found here take the same road through deliver() as finished transfers, so the caller
// handles both in its completion.
void CurlHttp::send(const eng::HttpRequest& request, Completion done) {
    if (trace_) trace_->emit("http", {{"url", request.url}, {"tag", request.tag}});

    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->done = std::move(done);
    t->maxBody = options_.maxBodyBytes;

    std::string problem = checkAddress(request.url);
    if (problem.empty() && !multi_) problem = "HTTP client could not start";
    if (problem.empty()) {
        t->easy = curl_easy_init();
        if (!t->easy) problem = "HTTP client out of memory";
    }
    if (!problem.empty()) {
        eng::HttpResponse r;
        r.tag = request.tag;
        r.error = problem;
        deliver(std::move(t), std::move(r));
        return;
    }

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for its timeouts, which would not be sound with transfers
    // running on a worker thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // checkAddress() sees just the first address, so redirects need their own limit on schemes.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    if (request.connectTimeoutSeconds > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    if (options_.overallTimeoutSeconds > 0) {
        // 30 seconds become 30000 ms. The cap of one day, 86400000 ms, keeps the value within a
        // 32-bit long. A setting of 0 or less sets no overall limit.
        const double ms = std::min(options_.overallTimeoutSeconds * 1000.0, 86400.0 * 1000.0);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(ms));
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());

    {
        // Once the lock is released the worker may take the transfer, so neither it nor its handle
        // may be touched here afterwards.
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(t));
    }
    curl_multi_wakeup(asMulti(multi_));
}

void CurlHttp::deliver(std::unique_ptr<Transfer> t, eng::HttpResponse response) {
    // The transfer's curl handle is released here; the completion travels to the main thread.
    eng::Trace* trace = trace_;
    // The closure carries its own copies and the trace pointer but not `this`, so it can still run
    // after the client is gone; the trace must live until then. The completion is moved out, and
    // the request copied, because the transfer dies when this function returns.
    mainThread_.post([trace, request = t->request, done = std::move(t->done), response = std::move(response)] {
        traceResponse(trace, request, response);
        if (done) done(response);
    });
}

void CurlHttp::run() {
    CURLM* m = asMulti(multi_);
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // Swapping takes the whole list in one step, so the lock is not held while curl works
            // and send() is not kept waiting.
            fresh.swap(pending_);
        }
        for (auto& t : fresh) {
            if (curl_multi_add_handle(m, t->easy) != CURLM_OK) {
                eng::HttpResponse r;
                r.tag = t->request.tag;
                r.error = "cannot start the transfer";
                deliver(std::move(t), std::move(r));
                continue;
            }
            active_.push_back(std::move(t));
        }

        int running = 0;
        curl_multi_perform(m, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            // The result is copied out first because the message is no longer valid once its
            // handle has been removed.
            const CURLcode result = msg->data.result;
            curl_multi_remove_handle(m, e);
            auto it = std::find_if(active_.begin(), active_.end(), [e](const auto& t) { return t->easy == e; });
            if (it == active_.end()) continue;
            // Ownership leaves the active list here, and deliver() then frees the handle, which
            // must already be detached from the multi handle.
            std::unique_ptr<Transfer> t = std::move(*it);
            active_.erase(it);

            eng::HttpResponse r;
            r.tag = t->request.tag;
            long status = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            r.status = status;
            // For curl a 404 is a completed transfer: it arrives with CURLE_OK, so `succeeded` is
            // false but the body and status are still passed on.
            if (result == CURLE_OK) {
                r.succeeded = status >= 200 && status < 300;
                r.body = std::move(t->body);
                if (!r.succeeded) r.error = "HTTP status " + std::to_string(status);
            } else if (t->tooLarge) {
                r.error = "response larger than " + std::to_string(t->maxBody) + " bytes";
            } else {
                // Curl does not fill the buffer for every error, so the general text for the code
                // stands in when it is empty.
                r.error = t->error[0] ? std::string(t->error) : std::string(curl_easy_strerror(result));
            }
            deliver(std::move(t), std::move(r));
        }
        // Waits for network activity, one of curl's own timers, a wakeup or one second. A wakeup
        // sent while the worker is busy above is remembered and ends the next poll at once, so a
        // request queued in between is not delayed.
        curl_multi_poll(m, nullptr, 0, 1000, nullptr);
    }
    // Stop: detach what is in flight; the destructor frees it on the main thread.
    for (auto& t : active_) curl_multi_remove_handle(m, t->easy);
}

}  // namespace plat
