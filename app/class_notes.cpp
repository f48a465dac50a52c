/*
 * Holds a fixed table of class names with their descriptions and answers two questions from it:
 * the text for one name, and the list of names. Both functions walk the same table, so a new entry
 * shows up in both without other changes. The table is constant and its text consists of string
 * literals, so what the functions point to stays valid for the life of the program. No set-up and
 * no order of calls is needed.
 */
#include "app/class_notes.h"

#include <utility>
#include <vector>

namespace courier {
namespace {

// Keys must match the class name letter for letter, capitals included: "cashAdd" is found,
// "CashAdd" is not. Entries stand in byte order, capitals before small letters, so "CamParent"
// precedes "Camera" and "cashAdd" follows "Volume"; the lookup does not depend on it. A note split
// over several literals is joined without a separator, so each piece but the last ends with its
// own space. Keep names unique, since the lookup stops at the first match.
constexpr std::pair<std::string_view, const char*> kNotes[] = {
    {"Animator",
     "Plays animation states chosen by named boolean parameters (\"move\", "
     "\"throwRight\", \"happy\")."},
    {"AudioSource", "Plays a sound clip; the sound manager and cash pickups play through one."},
    {"Button", "Calls an operation by name on a target object when pressed."},
    {"CamFollower",
     "Camera mode of the finale: follows the money stack once a \"Ground\" "
     "contact enables it."},
    {"CamParent", "Marks the camera rig; registers its instance, nothing else."},
    {"Camera", "The view: field of view in degrees, near and far planes in metres."},
    {"Character",
     "A rider with a ragdoll, held from its first frame; a rider touching a \"Car\" makes the "
     "first rider go limp 1 s later."},
    {"CrashImpact",
     "On the vehicle: knocks a car that hits it aside, holds the rigs and shakes the "
     "camera."},
    {"Enemy", "No fields and no rules; kept so that content carrying it loads."},
    {"ForPlayerSelecter",
     "The vehicle skin selector under its second name; the same as shopmanager."},
    {"GameData",
     "Adds 500 \"Coins\" on its first frame and holds the gun and character "
     "records."},
    {"GameManager",
     "Hold-to-drive: runs both rigs' path followers while the pointer is held and "
     "sets \"move\" on the six riders."},
    {"Image", "A coloured rectangle (or disc) of the interface."},
    {"InGameUI", "The level's HUD and result panels; without it a level never ends."},
    {"LevelReward",
     "On the complete panel: counts the level cleared and pays its reward by "
     "Collect."},
    {"Light", "The sun: direction, colour, intensity and ambient light."},
    {"MainMenu",
     "The loader: on its first frame opens the level saved under \"level\", or a random one "
     "once the last level is reached."},
    {"MeshRenderer", "Draws a primitive shape (box, cylinder, sphere, capsule, cone, plane)."},
    {"Multiplicator", "Marks the stairs; registers its instance, nothing else."},
    {"ParticleEffect",
     "Confetti, money bursts and sparkles: plays on Play, or on its first active frame with "
     "playOnStart."},
    {"PathFollower",
     "Carries its node along world waypoints at a speed while running (rigs and "
     "traffic); +Z faces the travel."},
    {"PauseMenu", "Shows its panel on Escape or Pause and hides it on Resume."},
    {"PlayerSelected", "Shows the chosen vehicle skin and records cleared levels."},
    {"PlayerSelection",
     "The weapon and character shop's buy and select operations and the lock icons of its "
     "buttons."},
    {"PlayerSpawner",
     "Shows the model of the stored gun; the shop shows later choices through it."},
    {"RigidBody", "A physics body: kinematic (moves with its node) or dynamic with gravity."},
    {"SceneLink", "Opens a scene by name (for menu buttons)."},
    {"ShopBuyCoins", "A shop tile with its price in \"Coins\"."},
    {"Sky", "Sky gradient above the horizon and distance fog."},
    {"SoundManager", "The shared player of the six sound cues; survives scene loads."},
    {"Step", "A stair step of the finale (tag \"Step\"); no rules of its own."},
    {"Stock", "On every money block template: lands the block on the stair step it touches."},
    {"TakeScreenShot", "Saves screenshots on G (screen size) and H (five times)."},
    {"TextLabel", "A line of text of the interface."},
    {"UiManagerNew",
     "The shop scene's panels: switches between menu and shop, keeps the coin label and the "
     "not-enough-coins panel."},
    {"UiRect", "Places an interface element on the 540x960 reference canvas."},
    {"Vehicle",
     "The delivery vehicle's contact rules: parcels, cash-in, cars, delivery points "
     "and the stair finale."},
    {"Volume",
     "A collision shape; a trigger reports contacts without colliding; its layer and "
     "mask choose which contacts it reads."},
    {"cashAdd",
     "Five cash for each \"cash\" note and \"overtake\" zone the vehicle touches; pays the "
     "level rewards."},
    {"shopmanager",
     "The vehicle skin selector: browses skins with wrap-around, buys one with \"Cash\", starts "
     "play."},
};

}  // namespace

// Names come in table order, and a name entered twice would be listed twice. The vector is new on
// each call, but its views point at the table's literals, so they may be kept after the vector is
// gone.
std::vector<std::string_view> ClassesWithNotes() {
  std::vector<std::string_view> names;
  for (const auto& [name, note] : kNotes) names.push_back(name);
  return names;
}

// Searches from the top, comparing length and characters, so type need not end in a zero byte. An
// empty type matches no entry and gives null. The note is a zero-terminated literal that the
// caller must not free.
const char* ClassNote(std::string_view type) {
  for (const auto& [name, note] : kNotes) {
    if (name == type) return note;
  }
  return nullptr;
}

}  // namespace courier
