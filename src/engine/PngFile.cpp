#include "engine/PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace engine {

namespace {

// Screenshots are mostly bands of flat colour: each row is stored as its difference from the row
// above (PNG's "up" filter) and deflated at the fastest level, in bands of rows compressed side
// by side, each primed with the 32 KB before it so the file stays about as small as one stream.
// The bands are the same whatever the machine, so the same pixels give the same bytes.
constexpr int kBandRows = 64;
constexpr unsigned kMostThreads = 8;
constexpr std::size_t kWindow = 32768;

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// A chunk: its length, its type and data, and the CRC of both.
void put_chunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, std::size_t size) {
    put32(out, static_cast<std::uint32_t>(size));
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(size + 4))));
}

void in_parallel(int tasks, const std::function<void(int)>& task) {
    const unsigned threads = std::min({std::max(1u, std::thread::hardware_concurrency()), kMostThreads,
                                       static_cast<unsigned>(std::max(tasks, 1))});
    std::atomic<int> next{0};
    auto work = [&] {
        for (int k; (k = next++) < tasks;) task(k);
    };
    std::vector<std::thread> others;
    for (unsigned i = 1; i < threads; ++i) others.emplace_back(work);
    work();
    for (std::thread& t : others) t.join();
}

struct Band {
    std::vector<unsigned char> idat;  // the whole IDAT chunk
    uLong adler = 1;
    bool ok = false;
};

// The PNG of those pixels, in memory; empty when zlib fails.
std::vector<unsigned char> encode(int width, int height, const unsigned char* rgba, int stride) {
    const std::size_t row = static_cast<std::size_t>(width) * 4 + 1;
    std::vector<unsigned char> filtered(row * static_cast<std::size_t>(height));
    const int bands = (height + kBandRows - 1) / kBandRows;
    in_parallel(bands, [&](int b) {
        for (int y = b * kBandRows, end = std::min(height, y + kBandRows); y < end; ++y) {
            unsigned char* out = filtered.data() + row * static_cast<std::size_t>(y);
            const unsigned char* now = rgba + static_cast<std::ptrdiff_t>(y) * stride;
            out[0] = y == 0 ? 0 : 2;  // the first row has none above: stored as it is
            if (y == 0) {
                std::copy(now, now + row - 1, out + 1);
                continue;
            }
            const unsigned char* above = now - stride;
            for (std::size_t i = 0; i + 1 < row; ++i) out[i + 1] = static_cast<unsigned char>(now[i] - above[i]);
        }
    });

    std::vector<Band> parts(static_cast<std::size_t>(bands));
    in_parallel(bands, [&](int b) {
        Band& part = parts[static_cast<std::size_t>(b)];
        const std::size_t from = row * static_cast<std::size_t>(b) * kBandRows;
        const std::size_t to = std::min(filtered.size(), from + row * kBandRows);
        z_stream z{};
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
        if (from > 0) {
            const std::size_t dict = std::min(kWindow, from);
            deflateSetDictionary(&z, filtered.data() + from - dict, static_cast<uInt>(dict));
        }
        // The first band starts the zlib stream: deflate, a 32 KB window, the fastest level.
        const std::size_t lead = b == 0 ? 2 : 0;
        std::vector<unsigned char> data(lead + deflateBound(&z, static_cast<uLong>(to - from)) + 16);
        if (lead) data[0] = 0x78, data[1] = 0x01;
        z.next_in = filtered.data() + from;
        z.avail_in = static_cast<uInt>(to - from);
        z.next_out = data.data() + lead;
        z.avail_out = static_cast<uInt>(data.size() - lead);
        // Each band ends on a byte; only the last one ends the stream.
        const int end = b + 1 == bands ? Z_FINISH : Z_SYNC_FLUSH;
        const int rc = deflate(&z, end);
        const std::size_t size = data.size() - z.avail_out;  // with the lead
        deflateEnd(&z);
        if (rc != (end == Z_FINISH ? Z_STREAM_END : Z_OK) || z.avail_in != 0) return;
        part.adler = adler32(1, filtered.data() + from, static_cast<uInt>(to - from));
        put_chunk(part.idat, "IDAT", data.data(), size);
        part.ok = true;
    });

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, not interlaced
    put_chunk(png, "IHDR", header.data(), header.size());
    uLong adler = 1;
    std::size_t from = 0;
    for (const Band& part : parts) {
        if (!part.ok) return {};
        const std::size_t size = std::min(filtered.size() - from, row * kBandRows);
        adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(size));
        from += size;
        png.insert(png.end(), part.idat.begin(), part.idat.end());
    }
    std::vector<unsigned char> tail;
    put32(tail, static_cast<std::uint32_t>(adler));
    put_chunk(png, "IDAT", tail.data(), tail.size());
    put_chunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace

bool write_png(const std::string& path, int width, int height, const unsigned char* rgba, int stride,
               std::string& error) {
    if (width <= 0 || height <= 0 || stride < width * 4) {
        error = "cannot write " + path + ": no pixels";
        return false;
    }
    const std::vector<unsigned char> png = encode(width, height, rgba, stride);
    if (png.empty()) {
        error = "cannot write " + path + ": compression failed";
        return false;
    }
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + tmp;
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    if (std::fclose(f) != 0) ok = false;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        error = "cannot write " + path + (ec ? ": " + ec.message() : "");
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
