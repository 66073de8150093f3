#pragma once

#include "generator/clock.h"
#include "prompts/prompts.h"

#include <functional>
#include <string>
#include <string_view>

namespace morvane {

// How a run of the source generator ended.
struct GeneratorOutcome
{
    enum class End {
        Completed, // every section written (the copies to Morvane.bak/.FRM follow)
        Cancelled, // Cancel in one of the two questions
        ObjectNotFound, // the description has no object line before its last line
        ReasonCancelled, // a count line or the template ended too early
        MissingLabel, // a template marker is missing
        Failed, // an error: a file, the room for properties, the description's end
    };
    End end = End::Completed;
    // The message the run shows the user at its end; empty when it shows none.
    std::string message;

    bool completed() const { return end == End::Completed; }
};

// The message that ends a run after an error: " 53File not found Occurred during source build."
std::string sourceBuildFailure(int number, std::string_view text);

// The text part of one run: the control description and the template in memory.
struct SourceMergeInput
{
    std::string_view description;
    std::string_view templateText;
    // The description file's name as the questions and messages show it.
    std::string descriptionName;
    // Receives the mouse pointer the run wants: 11 (busy) from the second
    // answer on, 0 at the end. May be empty.
    std::function<void(int)> setMousePointer;
};

struct SourceMergeResult
{
    GeneratorOutcome outcome;
    // What Morvane.new receives: every line ended by CR LF; empty after a Cancel.
    std::string output;
};

// Asks the force and object-kind questions through `prompts`, then merges the
// description into the template in one forward pass. Shows no message of its
// own: the caller shows `outcome.message` once the output is saved.
SourceMergeResult mergeSource(const SourceMergeInput &input, Prompts &prompts, const Clock &clock);

} // namespace morvane
