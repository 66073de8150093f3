/*
 * Carries out a generator run on disk and handles the dialogue around it. A run reads the control
 * description and the template, lets mergeSource ask its questions and merge the two texts, and
 * stores the result in Morvane.new before it touches Morvane.FRM. File names pass through
 * findFileNoCase, so existing files are met whatever their letter case. File errors and early ends
 * of the merge come back as one GeneratorOutcome, whose message generateSource shows.
 * askGeneratorFiles stands apart from the run and only collects two file names.
 */
#include "generator/generator.h"

#include "files/filelayer.h"
#include "hostmodel/errorcatalogue.h"
#include "hostmodel/translation.h"

#include <algorithm>
#include <optional>

namespace morvane {

namespace fs = std::filesystem;

namespace detail {
namespace {

bool equalNoCase(const std::string &a, const std::string &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The run's failure message names the error without the file's path, which
// the file layer appends after ": ".
GeneratorOutcome failed(const HostError &error)
{
    const std::string shown = shownDescription(error);
    // Without ": " in the text, find gives npos and substr keeps the whole description. "Path not
    // found: C:\x" becomes "Path not found".
    const std::string_view text = std::string_view(shown).substr(0, shown.find(": "));
    return {GeneratorOutcome::End::Failed, sourceBuildFailure(error.number(), text)};
}

GeneratorOutcome run(const GeneratorRequest &request, Prompts &prompts, const Clock &clock)
{
    FileLayer &files = request.files ? *request.files : defaultFileLayer();
    std::error_code ec;
    const fs::path directory = request.directory.empty() ? fs::current_path(ec) : request.directory;
    const std::string descriptionName
        = request.descriptionFile.empty() ? std::string("Output.prn") : request.descriptionFile;

    Result<std::string> description = files.readFile(findFileNoCase(directory, descriptionName));
    if (!description)
        return failed(description.error());
    Result<std::string> templateText
        = files.readFile(findFileNoCase(directory, request.templateFile));
    if (!templateText)
        return failed(templateText.error());
    // Written empty before the questions are asked, so a folder that cannot be written ends the
    // run before the user has answered anything. A cancelled question therefore leaves an empty
    // Morvane.new behind.
    const fs::path newFile = findFileNoCase(directory, "Morvane.new");
    if (Status created = files.writeFile(newFile, {}); !created)
        return failed(created.error());

    SourceMergeResult merged = mergeSource(
        {*description, *templateText, descriptionName, request.setMousePointer}, prompts, clock);
    // Saved before the outcome is checked, so a merge that ended early leaves its partial output
    // for the user to look at.
    if (Status written = files.writeFile(newFile, merged.output); !written)
        return failed(written.error());
    if (!merged.outcome.completed())
        return merged.outcome;

    const fs::path result = findFileNoCase(directory, "Morvane.FRM");
    // The backup comes first: if it fails, Morvane.FRM has not been touched yet.
    if (Status backup = files.copyFile(result, findFileNoCase(directory, "Morvane.bak")); !backup)
        return failed(backup.error());
    if (Status replaced = files.copyFile(newFile, result); !replaced)
        return failed(replaced.error());
    return merged.outcome;
}

} // namespace
} // namespace detail

fs::path findFileNoCase(const fs::path &directory, const std::string &name)
{
    // An absolute name replaces the directory here, as the path operator / defines it.
    const fs::path given = directory / name;
    std::error_code ec;
    if (fs::exists(given, ec))
        return given;
    const fs::path folder = given.parent_path();
    const std::string wanted = given.filename().string();
    std::optional<fs::path> match;
    // Errors go to ec and end the loop instead of throwing. A match found up to then still counts.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path candidate = it->path();
        // Of several spellings the smallest file name wins, so the choice does not depend on the
        // order in which the directory is listed.
        if (detail::equalNoCase(candidate.filename().string(), wanted)
            && (!match || candidate.filename() < match->filename()))
            match = candidate;
    }
    return match ? *match : given;
}

GeneratorOutcome generateSource(
    const GeneratorRequest &request, Prompts &prompts, const Clock &clock)
{
    GeneratorOutcome outcome = detail::run(request, prompts, clock);
    // A run cancelled at one of the questions carries no message and ends without a box.
    if (!outcome.message.empty())
        prompts.messageBox(outcome.message);
    return outcome;
}

GeneratorFiles askGeneratorFiles(Prompts &prompts)
{
    prompts.messageBox(shownText("morvane::SourceGenerator",
        "Many properties of custom controls come predefined in Morvane. To add the properties "
        "of a new control, print its properties to a text file with an object browser and "
        "feed that file through this source generator. Morvane has to be rebuilt afterwards."));
    // Begins with "|" because it is appended to a filter that already holds one label and pattern
    // pair.
    const std::string allFiles = "|" + shownText("morvane::SourceGenerator", "All files") + "|*";
    GeneratorFiles files;
    FileDialogRequest request;
    request.title = shownText("morvane::SourceGenerator", "Control description");
    request.fileName = files.descriptionFile;
    request.filter
        = shownText("morvane::SourceGenerator", "Text files") + "|*.prn;*.txt" + allFiles;
    if (auto chosen = prompts.openFile(request))
        files.descriptionFile = *chosen;
    request.title = shownText("morvane::SourceGenerator", "Designer source template");
    request.fileName = files.templateFile;
    request.filter = shownText("morvane::SourceGenerator", "Form source") + "|*.frm" + allFiles;
    if (auto chosen = prompts.openFile(request))
        files.templateFile = *chosen;
    return files;
}

} // namespace morvane
