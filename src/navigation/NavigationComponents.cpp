/*
 * Gathers the navigation component types and adds each to the registry the caller passes in. A new
 * component needs its header above and its own add line below, since nothing here finds types by
 * itself.
 */
#include "navigation/NavigationComponents.h"

#include "navigation/AnimationHandler.h"
#include "navigation/ButtonAnimationHandler.h"
#include "navigation/CategoryChanger.h"
#include "navigation/ChildObjects.h"
#include "navigation/ContentSpacing.h"
#include "navigation/EmptyUseless.h"
#include "navigation/ListTitle.h"
#include "navigation/OrientationManager.h"
#include "navigation/PanelChevrons.h"
#include "navigation/PlayAnimation.h"
#include "navigation/PlaySimpleAnimation.h"
#include "navigation/Switcher.h"
#include "navigation/TutorialManager.h"
#include "navigation/UselessLandscape.h"
#include "navigation/UselessManager.h"
#include "navigation/childrenCollector.h"
#include "platform/Registry.h"

// Each type is handed over as a template argument, so no component instance is made in this
// function. The headers are included because a forward declaration would not give the registry a
// type's static describe.
void register_navigation_components(platform::Registry& r) {
    r.add<ButtonAnimationHandler>();
    r.add<PanelChevrons>();
    r.add<CategoryChanger>();
    r.add<UselessManager>();
    r.add<OrientationManager>();
    r.add<AnimationHandler>();
    r.add<childrenCollector>();
    r.add<ChildObjects>();
    r.add<Switcher>();
    r.add<ContentSpacing>();
    r.add<UselessLandscape>();
    r.add<PlayAnimation>();
    r.add<PlaySimpleAnimation>();
    r.add<EmptyUseless>();
    r.add<TutorialManager>();
    r.add<ListTitle>();
}
