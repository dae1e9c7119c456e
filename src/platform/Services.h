#pragma once
// The platform services a scene's components reach. The engine fills every pointer.

namespace platform {

class Log;
class Tasks;
class Random;
class Clock;
class Resources;
class Registry;

struct Services {
    Log* log = nullptr;
    Tasks* tasks = nullptr;
    Random* random = nullptr;
    Clock* clock = nullptr;
    Resources* resources = nullptr;
    const Registry* registry = nullptr;
};

}  // namespace platform
