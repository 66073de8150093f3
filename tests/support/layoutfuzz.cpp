/*
 * Builds a sample form and runs arbitrary bytes through the layout code on it. The input is first
 * split by ValueReader alone, then by two readers that must agree, and at last applied to a new
 * form that is written out as a dump. A broken rule ends in abort, which a fuzzer and a test run
 * both notice.
 */
#include "support/layoutfuzz.h"

#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/valuereader.h"
#include "layout/valuetext.h"
#include "session/designstate.h"

#include <cstdlib>
#include <string>

namespace morvane::testing {

namespace {

using P = PropertyValue;

void declareBox(MemoryControl &c)
{
    c.declare("Left", P::integer(120))
        .declare("Top", P::integer(240))
        .declare("Width", P::integer(1200))
        .declare("Height", P::integer(300))
        .declare("BackColor", P::integer(0xFFFFFF))
        .declare("ForeColor", P::integer(0))
        .declare("Visible", P::boolean(true))
        .declare("TabIndex", P::integer(0))
        .declare("FontSize", P::floating(8.25))
        .declare("FontBold", P::boolean(false))
        .declare("Font", P::object(P::text("MS Sans Serif")));
}

} // namespace

std::unique_ptr<MemoryForm> makeSampleForm()
{
    auto form = std::make_unique<MemoryForm>("Sample");
    // add returns a reference to a control the form owns. Index 0 makes it the first element of a
    // control array, the one loadElement clones; a control added without an index, such as Label2,
    // stays a plain one.
    declareBox(
        form->add("Text1", 0).declare("Text", P::text("")).declare("DataField", P::text("")));
    declareBox(form->add("Label1", 0).declare("Caption", P::text("Name:")));
    declareBox(form->add("Label2").declare("Caption", P::text("Plain")));
    declareBox(form->add("Check1", 0).declare("Value", P::integer(0)));
    declareBox(form->add("Combo1")
                   .declare("Text", P::text(""))
                   .declare("ListCount", P::integer(0), true)
                   .declare("Sorted", P::boolean(false), true));
    PropertyMap column;
    column["Caption"] = {P::text("")};
    column["Width"] = {P::floating(1000)};
    column["Alignment"] = {P::integer(0)};
    column["Locked"] = {P::boolean(false)};
    column["Text"] = {P::text("")};
    MemoryControl &grid = form->add("DBGrid1", 0);
    declareBox(grid);
    // The three columns are separate copies, so a set on one leaves the others alone.
    grid.declareColumns({column, column, column})
        .declareIndexed("Columns", {P::integer(0), P::integer(0), P::integer(0)});
    MemoryControl &tabs = form->add("SSTab1");
    declareBox(tabs);
    tabs.declare("Tab", P::integer(0))
        .declare("Tabs", P::integer(3), true)
        .declareIndexed("TabCaption", {P::text("A"), P::text("B"), P::text("C")})
        .declareIndexed("TabEnabled", {P::boolean(true), P::boolean(true), P::boolean(true)});
    return form;
}

void runLayoutFuzzInput(std::string_view data)
{
    // Splitting alone must end and make progress on every input.
    {
        ValueReader reader(data);
        size_t values = 0;
        while (!reader.atEnd()) {
            (void)numberOf(reader.readValue());
            // Allows one value per byte and one more: 3 bytes may give 4 values, and the fifth
            // aborts. A reader that stops moving forward is caught here instead of looping for
            // ever.
            if (++values > data.size() + 1)
                std::abort();
        }
    }

    // Taking a line's two values at once gives the values of single reading.
    {
        ValueReader single(data);
        ValueReader pairs(data);
        while (!pairs.atEnd()) {
            std::string_view first;
            std::string_view second;
            // When no pair is taken, `pairs` must still stand where it was, since its next value
            // is compared with the next one from `single`.
            if (!pairs.readSimplePair(first, second)) {
                if (pairs.readValue() != single.readValue())
                    std::abort();
                continue;
            }
            // The operands of || run from left to right, so `single` reads the first value before
            // the second.
            if (single.readValue() != first || single.readValue() != second)
                std::abort();
        }
        // Equal values are not enough: both readers must also reach the end together.
        if (!single.atEnd())
            std::abort();
    }

    // "ab\xff\xfecd" gives the layout "ab" and the help list "cd". Without the marker the whole
    // input is the layout and the help list is empty; that case is tested apart because npos + 2
    // would wrap round to 1.
    const size_t split = data.find("\xff\xfe");
    const std::string_view layout = data.substr(0, split);
    const std::string helpList(
        split == std::string_view::npos ? std::string_view() : data.substr(split + 2));
    auto form = makeSampleForm();
    DesignState state;
    state.lastControlIndex = form->controlCount() - 1;
    applyLayout(*form, layout, state,
        [&](std::string_view) -> std::optional<std::string> { return helpList; });

    // Taken again because elements loaded or unloaded during the apply would have moved the last
    // index.
    state.lastControlIndex = form->controlCount() - 1;
    std::string dump;
    // The text is not looked at; the point is that writing gets through whatever state the layout
    // left.
    writeFullDump(*form, state, dump);
}

} // namespace morvane::testing
