#pragma once
// Registers every scene and template of the game with a world.

namespace meander {

class World;

void RegisterContent(World& world);

}  // namespace meander
