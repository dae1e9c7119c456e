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

void* allocate(std::size_t size) {
    if (size > SIZE_MAX - kHuge - sizeof(Header)) return nullptr;
    const std::size_t whole = size + sizeof(Header);
    if (size < kLarge) {
        void* base = std::malloc(whole);
        if (!base) return nullptr;
        auto* h = static_cast<Header*>(base);
        *h = {size, 0, base};
        return h + 1;
    }
    // A huge page more than needed, trimmed to start on a huge-page boundary.
    const std::size_t length = (whole + kHuge - 1) / kHuge * kHuge;
    void* m = mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    auto* bytes = static_cast<unsigned char*>(m);
    const std::size_t head = (kHuge - reinterpret_cast<std::uintptr_t>(bytes) % kHuge) % kHuge;
    if (head) munmap(bytes, head);
    if (kHuge - head) munmap(bytes + head + length, kHuge - head);
    madvise(bytes + head, length, MADV_HUGEPAGE);  // a hint: without it the mapping still works
    auto* h = reinterpret_cast<Header*>(bytes + head);
    *h = {size, length, h};
    return h + 1;
}

void release(void* p) {
    if (!p) return;
    Header* h = header_of(p);
    if (h->mapped)
        munmap(h->base, h->mapped);
    else
        std::free(h->base);
}

void* SDLCALL sdl_malloc(std::size_t size) { return allocate(size); }

void* SDLCALL sdl_calloc(std::size_t count, std::size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;
    void* p = allocate(count * size);
    // A fresh mapping is zero already.
    if (p && !header_of(p)->mapped) std::memset(p, 0, count * size);
    return p;
}

void* SDLCALL sdl_realloc(void* p, std::size_t size) {
    if (!p) return allocate(size);
    Header* h = header_of(p);
    if (!h->mapped && size < kLarge) {
        void* base = std::realloc(h->base, size + sizeof(Header));
        if (!base) return nullptr;
        auto* moved = static_cast<Header*>(base);
        *moved = {size, 0, base};
        return moved + 1;
    }
    void* q = allocate(size);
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
