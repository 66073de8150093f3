// Applying a layout against setting the same properties directly, and the
// splitting alone, for forms of 100 to 10,000 controls of ~40 lines each.
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "layout/valuereader.h"
#include "session/designstate.h"
#include "support/memoryhost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using morvane::PropertyValue;
using morvane::testing::MemoryForm;
using P = PropertyValue;

// Forty properties of a typical control: numbers, booleans and texts, each
// in the label table.
struct Declared
{
    const char *name;
    // A plain function pointer, so a table entry can be a lambda without captures; `i` is the
    // control's index in the form.
    PropertyValue (*value)(int i);
};
// Values that depend on `i` differ between controls, so the layout is not one repeated block. The
// remainders keep the numbers within a narrow range: control 5001 gets Left 120 + 1 = 121.
const Declared Properties[] = {
    {"Left", [](int i) { return P::integer(120 + i % 5000); }},
    {"Top", [](int i) { return P::integer(240 + i % 7000); }},
    {"Width", [](int i) { return P::integer(1215 + i % 13); }},
    {"Height", [](int i) { return P::integer(285 + i % 11); }},
    {"BackColor", [](int i) { return P::integer(0xFFFFFF - i); }},
    {"ForeColor", [](int i) { return P::integer(i * 7); }},
    {"BorderStyle", [](int) { return P::integer(1); }},
    {"Alignment", [](int i) { return P::integer(i % 3); }},
    {"TabIndex", [](int i) { return P::integer(i); }},
    {"MousePointer", [](int) { return P::integer(0); }},
    {"MaxLength", [](int) { return P::integer(50); }},
    {"HelpContextID", [](int) { return P::integer(0); }},
    {"FontSize", [](int) { return P::floating(8.25); }},
    {"Font3D", [](int) { return P::integer(0); }},
    {"DataMode", [](int) { return P::integer(0); }},
    {"Style", [](int) { return P::integer(0); }},
    {"ScrollBars", [](int) { return P::integer(0); }},
    {"DividerStyle", [](int) { return P::integer(2); }},
    {"RowHeight", [](int) { return P::integer(225); }},
    {"Interval", [](int) { return P::integer(0); }},
    {"Caption", [](int i) { return P::text("Caption " + std::to_string(i)); }},
    {"DataField", [](int i) { return P::text("Field" + std::to_string(i % 40)); }},
    {"DataSource", [](int) { return P::text("Data1"); }},
    {"FontName", [](int) { return P::text("MS Sans Serif"); }},
    {"FontBold", [](int i) { return P::boolean(i % 2); }},
    {"FontItalic", [](int) { return P::boolean(false); }},
    {"FontUnderline", [](int) { return P::boolean(false); }},
    {"FontStrikethru", [](int) { return P::boolean(false); }},
    {"Visible", [](int) { return P::boolean(true); }},
    {"TabStop", [](int) { return P::boolean(true); }},
    {"Locked", [](int) { return P::boolean(false); }},
    {"WordWrap", [](int) { return P::boolean(false); }},
    {"PasswordChar", [](int) { return P::text(""); }},
    {"RecordSource", [](int) { return P::text("Customers"); }},
    {"DatabaseName", [](int) { return P::text("orders.mdb"); }},
    {"Connect", [](int) { return P::text("Access"); }},
    {"Value", [](int i) { return P::text(std::to_string(i % 2)); }},
    {"Text", [](int i) { return P::text("*Entry " + std::to_string(i)); }},
    {"ShowFocusRect", [](int) { return P::boolean(true); }},
    {"Sorted", [](int) { return P::boolean(false); }},
};

// Builds a form of controls Ctl0, Ctl1 and so on, each with the whole property table. The same
// count gives the same values every time, so the benchmarks below work on equal input.
std::unique_ptr<MemoryForm> makeForm(int controls)
{
    auto form = std::make_unique<MemoryForm>("Bench");
    for (int i = 0; i < controls; ++i) {
        auto &c = form->add("Ctl" + std::to_string(i));
        c.reserve(std::size(Properties) + 2); // with Name and Tag
        for (const Declared &d : Properties)
            c.declare(d.name, d.value(i));
    }
    return form;
}

// Dumps the form with the project's own writer, so that the reader under test gets text in the
// writer's format and no fixture has to be kept in step.
std::string layoutFor(MemoryForm &form)
{
    morvane::DesignState state;
    // The index of the last control, not the count: 100 controls give 99.
    state.lastControlIndex = form.controlCount() - 1;
    std::string out;
    morvane::writeFullDump(form, state, out);
    return out;
}

