#pragma once

#include "generator/clock.h"
#include "generator/sourcemerge.h"
#include "prompts/prompts.h"

#include <filesystem>
#include <functional>
#include <string>

namespace morvane {

class FileLayer;

// One run of the source generator as the designer's "Apply" button starts it.
struct GeneratorRequest
{
    // The control description; an empty name means "Output.prn".
    std::string descriptionFile;
    // The designer source used as the template, usually "Morvane.FRM".
    std::string templateFile;
    // Where relative names and the fixed names Morvane.new, Morvane.bak and
    // Morvane.FRM live; empty means the current directory.
    std::filesystem::path directory;
    // Receives the mouse pointer the run wants (11 busy, 0 default); may be empty.
    std::function<void(int)> setMousePointer;
    // Reads and writes every file; null means defaultFileLayer().
    FileLayer *files = nullptr;
};

// Reads both files, creates Morvane.new empty, asks the force and object-kind
// questions, merges, and saves what was merged to Morvane.new. After a complete
// run copies Morvane.FRM to Morvane.bak and Morvane.new to Morvane.FRM. Shows
// the outcome's message, if any, as a message box with an OK button. Every
// file is replaced through a temporary file and a rename.
// The fixed names match existing files without regard to letter case.
GeneratorOutcome generateSource(
    const GeneratorRequest &request, Prompts &prompts, const Clock &clock);

// The two file names "Build Source Code" collects.
struct GeneratorFiles
{
    std::string descriptionFile = "Output.prn";
    std::string templateFile = "Morvane.FRM";
};

// The dialogue of "Build Source Code": an information message, then two Open
// dialogs proposing "Output.prn" and "Morvane.FRM"; a dialog closed without a
// choice keeps the proposed name.
GeneratorFiles askGeneratorFiles(Prompts &prompts);

// An existing file in `directory` whose name equals `name` without regard to
// letter case (the exact spelling first); otherwise `directory` / `name`.
// A name with a folder is looked up in that folder.
std::filesystem::path findFileNoCase(
    const std::filesystem::path &directory, const std::string &name);

} // namespace morvane
