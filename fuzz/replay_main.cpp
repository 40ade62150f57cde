// Without libFuzzer (a g++ build): runs every file named on the command line, or found in a folder
// named there, through the target once. The suite replays the seed corpora this way. A folder given
// as `--testdata DIR` is the team's shared test data, which a fresh clone may lack: without it the
// rest is replayed and the run reports itself skipped (exit 77), or failed when PG_REQUIRE_TESTDATA=1.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

int runFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 0;
    bool missingTestData = false;
    for (int i = 1; i < argc; ++i) {
        const bool testData = std::strcmp(argv[i], "--testdata") == 0 && i + 1 < argc;
        if (testData) ++i;
        const fs::path p = argv[i];
        std::error_code ec;
        if (testData && !fs::is_directory(p, ec)) {
            std::fprintf(stderr, "no shared test data: put its files in %s (or configure with -DPG_SHARED_TESTDATA=DIR)\n",
                         p.lexically_normal().c_str());
            missingTestData = true;
        } else if (fs::is_directory(p, ec)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::recursive_directory_iterator(p, ec))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) runs += runFile(f);
        } else if (fs::is_regular_file(p, ec)) {
            runs += runFile(p);
        } else {
            std::fprintf(stderr, "no file or folder %s\n", argv[i]);
            return 2;
        }
    }
    // The empty input too: every reader must take it.
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::printf("%d inputs replayed\n", runs + 1);
    if (missingTestData) {
        const char* required = std::getenv("PG_REQUIRE_TESTDATA");
        return required && std::strcmp(required, "1") == 0 ? 2 : 77;
    }
    return runs > 0 ? 0 : 2;
}
