#include "engine/PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

struct Band {
    std::vector<unsigned char> idat;  // the whole IDAT chunk
    uLong adler = 1;
    std::size_t size = 0;  // filtered bytes
    bool ok = false;
};

// One thread's compressor: its own stream, and its rows filtered for PNG.
class BandWriter {
public:
    BandWriter(int width, int height, const unsigned char* rgba, int stride)
        : width_(width), height_(height), rgba_(rgba), stride_(stride), row_(static_cast<std::size_t>(width) * 4 + 1) {
        ok_ = deflateInit2(&z_, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~BandWriter() {
        if (ok_) deflateEnd(&z_);
    }
    BandWriter(const BandWriter&) = delete;
    BandWriter& operator=(const BandWriter&) = delete;

    void write(int band, int bands, Band& out) {
        if (!ok_ || deflateReset(&z_) != Z_OK) return;
        const int first = band * kBandRows, last = std::min(height_, first + kBandRows);
        // The rows before the band, filtered as its window: what one stream would look back on.
        const int primed = band == 0 ? 0 : std::min(first, static_cast<int>((kWindow + row_ - 1) / row_));
        filtered_.resize(row_ * static_cast<std::size_t>(last - first + primed));
        for (int y = first - primed; y < last; ++y) filter(y, filtered_.data() + row_ * static_cast<std::size_t>(y - first + primed));
        const std::size_t head = row_ * static_cast<std::size_t>(primed);
        if (primed) {
            const std::size_t dict = std::min(kWindow, head);
            if (deflateSetDictionary(&z_, filtered_.data() + head - dict, static_cast<uInt>(dict)) != Z_OK) return;
        }
        const std::size_t size = filtered_.size() - head;
        // The first band starts the zlib stream: deflate, a 32 KB window, the fastest level.
        const std::size_t lead = band == 0 ? 2 : 0;
        std::vector<unsigned char> data(lead + deflateBound(&z_, static_cast<uLong>(size)) + 16);
        if (lead) data[0] = 0x78, data[1] = 0x01;
        z_.next_in = filtered_.data() + head;
        z_.avail_in = static_cast<uInt>(size);
        z_.next_out = data.data() + lead;
        z_.avail_out = static_cast<uInt>(data.size() - lead);
        // Each band ends on a byte; only the last one ends the stream.
        const int end = band + 1 == bands ? Z_FINISH : Z_SYNC_FLUSH;
        if (deflate(&z_, end) != (end == Z_FINISH ? Z_STREAM_END : Z_OK) || z_.avail_in != 0) return;
        out.adler = adler32(1, filtered_.data() + head, static_cast<uInt>(size));
        out.size = size;
        put_chunk(out.idat, "IDAT", data.data(), data.size() - z_.avail_out);
        out.ok = true;
    }

private:
    // Row y as PNG stores it: a filter byte, then each byte less the one above (the first row
    // has none above: stored as it is).
    void filter(int y, unsigned char* out) const {
        const unsigned char* now = rgba_ + static_cast<std::ptrdiff_t>(y) * stride_;
        out[0] = y == 0 ? 0 : 2;
        if (y == 0) {
            std::copy(now, now + row_ - 1, out + 1);
            return;
        }
        const unsigned char* above = now - stride_;
        for (std::size_t i = 0; i + 1 < row_; ++i) out[i + 1] = static_cast<unsigned char>(now[i] - above[i]);
    }

    int width_, height_;
    const unsigned char* rgba_;
    int stride_;
    std::size_t row_;
    z_stream z_{};
    bool ok_ = false;
    std::vector<unsigned char> filtered_;
};

// The PNG of those pixels, in memory; empty when zlib fails.
std::vector<unsigned char> encode(int width, int height, const unsigned char* rgba, int stride) {
    const int bands = (height + kBandRows - 1) / kBandRows;
    std::vector<Band> parts(static_cast<std::size_t>(bands));
    const unsigned threads = std::min({std::max(1u, std::thread::hardware_concurrency()), kMostThreads,
                                       static_cast<unsigned>(bands)});
    std::atomic<int> next{0};
    auto work = [&] {
        BandWriter writer(width, height, rgba, stride);
        for (int b; (b = next++) < bands;) writer.write(b, bands, parts[static_cast<std::size_t>(b)]);
    };
    std::vector<std::thread> others;
    for (unsigned i = 1; i < threads; ++i) others.emplace_back(work);
    work();
    for (std::thread& t : others) t.join();

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, not interlaced
    put_chunk(png, "IHDR", header.data(), header.size());
    uLong adler = 1;
    for (const Band& part : parts) {
        if (!part.ok) return {};
        adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.size));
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
