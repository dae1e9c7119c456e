/*
 * Registers AdManager, so that the registry given can supply the component.
 */
#include "ads/AdsComponents.h"

#include "ads/AdManager.h"
#include "platform/Registry.h"

void register_ads_components(platform::Registry& r) { r.add<AdManager>(); }
