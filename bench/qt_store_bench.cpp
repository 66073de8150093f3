// Reading a 100-control form's layout from each layout store (the files
// store, and the PostgreSQL store on a local server with a warm connection),
// and KivRead's reader fed from each store against the same bytes already in
// memory. Compare from interleaved repetitions in one run:
//   qt_store_bench --benchmark_enable_random_interleaving=true --benchmark_repetitions=10
#include "files/filelayer.h"
#include "layout/dumpwriter.h"
#include "layout/layoutreader.h"
#include "pgstore/postgresstore.h"
#include "session/designstate.h"
#include "store/filesstore.h"
#include "support/filetesting.h"
#include "support/memoryhost.h"
#include "support/testpostgres.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace {

using namespace morvane;
using morvane::testing::MemoryForm;
using P = PropertyValue;

// Also fixes lastControlIndex at Controls - 1, so 99, wherever a DesignState is set up for dumping
// or applying.
constexpr int Controls = 100;

// A form of 100 controls, each with the numbers, texts and flags of a
// typical control.
std::unique_ptr<MemoryForm> makeForm()
{
    static const char *const Numbers[] = {"Left", "Top", "Width", "Height", "BackColor",
        "ForeColor", "BorderStyle", "Alignment", "TabIndex", "MaxLength", "FontSize", "Style"};
    static const char *const Texts[] = {"Caption", "DataField", "DataSource", "FontName", "Text"};
    static const char *const Flags[] = {"FontBold", "Visible", "TabStop", "Locked", "WordWrap"};
    auto form = std::make_unique<MemoryForm>("Bench");
    for (int i = 0; i < Controls; ++i) {
        auto &c = form->add("Ctl" + std::to_string(i));
        // n runs on from the numbers into the flags, so neighbouring properties of one control
        // differ.
        int n = 0;
        // Control 3 gets Left 103, Top 203 and so on up to Style 1203.
        for (const char *name : Numbers)
            c.declare(name, P::integer(100 * ++n + i));
        // Only Text starts with a T, so control 3 gets "*Text 3" but "Caption 3".
        for (const char *name : Texts)
            c.declare(name,
                P::text(std::string(name[0] == 'T' ? "*" : "") + name + " " + std::to_string(i)));
        // n is 12 here, so control 0 has FontBold 13 % 2, true, then Visible 14 % 2, false; odd
        // controls have the opposite pattern.
        for (const char *name : Flags)
            c.declare(name, P::boolean((i + ++n) % 2));
    }
    return form;
}

// Holds one dump in memory and in each store, so every benchmark handles the same bytes. Members
// are destroyed in reverse order, so both stores go before the directory they were given.
struct Fixture
{
    std::unique_ptr<MemoryForm> form = makeForm();
    std::string bytes;
    morvane::testing::TempDir dir;
    FileLayer files;
    std::unique_ptr<FilesStore> filesStore;
    std::unique_ptr<PostgresStore> serverStore;

    Fixture()
    {
        DesignState state;
        state.lastControlIndex = Controls - 1;
        writeFullDump(*form, state, bytes);
        filesStore = std::make_unique<FilesStore>(files, "bench");
        filesStore->setDirectory(dir.path());
        (void)filesStore->write(StoreKey::layout("Orders"), bytes);
        std::string why;
        bool skip = false;
        morvane::testing::TestPostgres *server
            = morvane::testing::TestPostgres::instance(&why, &skip);
        // Without a server the constructor returns with serverStore null; the files and memory
        // cases can still run.
        if (!server || !server->freshDatabase("store_bench", &why)) {
            std::cerr << "no PostgreSQL server: " << why << "\n";
            return;
        }
        PostgresStore::Options options;
        options.connection = server->socketUrl("store_bench");
        options.application = "bench";
        options.cacheDirectory = dir.path() / "cache";
        auto opened = PostgresStore::open(options);
        // The store is kept only once the layout is written to it, so a non-null serverStore has
        // held the document the benchmarks read.
        if (opened && (*opened)->write(StoreKey::layout("Orders"), bytes))
            serverStore = std::move(opened).value();
    }

    LayoutStore *store(bool server)
    {
        // The cast gives both branches one pointer type. A null serverStore stays null, which
        // callers test before timing.
        return server ? static_cast<LayoutStore *>(serverStore.get()) : filesStore.get();
    }
};

Fixture &fixture()
{
    // Built on the first call, which comes from a running benchmark and so after main has made the
    // application object. Later calls share it, and a missing server is not tried again.
    static Fixture f;
    return f;
}

void storeRead(benchmark::State &state, bool server)
{
    LayoutStore *store = fixture().store(server);
    if (!store) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    (void)store->read(StoreKey::layout("Orders")); // warm
    for (auto _ : state) {
        Result<StoredDocument> doc = store->read(StoreKey::layout("Orders"));
        // Comparing sizes catches a truncated or empty document without adding a full comparison
        // to the timed loop.
        if (!doc || doc->bytes.size() != fixture().bytes.size()) {
            state.SkipWithError("read failed");
            return;
        }
        // Keeps the compiler from dropping the read as unused.
        benchmark::DoNotOptimize(doc->bytes.data());
    }
}

void kivReadFromStore(benchmark::State &state, bool server)
{
    LayoutStore *store = fixture().store(server);
    if (!store) {
        state.SkipWithError("no PostgreSQL server");
        return;
    }
    DesignState design;
    design.lastControlIndex = Controls - 1;
    // Read and apply are timed together; the gap to kivReadInMemory is what the store adds.
    for (auto _ : state) {
        Result<StoredDocument> doc = store->read(StoreKey::layout("Orders"));
        if (!doc) {
            state.SkipWithError("read failed");
            return;
        }
        // The bytes were dumped from this same form, which is reused for each iteration rather
        // than rebuilt.
        applyLayout(*fixture().form, doc->bytes, design, {});
    }
}

void kivReadInMemory(benchmark::State &state)
{
    DesignState design;
    design.lastControlIndex = Controls - 1;
    for (auto _ : state)
        applyLayout(*fixture().form, fixture().bytes, design, {});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The last argument is passed on as the function's server flag: false picks the files store,
    // true the PostgreSQL one. Registration has to come before RunSpecifiedBenchmarks, which runs
    // only what is registered by then.
    benchmark::RegisterBenchmark("BM_StoreRead/files", storeRead, false);
    benchmark::RegisterBenchmark("BM_StoreRead/postgresql", storeRead, true);
    benchmark::RegisterBenchmark("BM_KivReadFromStore/files", kivReadFromStore, false);
    benchmark::RegisterBenchmark("BM_KivReadFromStore/postgresql", kivReadFromStore, true);
    benchmark::RegisterBenchmark("BM_KivRead/memory", kivReadInMemory);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
