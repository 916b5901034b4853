#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/config.h"
#include "main/init_site.h"
#include "model/cfg_settings.h"

namespace {

// The zo.cfg of a new site names every setting of the table, and a setting
// with a default is shown with that default, commented out: the admin reads
// what holds without the line.
TEST(InitSite, ZoCfgListsEverySettingWithItsDefault) {
    const std::string cfg = zedo::siteCfgText("/srv/stats");
    for (size_t k = 0; k < zedo::kCfgSettings.size(); ++k) {
        const zedo::CfgSettingRow& row = zedo::kCfgSettings[k];
        const std::string keyword(row.keyword);
        SCOPED_TRACE(keyword);
        EXPECT_EQ(keyword, zedo::cfgKeyWords[k]);
        const bool listed = cfg.starts_with(keyword) || cfg.find("\n" + keyword) != std::string::npos ||
                            cfg.find("\n//" + keyword) != std::string::npos;
        EXPECT_TRUE(listed);
        if (!row.fallback.empty()) {
            EXPECT_NE(cfg.find("\n//" + keyword + std::string(row.fallback) + "\n"), std::string::npos);
        }
    }
    // What is on differs from the defaults: only the periods and the archive,
    // which have none (the archive beside the site's folder), and the player
    // pages named after the players.
    size_t on = 0;
    for (size_t at = 0; at < cfg.size(); at = cfg.find('\n', at) + 1) {
        if (cfg.compare(at, 4, "set ") == 0) {
            EXPECT_TRUE(cfg.compare(at, 11, "set period ") == 0 || cfg.compare(at, 12, "set archive ") == 0 ||
                        cfg.compare(at, 23, "set PlayerPages byname\n") == 0)
                << cfg.substr(at, cfg.find('\n', at) - at);
            ++on;
        }
        if (cfg.find('\n', at) == std::string::npos) break;
    }
    EXPECT_EQ(on, 4u);
    EXPECT_NE(cfg.find("\nset archive ../stats.archive/\n"), std::string::npos);
    EXPECT_TRUE(zedo::kCfgSettings[zedo::kSetPeriod].fallback.empty());
}

}  // namespace
