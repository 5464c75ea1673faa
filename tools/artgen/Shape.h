#pragma once
// Shapes as signed distance functions in pixels (negative inside). Distances make
// anti-aliasing, outlines and insets one operation each: an outline of width w is the
// shape grown by w, drawn first in the outline colour.
#include <functional>
#include <vector>

struct V2 {
  float X = 0, Y = 0;
  V2 operator+(V2 o) const { return {X + o.X, Y + o.Y}; }
  V2 operator-(V2 o) const { return {X - o.X, Y - o.Y}; }
  V2 operator*(float k) const { return {X * k, Y * k}; }
};
float Dot(V2 a, V2 b);
float Length(V2 a);
V2 Rotate(V2 a, float degrees);

struct Bounds {
  float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  Bounds Grown(float d) const { return {MinX - d, MinY - d, MaxX + d, MaxY + d}; }
};

struct Shape {
  std::function<float(V2)> Distance;
  Bounds Box;  // everything with a distance below 0 lies inside
};

Shape Circle(V2 centre, float radius);
Shape Ellipse(V2 centre, float rx, float ry, float degrees = 0);
// A box of half extents `half`, corners rounded by `radius`, turned about its centre.
Shape RoundBox(V2 centre, V2 half, float radius, float degrees = 0);
// A thick line with round ends.
Shape Capsule(V2 a, V2 b, float radius);
// A closed polygon, either winding; self-crossing ones fill by even-odd.
Shape Polygon(std::vector<V2> points);
// A star of `points` tips between the two radii, first tip straight up.
Shape Star(V2 centre, int points, float outer, float inner, float degrees = 0);
// An arc of a ring: the band between radius - width/2 and radius + width/2, from angle
// `from` to `to` in degrees (0 = right, counter-clockwise on screen), round ends.
Shape Arc(V2 centre, float radius, float width, float from, float to);

Shape Union(Shape a, Shape b);
Shape Union(std::vector<Shape> parts);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape cut);
// Positive `d` grows the shape by d pixels, negative shrinks it.
Shape Grow(Shape s, float d);
Shape Translate(Shape s, V2 by);
// Scales about `pivot`; distances scale with it so outlines stay in pixels.
Shape ScaleAbout(Shape s, V2 pivot, float k);
