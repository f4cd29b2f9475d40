/*
 * Runs the HTTP client against a small server in the same process, reached over loopback. A
 * request goes from the test thread to the client, its answer comes back through the main-thread
 * queue, and the completion runs when the test drains that queue with runPending. Tests that wait
 * for an answer therefore pump the queue until a condition holds or a time limit passes. The queue
 * and the trace must outlive the client, which is why they sit in the fixture while the client is
 * a local of the test.
 */
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/util/MainThreadQueue.h"
#include "platform/services/CurlHttp.h"
#include "services_support.h"

using plat::CurlHttp;
using services_test::TraceRecorder;

namespace {

// Binds a new TCP socket to 127.0.0.1 and a port the system picks; the port is 0 on failure.
int boundLoopbackSocket(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // then reads back its choice. The descriptor is returned on failure too, so closing it is up
    // to the caller in both cases.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    return fd;
}

// A tiny HTTP server on 127.0.0.1 and an ephemeral port, serving:
//   /ok       200 with "hello horse"
//   /missing  404 with "nope"
//   /big      200 with 64 KiB
//   /hang     reads the request and never answers
class TestServer {
public:
    TestServer() {
        listen_ = boundLoopbackSocket(port_);
        // A port of 0 marks a server that did not start. No thread exists then, which is why the
        // destructor asks joinable first.
        if (port_ == 0 || ::listen(listen_, 16) != 0) {
            port_ = 0;
            return;
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~TestServer() {
        // The join has to come before the closes: serve uses listen_ and appends to hanging_
        // without a lock, so neither may be touched from here while it runs. An idle server
        // notices stop_ within about 20 ms, the time-out of its poll.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : hanging_) ::close(fd);
        ::close(listen_);
    }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Counts requests whose GET line arrived in full, /hang included. It is atomic because tests
    // read it while the server thread adds to it.
    [[nodiscard]] int requests() const { return requests_; }

private:
    void serve() {
        while (!stop_) {
            // Polling with a short time-out, rather than blocking in accept, brings the loop back
            // to look at stop_.
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string req;
            char buf[1024];
            // The request may arrive in pieces, so reading goes on until the blank line that ends
            // the header. Two seconds of silence, an end of stream or an error also leave the
            // loop, and the check below decides whether enough came.
            while (req.find("\r\n\r\n") == std::string::npos) {
                pollfd q{fd, POLLIN, 0};
                if (::poll(&q, 1, 2000) <= 0) break;
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, static_cast<std::size_t>(n));
            }
            // A client that gave up before its request line (a transfer aborted at once) is no request.
            const std::size_t pathEnd = req.find(' ', 4);
            if (req.rfind("GET ", 0) != 0 || pathEnd == std::string::npos) {
                ::close(fd);
                continue;
            }
            ++requests_;
            // The path starts at index 4, just after the method and its space. For "GET /ok
            // HTTP/1.1" the next space is at 7, so the length is 7 - 4 = 3 and the result is
            // "/ok".
            const std::string path = req.substr(4, pathEnd - 4);
            if (path == "/hang") {
                // Keeping the descriptor open makes the client see silence and not a closed
                // connection. The destructor closes it after the join.
                hanging_.push_back(fd);
                continue;
            }
            std::string status = "200 OK", body = "hello horse";
            if (path == "/missing") status = "404 Not Found", body = "nope";
            if (path == "/big") body.assign(64 * 1024, 'x');
            const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                       "\r\nConnection: close\r\n\r\n" + body;
            std::size_t sent = 0;
            // One send may take just part of the answer, which matters most for the 64 KiB body,
            // so the loop carries on from sent. MSG_NOSIGNAL turns a client that has hung up into
            // an error return; a SIGPIPE would otherwise end the test process.
            while (sent < answer.size()) {
                const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    // Filled by the server thread and read by the destructor after the join, so it needs no lock.
    std::vector<int> hanging_;
    std::thread thread_;
};

// Runs the main-thread queue as frames would until `done` or a generous real-time limit.
template <class Pred>
bool pumpUntil(eng::MainThreadQueue& q, Pred done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Completions run here, on the calling thread, so they can write to the test's locals
        // without a lock.
        q.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct HttpFixture : ::testing::Test {
    eng::MainThreadQueue queue;
    eng::Trace trace;
    TraceRecorder rec{trace};
    TestServer server;
};

TEST_F(HttpFixture, AnswersArriveOnTheQueueWithStatusAndBody) {
    struct Case {
        const char* path;
        bool succeeded;
        long status;
        const char* body;
    };
    // A 404 is a complete answer that still counts as failed: the status is passed on, and an
    // error text comes with it.
    const Case cases[] = {{"/ok", true, 200, "hello horse"}, {"/missing", false, 404, "nope"}};
    CurlHttp http(queue, &trace);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<eng::HttpResponse> got;
        http.send({server.url(c.path), std::string("tag") + c.path, 4}, [&](const eng::HttpResponse& r) { got = r; });
        // The completion writes to got by reference, so the wait must end before this pass of the
        // loop does.
        ASSERT_TRUE(pumpUntil(queue, [&] { return got.has_value(); }));
        EXPECT_EQ(got->succeeded, c.succeeded);
        EXPECT_EQ(got->status, c.status);
        EXPECT_EQ(got->tag, std::string("tag") + c.path);
        if (c.succeeded) EXPECT_EQ(got->body, c.body);
        else EXPECT_FALSE(got->error.empty());
    }
    const auto sent = rec.ofType("http");
    const auto answered = rec.ofType("httpResponse");
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(sent[0]["url"], server.url("/ok"));
    EXPECT_EQ(sent[0]["tag"], "tag/ok");
    // The cases ran one after the other, so index 1 is the answer for /missing.
    EXPECT_EQ(answered[1]["status"], 404);
    EXPECT_EQ(answered[1]["succeeded"], false);
}

TEST_F(HttpFixture, ManyRequestsAtOnceKeepTheirOwnCompletions) {
    CurlHttp http(queue, &trace);
    std::map<std::string, long> status;
    for (int i = 0; i < 8; ++i) {
        const std::string tag = "r" + std::to_string(i);
        // Odd numbers ask for /missing, so r3 must end with 404 and r4 with 200. A completion that
        // is handed another request's response stores -1, which fails the check below.
        http.send({server.url(i % 2 ? "/missing" : "/ok"), tag, 4},
                  [&status, tag](const eng::HttpResponse& r) { status[tag] = r.tag == tag ? r.status : -1; });
    }
    ASSERT_TRUE(pumpUntil(queue, [&] { return status.size() == 8; }));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(status["r" + std::to_string(i)], i % 2 ? 404 : 200) << i;
}

TEST_F(HttpFixture, RefusedAddressesFailOnTheNextFrameWithoutNetwork) {
    const char* urls[] = {"",
                          "not an address",
                          "127.0.0.1/no-scheme",
                          "ftp://127.0.0.1/file",
                          "file:///etc/passwd",
                          "http://",
                          "http://exa mple.com/",
                          "javascript:alert(1)"};
    CurlHttp http(queue, &trace);
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        int calls = 0;
        eng::HttpResponse got;
        http.send({url, "feed", 4}, [&](const eng::HttpResponse& r) {
            ++calls;
            got = r;
        });
        EXPECT_EQ(calls, 0);  // never inside send
        // A single drain without waiting must deliver the failure, so it has to be queued by the
        // time send returns.
        queue.runPending();
        ASSERT_EQ(calls, 1);
        EXPECT_FALSE(got.succeeded);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.tag, "feed");
        EXPECT_FALSE(got.error.empty());
    }
    // Nothing reached the server, yet the trace still holds a request and a response event for
    // each refused address.
    EXPECT_EQ(server.requests(), 0);
    EXPECT_EQ(rec.ofType("http").size(), std::size(urls));
    EXPECT_EQ(rec.ofType("httpResponse").size(), std::size(urls));
}

TEST_F(HttpFixture, ServerThatNeverAnswersTimesOut) {
    CurlHttp http(queue, &trace, CurlHttp::Options{0.5, 1024 * 1024});
    std::optional<eng::HttpResponse> got;
    http.send({server.url("/hang"), "hang", 4}, [&](const eng::HttpResponse& r) { got = r; });
    // The client's own limit has to end the transfer well within the 10 s that pumpUntil allows.
    // The status stays 0 because no answer came.
    ASSERT_TRUE(pumpUntil(queue, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->succeeded);
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
}

// A port that refuses connections: bound, so no other process can take it meanwhile, but not listening.
class RefusingPort {
public:
    RefusingPort() { fd_ = boundLoopbackSocket(port_); }
    ~RefusingPort() { ::close(fd_); }
    // The object owns its descriptor, and a copy would close it a second time.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    [[nodiscard]] int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(HttpFixture, ClosedPortFails) {
    const RefusingPort closed;
    const int port = closed.port();
    // Port 0 would mean that the bind failed and there is nothing to connect to.
    ASSERT_NE(port, 0);
    CurlHttp http(queue, &trace);
    std::optional<eng::HttpResponse> got;
    http.send({"http://127.0.0.1:" + std::to_string(port) + "/ok", "closed", 2},
              [&](const eng::HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil(queue, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->succeeded);
    EXPECT_EQ(got->status, 0);
}

TEST_F(HttpFixture, BodyOverTheLimitFails) {
    // /big sends 64 * 1024 = 65536 bytes against a limit of 1000. The response must then carry no
    // body at all, not the first part of one.
    CurlHttp http(queue, &trace, CurlHttp::Options{10, 1000});
    std::optional<eng::HttpResponse> got;
    http.send({server.url("/big"), "big", 4}, [&](const eng::HttpResponse& r) { got = r; });
    ASSERT_TRUE(pumpUntil(queue, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->succeeded);
    EXPECT_TRUE(got->body.empty());
}

TEST_F(HttpFixture, DestroyingTheClientAbortsTransfersInFlight) {
    int calls = 0;
    {
        // With 600 s given here and in the requests, no time-out can end the transfers while the
        // test runs.
        CurlHttp http(queue, &trace, CurlHttp::Options{600, 1024});
        for (int i = 0; i < 3; ++i) http.send({server.url("/hang"), "hang", 600}, [&](const eng::HttpResponse&) { ++calls; });
        // Let the worker pick them up and connect.
        ASSERT_TRUE(pumpUntil(queue, [&] { return server.requests() == 3; }));
    }  // must return without waiting for the 600 s time-out
    // Runs whatever the client may have left in the queue. calls lives outside the block so that a
    // late completion could still count itself here.
    queue.runPending();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpFixture, DestroyingRightAfterSendDoesNotHang) {
    int calls = 0;
    {
        CurlHttp http(queue, &trace);
        // Nothing is pumped between send and the destructor, so the client may go before the
        // transfer has even started.
        http.send({server.url("/hang"), "hang", 600}, [&](const eng::HttpResponse&) { ++calls; });
    }
    queue.runPending();
    EXPECT_EQ(calls, 0);
}

}  // namespace
