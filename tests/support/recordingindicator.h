#pragma once

#include "prompts/workindicator.h"

#include <string>
#include <vector>

namespace morvane::testing {

// Records what the save engine shows, one short line per event:
// "busy", "normal", "show 0..3", "value 2", "hide".
class RecordingIndicator : public WorkIndicator
{
public:
    void showProgress(int minimum, int maximum) override
    {
        events.push_back("show " + std::to_string(minimum) + ".." + std::to_string(maximum));
    }
    void setProgress(int value) override { events.push_back("value " + std::to_string(value)); }
    void hideProgress() override { events.push_back("hide"); }
    void setBusy(bool busy) override { events.push_back(busy ? "busy" : "normal"); }

    std::vector<std::string> events;
};

} // namespace morvane::testing
