/*
 * Sends up to two HTTP requests to one build-time address through the engine's client. startFeeds
 * creates the single instance on demand and starts both calls; each first reads its own settings
 * flag and sends nothing when that is set. Replies come back to the instance's two handlers, which
 * keep nothing from them.
 */
#include "promotion/Promotion.h"

#include "app/CurrentEngine.h"
#include "app/Settings.h"
#include "engine/core/Engine.h"

#ifndef HORSECARE_FEED_ADDRESS
#define HORSECARE_FEED_ADDRESS ""
#endif

Promotion* Promotion::s_instance = nullptr;
const char* const Promotion::kFeedAddress = HORSECARE_FEED_ADDRESS;

namespace {
constexpr long kConnectTimeoutSeconds = 4;
}  // namespace

Promotion* Promotion::get() {
    // Nothing here deletes the instance, so the this pointer captured by the reply callbacks stays
    // valid however late a reply arrives.
    if (!s_instance) s_instance = new Promotion();
    return s_instance;
}

void Promotion::startFeeds() {
    get()->callforMoreApps();
    get()->callForLinks();
}

void Promotion::callForLinks() {
    if (Settings().read(settingsKeys::downloadBigBanner)) return;
    eng::HttpRequest request{kFeedAddress, "Get Response", kConnectTimeoutSeconds};
    engine().http().send(request, [this](const eng::HttpResponse& r) { onHttpRequestCompletedBigBanner(r); });
}

void Promotion::callforMoreApps() {
    engine().log.debug("11.1");
    if (Settings().read(settingsKeys::downloadmoreapps)) {
        engine().log.debug("11.3");
        return;
    }
    engine().log.debug("11.2");
    eng::HttpRequest request{kFeedAddress, "Get Response", kConnectTimeoutSeconds};
    engine().http().send(request, [this](const eng::HttpResponse& r) { onHttpRequestCompletedMoreApps(r); });
    engine().log.debug("11.4");
}

void Promotion::onHttpRequestCompletedBigBanner(const eng::HttpResponse& response) {
    // A feed would name a banner picture to fetch; the empty address never yields one.
    if (!response.succeeded || response.body.empty()) return;
}

void Promotion::onHttpRequestCompletedMoreApps(const eng::HttpResponse& response) {
    engine().log.debug("p 1");
    engine().log.debug("p 2");
    if (!response.succeeded || response.body.empty()) return;
}
