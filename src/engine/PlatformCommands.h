#pragma once
// Script commands of the platform services: touches, orientation, settings.
namespace engine {

class ScriptRunner;
class Runtime;

void add_platform_commands(ScriptRunner& runner, Runtime& runtime);

}  // namespace engine
