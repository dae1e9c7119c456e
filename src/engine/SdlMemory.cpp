#include "engine/SdlMemory.h"

#include <SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {

namespace {

constexpr std::size_t kHuge = std::size_t{2} << 20;
// From this size on a block is mapped: a screen's surface, a page's texture.
constexpr std::size_t kLarge = std::size_t{1} << 20;
// Before every block: where it came from and how large it is. Its size keeps the block as
// aligned as malloc's.
struct alignas(16) Header {
    std::size_t size;    // bytes asked for
    std::size_t mapped;  // 0: from malloc
    void* base;          // what malloc or mmap gave
};

Header* header_of(void* p) { return static_cast<Header*>(p) - 1; }

// Mappings let go of, kept for the next block of about their size: a page's texture follows the
// one before it, and a kept mapping is neither faulted in nor zeroed by the kernel again.
class KeptMappings {
public:
    void* take(std::size_t length) {
        std::lock_guard<std::mutex> hold(lock_);
        for (std::size_t i = 0; i < count_; ++i)
            if (kept_[i].length >= length && kept_[i].length - length <= kHuge) {
                void* base = kept_[i].base;
                bytes_ -= kept_[i].length;
                kept_[i] = kept_[--count_];
                return base;
            }
        return nullptr;
    }
    bool keep(void* base, std::size_t length) {
        std::lock_guard<std::mutex> hold(lock_);
        if (count_ == kMost || bytes_ + length > kMostBytes) return false;
        kept_[count_++] = {base, length};
        bytes_ += length;
        return true;
    }

private:
    static constexpr std::size_t kMost = 3;
    static constexpr std::size_t kMostBytes = std::size_t{32} << 20;
    struct Kept {
        void* base;
        std::size_t length;
    };
    std::mutex lock_;
    Kept kept_[kMost]{};
    std::size_t count_ = 0, bytes_ = 0;
};

KeptMappings& kept_mappings() {
    static KeptMappings* kept = new KeptMappings;  // lives as long as SDL may free
    return *kept;
}

// `fresh`: the block is zero, as a new mapping is.
void* allocate(std::size_t size, bool& fresh) {
    fresh = false;
    if (size > SIZE_MAX - kHuge - sizeof(Header)) return nullptr;
    const std::size_t whole = size + sizeof(Header);
    if (size < kLarge) {
        void* base = std::malloc(whole);
        if (!base) return nullptr;
        auto* h = static_cast<Header*>(base);
        *h = {size, 0, base};
        return h + 1;
    }
    const std::size_t length = (whole + kHuge - 1) / kHuge * kHuge;
    if (void* base = kept_mappings().take(length)) {
        auto* h = static_cast<Header*>(base);
        const std::size_t mapped = h->mapped;
        *h = {size, mapped, base};
        return h + 1;
    }
    // A huge page more than needed, trimmed to start on a huge-page boundary.
    void* m = mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    auto* bytes = static_cast<unsigned char*>(m);
    const std::size_t head = (kHuge - reinterpret_cast<std::uintptr_t>(bytes) % kHuge) % kHuge;
    if (head) munmap(bytes, head);
    if (kHuge - head) munmap(bytes + head + length, kHuge - head);
    madvise(bytes + head, length, MADV_HUGEPAGE);  // a hint: without it the mapping still works
    auto* h = reinterpret_cast<Header*>(bytes + head);
    *h = {size, length, h};
    fresh = true;
    return h + 1;
}

void release(void* p) {
    if (!p) return;
    Header* h = header_of(p);
    if (h->mapped) {
        if (!kept_mappings().keep(h->base, h->mapped)) munmap(h->base, h->mapped);
    } else
        std::free(h->base);
}

void* SDLCALL sdl_malloc(std::size_t size) {
    bool fresh;
    return allocate(size, fresh);
}

void* SDLCALL sdl_calloc(std::size_t count, std::size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;
    bool fresh;
    void* p = allocate(count * size, fresh);
    if (p && !fresh) std::memset(p, 0, count * size);
    return p;
}

void* SDLCALL sdl_realloc(void* p, std::size_t size) {
    bool fresh;
    if (!p) return allocate(size, fresh);
    Header* h = header_of(p);
    if (!h->mapped && size < kLarge) {
        void* base = std::realloc(h->base, size + sizeof(Header));
        if (!base) return nullptr;
        auto* moved = static_cast<Header*>(base);
        *moved = {size, 0, base};
        return moved + 1;
    }
    void* q = allocate(size, fresh);
    if (!q) return nullptr;
    std::memcpy(q, p, std::min(size, h->size));
    release(p);
    return q;
}

void SDLCALL sdl_free(void* p) { release(p); }

}  // namespace

void use_large_pages_for_sdl() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (SDL_GetNumAllocations() == 0) SDL_SetMemoryFunctions(sdl_malloc, sdl_calloc, sdl_realloc, sdl_free);
    });
}

}  // namespace engine
