// A load run of the PostgreSQL layout store: 50 connections (one thread and
// one store each) read one of 20 forms' layouts at random and now and then
// save one against the version they read, for 10 seconds. Reports reads per
// second, the 99th percentile of a read, saves and conflicts; fails when a
// read or save errs or when a landed save is missing from the history.
//   qt_storeload_bench [--connections N] [--forms N] [--seconds S]
#include "pgstore/postgresstore.h"
#include "support/filetesting.h"
#include "support/testpostgres.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace morvane;
using Clock = std::chrono::steady_clock;

namespace {

// Each thread fills a Tally of its own without locking and adds it to the shared total once, after
// its timed loop, so threads do not wait for one another while measuring.
struct Tally
{
    std::vector<double> readMs;
    long saves = 0;
    long conflicts = 0;
    long errors = 0;
    std::string firstError;
    std::set<std::pair<std::string, std::string>> landed; // form, bytes
};

// Takes the first match that has a value after it; a name in last place is ignored and the
// fallback stands. The value is clamped to 1..most, so "--connections 500" gives 90, and text that
// atoi reads as 0 gives 1.
int option(int argc, char **argv, const char *name, int fallback, int most)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::clamp(std::atoi(argv[i + 1]), 1, most);
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int connections = option(argc, argv, "--connections", 50, 90);
    const int forms = option(argc, argv, "--forms", 20, 1000);
    const int seconds = option(argc, argv, "--seconds", 10, 120);

    std::string why;
    bool skip = false;
    morvane::testing::TestPostgres *server = morvane::testing::TestPostgres::instance(&why, &skip);
    if (!server || !server->freshDatabase("store_load", &why)) {
        std::cerr << "no PostgreSQL server: " << why << "\n";
        return skip ? 0 : 1;
    }
    morvane::testing::TempDir caches;
    auto open = [&](int n) {
        PostgresStore::Options options;
        options.connection = server->socketUrl("store_load");
        options.application = "load";
        // One directory per store: the threads use 0 and up, the filling store -1 and the checking
        // store -2, so no two stores share a cache.
        options.cacheDirectory = caches.path() / std::to_string(n);
        return PostgresStore::open(options);
    };
    std::string layout;
    for (int line = 0; line < 4000; ++line)
        layout += "\" " + std::to_string(line) + " \",Left\r\n";
    {
        // This store goes out of scope before the load threads start.
        auto setup = open(-1);
        for (int f = 0; f < forms; ++f)
            if (!setup || !(*setup)->write(StoreKey::layout("Form" + std::to_string(f)), layout)) {
                std::cerr << "cannot fill the store\n";
                return 1;
            }
    }

    std::mutex mutex;
    Tally total;
    // The deadline is shared and set before the threads exist, so the time each takes to open its
    // store comes out of the run.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int t = 0; t < connections; ++t) {
        threads.emplace_back([&, t] {
            Tally mine;
            auto store = open(t);
            if (!store) {
                std::lock_guard lock(mutex);
                ++total.errors;
                return;
            }
            // Seeded with the thread number, so each thread draws a sequence of its own that is
            // the same in every run.
            std::mt19937 rng {unsigned(t)};
            long step = 0;
            while (Clock::now() < end) {
                const std::string form = "Form" + std::to_string(rng() % unsigned(forms));
                const StoreKey key = StoreKey::layout(form);
                const Clock::time_point start = Clock::now();
                Result<StoredDocument> doc = (*store)->read(key);
                // Recorded before the result is looked at, so failed reads count in the rate and
                // the percentile too.
                mine.readMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (!doc) {
                    ++mine.errors;
                    mine.firstError = std::string(doc.error().description());
                    continue;
                }
                // About one read in fifty saves.
                if (rng() % 50 == 0) {
                    // Thread and step make the bytes unique, which the history check relies on:
                    // the first save tried by thread 3 ends in a line with "3-1". The step also
                    // grows on a conflict, so a refused text is not written again.
                    const std::string bytes = layout + "\" " + std::to_string(t) + "-"
                        + std::to_string(++step) + " \",Tag\r\n";
                    // Passes the version just read as the base; when another connection has saved
                    // the form in between, the store answers with a conflict, which is an expected
                    // outcome and not an error.
                    Result<std::string> saved
                        = (*store)->write(key, bytes, BaseVersion::of(doc->version));
                    if (saved) {
                        ++mine.saves;
                        mine.landed.insert({form, bytes});
                    } else if (saved.error().number() == errors::StoreConflict) {
                        ++mine.conflicts;
                    } else {
                        ++mine.errors;
                        mine.firstError = std::string(saved.error().description());
                    }
                }
            }
            std::lock_guard lock(mutex);
            total.readMs.insert(total.readMs.end(), mine.readMs.begin(), mine.readMs.end());
            total.saves += mine.saves;
            total.conflicts += mine.conflicts;
            total.errors += mine.errors;
            if (total.firstError.empty())
                total.firstError = mine.firstError;
            total.landed.insert(mine.landed.begin(), mine.landed.end());
        });
    }
    // After the joins no thread touches total, so the code below reads it without the lock.
    for (std::thread &t : threads)
        t.join();

    // Nothing lost: every landed save is in its form's history.
    long missing = 0;
    // If this store does not open, or a form's history cannot be read, the saves it would confirm
    // count as missing and the run fails.
    auto check = open(-2);
    std::map<std::string, std::set<std::string>> history;
    for (int f = 0; f < forms && check; ++f) {
        const std::string form = "Form" + std::to_string(f);
        Result<std::vector<StoredDocument>> versions = (*check)->history(StoreKey::layout(form));
        if (versions)
            for (const StoredDocument &v : *versions)
                history[form].insert(v.bytes);
    }
    for (const auto &[form, bytes] : total.landed)
        missing += history[form].count(bytes) == 0;

    std::sort(total.readMs.begin(), total.readMs.end());
    // After the sort, the index is 99 hundredths of the count: 200 reads give index 198. No reads
    // give 0.
    const double p99 = total.readMs.empty()
        ? 0
        : total.readMs[std::min(total.readMs.size() - 1, total.readMs.size() * 99 / 100)];
    std::printf("connections %d, forms %d, %d s\n", connections, forms, seconds);
    std::printf("reads %zu, reads/s %.0f, read p99 %.2f ms\n", total.readMs.size(),
        double(total.readMs.size()) / seconds, p99);
    std::printf("saves %ld, conflicts %ld, errors %ld, landed saves missing from the history %ld\n",
        total.saves, total.conflicts, total.errors, missing);
    if (!total.firstError.empty())
        std::printf("first error: %s\n", total.firstError.c_str());
    return total.errors == 0 && missing == 0 ? 0 : 1;
}
