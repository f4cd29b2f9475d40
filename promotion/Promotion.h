#pragma once
#include <string>

namespace eng {
struct HttpResponse;
}

// Asks for the banner feed and the more-apps feed once per run. The feed address of this
// build is empty, so both requests fail at once and nothing is stored or shown.
class Promotion {
public:
    static Promotion* s_instance;
    // The one instance, created on first use and kept for the rest of the process.
    [[nodiscard]] static Promotion* get();

    // Starts both requests (the start-up step): more apps first, then the banner.
    static void startFeeds();

    void callForLinks();
    void callforMoreApps();
    void onHttpRequestCompletedBigBanner(const eng::HttpResponse& response);
    void onHttpRequestCompletedMoreApps(const eng::HttpResponse& response);

    // Where both feeds are fetched from; a constant of the build.
    static const char* const kFeedAddress;

private:
    Promotion() = default;
};
