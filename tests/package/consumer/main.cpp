#include <activation/kivrun.h>

#include <cstdio>

int main()
{
    morvane::KivRun kiv;
    kiv.main();
    // A null form is refused before any file is touched.
    auto result = kiv.KivRead(nullptr, "Orders");
    std::puts(result ? "unexpected" : "refused");
    return result ? 1 : 0;
}
