#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <zlib.h>

#include "engine/core/Engine.h"
#include "engine/services/RecordingAudio.h"
#include "platform/files/HeaderImageSource.h"

// An engine as the headless game has it, with pictures read from a folder of its own.
struct GameFixture {
    eng::Engine engine;
    std::filesystem::path root;

    GameFixture() {
        static int made = 0;
        root = std::filesystem::temp_directory_path() /
               ("horsecare-game-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(root);
        engine.files.setRoot(root);
        engine.setImageSource(std::make_unique<plat::HeaderImageSource>());
        engine.scenes.setFrameInterval(1.0f / 30.0f);
    }
    ~GameFixture() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes a PNG of the given size (its pixel data is not meant to be decoded: headless runs
    // read only the size).
    void picture(const std::string& name, std::uint32_t w, std::uint32_t h) const {
        const auto path = root / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << pngOfSize(w, h);
    }

    // A complete PNG stating the given size, with a token of pixel data.
    static std::string pngOfSize(std::uint32_t w, std::uint32_t h) {
        std::string png("\x89PNG\r\n\x1a\n", 8);
        auto be = [](std::string& out, std::uint32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
        };
        auto chunk = [&](const char* type, const std::string& data) {
            be(png, static_cast<std::uint32_t>(data.size()));
            const std::string body = std::string(type, 4) + data;
            png += body;
            be(png, static_cast<std::uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
        };
        std::string ihdr;
        be(ihdr, w);
        be(ihdr, h);
        ihdr += std::string("\x08\x06\x00\x00\x00", 5);
        chunk("IHDR", ihdr);
        chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
        chunk("IEND", "");
        return png;
    }

    eng::RecordingAudio& audio() { return dynamic_cast<eng::RecordingAudio&>(engine.audio()); }

    void run(double seconds) {
        const int frames = static_cast<int>(seconds * 30 + 0.5);
        for (int i = 0; i < frames; ++i) engine.tick(1.0f / 30.0f);
    }
};
