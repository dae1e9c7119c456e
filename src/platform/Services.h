/*
 * Bundles the platform's services into one struct of raw pointers, so a component can reach them
 * all through a single object. The services are only forward-declared here, which keeps this
 * header free of includes; code that calls a service must include its header itself. The struct
 * deletes nothing it points to.
 */
#pragma once
// The platform services a scene's components reach. The engine fills every pointer.

namespace platform {

class Log;
class Tasks;
class Random;
class Clock;
class Resources;
class Registry;
class Packs;
class Web;
class Files;
class DownloadCache;
class SettingsStore;
class ProgressStore;
class RemoteSettings;
class Screen;
class Input;
class Collation;
class Ads;
class ImagePrefetch;
class Appearance;
class Search;

struct Services {
    Log* log = nullptr;
    Tasks* tasks = nullptr;
    Random* random = nullptr;
    Clock* clock = nullptr;
    Resources* resources = nullptr;
    // Const, unlike the other services: through this pointer the registry can be read but not
    // changed.
    const Registry* registry = nullptr;
    Packs* packs = nullptr;
    Web* web = nullptr;
    Files* files = nullptr;
    DownloadCache* download_cache = nullptr;
    SettingsStore* settings = nullptr;
    ProgressStore* progress = nullptr;
    RemoteSettings* remote = nullptr;
    Screen* screen = nullptr;
    Input* input = nullptr;
    Collation* collation = nullptr;
    Ads* ads = nullptr;
    ImagePrefetch* prefetch = nullptr;
    Appearance* appearance = nullptr;
    Search* search = nullptr;
};

}  // namespace platform
