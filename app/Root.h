#pragma once
#include <string>

// The bridge to the host: asks it for its device id and to load and show advertisements.
// One instance, made on first use and kept for the rest of the process.
class Root {
public:
    // The one instance, or null before the first `get()`.
    static Root* RootObject;
    // The instance, created on first use.
    [[nodiscard]] static Root* get();

    void loadAds(int kind);
    void showAds(int kind);

    // Fetched from the host at construction; stays "1234567890" when the host lacks the method.
    std::string deviceId = "1234567890";

private:
    Root();
};
