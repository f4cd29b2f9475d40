/*
 * Gives a test case its own temporary folder as asset root, an engine reading from it, and a copy
 * of the log text for assertions. A test writes its files first, then loads content, puts it on
 * stage with runWith and advances time with tick. Pictures are header-only PNGs, which the image
 * source measures but does not decode, so no graphics device is needed.
 */
#pragma once
// Shared set-up of the content and node tests: an engine with an asset folder of its own and a
// headless picture source that knows only picture sizes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/Codec.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/ImageSource.h"

namespace testing_content {

// Signature and header chunk of a PNG: enough for every reader of sizes.
inline std::string fakePng(int w, int h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // PNG stores numbers with the high byte first: 220 becomes 00 00 00 dc.
    auto be32 = [&](std::uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    be32(13);
    s += "IHDR";
    be32(static_cast<std::uint32_t>(w));
    be32(static_cast<std::uint32_t>(h));
    // The explicit length keeps the three zero bytes; without it the string would end at the first
    // of them.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // checksum, not checked by size readers
    return s;
}

class SizeOnlyImages : public eng::ImageSource {
public:
    eng::TexturePtr load(const std::string& name, const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return loadBytes(name, bytes);
    }
    eng::TexturePtr loadBytes(const std::string& name, const std::string& bytes) override {
        const auto size = eng::codec::pngSize(bytes);
        if (!size) return nullptr;
        // Counting up before use makes the first handle 1, so no texture starts out with handle 0.
        return std::make_shared<eng::Texture>(name, static_cast<int>(size->width), static_cast<int>(size->height),
                                              ++handles_);
    }

private:
    std::uint32_t handles_ = 0;
};

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        // The counter separates fixtures within one process and the process id separates test
        // processes running at the same time, so their folders do not collide.
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("horsecare-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
        engine_.files.setRoot(root_);
        engine_.setImageSource(std::make_unique<SizeOnlyImages>());
        engine_.log.setLevel(eng::LogLevel::Error);
        engine_.trace.addListener([this](const nlohmann::json& r) {
            if (r.value("type", "") == "log") logs_.push_back(r.value("text", ""));
        });
    }
    ~ContentTest() override {
        // Members are destroyed in reverse order, logs_ before engine_. Dropping the listener
        // first keeps a late log record from reaching a vector that is gone.
        engine_.trace.clearListeners();
        std::error_code ec;
        // The error_code overload does not throw on file system errors, which a destructor must
        // not let out.
        std::filesystem::remove_all(root_, ec);
    }

    void write(const std::string& name, const std::string& content) {
        const auto p = root_ / name;
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be loaded right away.
        std::ofstream(p, std::ios::binary) << content;
    }
    void picture(const std::string& name, int w, int h) { write(name, fakePng(w, h)); }

    // Runs a scene holding `content` so that actions, timers and input reach it.
    std::shared_ptr<eng::Scene> runWith(const eng::NodePtr& content, int z = 0) {
        auto scene = eng::Scene::create();
        if (content) scene->addChild(content, z);
        engine_.scenes.runFirst(scene);
        return scene;
    }
    void tick(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.tick(dt);
    }

    [[nodiscard]] bool logged(const std::string& part) const {
        for (const auto& l : logs_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::filesystem::path root_;
    eng::Engine engine_;
    std::vector<std::string> logs_;
};

}  // namespace testing_content
