#pragma once
// Bounds on the physical settings that content and input scripts give: past them a value is
// refused with a line where it is read, before it reaches the physics engine, whose checks
// would stop the program (or, built without them, fill the world with NaNs that stall the
// game silently). Each is wide enough for any level we would make and narrow enough that a
// body made of them stays finite in floats and inside the engine's world of ±100 km.
struct PhysicalLimits {
  // Metres, each of x and y: an object's position, a collider's offset or outline point, a
  // world point or pull in an input script. Our levels span about 60 m.
  static constexpr float MaxCoordinate = 10000;
  // Metres: a box's width or height, a circle's radius, a blast's reach. The kill zones
  // under our levels are 4 km wide. Zero is taken, and left out of the world with a line by
  // the shape builder, as any shape with no area.
  static constexpr float MaxSize = 10000;
  // Each axis of an object's scale, either sign (a negative one mirrors).
  static constexpr float MaxScale = 1000;
  // Degrees either way: a hundred turns, far past any rotation written on purpose.
  static constexpr float MaxRotation = 36000;
  // Kilograms; the least is the bodies' own least mass (Rigidbody2D::MinMass).
  static constexpr float MaxMass = 1e6f;
  // The engine mixes two frictions as the root of their product: past 100 nothing grips more.
  static constexpr float MaxFriction = 100;
  // Past 1 a bounce gains speed; up to 2 allows a springboard, more runs away within a few.
  static constexpr float MaxBounciness = 2;
  // Per second, of the linear or angular speed; either is finite and not negative.
  static constexpr float MaxDrag = 1000;
  // Times the world's gravity, either way.
  static constexpr float MaxGravityScale = 100;
  // Newtons (a blast's power, a lift) or newton metres (a spin given on a tap).
  static constexpr float MaxForce = 1e6f;
  // Metres per second, a speed that content gives (a spread of speeds between copies).
  static constexpr float MaxSpeed = 10000;
  // A factor on speed: a throw's speed per pull, a boost on a tap.
  static constexpr float MaxSpeedFactor = 1000;
};
