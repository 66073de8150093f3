#include "generator/generator.h"

#include "hostmodel/hosterror.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

namespace morvane {

namespace fs = std::filesystem;

namespace detail {
namespace {

constexpr const char *FileNotFoundText = "File not found";
constexpr const char *PathAccessText = "Path/File access error";

bool equalNoCase(const std::string &a, const std::string &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::optional<HostError> readWhole(const fs::path &path, std::string &text)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return HostError(errors::FileNotFound, FileNotFoundText);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return HostError(errors::PathAccess, PathAccessText);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        return HostError(errors::PathAccess, PathAccessText);
    return std::nullopt;
}

std::optional<HostError> writeWhole(const fs::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    out.close();
    if (!out)
        return HostError(errors::PathAccess, PathAccessText);
    return std::nullopt;
}

// Copies a file over another through a file beside the target and a rename,
// so that the target is either the old or the new file, never half of one.
std::optional<HostError> copyOver(const fs::path &from, const fs::path &to)
{
    std::string text;
    if (auto error = readWhole(from, text))
        return error;
    fs::path temporary = to;
    temporary += ".tmp~";
    const auto discardTemporary = [&temporary] {
        std::error_code ec;
        if (fs::is_regular_file(temporary, ec))
            fs::remove(temporary, ec);
    };
    if (auto error = writeWhole(temporary, text)) {
        discardTemporary();
        return error;
    }
    std::error_code ec;
    fs::rename(temporary, to, ec);
    if (ec) {
        discardTemporary();
        return HostError(errors::PathAccess, PathAccessText);
    }
    return std::nullopt;
}

GeneratorOutcome failed(const HostError &error)
{
    return {GeneratorOutcome::End::Failed, sourceBuildFailure(error.number(), error.description())};
}

GeneratorOutcome run(const GeneratorRequest &request, Prompts &prompts, const Clock &clock)
{
    std::error_code ec;
    const fs::path directory = request.directory.empty() ? fs::current_path(ec) : request.directory;
    const std::string descriptionName
        = request.descriptionFile.empty() ? std::string("Output.prn") : request.descriptionFile;

    std::string description;
    if (auto error = readWhole(findFileNoCase(directory, descriptionName), description))
        return failed(*error);
    std::string templateText;
    if (auto error = readWhole(findFileNoCase(directory, request.templateFile), templateText))
        return failed(*error);
    const fs::path newFile = findFileNoCase(directory, "Morvane.new");
    if (auto error = writeWhole(newFile, {}))
        return failed(*error);

    SourceMergeResult merged = mergeSource(
        {description, templateText, descriptionName, request.setMousePointer}, prompts, clock);
    if (auto error = writeWhole(newFile, merged.output))
        return failed(*error);
    if (!merged.outcome.completed())
        return merged.outcome;

    const fs::path result = findFileNoCase(directory, "Morvane.FRM");
    if (auto error = copyOver(result, findFileNoCase(directory, "Morvane.bak")))
        return failed(*error);
    if (auto error = copyOver(newFile, result))
        return failed(*error);
    return merged.outcome;
}

} // namespace
} // namespace detail

fs::path findFileNoCase(const fs::path &directory, const std::string &name)
{
    const fs::path given = directory / name;
    std::error_code ec;
    if (fs::exists(given, ec))
        return given;
    const fs::path folder = given.parent_path();
    const std::string wanted = given.filename().string();
    std::optional<fs::path> match;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path candidate = it->path();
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
    if (!outcome.message.empty())
        prompts.messageBox(outcome.message);
    return outcome;
}

GeneratorFiles askGeneratorFiles(Prompts &prompts)
{
    prompts.messageBox(
        "Many properties of custom controls come predefined in Morvane. To add the properties "
        "of a new control, print its properties to a text file with an object browser and "
        "feed that file through this source generator. Morvane has to be rebuilt afterwards.");
    GeneratorFiles files;
    FileDialogRequest request;
    request.title = "Control description";
    request.fileName = files.descriptionFile;
    request.filter = "Text files|*.prn;*.txt|All files|*";
    if (auto chosen = prompts.openFile(request))
        files.descriptionFile = *chosen;
    request.title = "Designer source template";
    request.fileName = files.templateFile;
    request.filter = "Form source|*.frm|All files|*";
    if (auto chosen = prompts.openFile(request))
        files.templateFile = *chosen;
    return files;
}

} // namespace morvane
