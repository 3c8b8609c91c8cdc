// An object's parents as an array: the items of its list handle in the current arena.
// The pointer is valid until the arena next grows.
#pragma once
#include <cstdint>

#include "engine/core/ptr_list.h"
#include "engine/core/sketch_object.h"

inline uint32_t ParentCountOf(const SketchObject* object) {
    int32_t count = 0;
    if (object) PtrListItems(object->parents, &count);
    return count > 0 ? uint32_t(count) : 0;
}

inline SketchObject* const* ParentItemsOf(const SketchObject* object) {
    int32_t count = 0;
    return object ? reinterpret_cast<SketchObject* const*>(PtrListItems(object->parents, &count)) : nullptr;
}
