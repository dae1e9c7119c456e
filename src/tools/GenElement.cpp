/*
 * Ties the string members of the record to keys spelled like them; a new member needs its own
 * field here.
 */
#include "tools/GenElement.h"

#include "platform/Registry.h"

void GenElement::describe(platform::RecordDescribe<GenElement>& d) {
    d.field<&GenElement::Linku>("Linku")
        .field<&GenElement::Lenda>("Lenda")
        .field<&GenElement::Viti>("Viti")
        .field<&GenElement::Muaji>("Muaji")
        .field<&GenElement::Grupi>("Grupi")
        .field<&GenElement::Numri>("Numri");
}
