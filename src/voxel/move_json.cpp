// Installs the packaged voxel model files into the data folder, once per application version.
#include "voxel/move_json.h"

#include <charconv>
#include <cmath>

#include "core/artwork_files.h"
#include "core/global_values.h"
#include "core/preference_keys.h"
#include "platform/core/journal.h"
#include "platform/core/resources.h"
#include "platform/services/services.h"
#include "platform/storage/preference_store.h"
#include "voxel/model_file.h"

namespace VoxelProject {

void MoveJSON::awake() { install(); }

std::optional<float> MoveJSON::versionNumber(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    float v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

void MoveJSON::install() {
    const std::string text = pg::Services::app().version();
    const auto v = versionNumber(text);
    if (!v) {
        // Without a number there is nothing to compare; files already installed stay in use.
        pg::log::error("application version \"" + text + "\" is not a decimal number; model files not installed");
        return;
    }
    auto& prefs = pg::PreferenceStore::current();
    float installed = prefs.getFloat(keys::AppVersion, 0);
    if (!std::isfinite(installed)) installed = 0;  // a damaged record must not stop installing for good
    if (!(*v > installed)) return;
    dataFolder().createFolder("Json File");
    const auto& counts = GlobalValues::totalVoxelModels;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        const std::string folder = "Json File/" + std::to_string(c);
        dataFolder().createFolder(folder);
        for (int m = 0; m < counts[c]; ++m) moveJSONData(folder + "/" + std::to_string(m) + ".json");
    }
    prefs.setFloat(keys::AppVersion, *v);
}

void MoveJSON::moveJSONData(const std::string& relativePath) {
    if (dataFolder().exists(relativePath)) return;
    // The packaged assets are read through the resource loader: a plain folder on the desktop, the
    // package archive elsewhere.
    std::string_view resource = relativePath;
    if (resource.ends_with(".json")) resource.remove_suffix(5);
    auto bytes = pg::Resources::instance().loadBytes(resource, {".json"});
    if (!bytes) return;
    if (bytes->size() > kMaxModelFileBytes) {
        pg::log::error("packaged model " + relativePath + " is larger than a model file may be; not installed");
        return;
    }
    dataFolder().writeFileAtomic(relativePath, *bytes);
}

}  // namespace VoxelProject
