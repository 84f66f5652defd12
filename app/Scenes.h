#pragma once
namespace sprout {
// Registers the intro, the home page and every game scene.
void RegisterAllScenes();
}
