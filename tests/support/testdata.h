// The team's shared test data (the PNG and JSON suites) lives beside the checkout, in
// ../shared/testdata (or where -DPG_SHARED_TESTDATA points). A clone without it skips the tests that
// read it, saying where the files go; PG_REQUIRE_TESTDATA=1 (set by CI) makes that a failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testdata {

inline std::filesystem::path folder(const std::string& suite) { return std::filesystem::path(PG_TESTDATA_DIR) / suite; }

// Why the suite cannot be read, or nothing when its folder is there.
inline std::optional<std::string> missing(const std::string& suite) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder(suite), ec)) return std::nullopt;
    return "no " + suite + " test data: put its files in " + folder(suite).lexically_normal().string() +
           " (or configure with -DPG_SHARED_TESTDATA=DIR)";
}

inline bool required() {
    const char* v = std::getenv("PG_REQUIRE_TESTDATA");
    return v && std::string(v) == "1";
}

}  // namespace testdata

// At the top of a test that reads a shared suite: skips it, or fails it under CI, when the suite is absent.
#define PG_NEED_TESTDATA(suite)                                                \
    do {                                                                       \
        if (const auto why_ = testdata::missing(suite)) {                      \
            if (testdata::required()) FAIL() << *why_ << " (PG_REQUIRE_TESTDATA=1)"; \
            GTEST_SKIP() << *why_;                                             \
        }                                                                      \
    } while (0)
