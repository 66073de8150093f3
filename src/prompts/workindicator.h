#pragma once

namespace morvane {

// What the save engine shows while it works: the progress bar and the
// window's mouse pointer. The designer binds it to its widgets; tests record it.
class WorkIndicator
{
public:
    virtual ~WorkIndicator() = default;

    // Shows the progress bar with its range.
    virtual void showProgress(int minimum, int maximum) = 0;
    virtual void setProgress(int value) = 0;
    virtual void hideProgress() = 0;
    // The hourglass while busy, the normal pointer otherwise.
    virtual void setBusy(bool busy) = 0;
};

} // namespace morvane
