#pragma once
namespace platform {
class Registry;
}

// The content authors' row generators. Only provim-author registers them: the app never runs
// them, and a scene that still holds one does not load in the app.
void register_tools_components(platform::Registry& r);