// Reports the time for one control; `controls` must be the number handled in one iteration. The
// rate flag multiplies by the iterations and divides by the time, and kInvert turns the result
// over: 1000 controls in 10 iterations taking 2 s are 5000 a second, shown as 0.0002 s.
void perControl(benchmark::State &state, int controls)
{
    state.counters["per_control"] = benchmark::Counter(double(controls),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times the reader and the memory host together. The layout was dumped from the same form, so the
// form already has the layout's values before the first pass and can serve all iterations.
void BM_KivRead(benchmark::State &state)
{
    const int n = int(state.range(0));
    auto form = makeForm(n);
    const std::string bytes = layoutFor(*form);
    morvane::DesignState design;
    design.lastControlIndex = n - 1;
    for (auto _ : state)
        morvane::applyLayout(*form, bytes, design, {});
    perControl(state, n);
}

void BM_SplitOnly(benchmark::State &state)
{
    const int n = int(state.range(0));
    auto form = makeForm(n);
    const std::string bytes = layoutFor(*form);
    // Split as the reader splits: a line's two values at once where it can.
    for (auto _ : state) {
        // A new reader for each pass, because reading uses it up: the loop below runs until
        // atEnd().
        morvane::ValueReader reader(bytes);
        std::string_view first;
        std::string_view second;
        while (!reader.atEnd()) {
            if (reader.readSimplePair(first, second))
                benchmark::DoNotOptimize(second);
            else
                first = reader.readValue();
            benchmark::DoNotOptimize(first);
        }
    }
    perControl(state, n);
}

// One set the reader made: which control, which property, which value.
struct RecordedSet
{
    // Borrowed: it points at the control of the underlying form, which must outlive the record.
    morvane::HostControl *control;
    // A copy, since the name arrives as a view that need not last until the replay.
    std::string name;
    PropertyValue value;
};

// Passes every call through to a form's control and records its sets.
class RecordingControl : public morvane::HostControl
{
public:
    RecordingControl(morvane::HostControl &inner, std::vector<RecordedSet> &sets)
        : m_inner(inner)
        , m_sets(sets)
    {
    }
    // The calls from here on are forwarded unchanged; setProperty alone also leaves a record.
    std::string controlName() const override { return m_inner.controlName(); }
    morvane::Result<int> controlIndex() const override { return m_inner.controlIndex(); }
    morvane::Result<PropertyValue> getProperty(std::string_view name) const override
    {
        return m_inner.getProperty(name);
    }
    morvane::Status setProperty(std::string_view name, const PropertyValue &value) override
    {
        // Stores the inner control and not `this`: the replay then skips this wrapper, and the
        // record stays valid after the wrapper is destroyed. The set is recorded before its
        // outcome is known, so a refused one counts too.
        m_sets.push_back({&m_inner, std::string(name), value});
        return m_inner.setProperty(name, value);
    }
    morvane::Result<PropertyValue> getIndexed(std::string_view name, int n) const override
    {
        return m_inner.getIndexed(name, n);
    }
    morvane::Status setIndexed(std::string_view name, int n, const PropertyValue &value) override
    {
        return m_inner.setIndexed(name, n, value);
    }
    morvane::Result<PropertyValue> getItemProperty(
        std::string_view collection, int n, std::string_view name) const override
    {
        return m_inner.getItemProperty(collection, n, name);
    }
    morvane::Status setItemProperty(std::string_view collection, int n, std::string_view name,
        const PropertyValue &value) override
    {
        return m_inner.setItemProperty(collection, n, name, value);
    }
    morvane::Status moveControl(double left, std::optional<double> top, std::optional<double> width,
        std::optional<double> height) override
    {
        return m_inner.moveControl(left, top, width, height);
    }
    morvane::Status addItem(std::string_view text) override { return m_inner.addItem(text); }

private:
    morvane::HostControl &m_inner;
    std::vector<RecordedSet> &m_sets;
};

// Shows the controls of another form, each wrapped in a RecordingControl. It overrides the count
// and the lookup; its own MemoryForm part is given no controls. Both the inner form and `sets`
// must outlive it.
class RecordingForm : public MemoryForm
{
public:
    RecordingForm(MemoryForm &inner, std::vector<RecordedSet> &sets)
        : m_inner(inner)
    {
        // The first star takes the pointer out of the Result unchecked, which relies on `i`
        // staying below controlCount(); the second reaches the control.
        for (int i = 0; i < inner.controlCount(); ++i)
            m_controls.push_back(std::make_unique<RecordingControl>(**inner.controlAt(i), sets));
    }
    int controlCount() const override { return m_inner.controlCount(); }
    morvane::Result<morvane::HostControl *> controlAt(int i) override
    {
        // The negative check must come before the cast to size_t, which would turn -1 into a huge
        // index.
        if (i < 0 || i >= int(m_controls.size()))
            return morvane::errors::outOfRange();
        return static_cast<morvane::HostControl *>(m_controls[size_t(i)].get());
    }

private:
    MemoryForm &m_inner;
    std::vector<std::unique_ptr<RecordingControl>> m_controls;
};

// The very sets the layout makes, with the values it makes, straight through
// the host model: the control in hand and the value already built.
void BM_DirectSet(benchmark::State &state)
{
    const int n = int(state.range(0));
    auto form = makeForm(n);
    std::vector<RecordedSet> sets;
    {
        // The recorder lives only in this block. Its wrappers are gone before timing starts, while
        // the records stay usable because they point into `form`.
        RecordingForm recorder(*form, sets);
        morvane::DesignState design;
        morvane::applyLayout(recorder, layoutFor(*form), design, {});
    }
    // No text is read in this loop, so the gap to BM_KivRead shows roughly what the reader adds.
    for (auto _ : state)
        for (const RecordedSet &s : sets)
            benchmark::DoNotOptimize(s.control->setProperty(s.name, s.value));
    perControl(state, n);
    // An average to judge the comparison by: 4000 sets for 100 controls would show 40.
    state.counters["sets_per_control"] = double(sets.size()) / n;
}

// A control that takes every set and keeps nothing: applying a layout to a
// form of them measures the reader's own work, free of the host's memory.
class SinkControl : public morvane::HostControl
{
public:
    explicit SinkControl(std::string name)
        : m_name(std::move(name))
    {
    }
    std::string controlName() const override { return m_name; }
    morvane::Result<int> controlIndex() const override { return morvane::errors::notAnArray(); }
    // The getters all fail, so a caller can learn no property from this control, while the setters
    // all return a default Status.
    morvane::Result<PropertyValue> getProperty(std::string_view) const override
    {
        return morvane::errors::noSuchProperty();
    }
    morvane::Status setProperty(std::string_view, const PropertyValue &) override { return {}; }
    morvane::Result<PropertyValue> getIndexed(std::string_view, int) const override
    {
        return morvane::errors::noSuchProperty();
    }
    morvane::Status setIndexed(std::string_view, int, const PropertyValue &) override { return {}; }
    morvane::Result<PropertyValue> getItemProperty(
        std::string_view, int, std::string_view) const override
    {
        return morvane::errors::noSuchProperty();
    }
    morvane::Status setItemProperty(
        std::string_view, int, std::string_view, const PropertyValue &) override
    {
        return {};
    }
    morvane::Status moveControl(
        double, std::optional<double>, std::optional<double>, std::optional<double>) override
    {
        return {};
    }
    morvane::Status addItem(std::string_view) override { return {}; }

private:
    std::string m_name;
};

class SinkForm : public MemoryForm
{
public:
    explicit SinkForm(int controls)
    {
        // The same names in the same order as makeForm gives, so that a layout dumped from that
        // form fits this one.
        for (int i = 0; i < controls; ++i)
            m_controls.push_back(std::make_unique<SinkControl>("Ctl" + std::to_string(i)));
    }
    int controlCount() const override { return int(m_controls.size()); }
    morvane::Result<morvane::HostControl *> controlAt(int i) override
    {
        if (i < 0 || i >= int(m_controls.size()))
            return morvane::errors::outOfRange();
        return static_cast<morvane::HostControl *>(m_controls[size_t(i)].get());
    }

private:
    std::vector<std::unique_ptr<SinkControl>> m_controls;
};

void BM_KivReadReaderOnly(benchmark::State &state)
{
    const int n = int(state.range(0));
    // The real form is needed just for its text and is destroyed at the end of this statement.
    const std::string bytes = layoutFor(*makeForm(n));
    // One sink form serves all passes, since a set leaves nothing behind in it.
    SinkForm form(n);
    morvane::DesignState design;
    for (auto _ : state)
        morvane::applyLayout(form, bytes, design, {});
    perControl(state, n);
}

} // namespace

// Tenfold steps make growth easy to see: per_control stays level when the cost is linear in the
// number of controls.
BENCHMARK(BM_KivRead)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectSet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_KivReadReaderOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
