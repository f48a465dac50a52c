/*
 * Keeps a constant table of one-line explanations, keyed by the class or record that declares a
 * field and by the field's name. A second, small table maps a class that reuses another's fields
 * to the class that declares them, so those lines are written once. A lookup first resolves its
 * owner through the second table and then searches the first; the listing functions hand out the
 * contents of each table as they stand, unresolved. It is all constant data, so calls may come in
 * any order and none changes what another returns.
 */
#include "app/field_notes.h"

namespace courier {
namespace {

// One row of kNotes. Owner and field form the key together, since a field name may occur under
// several owners with different meanings: "size" stands under MeshRenderer, UiRect and Volume.
// Nothing here enforces unique keys; FieldNote returns the first match, so a second row for the
// same pair would never be shown. The members only refer to string literals, which live as long as
// the program, so rows own nothing and their texts can be handed out freely.
struct Note {
  // Must be the declaring class or record, spelled exactly, case included: "cashAdd" and
  // "shopmanager" begin in lower case. A class listed on the left of kShared must not be used
  // here. FieldNote swaps "ForPlayerSelecter" for "shopmanager" before it searches, so a row filed
  // under the first name could not be found.
  std::string_view owner;
  // Compared whole and with case, so "ANIMATOR" and "_AS" must stay spelled as they are. A field
  // inside a list entry is filed under its record, not as a path from the class: the "when" of an
  // entry in Animator's "states" is the row ("AnimState", "when").
  std::string_view field;
  // Being a pointer to a literal, it is zero-terminated and can be returned by FieldNote as it is,
  // with nullptr left free to mean that there is no line. A row should therefore always carry a
  // text: a null here would look to the caller like a missing row.
  const char* text;
};

// By class (or record) and field, in the order the class declares its fields.
constexpr Note kNotes[] = {
    {"Animator", "parameters",
     "The boolean parameters rules and states use; all false at start; \"when\" must name one."},
    {"Animator", "states",
     "Each frame the last state whose \"when\" is true plays, else the first without \"when\"."},
    {"AnimState", "name", "A label for the author and for tests; no rule of the game reads it."},
    {"AnimState", "when", "The parameter that selects this state; empty: the default state."},
    {"AnimState", "loop",
     "true: starts over after duration, events included; false: holds the end."},
    {"AnimState", "duration", "Length of one round in seconds (scaled game time)."},
    {"AnimState", "tracks", "The nodes this state moves, one track per node."},
    {"AnimState", "events", "Operations called by name on the animator's object at set times."},
    {"AnimTrack", "node", "Path of the node below the animator's object, e.g. \"Body/ArmR\"."},
    {"AnimTrack", "keys", "Poses in time order; between two keys the pose changes linearly."},
    {"AnimKey", "t", "Seconds from the start of the state."},
    {"AnimKey", "position", "Metres added to the node's rest position (local)."},
    {"AnimKey", "rotation", "Degrees (local Euler angles) turned on top of the rest rotation."},
    {"AnimEvent", "t", "Seconds from the start of the state; a looping state fires it each round."},
    {"AnimEvent", "op", "The operation called by name on the animator's object."},

    {"AudioSource", "clip", "The clip Play and playWhenShown play; empty: silent."},
    {"AudioSource", "volume", "0..1; scales every sound played through this source."},
    {"AudioSource", "playWhenShown",
     "true: plays the clip each time its object is shown, at first too."},

    {"Button", "interactable", "false: greyed out and presses do nothing."},
    {"Button", "target", "The object whose operation onClick calls; empty: the button's own."},
    {"Button", "onClick", "The operation called by name on a press; empty: none."},
    {"Button", "argument", "The whole number passed to that operation when hasArgument is set."},
    {"Button", "hasArgument", "true: passes argument; must match whether the operation takes one."},

    {"CamFollower", "target", "Not read by any rule; kept so that content setting it loads."},
    {"CamFollower", "speed", "Lag per second: 0 holds the offset rigidly, more trails behind."},
    {"CamFollower", "offset",
     "World offset from the money stack, measured on its first frame (replaces this value)."},

    {"Camera", "fieldOfView", "Vertical field of view in degrees."},
    {"Camera", "near", "Nearest distance drawn, in metres."},
    {"Camera", "far", "Farthest distance drawn, in metres."},

    {"Character", "ragDoll",
     "The rider's bodies: held (kinematic, triggers) from its first frame, let go when limp."},

    {"CrashImpact", "knockMeters",
     "How far a car that hits the vehicle is pushed away, in metres."},
    {"CrashImpact", "knockSeconds", "How long that push takes, in seconds."},
    {"CrashImpact", "shakeMeters", "The camera's largest shake offset in metres, fading to none."},
    {"CrashImpact", "shakeSeconds", "How long the camera shakes, in seconds; 0: no shake."},

    {"GameManager", "newVehicle",
     "Template cloned into the vehicle rig at hitPos on a respawn; empty: no clone."},
    {"GameManager", "vehicleParent",
     "The vehicle rig: its PathFollower runs while the pointer is held."},
    {"GameManager", "cameraParent", "The camera rig: its PathFollower runs with the vehicle's."},
    {"GameManager", "hitPos",
     "Where a respawn puts the vehicle rig; each parcel pickup sets it to the rig's position."},
    {"GameManager", "camPos",
     "Where a respawn puts the camera rig; each parcel pickup sets it to the rig's position."},
    {"GameManager", "n", "Counts ClonePop's respawns; not read by any rule."},
    {"GameManager", "isVehicleHitCar",
     "true: the rigs stop this frame, then it clears; CrashImpact sets it after a crash."},
    {"GameManager", "isOnce", "true once ClonePop has respawned: it respawns at most once."},
    {"GameManager", "isStart", "true: holding does not drive until ClonePop clears it, 2.5 s on."},
    {"GameManager", "ANIMATOR",
     "Rider animators, six at least: \"move\" while driving, \"throwRight\" at delivery points."},

    {"Image", "color", "Fill colour, RGB 0..1."},
    {"Image", "alpha", "0 transparent (not drawn) .. 1 opaque."},
    {"Image", "rounded",
     "true: corners of 24 reference pixels radius; small squares become discs."},

    {"InGameUI", "levelCompletePanel", "Shown 1.3 s after LevelCompleted."},
    {"InGameUI", "levelFailedPanel", "Shown by LevelFailed, which also freezes time."},
    {"InGameUI", "levelCompletedParticle",
     "Effect template particleComplete plays 5 m above the money stack."},
    {"InGameUI", "moneyParticle", "Effect template MoneyParticle plays 1 m above boxPlacement."},
    {"InGameUI", "header", "The in-level header; hidden when the level completes or fails."},
    {"InGameUI", "help", "The driving hint; hidden once the player drives."},
    {"InGameUI", "levelNumber", "Shows \"LEVEL \" and the scene's name from its first frame."},
    {"InGameUI", "headCount", "Not read by any rule; kept so that content setting it loads."},
    {"InGameUI", "ballScore", "Not read by any rule; kept so that content setting it loads."},
    {"InGameUI", "finalBalScore", "Not read by any rule; kept so that content setting it loads."},
    {"InGameUI", "failText", "Not read by any rule; kept so that content setting it loads."},

    {"LevelReward", "button", "The collect button; hidden once Collect pays."},
    {"LevelReward", "label", "Shows the offer: \"+25\", or \"+75\" on a level's first clear."},

    {"Light", "direction", "The way the light travels, in world space (any length)."},
    {"Light", "color", "RGB of the light, times intensity."},
    {"Light", "intensity", "Multiplies color: how bright the lit sides are."},
    {"Light", "ambient", "RGB light added everywhere: what faces turned from the light still get."},

    {"MeshRenderer", "shape", "The primitive drawn, centred on the offset (see size)."},
    {"MeshRenderer", "color", "RGB 0..1."},
    {"MeshRenderer", "size",
     "Dimensions in local units: box extents; diameter x/z, height y; a plane ignores y."},
    {"MeshRenderer", "offset", "Where the shape sits from the object's origin, local."},
    {"MeshRenderer", "rotation", "Local Euler angles in degrees, turned about its offset."},
    {"MeshRenderer", "castShadow",
     "Whether it adds to its moving model's blob shadow; still objects cast none."},

    {"Multiplicator", "n", "Not read by any rule; kept so that content setting it loads."},

    {"ParticleEffect", "kind",
     "confetti: paper drifting down; burst: notes thrown out, falling; sparkle: stars."},
    {"ParticleEffect", "count", "Particles per play, 0 to 2000."},
    {"ParticleEffect", "duration", "Seconds the particles live (scaled game time); 0: none shown."},
    {"ParticleEffect", "color",
     "RGB of the notes and stars; confetti uses it as one of its six colours."},
    {"ParticleEffect", "speed",
     "Launch speed in metres per second; a sparkle spreads up to 0.25 x speed metres."},
    {"ParticleEffect", "playOnStart", "true: plays on its first active frame (once)."},

    {"PathFollower", "running",
     "true: moves from the first frame; the drive controller sets it on the rigs while held."},
    {"PathFollower", "speed", "Metres per second along the route; negative runs backwards."},
    {"PathFollower", "waypoints", "World points of the route, at least 2."},
    {"PathFollower", "smooth", "true: a curve through the points; false: straight segments."},
    {"PathFollower", "endMode", "At the route's end: stop, loop to the start, or pingpong back."},
    {"PathFollower", "orient", "true: turns the node (about Y only) so +Z faces the travel."},
    {"PathFollower", "startDistance",
     "Metres along the route where its first frame puts the node."},

    {"PauseMenu", "panel", "Shown by Pause or Escape (time frozen), hidden by Resume."},

    {"PlayerSelected", "currentCarIndex",
     "Replaced on its first frame by \"SelectedDog\" (0 when out of range)."},
    {"PlayerSelected", "cars",
     "One vehicle model per skin; only the one under \"SelectedDog\" is shown."},

    {"PlayerSelection", "guns", "Not read by any rule; kept so that content setting it loads."},
    {"PlayerSelection", "enemys", "Not read by any rule; kept so that content setting it loads."},
    {"PlayerSelection", "btnGuns",
     "One button per gun in GunNames order; its child 2, the lock icon, hides once owned."},
    {"PlayerSelection", "btnEnemy",
     "One button per character in EnemyNames order; its child 2, the lock, hides once owned."},
    {"PlayerSelection", "plyyrs",
     "One player model per gun; selecting a gun shows its model only."},

    {"PlayerSpawner", "gunPrefabs",
     "One gun model per gun in GunNames order; the stored gun's shows on its first frame."},

    {"RigidBody", "isKinematic",
     "true: moves only with its node; false: falls, collides and moves its node."},
    {"RigidBody", "useGravity", "false: a dynamic body does not fall."},
    {"RigidBody", "mass", "Kilograms, more than 0; read for a dynamic body."},
    {"RigidBody", "constraints", "Freezes the position, the rotation or both of a dynamic body."},

    {"SceneLink", "scene",
     "The name of the scene Open loads, e.g. \"Shop\"; an unknown name is reported on Open."},

    {"ShopBuyCoins", "coins",
     "The tile's price in \"Coins\", shown on it and stored for its gun and character if unset."},
    {"ShopBuyCoins", "gunName", "The gun this tile's price is stored for."},
    {"ShopBuyCoins", "enemyName", "The character this tile's price is stored for."},

    {"Sky", "top", "Sky colour straight up, RGB 0..1."},
    {"Sky", "horizon", "Sky colour at the horizon and below."},
    {"Sky", "fogColor", "The colour distant things fade into."},
    {"Sky", "fogStart", "Metres from the camera where fog begins."},
    {"Sky", "fogEnd", "Metres where the fog is total."},

    {"SoundManager", "_AS",
     "The audio source that plays every cue and the engine; on this object or below it."},
    {"SoundManager", "levelComplete", "Cue played with the completion effect."},
    {"SoundManager", "levelFail", "Cue played when the failed panel shows."},
    {"SoundManager", "vehicleTouch", "Cue played when the vehicle touches a \"Car\"."},
    {"SoundManager", "boxTouch", "Cue played when the vehicle picks up a parcel."},
    {"SoundManager", "cashRegister", "Cue played when parcels are cashed in at the gate."},
    {"SoundManager", "coins", "Cue played with every money effect."},
    {"SoundManager", "engine", "Loop played while the vehicle drives; empty: no engine sound."},
    {"SoundManager", "engineVolume", "0..1, times the audio source's volume, for the engine loop."},

    {"Stock", "stack",
     "Replaced on its first frame by the block's own MeshRenderer; not read by any rule."},

    {"TakeScreenShot", "key", "Not read by any rule: the hotkeys stay G and H."},

    {"TextLabel", "text", "The line shown; rules replace it on the labels they own."},
    {"TextLabel", "fontSize", "Line height in reference pixels; 0: nothing is drawn."},
    {"TextLabel", "color", "RGB 0..1."},
    {"TextLabel", "align",
     "Where the line sits across its UiRect; it is always centred up and down."},

    {"UiManagerNew", "txtCoins", "Shows the \"Coins\" balance."},
    {"UiManagerNew", "notEnoughCashPanel",
     "Shown when a purchase lacks \"Coins\"; CloseButton hides it."},
    {"UiManagerNew", "shopPanel",
     "Shown by the shop buttons; its children 0 and 1 are the gun and character pages."},
    {"UiManagerNew", "menuPanel", "Hidden when the shop opens, shown again by ShopBackButton."},

    {"UiRect", "anchor", "Point of the parent's rect (or canvas) it hangs from, 0..1 in x and y."},
    {"UiRect", "pivot", "Point of the element itself put at the anchor, 0..1 in x and y."},
    {"UiRect", "size", "Width and height in reference pixels."},
    {"UiRect", "offset", "Reference pixels from the anchor to the pivot."},
    {"UiRect", "blocksTaps", "true: swallows a press inside it that no button above it takes."},

    {"Vehicle", "boxList",
     "Parcels picked up; kept by the rules. CheckingCarHit drops the ones still listed."},
    {"Vehicle", "boxPlacement",
     "Anchor of the parcel stack; money effects play above it. Required."},
    {"Vehicle", "stockPlacement",
     "Anchor of the money stack, which slides over the stairs at the end. Required."},
    {"Vehicle", "cameraPlacement", "Not read by any rule; kept so that content setting it loads."},
    {"Vehicle", "hitPos", "Not read by any rule (the respawn point is GameManager's hitPos)."},
    {"Vehicle", "camPos", "Not read by any rule (the respawn point is GameManager's camPos)."},
    {"Vehicle", "moneyPoint",
     "Money block templates; the cash-in makes one, picked at random, per parcel."},
    {"Vehicle", "isOnce",
     "true after a cash-in: no gate cashes in again until a delivery point is left."},
    {"Vehicle", "isHit", "Not read by any rule; kept so that content setting it loads."},
    {"Vehicle", "isStep",
     "Stair mode, set by a \"Step\" contact: the money stack moves 3.8 m/s along its -Z."},
    {"Vehicle", "n", "Metres above boxPlacement where the next parcel goes; each pickup adds 0.3."},
    {"Vehicle", "k", "Grows by 0.5 per money block made; not read by any rule."},
    {"Vehicle", "ragDoll", "Not read by any rule (the riders' bodies are in Character's ragDoll)."},
    {"Vehicle", "papers", "Delivery point N throws entry N-1 to target N-1 in 0.75 s."},
    {"Vehicle", "target", "Where paper N-1 flies at delivery point N (read at the throw)."},
    {"Vehicle", "newparent",
     "Thrown papers move under it; empty: they keep their parent on the vehicle."},
    {"Vehicle", "particlesystem", "Confetti N-1, shown 0.3 s after delivery point N."},
    {"Vehicle", "receiverAnmtr", "Receiver N-1, set \"happy\" 0.3 s after delivery point N."},

    {"Volume", "shape", "box (size), sphere (radius) or capsule (radius and height)."},
    {"Volume", "center", "Offset of the shape from the object, in its local units."},
    {"Volume", "size", "A box's full extents in local units (the node's scale applies)."},
    {"Volume", "radius", "A sphere's or capsule's radius in local units."},
    {"Volume", "height", "A capsule's whole height along local Y, round ends included."},
    {"Volume", "isTrigger",
     "true: reports contacts without colliding; false: solid to dynamic bodies."},
    {"Volume", "layer", "What this volume is, for the masks of the volumes it meets."},
    {"Volume", "mask",
     "The layers whose contacts it reads; a trigger pair needs one side to read."},

    {"cashAdd", "cashAmount", "Shows \": \" and the \"Cash\" balance."},
    {"cashAdd", "currentcash",
     "Running copy of \"Cash\"; its first frame reads the stored balance, if there is one."},
    {"cashAdd", "cash", "Audio source played at each \"cash\" note picked up."},
    {"cashAdd", "overtake",
     "Notice shown on touching an \"overtake\" zone; hidden when any contact ends."},

    {"shopmanager", "currentskateIndex",
     "The skin shown; replaced on its first frame by \"SelectCar\" (0 when out of range)."},
    {"shopmanager", "skateModels",
     "One model per skin; only the current one shows, browsing wraps around."},
    {"shopmanager", "skates", "One record per skin model: store key, price and ownership."},
    {"shopmanager", "buyButton",
     "Shown with the price for a skin not owned; pressable while \"Cash\" is above it."},
    {"shopmanager", "playbutton", "Shown while an owned skin is shown."},
    {"shopmanager", "playbutton1",
     "The second play button; hidden whenever a skin not owned is shown."},
    {"shopmanager", "UnlockedSucsfuly", "Notice shown for 1 s after a purchase."},
    {"shopmanager", "cashAmountLabel",
     "Shows \": \" and the \"Cash\" balance while an owned skin is shown."},
    {"PlayerBlueScript", "name", "Store key of the skin's ownership, set to 1 once bought."},
    {"PlayerBlueScript", "index", "Not read by any rule; kept so that content setting it loads."},
    {"PlayerBlueScript", "price", "Price in \"Cash\"; 0: owned from the start."},
    {"PlayerBlueScript", "isUnlocked",
     "Worked out from the store on the first frame; the value written here is not read."},
};

// ForPlayerSelecter is the selector under its second name, declared by shopmanager's fields.
constexpr std::pair<std::string_view, std::string_view> kShared[] = {
    {"ForPlayerSelecter", "shopmanager"},
};

// Gives the name under which an owner's rows are filed. An owner that kShared does not list,
// records included, comes back unchanged, so FieldNote can pass every owner through without asking
// first: "ForPlayerSelecter" becomes "shopmanager", while "Camera" and "AnimKey" stay as they are.
// Only one step is taken. If the right side of an entry were itself listed on the left of another,
// it would not be resolved further, so each entry must name the class whose rows really stand in
// kNotes.
std::string_view Declaring(std::string_view owner) {
  for (const auto& [cls, declaring] : kShared) {
    // This view refers to a literal in kShared, so it stays valid whatever happens to the text the
    // caller passed in.
    if (cls == owner) return declaring;
  }
  // This is the caller's own view, valid only as long as the text behind it. That is enough for
  // FieldNote, which uses it for comparing during the call and returns text from the table
  // instead.
  return owner;
}

}  // namespace

// Resolves the owner, then walks the table until both halves of the key match. For
// ("ForPlayerSelecter", "buyButton") the owner becomes "shopmanager", and the search ends at the
// row ("shopmanager", "buyButton"), so both classes get the very same text. The returned pointer
// refers to a literal: the caller must not free it and may keep it for the whole run.
const char* FieldNote(std::string_view owner, std::string_view field) {
  // Has to happen before the search: no row of kNotes has the owner "ForPlayerSelecter", so with
  // the name as given every field of that class would end in nullptr.
  const std::string_view declaring = Declaring(owner);
  // A plain pass from the first row, so the lookup needs no sorting and rows can be added
  // anywhere. Their order shows only in the list NotedFields returns, and in which of two rows
  // with the same key would win.
  for (const Note& n : kNotes) {
    // Both halves must match. "isOnce" stands under GameManager and under Vehicle with different
    // meanings; testing the field alone would give Vehicle the line of GameManager, whose row
    // comes first. The views compare by content, so the arguments need not be the table's own
    // literals.
    if (n.owner == declaring && n.field == field) return n.text;
  }
  // The one answer for an unknown owner, an unknown field and a pair that does not belong
  // together, such as ("Camera", "speed"), where both names occur in the table but in no common
  // row. The caller cannot tell these cases apart and must test for null before it prints the
  // result or makes a string of it.
  return nullptr;
}

// Gives one entry per row, in table order; a repeated key would be repeated here too.
// "ForPlayerSelecter" does not occur as an owner, because its fields are filed under
// "shopmanager"; a caller that needs it as well has to combine this list with SharedFieldNotes.
// The vector is new on each call and belongs to the caller, while the views in it refer to
// literals and outlive it.
std::vector<NotedField> NotedFields() {
  std::vector<NotedField> fields;
  // Copies the key only; the text is had by passing the pair to FieldNote. That round trip works
  // because no owner in kNotes is on the left of kShared. If a class with rows of its own were
  // added there, its pairs would still be listed here, but FieldNote would search for them under
  // the other name.
  for (const Note& n : kNotes) fields.push_back({n.owner, n.field});
  return fields;
}

// Copies kShared, the same table Declaring reads, so a new entry there reaches this list and the
// lookup together, with no second place to edit. The order within a pair matters to callers: the
// first name is the class that borrows the lines, the second the one whose rows exist.
std::vector<std::pair<std::string_view, std::string_view>> SharedFieldNotes() {
  // The braces hold two pointers into the array. A pointer to a pair does not convert to a pair,
  // so they select the vector's constructor from a range and not the one from a list of elements:
  // one entry in kShared gives a vector of one element, not two.
  return {std::begin(kShared), std::end(kShared)};
}

}  // namespace courier
