/*
 * Registers the shell's component types; a new one must be added here too, with its header
 * included above, to be registered with the others.
 */
#include "shell/ShellComponents.h"

#include "platform/Registry.h"
#include "shell/DownloadOverlay.h"
#include "shell/GameMenagment.h"
#include "shell/Notice.h"
#include "shell/ReadingSettings.h"
#include "shell/StartMenu.h"
#include "shell/loadingless.h"

void register_shell_components(platform::Registry& r) {
    r.add<GameMenagment>();
    r.add<StartMenu>();
    r.add<loadingless>();
    r.add<Notice>();
    r.add<DownloadOverlay>();
    r.add<ReadingSettings>();
}
