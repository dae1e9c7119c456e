/*
 * Makes one object visible through two operations that share a single helper. They differ just in
 * the operation name given to the check on `empty`.
 */
#include "navigation/EmptyUseless.h"

#include "platform/Registry.h"
#include "platform/SceneObject.h"

void EmptyUseless::show(const char* operation) {
    // Showing an object that is already active leaves it active.
    if (is_set(empty, operation, "empty")) empty->set_active(true);
}

void EmptyUseless::Active() { show("Active"); }

void EmptyUseless::Activent() { show("Activent"); }

void EmptyUseless::describe(platform::Describe<EmptyUseless>& d) {
    d.name("EmptyUseless")
        .field<&EmptyUseless::empty>("empty")
        .op<&EmptyUseless::Active>("Active")
        .op<&EmptyUseless::Activent>("Activent");
}
