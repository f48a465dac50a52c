#pragma once

namespace courier {

// Registers every class a scene of the game can use (the engine's components and the game's
// behaviours) and the game's sound clips. Called before any content is read; calling it again
// changes nothing.
void RegisterClasses();

}  // namespace courier
