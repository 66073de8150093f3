/*
 * Checks the in-memory form that other tests use in place of a real host. Each test builds its own
 * form, declares properties on it and then goes through the calls a host offers: setting and
 * reading values, loading array elements and calling members. Failures come back as error numbers
 * in the result, and a failed set must leave the old value in place.
 */
#include "support/memoryhost.h"

#include <gtest/gtest.h>

using namespace morvane;
using morvane::testing::MemoryForm;
using P = PropertyValue;

TEST(MemoryHost, ConvertsTextOnSetAsAHostDoes)
{
    struct Row
    {
        const char *name;
        P declared;
        P assigned;
        std::optional<P> expected; // nullopt: the set fails
    };
    // The declared value decides the type an assigned one is converted to: blanks around digits
    // are ignored, -1 becomes True, and "yes" is no boolean.
    const Row rows[] = {
        {"boolean from True", P::boolean(false), P::text("True"), P::boolean(true)},
        {"boolean from False", P::boolean(true), P::text("False"), P::boolean(false)},
        {"boolean from number", P::boolean(false), P::integer(-1), P::boolean(true)},
        {"integer from digits with blanks", P::integer(0), P::text(" 600 "), P::integer(600)},
        {"integer from negative", P::integer(0), P::text("-120 "), P::integer(-120)},
        {"floating from fraction", P::floating(0), P::text(" 8.25 "), P::floating(8.25)},
        {"integer from words fails", P::integer(7), P::text("abc"), std::nullopt},
        {"boolean from words fails", P::boolean(false), P::text("yes"), std::nullopt},
        {"text from number", P::text(""), P::integer(5), P::text("5")},
        {"font object by name", P::object(P::text("Arial")), P::text("Courier"),
            P::object(P::text("Courier"))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MemoryForm form;
        auto &c = form.add("Text1").declare("X", row.declared);
        Status s = c.setProperty("X", row.assigned);
        if (row.expected) {
            ASSERT_TRUE(s);
            EXPECT_EQ(c.value("X"), *row.expected);
        } else {
            ASSERT_FALSE(s);
            EXPECT_EQ(s.error().number(), errors::TypeMismatch);
            // The old value has to survive the failed set, so the integer row still holds 7 after
            // "abc".
            EXPECT_EQ(c.value("X"), row.declared);
        }
    }
}

TEST(MemoryHost, ReportsMissingReadOnlyAndOutOfRange)
{
    MemoryForm form;
    // The third argument makes Rows read-only, so setting it fails although the new value has the
    // right type.
    auto &c = form.add("Grid1").declare("Rows", P::integer(2), true);
    c.declareIndexed("TabCaption", {P::text("a")});
    EXPECT_EQ(c.getProperty("Nope").error().number(), errors::NoSuchProperty);
    EXPECT_EQ(c.setProperty("Rows", P::integer(3)).error().number(), errors::ReadOnly);
    EXPECT_EQ(c.getIndexed("TabCaption", 1).error().number(), errors::OutOfRange);
    EXPECT_EQ(form.controlAt(1).error().number(), errors::OutOfRange);
    EXPECT_EQ(c.controlIndex().error().number(), errors::NotAnArray);
}

TEST(MemoryHost, LoadsArrayElementsAfterAllControls)
{
    MemoryForm form;
    form.add("Text1", 0).declare("Left", P::integer(10));
    form.add("Label1");
    // The new element takes index 3 but goes to the end of the controls, position 2 after Label1,
    // and starts with the Left of 10 that element 0 has.
    ASSERT_TRUE(form.loadElement("Text1", 3));
    EXPECT_EQ(form.loadElement("Text1", 3).error().number(), errors::AlreadyLoaded);
    EXPECT_EQ(form.loadElement("Nope", 1).error().number(), errors::NotAnArray);
    ASSERT_EQ(form.controlCount(), 3);
    EXPECT_EQ(*form.control(2).controlIndex(), 3);
    EXPECT_EQ(form.control(2).value("Left"), P::integer(10));
    // Counts the loaded elements, 0 and 3; it is not the highest index plus one.
    EXPECT_EQ(*form.elementCount("Text1"), 2);
}

TEST(MemoryHost, AddsAGridColumnThroughCallMember)
{
    MemoryForm form;
    form.add("TDBGrid1").declareColumns({{{"Caption", {P::text("A")}}}});
    // Each link is a name with its arguments: first the grid, then Add on what that gave.
    const MemberCall chain[] = {{"TDBGrid1", {P::integer(0)}}, {"Add", {P::integer(0)}}};
    ASSERT_TRUE(form.callMember(chain));
    EXPECT_EQ(form.find("TDBGrid1")->columns().size(), 2u);
    const MemberCall missing[] = {{"TDBGrid9", {P::integer(0)}}, {"Add", {P::integer(0)}}};
    EXPECT_FALSE(form.callMember(missing));
}
