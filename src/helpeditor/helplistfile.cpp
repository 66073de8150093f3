/*
 * Finds, reads and writes the text file behind a combo box's help list and keeps the control's Tag
 * in step with it. helpListTarget turns a control into a file name, openHelpList reads that file
 * as lines, and saveHelpListFor writes it, updates the Tag and refills the control. Errors are
 * passed back to the caller, except for the refresh of the control after a save.
 */
#include "helpeditor/helplistfile.h"

#include "files/filelayer.h"
#include "layout/helplist.h"
#include "layout/textlines.h"

namespace morvane {

// "*LIST.TXT,5" gives "LIST.TXT". Without the star the Tag is ignored, so a control named Combo1
// gives "Combo1.TXT".
std::string helpListFileName(std::string_view tag, std::string_view controlName)
{
    std::string name
        = tag.starts_with('*') ? std::string(tag.substr(1)) : std::string(controlName) + ".TXT";
    if (const size_t comma = name.find(','); comma != std::string::npos)
        name.resize(comma);
    if (const size_t percent = name.find('%'); percent != std::string::npos)
        name.resize(percent);
    return name;
}

// With the old Tag "*OLD.TXT,5" and the name "NEW.TXT" the result is "*NEW.TXT,5".
std::string helpListTag(std::string_view oldTag, std::string_view fileName)
{
    std::string tag = "*" + std::string(fileName);
    if (const size_t comma = oldTag.find(','); comma != std::string_view::npos)
        tag += oldTag.substr(comma);
    return tag;
}

Result<OpenedHelpList> openHelpList(const std::filesystem::path &file, FileLayer &files)
{
    Result<HelpListBytes> content = readHelpListFile(file, files);
    if (!content)
        return content.error();
    OpenedHelpList list;
    list.cut = content->cut;
    for (std::string_view line : textLines(content->bytes))
        list.lines.emplace_back(line);
    return list;
}

std::optional<std::string> loadHelpList(const std::filesystem::path &file, FileLayer &files)
{
    Result<OpenedHelpList> list = openHelpList(file, files);
    if (!list || list->lines.empty())
        return std::nullopt;
    std::string text;
    for (size_t i = 0; i < list->lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += list->lines[i];
    }
    return text;
}

Status saveHelpList(const std::filesystem::path &file, std::string_view text, FileLayer &files)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            bytes += "\r\n";
            // CR LF counts as one break, so the line feed is skipped: "a\r\nb\nc" becomes three
            // lines, not four.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            bytes += c;
        }
    }
    // Added whatever the text ends with, so empty text writes one empty line.
    bytes += "\r\n";
    return files.writeFile(file, bytes);
}

Result<HelpListTarget> helpListTarget(HostForm &form, int index)
{
    Result<HostControl *> control = form.controlAt(index);
    if (!control)
        return control.error();
    HelpListTarget target;
    target.control = *control;
    // An unreadable Tag is not an error here: the control is still returned, with tag unset.
    if (Result<PropertyValue> tag = target.control->getProperty("Tag")) {
        target.tag = tag->toText();
        target.fileName = helpListFileName(*target.tag, target.control->controlName());
    }
    return target;
}

Status saveHelpListFor(
    HostControl &control, std::string_view fileName, std::string_view text, FileLayer &files)
{
    // Read before anything is written, so a control without a readable Tag fails with the file
    // untouched.
    const Result<PropertyValue> oldTag = control.getProperty("Tag");
    if (!oldTag)
        return oldTag.error();
    if (Status saved = saveHelpList(std::filesystem::path(fileName), text, files); !saved)
        return saved;
    if (Status tagged
        = control.setProperty("Tag", PropertyValue::text(helpListTag(oldTag->toText(), fileName)));
        !tagged)
        return tagged;
    // The control shows the list as saved, read back as a load reads it, in
    // place of the lines an earlier list added; what the box shows stays.
    const Result<PropertyValue> shown = control.getProperty("Text");
    // From here on the file and Tag are saved, so a failure to refresh the control still reports
    // success.
    if (!control.removeAddedItems())
        return {};
    if (Result<HelpListBytes> saved = readHelpListFile(std::filesystem::path(fileName), files))
        addHelpListLines(control, saved->bytes);
    // Replacing the items may alter the Text, which is put back only if it differs.
    if (const Result<PropertyValue> now = control.getProperty("Text");
        shown && now && !(*now == *shown))
        (void)control.setProperty("Text", *shown);
    return {};
}

} // namespace morvane
