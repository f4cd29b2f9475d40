/*
 * Decodes the packed forms that content arrives in: base64 text, zlib or gzip streams, and the
 * size fields of a PNG header. The functions share no state and report unusable input by returning
 * nothing instead of throwing an error of their own.
 */
#include "engine/content/Codec.h"

#include <zlib.h>

#include <array>
#include <cstdint>

#include "engine/render/PictureLimits.h"

namespace eng::codec {

std::optional<std::string> base64Decode(const std::string& text) {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        t.fill(-1);
        const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(abc[i])] = i;
        return t;
    }();
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (const char ch : text) {
        // The unsigned cast keeps bytes above 127 from becoming negative table indexes.
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding || table[c] < 0) return std::nullopt;  // data after padding, or a foreign character
        acc = (acc << 6) | static_cast<std::uint32_t>(table[c]);
        bits += 6;
        // A byte leaves as soon as 8 bits are waiting. "TQ" gives 12 bits: 1232 >> 4 is 77, the
        // letter M, and the 4 bits left over are dropped.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xffu));
        }
    }
    return out;
}

std::optional<std::string> inflate(const std::string& data, std::size_t limit) {
    if (data.empty()) return std::nullopt;
    z_stream zs{};
    // 15 + 32: accept both gzip and zlib headers.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::string out;
    std::array<char, 16384> buf{};
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf.data());
        zs.avail_out = static_cast<uInt>(buf.size());
        rc = ::inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(buf.data(), buf.size() - zs.avail_out);
        // The limit is checked after each chunk, so out can exceed it by at most one 16384-byte
        // buffer before the data is refused.
        if (out.size() > limit) {
            rc = Z_MEM_ERROR;
            break;
        }
        // A full output buffer may mean more output is pending, so used-up input counts as
        // truncation only when room was left.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<Size> pngSize(const std::string& bytes) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature takes 8 bytes, the chunk length and type 4 each, and width and height 4 each,
    // which makes 24.
    if (bytes.size() < 24) return std::nullopt;
    for (int i = 0; i < 8; ++i) {
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) != sig[i]) return std::nullopt;
    }
    if (bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    // PNG stores numbers high byte first, so 00 00 01 00 reads as 256.
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16), h = be32(20);
    if (!pictureFits(w, h)) return std::nullopt;
    return Size{static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace eng::codec
