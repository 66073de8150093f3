#pragma once

#include "hostmodel/propertyvalue.h"

#include <ostream>

namespace morvane {

// Lets GoogleTest show a PropertyValue by kind and text instead of its bytes.
inline void PrintTo(const PropertyValue &value, std::ostream *os)
{
    static const char *const kinds[]
        = {"empty", "integer", "floating", "boolean", "text", "object"};
    *os << kinds[int(value.kind())] << " \"" << value.toText() << '"';
}

} // namespace morvane
