// Resources by path regardless of letter case: templates, and files through the installed loader.
#include <gtest/gtest.h>

#include "platform/core/resources.h"

using namespace pg;

TEST(Resources, TemplatesAndFilesAreFoundWithoutRegardToCase) {
    Engine engine;
    auto& r = Resources::instance();
    // The registry is one shared instance, so the test clears it before and after to keep entries
    // from leaking between tests.
    r.clear();
    // The template is given an empty name, and the lookup below shows that it takes its
    // registration path, in the original letter case.
    r.registerTemplate("PrefabCars/12", Template{"", [](GameObject* parent) {
                                                     auto* car = GameObject::create("12", parent);
                                                     GameObject::create("Effects", car);
                                                     return car;
                                                 }});
    // Lookup ignores letter case, a trailing slash and the direction of the slashes.
    for (const char* path : {"PrefabCars/12", "prefabcars/12", "PREFABCARS/12/", "PrefabCars\\12"}) {
        const Template* t = r.findTemplate(path);
        ASSERT_NE(t, nullptr) << path;
        EXPECT_EQ(t->name, "PrefabCars/12");
    }
    // A prefix of a registered path is no match.
    EXPECT_EQ(r.findTemplate("PrefabCars/1"), nullptr);
    GameObject* car = instantiate(*r.findTemplate("prefabCars/12"));
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->child(0)->name(), "Effects");

    std::string asked;
    // Returning nullopt means not found, which loadText passes on as an empty result.
    r.setFileLoader([&](std::string_view path, const std::vector<std::string>&) -> std::optional<std::vector<std::uint8_t>> {
        asked = std::string(path);
        if (resourceKey(path) != "localizationdata/paint garagedefault") return std::nullopt;
        std::string s = "{}";
        return std::vector<std::uint8_t>(s.begin(), s.end());
    });
    EXPECT_EQ(r.loadText("LocalizationData/Paint GarageDefault"), "{}");
    EXPECT_FALSE(r.loadText("LocalizationData/Paint GarageXX"));
    // The loader captures a local by reference, so it must be removed before the test ends. The
    // path that loaded above now fails, so its text was not kept.
    r.setFileLoader(nullptr);
    EXPECT_FALSE(r.loadText("LocalizationData/Paint GarageDefault"));
    r.clear();
}
