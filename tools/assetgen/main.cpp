// assetgen: runs every content generator into one output folder and writes its manifest.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/generator.h"

// Reads the options, then runs the selected generators one after another through one shared
// AssetWriter, which collects the path and kind of the files they write. The manifest is built
// from that collection after the last generator, so it comes last. Exit code 2 means bad
// arguments, 1 a manifest that could not be written.
int main(int argc, char** argv) {
    std::string out = "assets";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else {
            std::fprintf(stderr, "usage: assetgen [--out DIR] [--only GENERATOR | --only contactsheet | --only contact_sheets]\n");
            return 2;
        }
    }
    assetgen::AssetWriter writer(out);
    for (auto& [name, gen] : assetgen::generators()) {
        if (!only.empty() && name != only) continue;
        // A full run leaves out names that begin with "contact"; they need --only.
        if (only.empty() && name.rfind("contact", 0) == 0) continue;
        writer.setKind(name);
        gen(writer);
    }
    nlohmann::json manifest = nlohmann::json::object();
    for (auto& [path, kind] : writer.files()) manifest[path] = kind;
    if (!writer.writeJson("manifest.json", manifest)) return 1;
    std::printf("assetgen: %zu files in %s\n", writer.files().size(), out.c_str());
    return 0;
}
