/*
 * Defines the tables that turn record numbers and page slots into words, names and colours, an
 * entry's position being its number. The header's extern declarations give these const tables
 * external linkage, which they would lack without it.
 */
#include "model/vocabulary.h"

#include "model/log_format.h"

namespace zedo {

const std::array<const char*, 11> weaplist = {"Minigun",   "DispersionPistol", "AutoMag",   "Stinger",     "ASMD",
                                              "Eightball", "FlakCannon",       "Razorjack", "GESBioRifle", "Rifle",
                                              "None"};

// Parallel to weaplist (8 is "GESBioRifle" there, "Bio" here) but without "None": number 10 is out
// of range here.
const std::array<const char*, 10> weapShorts = {"MG", "DP", "AM", "S", "Asmd", "EB", "FC", "RJ", "Bio", "R"};

const std::array<const char*, 13> envirolist = {"Fell",     "Drowned",     "Burned",   "Crushed",  "Corroded",
                                                "Exploded", "Shredded",    "Jolted",   "Executed", "Diced",
                                                "Shot",     "Decapitated", "Detonated"};

const std::array<const char*, 5> itemlist = {"None", "JumpBoots", "VoiceBox", "Amplifier", "Dampener"};

// Usable as a C string because kFragTag views a whole literal, whose terminating zero follows the
// last character.
const std::array<const char*, 1> loglist = {kFragTag.data()};

const std::array<const char*, 8> pagelist = {"",        "PlayerNames", "PlayerNetto", "PlayerStats",
                                             "Ranking", "BestOfs",     "DiffMatrix",  "FragMatrix"};

const std::array<const char*, 10> spectrum = {"#ea0000", "#ea8100", "#d9ca00", "#58ea00", "#00d000",
                                              "#00eaa4", "#00b6ea", "#003aea", "#c700ea", "#ea0093"};

const std::array<const char*, 10> intensity = {"#013DFF", "#01B4FF", "#01FFD2", "#01FF5B", "#96FF01",
                                               "#D2FF01", "#FFF001", "#FFB401", "#FF7901", "#FF0101"};

// Mirrors intensity: entry i equals intensity[9 - i], so entry 0 is "#FF0101"; a colour changed in
// one scale must change in both.
const std::array<const char*, 10> INVintensity = {"#FF0101", "#FF7901", "#FFB401", "#FFF001", "#D2FF01",
                                                  "#96FF01", "#01FF5B", "#01FFD2", "#01B4FF", "#013DFF"};

}  // namespace zedo
