#include "navigation/NavigationComponents.h"

#include "navigation/AnimationHandler.h"
#include "navigation/ButtonAnimationHandler.h"
#include "navigation/CategoryChanger.h"
#include "navigation/ChildObjects.h"
#include "navigation/OrientationManager.h"
#include "navigation/Switcher.h"
#include "navigation/UselessManager.h"
#include "navigation/childrenCollector.h"
#include "platform/Registry.h"

void register_navigation_components(platform::Registry& r) {
    r.add<ButtonAnimationHandler>("ButtonAnimationHandler");
    r.add<CategoryChanger>("CategoryChanger");
    r.add<UselessManager>("UselessManager");
    r.add<OrientationManager>("OrientationManager");
    r.add<AnimationHandler>("AnimationHandler");
    r.add<childrenCollector>("childrenCollector");
    r.add<ChildObjects>("ChildObjects");
    r.add<Switcher>("Switcher");
}
