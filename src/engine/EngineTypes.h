#pragma once
// Registers every engine component type with the reflection registry. Call once at start (and
// again after Registry::reset() in tests). Each concern registers its own types.
namespace cp {

void RegisterEngineTypes();

void registerCoreTypes();       // Component, Behaviour (Reflection.cpp)
void registerUiTypes();         // RectTransform, Canvas, Image, Text, Button, ... (UI.cpp)
void registerRenderTypes();     // Camera, MeshRenderer, Light, ParticleSystem, AudioSource (Render.cpp, Audio.cpp)
void registerPhysicsDataTypes();// Rigidbody, Collider (PhysicsData.cpp)
void registerAnimationTypes();  // Animator, PlayableDirector (Animator.cpp, Director.cpp)

}  // namespace cp
