#include "hostmodel/propertyvalue.h"

#include <gtest/gtest.h>

#include <string>

using namespace morvane;
using P = PropertyValue;

// A value filled in place, as the reader fills one value line after line,
// keeps nothing of what it held before: not its kind, text or object.
TEST(PropertyValue, AssigningInPlaceReplacesTheWholeValue)
{
    const P before[] = {P(), P::integer(-7), P::floating(0.5), P::boolean(true),
        P::text(std::string(40, 'x')), P::object(P::text("MS Sans Serif"))};
    for (const P &start : before) {
        SCOPED_TRACE(start.toText());
        P v = start;
        v.assignInteger(600);
        EXPECT_EQ(v, P::integer(600));
        EXPECT_EQ(&v.defaultValue(), &v);
        EXPECT_EQ(v.toText(), "600");

        v = start;
        v.assignFloating(8.25);
        EXPECT_EQ(v, P::floating(8.25));
        EXPECT_EQ(v.toText(), "8.25");
        EXPECT_EQ(v.asInteger(), 0);

        v = start;
        v.assignText("Caption 1");
        EXPECT_EQ(v, P::text("Caption 1"));
        EXPECT_EQ(v.asInteger(), 0);
        EXPECT_EQ(v.asFloating(), 0.0);
    }
}
