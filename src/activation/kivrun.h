#pragma once

#include "morvane_export.h"

#include "hostmodel/hostform.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace morvane {

struct DesignState;

// The base name of a form's properties file, given as text or as a number;
// a number becomes its decimal text without blanks.
class MORVANE_EXPORT PassIni
{
public:
    PassIni(std::string_view text)
        : m_text(text)
    {
    }
    PassIni(const char *text)
        : m_text(text)
    {
    }
    PassIni(const std::string &text)
        : m_text(text)
    {
    }
    PassIni(int number)
        : m_text(formatNumber(number))
    {
    }
    PassIni(std::int64_t number)
        : m_text(formatNumber(double(number)))
    {
    }
    PassIni(double number)
        : m_text(formatNumber(number))
    {
    }
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

// The class a host creates. It holds no state: both calls store the form and
// the base name in the process's DesignState.
class MORVANE_EXPORT KivRun
{
public:
    KivRun();
    ~KivRun();
    KivRun(const KivRun &) = delete;
    KivRun &operator=(const KivRun &) = delete;

    // Does nothing.
    void main();

    // Opens the designer window on the form, modally, and returns "MOVEON",
    // "RESIZE" or empty text. Fails when the form is null, the window cannot
    // be shown or the start directory no longer exists.
    Result<std::string> Show(HostForm *passForm, const PassIni &passIni);

    // Applies baseName + ".ini" from the current directory to the form;
    // first records the form's defaults there when it has none, from the
    // form as the host built it. Always returns empty text. Fails only for
    // a null form. When the form as the host built it is no longer the one
    // its defaults were taken from (a control added, removed, renamed or put
    // into another container), the layout is first carried onto it and the
    // user is told once what could not be carried.
    Result<std::string> KivRead(HostForm *passForm, const PassIni &passIni);

    // Number of live instances (the can-unload entry point asks).
    static int instanceCount();
};

// The seam through which Show opens the designer window: it runs the window
// modally on the design state and returns when the window has closed.
// Setting one returns the runner it replaces (tests put the window back).
using DesignerWindowRunner = std::function<Status(DesignState &)>;
MORVANE_EXPORT DesignerWindowRunner setDesignerWindowRunner(DesignerWindowRunner runner);

// The seam through which KivRead tells the user something outside the
// designer window (a message box with OK); without one nothing is shown.
using NoticeRunner = std::function<void(std::string_view)>;
NoticeRunner setNoticeRunner(NoticeRunner runner);
// Tells the user `text` through the notice runner, as KivRead does.
void tellNotice(std::string_view text);

} // namespace morvane
