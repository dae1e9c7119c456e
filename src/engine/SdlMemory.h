#pragma once
// SDL's own allocations (the screen's surface, the textures of a software renderer) are large,
// and SDL zeroes each one: from fresh small pages that is a fault every 4 KB, a few thousand
// for a screen and a page. Large ones are mapped on huge-page boundaries with the kernel asked
// for huge pages, which fault once every 2 MB; small ones go to malloc as before. A few large
// mappings let go of (up to 32 MB) are kept for the next block of about their size, as a page's
// texture follows the one before it.
namespace engine {

// Routes SDL's allocations so. Only while SDL holds no allocation of its own yet (else those
// would be freed by the wrong hand): call before SDL's first use; later calls do nothing.
void use_large_pages_for_sdl();

}  // namespace engine
