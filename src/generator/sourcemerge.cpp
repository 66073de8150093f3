/*
 * Merges a printed control description into the designer source, line by line and in one forward
 * pass over both texts. For each new property it writes a line in the section between the code
 * markers, then, when the description's property lists are done, visits the remaining marked
 * sections in a fixed order and adds the lines that the recorded properties need there. Template
 * lines move to the output through m_pending, which holds back one line so that generated code can
 * go in front of it. Steps return false as soon as the run has ended, with the reason in
 * m_outcome. mergeSource asks the user's questions first and wraps the pass.
 */
#include "generator/sourcemerge.h"

#include "generator/sourcetext.h"
#include "hostmodel/errorcatalogue.h"
#include "hostmodel/hosterror.h"
#include "hostmodel/translation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace morvane {

// The wording is shared by errors met in the merge and errors of the file steps around it, so both
// read alike to the user.
std::string sourceBuildFailure(int number, std::string_view text)
{
    return fillText(shownText("morvane::SourceGenerator", " %1%2 Occurred during source build."),
        {std::to_string(number), text});
}

namespace detail {
namespace {

// Room for recorded properties in one run (positions 0 to 100).
constexpr std::size_t PropertyRoom = 101;

// Properties the designer handles without generated code.
constexpr std::array<std::string_view, 96> KnownProperties = {
    "Alignment",
    "AllowAddNew",
    "AllowArrows",
    "AllowDelete",
    "AllowRowSizing",
    "AllowUpdate",
    "AutoRedraw",
    "Appearance",
    "BackColor",
    "BOFAction",
    "BorderStyle",
    "Caption",
    "ClipControls",
    "ClientHeight",
    "ClientWidth",
    "ClientTop",
    "ClientLeft",
    "ControlBox",
    "ColumnDataField",
    "ColumnCaption",
    "ColumnAlignment",
    "ColumnWidth",
    "ColumnNumberFormat",
    "ColumnVisible",
    "Cols",
    "DataBaseName",
    "DataField",
    "DataSource",
    "DragIcon",
    "DragMode",
    "DrawMode",
    "DrawStyle",
    "DrawWidth",
    "Enabled",
    "EOFAction",
    "Exclusive",
    "FillColor",
    "FillStyle",
    "Font",
    "FontBold",
    "FontItalic",
    "FontSize",
    "FontUnderline",
    "FontTransparent",
    "ForeColor",
    "Height",
    "HelpId",
    "HideSelection",
    "Icon",
    "Index",
    "Interval",
    "Left",
    "LinkMode",
    "LinkTimeout",
    "LinkTopic",
    "Locked",
    "MaxButton",
    "MaxLength",
    "MDIChild",
    "MinButton",
    "MouseIcon",
    "MousePointer",
    "MultiLine",
    "Name",
    "Negotiate",
    "Options",
    "Password Char",
    "Picture",
    "ReadOnly",
    "RecordsetType",
    "RecordSource",
    "Rows",
    "RowHeight",
    "ScrollBars",
    "ShowInTaskbar",
    "Sorted",
    "Stretch",
    "Style",
    "TabCaption",
    "TabEnabled",
    "TabHeight",
    "TabMax Width",
    "TabOrientation",
    "TabPicture",
    "Tabs",
    "TabsPerRow",
    "TabVisible",
    "TabIndex",
    "TabStop",
    "Tag",
    "Text",
    "Top",
    "UseMnemonic",
    "Visible",
    "Width",
    "WindowState",
};

// Letter case counts here. Callers that want to ignore it pass text through upperCased first.
bool contains(std::string_view line, std::string_view part)
{
    return line.find(part) != std::string_view::npos;
}

// A line feed followed by another character starts the next entry.
bool isEntryLine(std::string_view line)
{
    return line.size() > 1 && line[0] == '\n' && line[1] != '\n';
}

// Changes ASCII letters only, so the result does not depend on the locale and other bytes pass
// through unchanged.
char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

std::string upperCased(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

// True when `text` starts with `key`, letter case ignored.
bool startsWithNoCase(std::string_view text, std::string_view key)
{
    if (text.size() < key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (upper(text[i]) != upper(key[i]))
            return false;
    return true;
}

// Maps a type word to the category that decides which sections a property appears in. The first
// matching test in table order wins, because none of the results contains the text of a later test
// for another category. "ColorConstants" meets CONSTANT and becomes "Combo", which no longer holds
// COLOR, while "OLE_COLOR" becomes "Color". A word that meets no test, such as "Long", is returned
// as it is.
std::string propertyCategory(std::string_view typeWord)
{
    static constexpr std::pair<std::string_view, std::string_view> tests[] = {
        {"CONSTANT", "Combo"},
        {"IFONT", "Combo"},
        {"STRING", "String"},
        {"VARIANT", "String"},
        {"BOOLEAN", "Boolean"},
        {"INTEGER", "Numeric"},
        {"SINGLE", "Numeric"},
        {"PICTURE", "Picture"},
        {"COLOR", "Color"},
    };
    std::string category(typeWord);
    for (const auto &[part, result] : tests)
        if (contains(upperCased(category), part))
            category = result;
    return category;
}

// Where a keyword line's text is compared with the search key.
enum class KeyAt { Keyword, ThirdQuote, AfterFirstQuote };
// What goes with an existing line that forcing replaces.
enum class DropAlso { Nothing, ThroughEndIf, LinesWithBase };

// Describes one marked block of the template and how search recognises a property's line in it.
// The keyword is looked for with its letter case and may stand anywhere in the line. The text at
// keyAt is then compared, ignoring case, with keyPrefix followed by the quoted property name, or
// with m_base alone in the Add and Load sections.
struct Section
{
    std::string_view start;
    std::string_view end;
    std::string_view keyword;
    std::string_view keyPrefix;
    KeyAt keyAt = KeyAt::Keyword;
    DropAlso dropAlso = DropAlso::Nothing;
};

constexpr Section TrySection {"++START CODE++", "++END TRY++", "t$", "t$ = "};
constexpr Section NotBooleanSection {
    "++START NOT BOOLEAN++", "++END NOT BOOLEAN++", "If", "if t$ = "};
constexpr Section BooleanSection {"++START BOOLEAN++", "++END BOOLEAN++", "If", "if t$ = "};
// In a line made by writeSave the first two quotes belong to "," and the third opens the property
// name, so the key is the quoted name without a prefix.
constexpr Section SaveSection {"++START SAVE++", "++END SAVE++", "Print", "", KeyAt::ThirdQuote};
// writePropertySection recognises this section by its address, so this object itself has to be
// passed and not a copy.
constexpr Section ConstantsSection {"++START CONSTANTS++", "++END CONSTANTS++", "If",
    "If kivprop.Text = ", KeyAt::Keyword, DropAlso::ThroughEndIf};
constexpr Section ComboSetSection {
    "++START COMBO SET++", "++END COMBO SET++", "If", "If kivprop.Text = "};
// The key is m_base without quotes, so the comparison starts just behind the first quote: for the
// base "Grid" it meets the text Grid1 of the first generated line.
constexpr Section AddSection {
    "++START ADD++", "++END ADD++", "If", "", KeyAt::AfterFirstQuote, DropAlso::LinesWithBase};
constexpr Section LoadSection {
    "++START LOAD++", "++END LOAD++", "If", "", KeyAt::AfterFirstQuote, DropAlso::LinesWithBase};
constexpr Section ReadSection {"++START READ++", "++END READ++", "If", "If Descrip = "};
constexpr Section TextSetSection {
    "++START TEXT SET++", "++END TEXT SET++", "If", "If kivprop.Text = "};
constexpr std::string_view EndSearchMarker = "++END SEARCH++";

struct Property
{
    std::string name; // as used in code: Caption, Columns(Cycle).Caption, List(Cycle)
    std::string quoted; // the name in double quotes
    std::string typeWord;
    std::string category;
};

// What search found: no line for the name, a line that was written back and needs no new code, or
// a line that was dropped and has to be generated again.
enum class Found { Absent, Kept, Replaced };

// Holds the state of one merge. Both texts are read forward only, so the order of the steps
// matters: properties are collected first, sections follow in template order, and the constant
// groups are read from the description while the constants section is written. The line views
// refer to the texts given in the input, which have to stay alive and unchanged until the output
// is taken. An object serves a single run, since nothing resets the two read positions.
class SourceMerge
{
public:
    SourceMerge(const SourceMergeInput &input, const Clock &clock)
        : m_description(splitSourceLines(input.description))
        , m_template(splitSourceLines(input.templateText))
        , m_descriptionName(input.descriptionName)
        , m_date(clock.shortDate())
    {
    }

    // Has to be called before run, because force and programmable already steer the search for the
    // object line and the first entries.
    void setFlags(bool force, bool programmable)
    {
        m_force = force;
        m_programmable = programmable;
    }
    GeneratorOutcome run();
    // Moves the text out, so it is called once, after run. A run that ended early hands over what
    // it had written so far.
    std::string takeOutput() { return std::move(m_output); }

private:
    // Each step returns false once the run has ended; m_outcome then says how.
    bool stop(GeneratorOutcome::End end, std::string message)
    {
        m_outcome = {end, std::move(message)};
        return false;
    }
    bool fail(const HostError &error)
    {
        return stop(GeneratorOutcome::End::Failed,
            sourceBuildFailure(error.number(), shownDescription(error)));
    }
    // The reason is a text to translate (MORVANE_TRANSLATE_NOOP).
    bool cancelWithReason(const char *reason)
    {
        return stop(GeneratorOutcome::End::ReasonCancelled,
            fillText(shownText("morvane::SourceGenerator",
                         "%1 BuildSource process was canceled.  You can view Morvane.New and %2 "
                         "to see why."),
                {shownText("morvane::SourceGenerator", reason), m_descriptionName}));
    }
    bool missingLabel(std::string_view marker)
    {
        return stop(GeneratorOutcome::End::MissingLabel,
            fillText(shownText("morvane::SourceGenerator",
                         "Missing label:%1 in Morvane.FRM, can't complete."),
                {marker}));
    }

    bool descriptionAtEnd() const { return m_nextDescription >= m_description.size(); }
    // Does not check for the end itself; callers test descriptionAtEnd first or use
    // readDescriptionOrFail.
    void readDescription() { m_line = m_description[m_nextDescription++]; }
    // Reads the next description line where its end is an error.
    bool readDescriptionOrFail()
    {
        if (descriptionAtEnd())
            return fail(errors::inputPastEnd());
        readDescription();
        return true;
    }
    bool templateAtEnd() const { return m_nextTemplate >= m_template.size(); }
    // Callers check templateAtEnd first, and look at m_pending before it where a held-back line
    // could be waiting.
    std::string_view readTemplate() { return m_template[m_nextTemplate++]; }
    // Ends each line with CR LF, whether it was copied from the template or generated.
    void write(std::string_view line)
    {
        m_output.append(line);
        m_output.append("\r\n");
    }

    bool findObjectLine();
    bool readObject();
    bool readPropertyList();
    bool readEntry();
    bool skipEntry();
    bool endsPropertyList(std::string_view line) const;
    bool skipToConstant();
    bool finish();
    bool writeSections();
    bool writePropertySection(const Section &section, bool (*member)(const Property &),
        void (SourceMerge::*generate)(const Property &));
    bool writeBaseSection(const Section &section, void (SourceMerge::*generate)());
    bool copyUpTo(std::string_view marker);
    bool search(
        const Section &section, std::string_view needle, std::string_view key, Found &found);
    void dropAfterExisting(const Section &section);
    bool readConstantGroup(const Property &property);

    void writeTry(const Property &p, std::string_view description);
    void writeNotBoolean(const Property &p);
    void writeBoolean(const Property &p);
    void writeSave(const Property &p);
    void writeConstants(const Property &p);
    void writeComboSet(const Property &p);
    void writeAdd();
    void writeLoad();
    void writeRead(const Property &p);
    void writeTextSet(const Property &p);
    // "'" + date + "Created by " + object, the stamp ending most generated lines.
    std::string stamp() const { return "'" + m_date + "Created by " + m_object; }

    std::vector<std::string_view> m_description;
    std::size_t m_nextDescription = 0;
    std::string_view m_line; // the current description line
    std::vector<std::string_view> m_template;
    std::size_t m_nextTemplate = 0;
    // At most one line. It has to be written or examined again before the next template line is
    // read, or the output would lose it.
    std::optional<std::string_view> m_pending; // read from the template, not yet written
    std::string m_output;

    std::string m_descriptionName;
    std::string m_date;
    bool m_force = false;
    bool m_programmable = false;
    std::string m_object;
    std::string m_base;
    // Only properties that got a new line in the code section are recorded, so one kept there gets
    // no code in the later sections either. The list grows across objects and is not cleared
    // between them.
    std::vector<Property> m_properties;
    std::vector<std::pair<std::string, std::string>> m_constants; // value, name of one group
    // Set once search has met the end marker of the current section. Further searches are then
    // skipped, and new lines go in front of the marker, which waits in m_pending.
    bool m_endReached = false;
    bool m_listEnded = false;
    GeneratorOutcome m_outcome;
};

GeneratorOutcome SourceMerge::run()
{
    if (findObjectLine() && readObject())
        m_outcome = {};
    return m_outcome;
}

// The object line is the first line holding the keyword; reaching the last
// line counts as not finding it.
bool SourceMerge::findObjectLine()
{
    const std::string_view keyword = m_programmable ? "Programmable" : "Createable";
    for (;;) {
        // An empty description reads nothing here and falls through to the "not found" ending
        // below.
        if (!descriptionAtEnd())
            readDescription();
        if (descriptionAtEnd())
            return stop(GeneratorOutcome::End::ObjectNotFound,
                fillText(shownText("morvane::SourceGenerator",
                             "Source file:%1 Createable Object not found.  Can't create source."),
                    {m_descriptionName}));
        if (contains(m_line, keyword))
            return true;
    }
}

// One object from its object line (the current line) to the end of the run.
bool SourceMerge::readObject()
{
    // One round per object. m_object and m_base are overwritten each time, so the later sections
    // use those of the last object. Each round also looks for another ++START CODE++ marker
    // further down the template and ends with a missing label if there is none.
    for (;;) {
        m_object = std::string(firstSourceWord(m_line));
        if (!copyUpTo(TrySection.start))
            return false;
        if (templateAtEnd())
            return cancelWithReason(MORVANE_TRANSLATE_NOOP(
                "morvane::SourceGenerator", "Reached End of Current File Unexpectedly."));
        m_endReached = false;
        // The first line after the object line is passed over; the second has to carry the number
        // of properties in parentheses.
        if (!readDescriptionOrFail() || !readDescriptionOrFail())
            return false;
        if (!contains(m_line, "(") || !contains(m_line, ")"))
            return cancelWithReason(MORVANE_TRANSLATE_NOOP(
                "morvane::SourceGenerator", "Missing number of properties (##)"));
        if (!readPropertyList())
            return false;
        // The current line is the one that ended the property list. Its first word becomes the
        // base name for the Add and Load sections, so a line "Grid Methods (3)" gives "Grid".
        m_base = std::string(firstSourceWord(m_line));

        for (;;) {
            // The order of these tests matters: skipToConstant moves the current line, and the
            // later tests then look at the line it stopped at. Finishing on "Constant Groups"
            // leaves that heading current, which is where readConstantGroup goes on reading.
            if (contains(m_line, "Method") && !skipToConstant())
                return finish();
            if (contains(m_line, "Events") && !skipToConstant())
                return finish();
            if (contains(m_line, "Constant Groups"))
                return finish();
            if (contains(m_line, "Createable"))
                break; // the next object starts at this line
            if (descriptionAtEnd())
                return finish();
            readDescription();
            if (descriptionAtEnd())
                return finish();
        }
    }
}

// Passes over a method or event list up to the next line holding "Constant";
// false when the description ends first, which ends the lists as well.
bool SourceMerge::skipToConstant()
{
    do {
        if (descriptionAtEnd())
            return false;
        readDescription();
    } while (!contains(m_line, "Constant"));
    return true;
}

// "Createable" ends the list only in a programmable run. The line stays current, so readObject can
// start the next object from it.
bool SourceMerge::endsPropertyList(std::string_view line) const
{
    return contains(line, "Methods") || contains(line, "Events")
        || (m_programmable && contains(line, "Createable"));
}

// Leaves m_line at the line that ended the list (or the last line read).
bool SourceMerge::readPropertyList()
{
    m_listEnded = false;
    if (descriptionAtEnd())
        return true;
    readDescription();
    while (!m_listEnded) {
        // Blank lines and lines that begin with a space cannot start an entry, so they are passed
        // over before the end test and before readEntry takes a name from the line.
        while (m_line.empty() || m_line.front() == ' ') {
            if (descriptionAtEnd())
                return true;
            readDescription();
        }
        if (endsPropertyList(m_line))
            return true;
        if (!readEntry())
            return false;
    }
    return true;
}

// One entry from its entry line (the current line); leaves m_line at the next
// entry line or the line that ended the list.
bool SourceMerge::readEntry()
{
    std::size_t pos = 0;
    const auto nameWord = nextSourceWord(m_line, pos);
    const auto typeWord = nextSourceWord(m_line, pos);
    const std::string_view word = nameWord ? nameWord->text : std::string_view();

    Property property;
    // For the object "Column" and the word "Caption" this gives "Columns(Cycle).Caption". Outside
    // a programmable run, a line that mentions "Index" turns "List" into "List(Cycle)".
    if (m_programmable)
        property.name = m_object + "s(Cycle)." + std::string(word);
    else if (contains(m_line, "Index"))
        property.name = std::string(word) + "(Cycle)";
    else
        property.name = std::string(word);
    property.quoted = '"' + property.name + '"';

    // Compares the finished name with its letter case. "Columns(Cycle).Caption" is therefore not
    // known although "Caption" is, and gets generated code without force.
    const bool known = std::find(KnownProperties.begin(), KnownProperties.end(), property.name)
        != KnownProperties.end();
    // Forcing overrides the table, but not for the plain names "Enabled" and "Text", which are
    // skipped in both modes.
    if ((!m_force && known) || property.name == "Enabled" || property.name == "Text")
        return skipEntry();

    Found found = Found::Absent;
    if (!m_endReached
        && !search(TrySection, property.quoted, std::string(TrySection.keyPrefix) + property.quoted,
            found))
        return false;
    // The existing line has already been written back by search, so only the entry's description
    // has to be passed over.
    if (found == Found::Kept)
        return skipEntry();

    // Checked before anything is written for the entry: the 101st property is still accepted, the
    // 102nd ends the run with an error.
    if (m_properties.size() >= PropertyRoom)
        return fail(errors::outOfRange());
    property.typeWord = typeWord ? std::string(typeWord->text) : std::string();
    property.category = propertyCategory(property.typeWord);

    std::string description;
    for (;;) {
        if (descriptionAtEnd()) {
            m_listEnded = true;
            break;
        }
        readDescription();
        // Tested before isEntryLine, since the line that ends the list can look like an entry line
        // too.
        if (endsPropertyList(m_line)) {
            m_listEnded = true;
            break;
        }
        if (isEntryLine(m_line))
            break;
        // A blank line inside the description of a new property ends the run with an error,
        // whereas skipEntry reads past such a line.
        if (m_line.empty() || m_line == "\n")
            return fail(errors::invalidCall());
        description += fromFirstSourceWord(m_line);
    }
    // Written now because the template stands at the right place, in front of the pending line.
    // The property is moved into the list only afterwards, as the move empties it.
    writeTry(property, description);
    m_properties.push_back(std::move(property));
    return true;
}

// Passes over an entry's description up to the next entry line. A line that
// begins with two line feeds is description here too, or a skipped entry
// would turn its second paragraph into a property.
bool SourceMerge::skipEntry()
{
    do {
        if (!readDescriptionOrFail())
            return false;
    } while (!isEntryLine(m_line));
    return true;
}

// Copies the template up to ++END SEARCH++ and writes that line as the last one of the output.
// copyUpTo leaves the marker pending, so it has to be written here.
bool SourceMerge::finish()
{
    if (!writeSections() || !copyUpTo(EndSearchMarker))
        return false;
    write(*m_pending);
    m_pending.reset();
    return true;
}

// The calls follow the order of the sections in the template. copyUpTo only moves forward, so a
// section that stands earlier than the call order expects would be reported as a missing label.
// The chain stops at the first step that fails. The constants section tests the type word and not
// the category, because "Combo" also covers IFONT types, which need not have a constant group.
bool SourceMerge::writeSections()
{
    const auto any = [](const Property &) { return true; };
    return writePropertySection(
               NotBooleanSection, [](const Property &p) { return p.category != "Boolean"; },
               &SourceMerge::writeNotBoolean)
        && writePropertySection(
            BooleanSection, [](const Property &p) { return p.category == "Boolean"; },
            &SourceMerge::writeBoolean)
        && writePropertySection(SaveSection, any, &SourceMerge::writeSave)
        && writePropertySection(
            ConstantsSection,
            [](const Property &p) { return contains(upperCased(p.typeWord), "CONSTANT"); },
            &SourceMerge::writeConstants)
        && writePropertySection(
            ComboSetSection,
            [](const Property &p) { return p.category == "Combo" || p.category == "Boolean"; },
            &SourceMerge::writeComboSet)
        && writeBaseSection(AddSection, &SourceMerge::writeAdd)
        && writeBaseSection(LoadSection, &SourceMerge::writeLoad)
        && writePropertySection(ReadSection, any, &SourceMerge::writeRead)
        && writePropertySection(
            TextSetSection,
            [](const Property &p) { return p.category == "String" || p.category == "Numeric"; },
            &SourceMerge::writeTextSet);
}

// Writes one section for the recorded properties that member accepts. Each property is searched
// for first, which also moves existing lines to the output, so that its new code lands in front of
// the next property's line.
bool SourceMerge::writePropertySection(const Section &section, bool (*member)(const Property &),
    void (SourceMerge::*generate)(const Property &))
{
    if (!copyUpTo(section.start))
        return false;
    // Without this reset the value left by the previous section would suppress the search. The
    // start marker is still pending at this point, and generated lines would then come out ahead
    // of it.
    m_endReached = false;
    for (const Property &property : m_properties) {
        if (!member(property))
            continue;
        Found found = Found::Absent;
        if (!m_endReached
            && !search(
                section, property.quoted, std::string(section.keyPrefix) + property.quoted, found))
            return false;
        if (found == Found::Kept)
            continue;
        // Read only when the block is really generated. The description moves forward only, so the
        // groups have to come in the same order as the properties that use them.
        if (&section == &ConstantsSection && !readConstantGroup(property))
            return false;
        (this->*generate)(property);
    }
    return true;
}

// The base name serves both as the text to find and as the key. A single search decides about the
// whole group of three lines that the generator writes.
bool SourceMerge::writeBaseSection(const Section &section, void (SourceMerge::*generate)())
{
    if (!copyUpTo(section.start))
        return false;
    m_endReached = false;
    Found found = Found::Absent;
    if (!search(section, m_base, m_base, found))
        return false;
    if (found != Found::Kept)
        (this->*generate)();
    return true;
}

// Copies template lines until one contains the marker and leaves that line pending, not written. A
// line already pending is written first without being compared with the marker, so a marker that
// is itself waiting there would not be found.
bool SourceMerge::copyUpTo(std::string_view marker)
{
    if (m_pending) {
        write(*m_pending);
        m_pending.reset();
    }
    for (;;) {
        if (templateAtEnd())
            return missingLabel(marker);
        const std::string_view line = readTemplate();
        if (contains(line, marker)) {
            m_pending = line;
            return true;
        }
        write(line);
    }
}

// Looks for a property's existing line between the current template position
// and the section's end marker, writing the lines it passes over. Stops early
// at a keyword line of another property: the merge assumes that the
// description and the template list properties in the same order.
bool SourceMerge::search(
    const Section &section, std::string_view needle, std::string_view key, Found &found)
{
    found = Found::Absent;
    for (;;) {
        std::string_view line;
        // A line held back for an earlier property is examined again. With lines for "A" and "C"
        // in the template and A, B, C in the description, B stops at C's line and is generated
        // before it; the search for C then starts with that same line.
        if (m_pending) {
            line = *m_pending;
            m_pending.reset();
        } else if (templateAtEnd()) {
            return missingLabel(section.end);
        } else {
            line = readTemplate();
        }
        if (contains(line, section.end)) {
            m_pending = line;
            m_endReached = true;
            return true;
        }
        const std::size_t keyword = line.find(section.keyword);
        if (keyword != std::string_view::npos) {
            std::size_t from = keyword;
            if (section.keyAt == KeyAt::ThirdQuote) {
                from = line.find('"');
                // Moves on twice from the first quote. With fewer than three quotes from becomes
                // npos, the text below is empty, and the line counts as another property's.
                for (int quote = 1; quote < 3 && from != std::string_view::npos; ++quote)
                    from = line.find('"', from + 1);
            } else if (section.keyAt == KeyAt::AfterFirstQuote) {
                from = line.find('"');
                if (from != std::string_view::npos)
                    ++from;
            }
            const std::string_view text
                = from == std::string_view::npos ? std::string_view() : line.substr(from);
            if (!startsWithNoCase(text, key)) {
                m_pending = line;
                return true;
            }
        }
        // Lines without the keyword reach this test as well and match by the name alone. Here
        // letter case counts, so a line whose name differs only in case is copied and the search
        // goes on.
        if (contains(line, needle)) {
            if (!m_force) {
                write(line);
                found = Found::Kept;
            } else {
                // The matched line itself is dropped simply by not being written; this removes the
                // lines that belong to it.
                dropAfterExisting(section);
                found = Found::Replaced;
            }
            return true;
        }
        write(line);
    }
}

// Removes the rest of an old block so that the new one does not stand beside it. The constants
// block is read through its "End If". For Add and Load, following lines that contain m_base go,
// and the first line without it is kept pending. Code without companion lines needs nothing more.
void SourceMerge::dropAfterExisting(const Section &section)
{
    switch (section.dropAlso) {
    case DropAlso::Nothing:
        break;
    case DropAlso::ThroughEndIf:
        while (!templateAtEnd() && !contains(readTemplate(), "End If")) { }
        break;
    case DropAlso::LinesWithBase:
        while (!templateAtEnd()) {
            const std::string_view line = readTemplate();
            if (!contains(line, m_base)) {
                m_pending = line;
                break;
            }
        }
        break;
    }
}

// Reads forward from the current description line to the property's group
// heading and collects the group's constants.
bool SourceMerge::readConstantGroup(const Property &property)
{
    // The current line is tested before another is read, because the previous group's end may
    // already be this group's heading. Reaching the end of the description without a heading is an
    // error.
    while (!contains(m_line, property.typeWord))
        if (!readDescriptionOrFail())
            return false;
    m_constants.clear();
    while (!descriptionAtEnd()) {
        readDescription();
        const std::size_t equals = m_line.find('=');
        // The group ends at the first line without "=" or with "(". That line stays current for
        // the next group. The end of the description also ends the group, without an error.
        if (contains(m_line, "(") || equals == std::string_view::npos)
            break;
        std::string_view name = firstSourceWord(m_line);
        if (!name.empty() && name.front() == '_')
            name.remove_prefix(1);
        // One space after "=" is dropped. "_dbgLeft = 0" gives the name "dbgLeft" and the value
        // "0", and a line that ends at "=" gives an empty value.
        std::size_t valueStart = equals + 1;
        if (valueStart < m_line.size() && m_line[valueStart] == ' ')
            ++valueStart;
        if (!name.empty())
            m_constants.emplace_back(std::string(m_line.substr(valueStart)), std::string(name));
    }
    return true;
}

// Puts the object before the date at the end of the line, unlike stamp(), which the other stamped
// lines use.
void SourceMerge::writeTry(const Property &p, std::string_view description)
{
    write("t$=" + p.quoted + ": descrip$=\"" + std::string(description) + "\":typeP=\"" + p.category
        + "\": gosub tryprop  'Created by " + m_object + m_date);
}

void SourceMerge::writeNotBoolean(const Property &p)
{
    write("if t$ = " + p.quoted + " then kivprop.text=frmname.controls(i)." + p.name
        + ": GoTo goodfinish" + stamp());
}

void SourceMerge::writeBoolean(const Property &p)
{
    write("if t$ = " + p.quoted + " then TempBool = frmname.controls(i)." + p.name + ": GoTo dobool"
        + stamp());
}

// Writes the quote characters around the value as Chr(34), so the quoted name begins at the third
// literal quote of the line. SaveSection relies on that count, so another literal quote in front
// of the name would break the search.
void SourceMerge::writeSave(const Property &p)
{
    write("errtrue=false:y3 = frmname.Controls(i)." + p.name
        + ": if errtrue= false then Print #20, Chr(34); frmname.Controls(i)." + p.name
        + ";Chr(34);\",\";" + p.quoted + " " + stamp());
}

// The closing "End If" is what dropAfterExisting looks for when a later forced run replaces the
// block. A constant "dbgLeft" of value "0" becomes the item "0 - dbgLeft".
void SourceMerge::writeConstants(const Property &p)
{
    write("If kivprop.Text = " + p.quoted + " Then");
    for (const auto &[value, name] : m_constants)
        write("     Combo1.AddItem \"" + value + " - " + name + "\"");
    write("End If");
}

void SourceMerge::writeComboSet(const Property &p)
{
    write("    If kivprop.Text = " + p.quoted + " Then Frmname.Controls(IndexProp)." + p.name
        + "= Temp: GoTo kivendclick" + stamp());
}

// Writes three lines, for the base name followed by 1, 2 and 3. The counter is a character, so +
// appends the digit to the name.
void SourceMerge::writeAdd()
{
    for (char k = '1'; k <= '3'; ++k) {
        const std::string element = m_base + k;
        write("If Combo2.Text = \"" + element + "\" Then TempIndx = Frmname." + element
            + "().Count: Set SaveControl = Frmname." + element + "(TempIndx): GoTo goodfin"
            + stamp());
    }
}

void SourceMerge::writeLoad()
{
    // The length of the base name plus its one digit: "Grid" gives 5, so the generated test
    // compares left(Y, 5 ) with "Grid1".
    const std::string length = " " + std::to_string(m_base.size() + 1) + " ";
    for (char k = '1'; k <= '3'; ++k) {
        const std::string element = m_base + k;
        write("If left(Y," + length + ") = \"" + element + "\" Then Load Frmname." + element
            + "(Val(Kiv))" + stamp());
    }
}

void SourceMerge::writeRead(const Property &p)
{
    // Strings and Booleans take the text as it was read; the remaining categories, Combo, Picture
    // and Color among them, pass through Val.
    const bool asText = p.category == "String" || p.category == "Boolean";
    write("If Descrip = " + p.quoted + " Then Frmname.Controls(i)." + p.name + " = "
        + (asText ? "Kiv: goto getprop" : "Val(Kiv): GoTo getprop") + stamp());
}

void SourceMerge::writeTextSet(const Property &p)
{
    write("    If kivprop.Text = " + p.quoted + " Then Frmname.Controls(IndexProp)." + p.name
        + "= y: GoTo showit" + stamp());
}

} // namespace
} // namespace detail

// Asks both questions before any merging. Cancelling either returns empty output and the end
// Cancelled without a message. A merge that ends early still returns its partial output next to
// the outcome, so the caller can save it.
SourceMergeResult mergeSource(const SourceMergeInput &input, Prompts &prompts, const Clock &clock)
{
    using Buttons = Prompts::Buttons;
    using Answer = Prompts::Answer;
    SourceMergeResult result;

    const Answer force = prompts.messageBox(
        fillText(shownText("morvane::SourceGenerator",
                     "Going to generate source code from file:%1 Do you want to force all "
                     "properties in (click yes) or only create new properties currently unknown "
                     "for this control (click no)."),
            {input.descriptionName}),
        shownText("morvane::SourceGenerator", "Force Entries"), Buttons::YesNoCancel, Answer::No);
    if (force == Answer::Cancel) {
        result.outcome.end = GeneratorOutcome::End::Cancelled;
        return result;
    }
    const Answer programmable = prompts.messageBox(
        shownText("morvane::SourceGenerator",
            "Normally the program searches for Createable Objects, Optionally it can search for "
            "Programmable Objects (like columns in a Grid). If you want Programmable Objects "
            "instead of Createable Objects Click yes. Click no by default to do Programmable "
            "Objects."),
        shownText("morvane::SourceGenerator", "Createable / Programmable Objects"),
        Buttons::YesNoCancel, Answer::No);
    if (programmable == Answer::Cancel) {
        result.outcome.end = GeneratorOutcome::End::Cancelled;
        return result;
    }

    // Set only after the questions, so the busy pointer does not show over the message boxes.
    // Since run reports its errors in the outcome, the reset below is also reached after a failed
    // merge.
    if (input.setMousePointer)
        input.setMousePointer(11);
    detail::SourceMerge merge(input, clock);
    merge.setFlags(force == Answer::Yes, programmable == Answer::Yes);
    result.outcome = merge.run();
    result.output = merge.takeOutput();
    if (input.setMousePointer)
        input.setMousePointer(0);
    return result;
}

} // namespace morvane
