// The two views of the player page's weapon tables, as the template keywords
// choose them: the weapons' normal or their alternate fire.
#pragma once

namespace zedo {

// TablePlayerWeaponUsage/FragsDeaths: which fire of the weapons they show.
enum PlayerTableMode : int {
    kPrimaryFire = 0,  // the weapons' normal fire
    kAltFire = 1,      // their alternate fire
};

}  // namespace zedo
